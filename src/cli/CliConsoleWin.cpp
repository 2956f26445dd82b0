/*
 * On Windows, sends text to a console as UTF-16 and hands it to writeBytes for a file or a pipe.
 */
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "CliConsole.h"

#include <qt_windows.h>

namespace Cli {

namespace {

HANDLE handleOf(Stream stream)
{
    return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}

bool isConsole(Stream stream)
{
    DWORD mode = 0;
    // The call fails for a handle that is not a console, and that is the whole test; the mode is
    // not used.
    return GetConsoleMode(handleOf(stream), &mode) != 0;
}

bool writeText(Stream stream, const QByteArray &utf8, QString *reason)
{
    if (!isConsole(stream))
        return writeBytes(stream, utf8, reason);
    const QString text = QString::fromUtf8(utf8);
    const auto *data = reinterpret_cast<const wchar_t *>(text.utf16());
    // Counts UTF-16 units, not bytes: 10000 units are offered as 8192 first, then the rest.
    for (qsizetype done = 0; done < text.size();) {
        // A console takes a limited amount at once.
        const DWORD chunk = DWORD(qMin<qsizetype>(text.size() - done, 8192));
        DWORD written = 0;
        // Nothing written counts as a failure, or the loop could repeat forever.
        if (!WriteConsoleW(handleOf(stream), data + done, chunk, &written, nullptr) || written == 0) {
            if (reason)
                *reason = qt_error_string(int(GetLastError()));
            return false;
        }
        done += written;
    }
    return true;
}

}
#endif
