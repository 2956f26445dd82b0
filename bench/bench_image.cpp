// Image builder figures on the largest configuration the dialogs can produce: 64 devices, 256 Set Access
// rules, 250 function rules.
//   in-process: ImageBuilder::build (the three readers, the tables, the checksum), target under 2 ms;
//   whole process: `tessora-cli image DIR -o FILE` paired with `xmllint --noout` on the same three files,
//   the two run one after the other, the median of the pairs' ratios; target at most 1.5. The image is
//   written once into the temporary folder, where it waits for the disk (the save syncs the file), and
//   once into a folder in memory (/dev/shm), where it does not: xmllint writes nothing.
//   start: `tessora-cli` without a command, and `lang-template`, each paired with `xmllint --version`.
// Usage: bench_image [TESSORA_CLI]   (default: $TESSORA_CLI, else ../src/tessora-cli beside this program)
#include "BenchTiming.h"
#include "MaximalConfiguration.h"
#include "core/comm/ParGen.h"
#include "core/xml/XmlTree.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/image/ImageBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// Wall time of one run of a program, in milliseconds, its output thrown away; -1 when it fails (ends
// with another exit code than expected).
double runOnce(const QString &program, const QStringList &args, int expectedExit = 0)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != expectedExit)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    MaximalConfiguration::write(dir);
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    const QString daliAccess = dir.filePath(QStringLiteral("DALI_Access.xml"));
    const QString dali2Access = dir.filePath(QStringLiteral("DALI2_Access.xml"));

    // In-process build.
    Result<ConfigurationImage> check = ImageBuilder::build(parGen, daliAccess, dali2Access);
    if (!check) {
        out << "build failed: " << check.error() << "\n";
        return 1;
    }
    out << "maximal configuration: send length " << check->parameters.u32(ParameterBlock::SendLength) << ", rules "
        << check->parameters.u32(ParameterBlock::RuleCount) << ", files "
        << QFileInfo(parGen).size() + QFileInfo(daliAccess).size() + QFileInfo(dali2Access).size() << " bytes\n";
    bool complete = true;
    const BenchTiming::Spread builds = BenchTiming::time(300, BenchTiming::Millis, [&] {
        Result<ConfigurationImage> image = ImageBuilder::build(parGen, daliAccess, dali2Access);
        complete &= image.ok() && image.value().serialised().size() == ConfigurationImage::Size;
    });
    if (!complete)
        return 1;
    out << QStringLiteral("in-process build + serialise: median %1 ms, best %2 ms (target < 2 ms)\n")
               .arg(builds.median, 0, 'f', 3)
               .arg(builds.best, 0, 'f', 3);

    // Where the time goes: the XML parse of each file and each reader on top of it (the builder's own
    // filling and serialising is what remains of the build).
    const auto readFile = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray dali2Bytes = readFile(dali2Access);
    const QByteArray daliBytes = readFile(daliAccess);
    const double parseDali2 = BenchTiming::time(100, BenchTiming::Millis, [&] { (void)XmlTree::parse(dali2Bytes, dali2Access); }).median;
    const double parseDali = BenchTiming::time(100, BenchTiming::Millis, [&] { (void)XmlTree::parse(daliBytes, daliAccess); }).median;
    const double readDali2 = BenchTiming::time(100, BenchTiming::Millis, [&] { (void)Dali2Access::readForImage(dali2Access); }).median;
    const double readDali = BenchTiming::time(100, BenchTiming::Millis, [&] { (void)DaliAccess::readForImage(daliAccess); }).median;
    const double readParGen = BenchTiming::time(100, BenchTiming::Millis, [&] { (void)ParGen::readForImage(parGen); }).median;
    out << QStringLiteral("  of which: XML parse DALI2_Access.xml %1 ms, DALI_Access.xml %2 ms; readers DALI2 %3 ms, "
                          "DALI %4 ms, ParGen %5 ms\n")
               .arg(parseDali2, 0, 'f', 3)
               .arg(parseDali, 0, 'f', 3)
               .arg(readDali2, 0, 'f', 3)
               .arg(readDali, 0, 'f', 3)
               .arg(readParGen, 0, 'f', 3);

    // Whole process, the two programs interleaved so that both see the same machine load.
    QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("TESSORA_CLI");
    if (cli.isEmpty())
        cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tessora-cli"));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!QFileInfo(cli).isExecutable() || xmllint.isEmpty()) {
        out << "whole process: skipped (tessora-cli at " << cli << ", xmllint " << (xmllint.isEmpty() ? "missing" : "found")
            << ")\n";
        return 0;
    }
    // Each pair run back to back, so that both see the same load of the machine.
    const auto paired = [&](const char *what, const QString &a, const QStringList &aArgs, const QString &b,
                            const QStringList &bArgs, const char *target, int aExit = 0) {
        std::vector<double> ratios;
        std::vector<double> aTimes;
        std::vector<double> bTimes;
        for (int i = 0; i < 103; ++i) {
            const double ta = runOnce(a, aArgs, aExit);
            const double tb = runOnce(b, bArgs);
            if (ta < 0 || tb < 0) {
                out << what << ": a run failed\n";
                return false;
            }
            if (i < 3) // warm-up runs left out
                continue;
            aTimes.push_back(ta);
            bTimes.push_back(tb);
            ratios.push_back(ta / tb);
        }
        out << QStringLiteral("%1, median of %2 pairs: %3 ms against %4 ms, ratio %5%6\n")
                   .arg(QLatin1String(what))
                   .arg(ratios.size())
                   .arg(BenchTiming::spreadOf(aTimes).median, 0, 'f', 2)
                   .arg(BenchTiming::spreadOf(bTimes).median, 0, 'f', 2)
                   .arg(BenchTiming::spreadOf(ratios).median, 0, 'f', 2)
                   .arg(QLatin1String(target));
        out.flush();
        return true;
    };
    const QStringList lintArgs{QStringLiteral("--noout"), parGen, daliAccess, dali2Access};
    const QString onDisk = dir.filePath(QStringLiteral("out.bin"));
    if (!paired("whole process, tessora-cli image (output on disk) / xmllint --noout", cli,
                {QStringLiteral("image"), tmp.path(), QStringLiteral("-o"), onDisk}, xmllint, lintArgs, " (target <= 1.5)"))
        return 1;
    QTemporaryDir inMemory(QStringLiteral("/dev/shm/bench_image-XXXXXX"));
    if (inMemory.isValid()) {
        if (!paired("whole process, tessora-cli image (output in memory) / xmllint --noout", cli,
                    {QStringLiteral("image"), tmp.path(), QStringLiteral("-o"), inMemory.filePath(QStringLiteral("out.bin"))},
                    xmllint, lintArgs, " (target <= 1.5)"))
            return 1;
    } else {
        out << "whole process, output in memory: skipped (no /dev/shm)\n";
    }
    if (!paired("start, tessora-cli without a command / xmllint --version", cli, {}, xmllint,
                {QStringLiteral("--version")}, "", 2)
        || !paired("start, tessora-cli lang-template / xmllint --version", cli, {QStringLiteral("lang-template")}, xmllint,
                   {QStringLiteral("--version")}, ""))
        return 1;
    return 0;
}
