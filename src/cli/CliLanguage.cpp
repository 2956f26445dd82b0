#include "CliLanguage.h"

#include "core/shell/Globals.h"
#include "core/shell/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Cli {

namespace {

// The folder whose PROJECTS folder holds the configuration, or empty.
QString workspaceOf(const QString &configFolder)
{
    const QFileInfo projects(QFileInfo(QDir::cleanPath(QFileInfo(configFolder).absoluteFilePath())).absolutePath());
    if (projects.fileName().compare(QLatin1String("PROJECTS"), Qt::CaseInsensitive) != 0)
        return QString();
    return projects.absolutePath();
}

bool hasSettings(const QString &workspace)
{
    return !workspace.isEmpty() && QFileInfo(SettingsFile::path(workspace)).isFile();
}

}

Workspace::Layout ownLayout()
{
    return Workspace::chooseLayout(QCoreApplication::applicationDirPath(),
                                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

StringTable stringsOfWorkspace(const QString &workspaceFolder)
{
    Globals g;
    g.programFolder = workspaceFolder;
    g.languageFolder = QDir(workspaceFolder).filePath(QStringLiteral("LANGUAGE"));
    // A language the user did not add to the workspace may have shipped with the program.
    g.shippedLanguageFolder = ownLayout().shippedLanguageFolder;
    SettingsFile::read(g);
    g.strings.Load_Language(Workspace::languageFolderFor(g, g.languageName), g.languageName);
    return g.strings;
}

Result<StringTable> stringsFor(const QString &configFolder, const QString &languageFile)
{
    if (!languageFile.isEmpty()) {
        StringTable table;
        table.Build_English_Table();
        if (!QFileInfo(languageFile).isFile() || !table.Load_Language_File(languageFile))
            return Result<StringTable>::failure(
                QStringLiteral("Cannot read the language file \"%1\"").arg(QDir::toNativeSeparators(languageFile)));
        return table;
    }
    QString workspace = workspaceOf(configFolder);
    if (!hasSettings(workspace))
        workspace = ownLayout().workspaceFolder;
    if (hasSettings(workspace))
        return stringsOfWorkspace(workspace);
    StringTable table;
    table.Build_English_Table();
    return table;
}

}
