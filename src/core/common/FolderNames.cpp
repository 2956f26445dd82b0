#include "FolderNames.h"

#include <QStringList>

namespace FolderNames {

QString localName(const QString &name)
{
    return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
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
