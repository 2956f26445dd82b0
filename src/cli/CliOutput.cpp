#include "CliOutput.h"
#include "CliCommands.h"

#include <QFile>
#include <cstdio>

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
    // Unbuffered on the descriptor itself, so that each failed write carries the system's reason.
    QFile out;
    bool ok = out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += qMax<qint64>(n, 0);
    }
    if (!ok)
        fail(QStringLiteral("cannot write the report to standard output: %1").arg(out.errorString()));
    return ok;
}

}
