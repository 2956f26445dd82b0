// The DALI Access window on full tables (64 selected devices, 256 Set Access rules, 250 function rules):
// opening (both files read, the tables filled, the window shown and painted), Select All, a page change,
// and inserting and deleting a row through the row buttons, each with its repaint.
// Targets: opening under 30 ms; each of the others under 16 ms.
#include "BenchTiming.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/shell/Globals.h"
#include "ui/common/GridModel.h"
#include "ui/common/GridView.h"
#include "ui/common/Prompts.h"
#include "ui/dali/TFDALI_Access.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using BenchTiming::Millis;

// Answers Yes to the delete question; shows nothing.
class YesPrompts final : public Prompts {
public:
    void error(QWidget *, const QString &) override { ++errors; }
    void warning(QWidget *, const QString &) override {}
    void information(QWidget *, const QString &) override {}
    Answer confirmYesNo(QWidget *, const QString &) override { return Answer::Yes; }
    Answer confirmYesNoCancel(QWidget *, const QString &) override { return Answer::Yes; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    int errors = 0;
};

bool writeFullConfiguration(const Globals &g)
{
    DaliDeviceEntry entry;
    entry.Selected = true;
    entry.MinMaxValue = true;
    entry.RecallLevel = QLatin1String(RecallOldValue);
    Dali2Rules rules;
    for (int r = 1; r <= Dali2Access::MaxFunctionRules; ++r)
        rules.functions.append({"Set Out", "When Greater to Value", "12,5", "DALI Channel 1", "254",
                                QString::number(r % 250), QStringLiteral("step %1").arg(r)});
    for (int r = 1; r <= Dali2Access::MaxSetAccessRules; ++r)
        rules.setAccess.append({true, "Sensor", "Occupancy Sensor", QString::number(r % 64), QString::number(r % 32),
                                "255", "1000", "5000", QString::number(r % 250) + " - step", QString::number(r * 5),
                                "2", "rule"});
    return DaliAccess::write(g.daliAccessPath, DaliDeviceSelection::filledWith(entry)).ok()
           && Dali2Access::write(g.dali2AccessPath, rules).ok();
}

void print(QTextStream &out, const char *what, const BenchTiming::Spread &s, int target)
{
    out << what << ": median " << QString::number(s.median, 'f', 2) << " ms, best " << QString::number(s.best, 'f', 2)
        << " ms, worst " << QString::number(s.worst, 'f', 2) << " ms (target: under " << target << " ms)\n";
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Globals g;
    g.strings.Build_English_Table();
    g.softwareCode = QStringLiteral("GS30517");
    g.activeConfigFolder = dir.path();
    g.daliAccessPath = QDir(dir.path()).filePath(QLatin1String(DaliAccess::FileName));
    g.dali2AccessPath = QDir(dir.path()).filePath(QLatin1String(Dali2Access::FileName));
    if (!writeFullConfiguration(g))
        return 1;

    YesPrompts prompts;
    TFDALI_Access window(g, prompts);
    auto *tabs = window.findChild<QTabWidget *>("PC_DALI");
    const auto button = [&](const char *name) { return window.findChild<QPushButton *>(name); };
    const int runs = 100;
    QTextStream out(stdout);

    // Warm-up: fonts, styles and the first paint happen once per process.
    window.show();
    QCoreApplication::processEvents();
    window.hide();

    print(out, "opening with full tables", BenchTiming::time(runs, Millis, [&] {
              window.show();
              QCoreApplication::processEvents();
              window.hide();
          }), 30);
    window.show();
    QCoreApplication::processEvents();
    if (window.deviceModel()->text(64, 1) != QLatin1String("Y") || window.SelFunct().at(250) != "250 - step 250"
        || window.setAccessModel()->text(256, 12) != QLatin1String("rule"))
        return 2;

    int round = 0;
    print(out, "Select All / Clear All", BenchTiming::time(runs, Millis, [&] {
              button(++round % 2 ? "Btn_ClearAll" : "Btn_SelectAll")->click();
              QCoreApplication::processEvents();
          }), 16);
    print(out, "page change", BenchTiming::time(runs, Millis, [&] {
              tabs->setCurrentIndex((tabs->currentIndex() + 1) % 3);
              QCoreApplication::processEvents();
          }), 16);

    tabs->setCurrentIndex(TFDALI_Access::SetAccessPage);
    auto *asg = window.findChild<GridView *>("ASG");
    asg->setCurrentIndex(asg->model()->index(0, 2));
    QCoreApplication::processEvents();
    print(out, "insert a Set Access row", BenchTiming::time(runs, Millis, [&] {
              button("Btn_InsRow")->click();
              QCoreApplication::processEvents();
          }), 16);
    print(out, "delete a Set Access row", BenchTiming::time(runs, Millis, [&] {
              button("Btn_DelRow")->click();
              QCoreApplication::processEvents();
          }), 16);
    tabs->setCurrentIndex(TFDALI_Access::FunctionsPage);
    auto *acg = window.findChild<GridView *>("ACG");
    acg->setCurrentIndex(acg->model()->index(0, 1));
    QCoreApplication::processEvents();
    print(out, "insert a function row", BenchTiming::time(runs, Millis, [&] {
              button("Btn_InsRow")->click();
              QCoreApplication::processEvents();
          }), 16);
    print(out, "delete a function row", BenchTiming::time(runs, Millis, [&] {
              button("Btn_DelRow")->click();
              QCoreApplication::processEvents();
          }), 16);
    return prompts.errors == 0 ? 0 : 3;
}
