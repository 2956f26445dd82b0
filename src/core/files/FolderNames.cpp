#include "FolderNames.h"
#include "Leftovers.h"

#include <QFile>
#include <QStringList>

namespace FolderNames {

QString localName(const QString &name)
{
    return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

namespace {

// The embeddings, overrides and isolates, and the marks that reorder text as they do (left-to-right,
// right-to-left, Arabic letter mark).
bool turnsDirection(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

bool isPortDigit(QChar c)
{
    return (c >= QLatin1Char('1') && c <= QLatin1Char('9')) || c == QChar(0x00B9) || c == QChar(0x00B2) || c == QChar(0x00B3);
}

// Windows opens the device for such a name in every folder, whatever follows its first dot.
bool namesDevice(const QString &part)
{
    QString base = part.section(QLatin1Char('.'), 0, 0);
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    static const QLatin1String devices[] = {QLatin1String("CON"), QLatin1String("PRN"), QLatin1String("AUX"),
                                            QLatin1String("NUL"), QLatin1String("CONIN$"), QLatin1String("CONOUT$")};
    for (const QLatin1String &device : devices)
        if (base == device)
            return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
        && isPortDigit(base.at(3));
}

bool breaksLine(char16_t c)
{
    return c == 0x2028 || c == 0x2029;
}

}

bool isPortablePart(const QString &part)
{
    if (part.isEmpty() || part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' ')) || namesDevice(part)
        || Leftovers::isOwnName(part))
        return false;
    for (const QChar c : part)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"?*:|<>\"\\/").contains(c))
            return false;
    return true;
}

bool isFitName(const QString &name)
{
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || breaksLine(c.unicode()) || turnsDirection(c.unicode()))
            return false;
    for (const QString &part : localName(name).split(QLatin1Char('/'))) {
        if (part.isEmpty())
            continue;
        if (part.startsWith(QLatin1Char('.')) || part.front().isSpace() || part.back().isSpace() || !isPortablePart(part))
            return false;
    }
    return true;
}

qsizetype systemLength(const QString &name)
{
#ifdef Q_OS_WIN
    return name.size();
#else
    return QFile::encodeName(name).size();
#endif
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
