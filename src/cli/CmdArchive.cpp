#include "CliCommands.h"
#include "CliOutput.h"
#include "CliLanguage.h"

#include "core/archive/ConfigArchive.h"
#include "core/shell/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace Cli {

namespace {
const char *ExportUsage = "usage: tessora-cli export CONFIG_DIR -o FILE";
const char *ImportUsage = "usage: tessora-cli import FILE [--name NAME] [--workspace DIR]";
}

// export CONFIG_DIR -o FILE: the configuration as one zip file, named in its manifest by its folder.
int exportArchive(const QStringList &args)
{
    QString folder;
    QString output;
    bool outputGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size() || outputGiven)
                return fail(QString::fromLatin1(ExportUsage), 2);
            output = args.at(++i);
            outputGiven = true;
        } else if (a.startsWith(QLatin1Char('-')) || !folder.isEmpty()) {
            return fail(QString::fromLatin1(ExportUsage), 2);
        } else {
            folder = a;
        }
    }
    if (folder.isEmpty() || output.isEmpty())
        return fail(QString::fromLatin1(ExportUsage), 2);
    if (const QString why = unreadableConfigFolder(folder); !why.isEmpty())
        return fail(why, CannotRun);
    const ConfigArchive::Manifest manifest{QString::fromLatin1(Globals::ProgramVersion),
                                           QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName(),
                                           QDateTime::currentDateTimeUtc()};
    const Status s = ConfigArchive::exportConfiguration(folder, output, manifest);
    return s ? 0 : fail(s.error());
}

// import FILE [--name NAME] [--workspace DIR]: the archive as a new configuration DIR/PROJECTS/NAME (by
// default the workspace of the configurator beside this program, and the name in the archive's manifest).
// Prints the new folder.
int importArchive(const QStringList &args)
{
    QString file;
    std::optional<QString> name;
    QString workspace;
    bool workspaceGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--name")) {
            if (i + 1 >= args.size() || name)
                return fail(QString::fromLatin1(ImportUsage), 2);
            name = args.at(++i);
        } else if (a == QLatin1String("--workspace")) {
            if (i + 1 >= args.size() || workspaceGiven)
                return fail(QString::fromLatin1(ImportUsage), 2);
            workspace = args.at(++i);
            workspaceGiven = true;
        } else if (a.startsWith(QLatin1Char('-')) || !file.isEmpty()) {
            return fail(QString::fromLatin1(ImportUsage), 2);
        } else {
            file = a;
        }
    }
    if (file.isEmpty() || (workspaceGiven && workspace.isEmpty()))
        return fail(QString::fromLatin1(ImportUsage), 2);
    // The configurator's own workspace is made when missing, as the configurator makes it at its start.
    if (!workspaceGiven) {
        workspace = ownLayout().workspaceFolder;
        QDir().mkpath(workspace);
    }
    const QFileInfo workspaceInfo(workspace);
    if (workspaceInfo.exists() && !workspaceInfo.isDir())
        return fail(QStringLiteral("The workspace \"%1\" is not a folder").arg(QDir::toNativeSeparators(workspace)));
    if (!workspaceInfo.isDir())
        return fail(QStringLiteral("The workspace \"%1\" does not exist").arg(QDir::toNativeSeparators(workspace)));
    // The configurator makes PROJECTS at its start; an import into a workspace not yet used does the same.
    const QString projects = QDir(workspace).filePath(QStringLiteral("PROJECTS"));
    if (!QFileInfo(projects).isDir() && !QDir().mkdir(projects))
        return fail(QStringLiteral("Cannot create the folder \"%1\": %2").arg(QDir::toNativeSeparators(projects), qt_error_string()));

    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(file, projects, name);
    // A name from the archive that cannot be used here is not the user's doing: another one can be given.
    if (r.nameFailure)
        return fail(stringsOfWorkspace(workspace).at(r.nameFailure) + QStringLiteral(" (\"%1\")").arg(r.name)
                    + (name ? QString() : QStringLiteral("; give the configuration another name with --name NAME")));
    if (!r.ok())
        return fail(r.error);
    // The configuration is there; a script that reads where cannot tell without the line.
    if (!writeOutput(QDir::toNativeSeparators(r.folder).toUtf8() + '\n'))
        return OutputFailed;
    return 0;
}

}
