// The communication settings dialog of a configuration with 256 DALI-2 rules: showing it (ParGen.xml,
// the output byte count over DALI_Access.xml and DALI2_Access.xml, layout) and a click on
// "Enable DALI 2" (the count again). Prints milliseconds per run.
#include "BenchTiming.h"
#include "core/shell/Globals.h"
#include "ui/comm/TFParGen.h"
#include "ui/common/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray rules(int count)
{
    QByteArray xml = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>";
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<row Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Push Button\" ChannelNumber=\"%1\" "
                              "Instance=\"0\" Command=\"0\" TimeSend=\"1000\" TimeOut=\"5000\" Function=\"1 - on\" "
                              "Position=\"%2\" NumBytes=\"1\" Mnemonic=\"rule %2\"/>")
                   .arg(i % 64)
                   .arg(i)
                   .toUtf8();
    return xml + "</DALI2_SetAccess_Rules></DALI2_Access><!--SW_VERSION = 1.301-->";
}

QByteArray devices()
{
    QByteArray xml = "<DALI_Access>";
    for (int n = 0; n < 64; ++n)
        xml += QStringLiteral("<DALI_ID_DEVICE_%1>%2</DALI_ID_DEVICE_%1>").arg(n).arg(n % 2).toUtf8();
    return xml + "</DALI_Access><!--SW_VERSION = 1.301-->";
}

QString ms(double v)
{
    return QString::number(v, 'f', 3);
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Globals globals;
    globals.strings.Build_English_Table();
    globals.softwareCode = QStringLiteral("GS30517");
    globals.activeConfigFolder = dir.path();
    globals.parGenPath = dir.filePath("ParGen.xml");
    globals.daliAccessPath = dir.filePath("DALI_Access.xml");
    globals.dali2AccessPath = dir.filePath("DALI2_Access.xml");
    write(globals.daliAccessPath, devices());
    write(globals.dali2AccessPath, rules(256));
    write(globals.parGenPath, "<Par_Gen><PROFINET_NAME_STA>plant-gw</PROFINET_NAME_STA>"
                              "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2></Par_Gen><!--SW_VERSION = 1.301-->");

    DialogPrompts prompts;
    TFParGen dialog(globals, prompts);
    QCheckBox *dali2 = dialog.findChild<QCheckBox *>("CB_DALI_En_DALI2");
    QLineEdit *out = dialog.findChild<QLineEdit *>("E_NB_OUT_PROFINET");

    const int runs = 200;
    for (int i = 0; i < 5; ++i) { // the first showings load fonts and styles once for the process
        dialog.show();
        dialog.hide();
    }
    const BenchTiming::Spread show = [&] {
        std::vector<double> samples;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            dialog.show();
            samples.push_back(double(timer.nsecsElapsed()) / BenchTiming::Millis);
            if (out->text() != QLatin1String("264"))
                qFatal("count %s, expected 264", qPrintable(out->text()));
            dialog.hide();
        }
        return BenchTiming::spreadOf(std::move(samples));
    }();

    dialog.show();
    const BenchTiming::Spread click = BenchTiming::time(runs, BenchTiming::Millis, [&] { dali2->click(); });
    if (out->text() != QLatin1String("264")) // an even number of clicks ends where it began
        qFatal("count %s after the clicks, expected 264", qPrintable(out->text()));

    QTextStream(stdout) << "communication settings, 256 DALI-2 rules: showing median " << ms(show.median)
                        << " ms (best " << ms(show.best) << ", worst " << ms(show.worst) << "); Enable DALI 2 click median "
                        << ms(click.median) << " ms (best " << ms(click.best) << ", worst " << ms(click.worst)
                        << ") over " << runs << " runs (targets: under 5 ms each)\n";
    return 0;
}
