#include "CliCommands.h"

#include "core/image/ImageBuilder.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

// image CONFIG_DIR [-o FILE]: builds bank.bin from the configuration's files, by default into
// CONFIG_DIR/bin/bank.bin.
int image(const QStringList &args)
{
    QString configDir;
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size() || !output.isEmpty())
                return fail(QStringLiteral("usage: tessora-cli image CONFIG_DIR [-o FILE]"), 2);
            output = args.at(++i);
        } else if (a.startsWith(QLatin1Char('-')) || !configDir.isEmpty()) {
            return fail(QStringLiteral("usage: tessora-cli image CONFIG_DIR [-o FILE]"), 2);
        } else {
            configDir = a;
        }
    }
    if (configDir.isEmpty() || (args.contains(QLatin1String("-o")) && output.isEmpty()))
        return fail(QStringLiteral("usage: tessora-cli image CONFIG_DIR [-o FILE]"), 2);
    if (const QString why = unreadableConfigFolder(configDir); !why.isEmpty())
        return fail(why, CannotRun);

    const Status status = output.isEmpty() ? ImageBuilder::writeImage(configDir)
                                           : ImageBuilder::writeImage(configDir, output);
    if (!status.ok())
        return fail(status.error());
    return 0;
}

}
