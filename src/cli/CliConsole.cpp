/*
 * Writes a command's text straight to the descriptor of standard output or error; outside Windows
 * writeText does nothing more.
 */
#include "CliConsole.h"

#include <QFile>
#include <cstdio>

namespace Cli {

// Unbuffered on the descriptor itself, so that each failed write carries the system's reason.
bool writeBytes(Stream stream, const QByteArray &bytes, QString *reason)
{
    QFile file;
    // DontCloseHandle leaves the descriptor open when file is destroyed, so that later calls can
    // still write.
    bool ok = file.open(fileno(stream == Stream::Out ? stdout : stderr), QIODevice::WriteOnly | QIODevice::Unbuffered,
                        QFileDevice::DontCloseHandle);
    // A write may take only part: 4 of 10 bytes leave 6 for the next pass.
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += qMax<qint64>(n, 0);
    }
    if (!ok && reason)
        *reason = file.errorString();
    return ok;
}

#ifndef Q_OS_WIN
bool isConsole(Stream)
{
    return false;
}

bool writeText(Stream stream, const QByteArray &utf8, QString *reason)
{
    return writeBytes(stream, utf8, reason);
}
#endif

}

