#include "CliOutput.h"
#include "CliCommands.h"
#include "CliConsole.h"

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace Cli {

bool writeOutput(const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    // A reader that went away is reported as the failed write it is.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QString reason;
    const bool ok = writeText(Stream::Out, bytes, &reason);
    if (!ok)
        fail(QStringLiteral("cannot write the report to standard output: %1").arg(reason));
    return ok;
}

}
