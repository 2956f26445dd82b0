#pragma once
#include <QString>

namespace Cli {

// Asks on standard error (through the console writer, so that a name with umlauts reads right) and
// takes the answer from a line of standard input: true for y or yes, in any case.
bool confirmed(const QString &question);

}
