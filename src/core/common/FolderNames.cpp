#include "FolderNames.h"

#include <QStringList>

namespace FolderNames {

QString localName(const QString &name)
{
    return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

namespace {

bool turnsDirection(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool breaksLine(char16_t c)
{
    return c == 0x2028 || c == 0x2029;
}

}

bool isFitName(const QString &name)
{
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || breaksLine(c.unicode()) || turnsDirection(c.unicode()))
            return false;
    for (const QString &part : localName(name).split(QLatin1Char('/'))) {
        if (part.isEmpty())
            continue;
        if (part.startsWith(QLatin1Char('.')) || part.front().isSpace() || part.back().isSpace())
            return false;
    }
    return true;
}

bool staysInside(const QString &name)
{
    const QString unified = localName(name);
    if (unified.startsWith(QLatin1Char('/')))
        return false;
    if (unified.size() >= 2 && unified.at(1) == QLatin1Char(':') && unified.at(0).isLetter())
        return false;
    for (const QString &part : unified.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

}
