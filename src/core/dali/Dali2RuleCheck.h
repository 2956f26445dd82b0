#pragma once
#include "core/dali/Dali2Access.h"

#include <QList>
#include <QLocale>
#include <QString>

// The check the DALI Access window runs before it saves the DALI-2 rules (Controllo_dati), shared with
// the command-line check of a configuration.
//
// It reads the tables as they are edited: tables.functions[i] is table row i + 1 of the Functions table
// and tables.setAccess[i] row i + 1 of the Set Access table, all rows, empty ones included. Each table
// counts up to, not including, its first row whose Function (Dev/Sen) is empty after trimming; rows
// below it are neither checked nor saved. Three passes, in this order:
//   1. function rules: the condition and the event or value of each row (messages 2550, 2564, 2565,
//      2566, 2551); the rows counted are the F function rules;
//   2. the Next Function of each function rule, 0 to F (2552);
//   3. the enabled Set Access rules: type, channel, instance, command, the two times, function (0 to F)
//      and position (2529, 2530, 2531, 2532, 2536, 2533, 2534, 2553, 2535).

struct RuleFailure {
    int message = 0;        // string-table number of the message; 0: the check passed
    QList<int> arguments;   // the message's %d values in order: the table row, then F or 1440 where it has two

    bool passed() const { return message == 0; }
    int row() const { return arguments.value(0); }

    bool operator==(const RuleFailure &) const = default;
};

namespace Dali2RuleCheck {

inline constexpr int MaxPosition = 1440;

// F: the function rows before the first one whose Function is empty after trimming.
int functionRuleCount(const QList<FunctionRule> &functions);
// The Set Access rows before the first one whose Function (Dev/Sen) is empty after trimming.
int setAccessRowCount(const QList<SetAccessRule> &setAccess);

// The first failure in the order above, or a passed result. Event / Value numbers are read with the
// locale's decimal separator ("," when it is neither "," nor "."), either separator being accepted.
RuleFailure Controllo_dati(const Dali2Rules &tables, const QLocale &locale = QLocale::system());

// Every failure, for reports that list them all. Each row of each pass is judged on its own and gives
// at most one failure, the first test of that pass it fails; pass 2 and pass 3 use the same F as a
// passing check would (the number of counted function rows), whether or not pass 1 failed, so a row is
// reported as it would be once the rows above it are mended. Ordered by pass, then row: the first entry
// is what Controllo_dati answers. Empty when the check passes.
QList<RuleFailure> allFailures(const Dali2Rules &tables, const QLocale &locale = QLocale::system());

// The tables with the blanks around every number cell removed: the check accepts " 5" and "5 " and the
// image builder reads them as 5, and the window saves the bare number, as other readers of the file may
// expect. Brightness and Num Bytes, which the check does not read, are numbers for the image builder and
// lose their blanks too. Function's number and every other cell stay as typed.
Dali2Rules withoutBlanksAroundNumbers(Dali2Rules tables);

// A message text with each %d replaced by the next number (by nothing once they run out).
QString formatNumbers(const QString &format, const QList<int> &numbers);
inline QString messageText(const QString &format, const RuleFailure &failure)
{
    return formatNumbers(format, failure.arguments);
}

}
