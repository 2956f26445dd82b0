// Check and diff of the largest configuration the dialogs can produce, beside `tessora-cli image` of the
// same folder (target: check and diff each within 2x the image command, whole process, same run).
//   in-process: ConfigCheck::check, ConfigDiff::compare of equal folders and of folders whose every rule
//   row differs, ImageBuilder::build for scale;
//   whole process: tessora-cli image / check / diff (equal) / diff (every row differs), interleaved.
// Usage: bench_review [TESSORA_CLI]   (default: $TESSORA_CLI, else ../src/tessora-cli beside this program)
#include "BenchTiming.h"
#include "MaximalConfiguration.h"
#include "core/text/StringTable.h"
#include "core/image/ImageBuilder.h"
#include "core/review/ConfigCheck.h"
#include "core/review/ConfigDiff.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Wall time of one run, in milliseconds; -1 when the program fails or answers another exit code.
double runOnce(const QString &program, const QStringList &args, int expectedExit)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != expectedExit)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

// The same configuration with every Mnemonic of both rule tables changed: 506 differing cells.
void writeChangedCopy(const QDir &from, const QDir &to)
{
    for (const char *name : {"ParGen.xml", "DALI_Access.xml"})
        QFile::copy(from.filePath(name), to.filePath(name));
    QFile f(from.filePath("DALI2_Access.xml"));
    f.open(QIODevice::ReadOnly);
    QByteArray dali2 = f.readAll();
    dali2.replace("Mnemonic=\"", "Mnemonic=\"changed ");
    MaximalConfiguration::put(to.filePath("DALI2_Access.xml"), dali2);
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir tmp;
    const QDir a(tmp.filePath("a"));
    const QDir same(tmp.filePath("same"));
    const QDir changed(tmp.filePath("changed"));
    for (const QDir &d : {a, same, changed})
        QDir().mkpath(d.path());
    MaximalConfiguration::write(a);
    MaximalConfiguration::write(same);
    writeChangedCopy(a, changed);

    StringTable strings;
    strings.Build_English_Table();
    const QList<ConfigCheck::Problem> problems = ConfigCheck::check(a.path(), strings);
    const auto equal = ConfigDiff::compare(a.path(), same.path(), strings);
    const auto differ = ConfigDiff::compare(a.path(), changed.path(), strings);
    if (!problems.isEmpty() || !equal || !equal->isEmpty() || !differ || differ->size() != 506) {
        out << "unexpected result: " << problems.size() << " problems, "
            << (differ ? QString::number(differ->size()) : differ.error()) << " differences\n";
        return 1;
    }
    const auto ms = [](auto &&work) { return BenchTiming::time(100, BenchTiming::Millis, work).median; };
    const double build = ms([&] { (void)ImageBuilder::build(a.filePath("ParGen.xml"), a.filePath("DALI_Access.xml"), a.filePath("DALI2_Access.xml")); });
    const double check = ms([&] { (void)ConfigCheck::check(a.path(), strings); });
    const double diffEqual = ms([&] { (void)ConfigDiff::compare(a.path(), same.path(), strings); });
    const double diffChanged = ms([&] { (void)ConfigDiff::compare(a.path(), changed.path(), strings); });
    out << QStringLiteral("in-process medians: image build %1 ms, check %2 ms, diff equal %3 ms, diff 506 cells %4 ms\n")
               .arg(build, 0, 'f', 3).arg(check, 0, 'f', 3).arg(diffEqual, 0, 'f', 3).arg(diffChanged, 0, 'f', 3);

    QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("TESSORA_CLI");
    if (cli.isEmpty())
        cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tessora-cli"));
    if (!QFileInfo(cli).isExecutable()) {
        out << "whole process: skipped (no tessora-cli at " << cli << ")\n";
        return 0;
    }
    struct Command {
        const char *title;
        QStringList args;
        int exit;
        std::vector<double> times;
    };
    Command commands[] = {
        {"image", {"image", a.path(), "-o", tmp.filePath("out.bin")}, 0, {}},
        {"check", {"check", a.path()}, 0, {}},
        {"diff (equal)", {"diff", a.path(), same.path()}, 0, {}},
        {"diff (506 cells)", {"diff", a.path(), changed.path()}, 1, {}},
    };
    for (int i = 0; i < 40; ++i) {
        for (Command &c : commands) {
            const double t = runOnce(cli, c.args, c.exit);
            if (t < 0) {
                out << "whole process: " << c.title << " failed\n";
                return 1;
            }
            if (i >= 3) // warm-up runs left out
                c.times.push_back(t);
        }
    }
    const double image = BenchTiming::spreadOf(commands[0].times).median;
    out << QStringLiteral("whole process, median of %1 runs (target: each <= 2x image):\n").arg(commands[0].times.size());
    for (const Command &c : commands) {
        const double m = BenchTiming::spreadOf(c.times).median;
        out << QStringLiteral("  tessora-cli %1: %2 ms, ratio to image %3\n").arg(QLatin1String(c.title)).arg(m, 0, 'f', 2).arg(m / image, 0, 'f', 2);
    }
    return 0;
}
