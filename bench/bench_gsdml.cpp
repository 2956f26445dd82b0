// Writing one GSDML file in-process: reading the configuration, composing the text and saving it.
#include "BenchTiming.h"
#include "core/gsdml/GsdmlDocument.h"
#include "core/gsdml/GsdmlWriter.h"
#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    Globals g;
    g.activeConfigFolder = dir.filePath("conf");
    QDir().mkpath(g.activeConfigFolder);
    Workspace::Set_Files(g);

    // A full configuration: every device selected and 256 input-device rules.
    QByteArray dali = "<DALI_Access>";
    for (int n = 0; n < 64; ++n)
        dali += QStringLiteral("<DALI_ID_DEVICE_%1>1</DALI_ID_DEVICE_%1><DALI_ID_DEVICE_%1_MIN_MAN_VALUE>0"
                               "</DALI_ID_DEVICE_%1_MIN_MAN_VALUE><DALI_ID_DEVICE_%1_RECALL_LEVEL>None"
                               "</DALI_ID_DEVICE_%1_RECALL_LEVEL>")
                    .arg(n)
                    .toLatin1();
    dali += "</DALI_Access><!--SW_VERSION = 1.301-->";
    QByteArray rules = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>";
    for (int n = 0; n < 256; ++n)
        rules += QStringLiteral(R"(<row Enable="Y" DeviceSensor="Sensor" Type="Push Button" ChannelNumber="1" )"
                                R"(Instance="0" Command="0" TimeSend="100" TimeOut="1000" Function="0 - None" )"
                                R"(Position="%1" NumBytes="1" Mnemonic="r"/>)")
                     .arg(n * 5)
                     .toLatin1();
    rules += "</DALI2_SetAccess_Rules></DALI2_Access><!--SW_VERSION = 1.301-->";
    const QByteArray parGen = "<Par_Gen><PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
                              "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2></Par_Gen><!--SW_VERSION = 1.301-->";
    const QString target = dir.filePath("GSDML-V2.31-Tarvik-GX30517-20130109.xml");
    const int runs = 1000;
    bool ok = true;

    out << "bench_gsdml (median of " << runs << " runs, target: one file under 1000 us)\n";
    const double compose = BenchTiming::time(runs, BenchTiming::Micros, [] { GsdmlDocument::compose({QStringLiteral("devicename1"), 1284, 132}); }).median;
    out << "  compose text alone:                          " << compose << " us\n";

    struct Scenario {
        const char *label;
        bool devices;
        bool rules;
    };
    const Scenario scenarios[] = {
        {"ParGen.xml only", false, false},
        {"ParGen.xml + 64 selected devices", true, false},
        {"ParGen.xml + 64 devices + 256 DALI-2 rules", true, true},
    };
    for (const Scenario &s : scenarios) {
        QFile::remove(g.daliAccessPath);
        QFile::remove(g.dali2AccessPath);
        if (!writeFile(g.parGenPath, parGen) || (s.devices && !writeFile(g.daliAccessPath, dali))
            || (s.rules && !writeFile(g.dali2AccessPath, rules)))
            return 1;
        for (int i = 0; i < 20; ++i) // warm-up
            ok &= Write_GSDML_File(g, target).ok();
        const double read = BenchTiming::time(runs, BenchTiming::Micros, [&] { ok &= Read_GSDML_Values(g).ok(); }).median;
        const double write = BenchTiming::time(runs, BenchTiming::Micros, [&] { ok &= Write_GSDML_File(g, target).ok(); }).median;
        out << "  " << s.label << ": read values " << read << " us, Write_GSDML_File " << write << " us\n";
    }
    if (!ok) {
        out << "  a write failed\n";
        return 1;
    }
    return 0;
}
