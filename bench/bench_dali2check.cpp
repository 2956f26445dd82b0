// The DALI-2 rule check on full tables: 250 function rules and 256 enabled Set Access rules, every one
// valid, so every test of every row runs (the worst case of a passing check). Target: under 5 ms.
// Also the table row operations on a 256-row rule table, which a row button runs once per click.
#include "BenchTiming.h"
#include "core/fields/TableHelpers.h"
#include "core/dali/Dali2RuleCheck.h"
#include "core/dali/Dali2Vocabulary.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

using BenchTiming::Micros;

Dali2Rules fullTables()
{
    Dali2Rules t;
    const QStringList &events = Dali2Vocabulary::EventNames();
    for (int r = 1; r <= Dali2Access::MaxFunctionRules; ++r) {
        // A mix of events (matching conditions) and numbers with either separator.
        FunctionRule f{"Set Out", "", "", "DALI Channel 1", "254", QString::number(r % 250), "step"};
        if (r % 3 == 0) {
            f.Value = events[r % events.size()];
            f.Condition = Dali2Vocabulary::requiredCondition(f.Value);
        } else {
            f.Value = r % 2 ? QStringLiteral("12.5") : QStringLiteral("12,5");
            f.Condition = QStringLiteral("When Greater to Value");
        }
        t.functions.append(f);
    }
    for (int r = 1; r <= Dali2Access::MaxSetAccessRules; ++r) {
        const bool sensor = r % 2;
        t.setAccess.append({true, sensor ? "Sensor" : "Device", sensor ? "Occupancy Sensor" : "sequencer",
                            QString::number(r % 64), QString::number(r % 32), "255", "1000", "100000000",
                            QString::number(r % 250) + " - step", QString::number(r * 5), "2", "rule"});
    }
    return t;
}

using BenchTiming::printMicros;

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = 500;
    const Dali2Rules tables = fullTables();
    const QLocale locale = QLocale::c();

    RuleFailure first;
    const auto check = BenchTiming::time(runs, Micros, [&] { first = Dali2RuleCheck::Controllo_dati(tables, locale); });
    printMicros(out, "Controllo_dati, full tables (target < 5000 us)", runs, check);
    QList<RuleFailure> all;
    printMicros(out, "allFailures, full tables", runs,
          BenchTiming::time(runs, Micros, [&] { all = Dali2RuleCheck::allFailures(tables, locale); }));

    TableRows setAccess(Dali2Access::MaxSetAccessRules + 1, 13);
    setAccess.addCheckBoxes(1, true);
    for (int r = 1; r < setAccess.rowCount(); ++r)
        for (int c = 2; c < 13; ++c)
            setAccess.setText(r, c, QStringLiteral("cell %1.%2").arg(r).arg(c));
    printMicros(out, "Check_Table_Insert_Row at row 1, 256 rows", runs,
          BenchTiming::time(runs, Micros, [&] { TableHelpers::Check_Table_Insert_Row(setAccess, 1, true); }));
    printMicros(out, "Check_Table_Delete_Row at row 1, 256 rows", runs,
          BenchTiming::time(runs, Micros, [&] { TableHelpers::Check_Table_Delete_Row(setAccess, 1, true); }));

    const bool passed = first.passed() && all.isEmpty();
    out << "check " << (passed ? "passed" : "FAILED") << "; median "
        << (check.median < 5000 ? "within" : "OVER") << " the 5 ms target\n";
    return passed && check.median < 5000 ? 0 : 1;
}
