#include "CliCommands.h"

#include "core/gsdml/GsdmlWriter.h"
#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

// Writes the GSDML file of the configuration in CONFIG_DIR, as the PROFINET XML step does.
int gsdml(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: tessora-cli gsdml CONFIG_DIR -o FILE");
    QString configDir;
    QString output;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("-o")) {
            if (i + 1 >= args.size() || !output.isEmpty())
                return fail(usage, 2);
            output = args.at(++i);
        } else if (configDir.isEmpty()) {
            configDir = args.at(i);
        } else {
            return fail(usage, 2);
        }
    }
    if (configDir.isEmpty() || output.isEmpty())
        return fail(usage, 2);
    if (const QString why = unreadableConfigFolder(configDir); !why.isEmpty())
        return fail(why, CannotRun);

    Globals globals;
    globals.activeConfigFolder = QDir(configDir).absolutePath();
    Workspace::Set_Files(globals);
    if (const Status written = Write_GSDML_File(globals, output); !written.ok())
        return fail(written.error());
    return 0;
}

}
