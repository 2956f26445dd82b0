#pragma once
#include <QByteArray>
#include <QString>

// Where tessora-cli's text goes. A Windows console shows it as the UTF-16 it is handed through
// WriteConsoleW: bytes written to a console are read in its code page (437, 850), which garbles every
// character beyond ASCII, such as the umlauts of a path. A file or a pipe gets UTF-8 with LF line ends,
// on every system, for the scripts that read it.
namespace Cli {

enum class Stream { Out, Err };

// Whether the stream is a Windows console (never elsewhere).
bool isConsole(Stream stream);

// Writes UTF-8 text whole. False on failure, with the system's reason in *reason.
bool writeText(Stream stream, const QByteArray &utf8, QString *reason);

// The bytes as they are, to the stream's file descriptor (what writeText does for a file or a pipe).
bool writeBytes(Stream stream, const QByteArray &bytes, QString *reason);

}
