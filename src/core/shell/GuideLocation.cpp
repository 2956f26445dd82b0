#include "core/shell/GuideLocation.h"
#include "InstallPaths.h"

#include <QDir>
#include <QFileInfo>

namespace GuideLocation {

QString page(const QString &executableFolder)
{
    const QString relative = QLatin1String(FolderName) + QLatin1Char('/') + QLatin1String(PageName);
    const QString beside = QDir::cleanPath(executableFolder + QLatin1Char('/') + relative);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(executableFolder + QLatin1Char('/')
                                              + QLatin1String(TESSORA_INSTALL_DATA_FROM_BIN) + QLatin1Char('/') + relative);
    return QFileInfo::exists(installed) ? installed : beside;
}

QString anchorOf(const QString &heading)
{
    QString anchor;
    bool gap = false;
    for (const QChar c : heading.toLower()) {
        if (c.isLetterOrNumber()) {
            if (gap && !anchor.isEmpty())
                anchor += QLatin1Char('-');
            anchor += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return anchor;
}

}
