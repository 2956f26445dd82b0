// Creating the main window with its language, as the program does at start: the startup sequence
// (workspace, settings, English table plus a 2700-line language file, remembered configuration) and the
// window's controls. Prints milliseconds per run.
#include "BenchTiming.h"
#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/shell/TFTessoraFirmWare.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("LANGUAGE"));
    QDir().mkpath(dir.filePath("PROJECTS/Plant/bin"));
    {
        QFile lng(dir.filePath("LANGUAGE/Deutsch.lng"));
        lng.open(QIODevice::WriteOnly);
        for (int i = 0; i < 2700; ++i)
            lng.write(QStringLiteral("STR%1 = \u00b6Text Nummer %1 \u00b6 /#/ Bemerkung\r\n").arg(i).toUtf8());
        QFile settings(dir.filePath("Tessora.xml"));
        settings.open(QIODevice::WriteOnly);
        settings.write("<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
                       "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
    }

    DialogPrompts prompts;
    const int runs = 200;
    std::vector<double> ms;
    double first = 0;
    for (int i = 0; i < runs + 5; ++i) {
        Globals globals;
        QElapsedTimer timer;
        timer.start();
        TFTessoraFirmWare window(globals, prompts, dir.path());
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (i == 0)
            first = elapsed;
        if (i >= 5) // the first runs load fonts and styles once for the process
            ms.push_back(elapsed);
        if (globals.languageName != QLatin1String("Deutsch") || !globals.configurationOpen())
            return 1;
    }
    // The window's destruction stays outside the figures: only its creation is measured.
    const BenchTiming::Spread spread = BenchTiming::spreadOf(ms);
    QTextStream(stdout) << "main window with a 2700-line language: median " << QString::number(spread.median, 'f', 2)
                        << " ms, best " << QString::number(spread.best, 'f', 2) << " ms, worst "
                        << QString::number(spread.worst, 'f', 2) << " ms over " << runs
                        << " runs; the first window of the process: " << QString::number(first, 'f', 2)
                        << " ms (target: under 50 ms)\n";
    return 0;
}
