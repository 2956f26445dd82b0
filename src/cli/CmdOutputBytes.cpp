#include "CliCommands.h"
#include "CliOutput.h"
#include "core/comm/OutputBytes.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

// output-bytes CONFIG_DIR [--dali2]: the number of bytes the gateway sends to the PROFINET controller.
int outputBytes(const QStringList &args)
{
    QString folder;
    bool dali2 = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--dali2"))
            dali2 = true;
        else if (a.startsWith(QLatin1Char('-')) || !folder.isEmpty())
            return fail(QStringLiteral("usage: tessora-cli output-bytes CONFIG_DIR [--dali2]"), 2);
        else
            folder = a;
    }
    if (folder.isEmpty())
        return fail(QStringLiteral("usage: tessora-cli output-bytes CONFIG_DIR [--dali2]"), 2);
    if (const QString why = unreadableConfigFolder(folder); !why.isEmpty())
        return fail(why, CannotRun);

    const QDir dir(folder);
    const Result<int> count = Count_Output_Bytes(dir.filePath(QString::fromLatin1(DaliAccess::FileName)),
                                                 dir.filePath(QString::fromLatin1(Dali2Access::FileName)), dali2);
    if (!count)
        return fail(count.error());
    if (!writeOutput(QByteArray::number(count.value()) + '\n'))
        return OutputFailed;
    return 0;
}

}
