#pragma once
#include <QByteArray>

// The standard output of a command whose report is its result: written whole, or the failure said on
// standard error with an exit status of its own, so that a script never takes a lost report for one
// that found nothing.
namespace Cli {

// The exit status when the report could not be written (a full disk, a closed pipe).
inline constexpr int OutputFailed = 3;

// Writes a report (UTF-8 text) to standard output. On failure says so on standard error (with the system's reason) and
// returns false. A closed pipe is such a failure, not the end of the program.
bool writeOutput(const QByteArray &bytes);

}
