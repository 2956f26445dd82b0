// Image builder figures on the largest configuration the dialogs can produce: 64 devices, 256 Set Access
// rules, 250 function rules.
//   in-process: ImageBuilder::build (the three readers, the tables, the checksum), target under 2 ms;
//   whole process: `tessora-cli image DIR -o FILE` beside `xmllint --noout` on the same three files, same
//   run, target within 2x.
// Usage: bench_image [TESSORA_CLI]   (default: $TESSORA_CLI, else ../src/tessora-cli beside this program)
#include "BenchTiming.h"
#include "core/comm/ParGen.h"
#include "core/common/XmlTree.h"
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

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void writeMaximalConfiguration(const QDir &dir)
{
    QByteArray parGen = "<Par_Gen>";
    const char *keys[][2] = {
        {"PROFINET_IP1", "192"}, {"PROFINET_IP2", "168"}, {"PROFINET_IP3", "0"}, {"PROFINET_IP4", "5"},
        {"PROFINET_SM1", "255"}, {"PROFINET_SM2", "255"}, {"PROFINET_SM3", "255"}, {"PROFINET_SM4", "0"},
        {"PROFINET_GAT1", "192"}, {"PROFINET_GAT2", "168"}, {"PROFINET_GAT3", "0"}, {"PROFINET_GAT4", "1"},
        {"PROFINET_EN_GAT", "1"}, {"PROFINET_PORT", "34964"}, {"PROFINET_NAME_STA", "gateway-line-01"},
        {"PROFINET_NB_IN", "132"}, {"PROFINET_NB_OUT", "1449"}, {"DALI_CONSOLE_PORT", "10001"},
        {"DALI_DISABLE_SCAN", "0"}, {"DALI_ENABLE_DALI_2", "1"},
    };
    for (const auto &k : keys)
        parGen += QByteArray("<") + k[0] + ">" + k[1] + "</" + k[0] + ">";
    parGen += "</Par_Gen><!--SW_VERSION = 1.301-->";
    put(dir.filePath(QStringLiteral("ParGen.xml")), parGen);

    QByteArray dali = "<DALI_Access>";
    for (int n = 0; n < 64; ++n) {
        const QByteArray name = "DALI_ID_DEVICE_" + QByteArray::number(n);
        dali += "<" + name + ">1</" + name + ">";
        dali += "<" + name + "_MIN_MAN_VALUE>" + (n % 2 ? "1" : "0") + "</" + name + "_MIN_MAN_VALUE>";
        dali += "<" + name + "_RECALL_LEVEL>" + (n % 3 ? "Recall Old Value Level for Switch" : "None") + "</" + name
            + "_RECALL_LEVEL>";
    }
    dali += "</DALI_Access><!--SW_VERSION = 1.301-->";
    put(dir.filePath(QStringLiteral("DALI_Access.xml")), dali);

    QByteArray dali2 = "<DALI2_Access><DALI2_Functions_Rules>";
    for (int i = 1; i <= 250; ++i)
        dali2 += "<row Function=\"Set Out\" Condition=\"When Equal to Value\" Value=\"Short Press\" Channel=\"DALI Group "
            + QByteArray::number(i % 16 + 1) + "\" Val=\"" + QByteArray::number(i % 255) + "\" Next_Function=\""
            + QByteArray::number(i < 250 ? i + 1 : 0) + "\" Mnemonic=\"step " + QByteArray::number(i) + "\"/>";
    dali2 += "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>";
    for (int k = 0; k < 256; ++k)
        dali2 += "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Push Button\" ChannelNumber=\"" + QByteArray::number(k % 64)
            + "\" Instance=\"" + QByteArray::number(k % 32) + "\" Command=\"140\" TimeSend=\"500\" TimeOut=\"3000\" Function=\""
            + QByteArray::number(k % 250 + 1) + " - step\" Position=\"" + QByteArray::number(k * 5) + "\" NumBytes=\"2\" Mnemonic=\"button "
            + QByteArray::number(k) + "\"/>";
    dali2 += "</DALI2_SetAccess_Rules></DALI2_Access><!--SW_VERSION = 1.301-->";
    put(dir.filePath(QStringLiteral("DALI2_Access.xml")), dali2);
}

// Wall time of one run of a program, in milliseconds; -1 when it fails.
double runOnce(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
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
    writeMaximalConfiguration(dir);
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
    const QStringList cliArgs{QStringLiteral("image"), tmp.path(), QStringLiteral("-o"), dir.filePath(QStringLiteral("out.bin"))};
    const QStringList lintArgs{QStringLiteral("--noout"), parGen, daliAccess, dali2Access};
    std::vector<double> cliTimes;
    std::vector<double> lintTimes;
    for (int i = 0; i < 40; ++i) {
        const double c = runOnce(cli, cliArgs);
        const double l = runOnce(xmllint, lintArgs);
        if (c < 0 || l < 0) {
            out << "whole process: a run failed\n";
            return 1;
        }
        if (i >= 3) { // warm-up runs left out
            cliTimes.push_back(c);
            lintTimes.push_back(l);
        }
    }
    const double c = BenchTiming::spreadOf(cliTimes).median;
    const double l = BenchTiming::spreadOf(lintTimes).median;
    out << QStringLiteral("whole process, median of %1: tessora-cli image %2 ms, xmllint --noout %3 ms, ratio %4 (target <= 2)\n")
               .arg(cliTimes.size())
               .arg(c, 0, 'f', 2)
               .arg(l, 0, 'f', 2)
               .arg(c / l, 0, 'f', 2);
    return 0;
}
