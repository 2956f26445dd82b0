// Takes the pictures of the guide: builds the program's windows as the configurator does, on a fresh
// workspace with a demonstration configuration, reaches each window through the controls a user clicks,
// and writes the window alone as a PNG.
//
//   guide_shots WORKSPACE GUIDE_PAGE OUTPUT_DIR "FILE STEP..." ...
//
// GUIDE_PAGE is the rendered guide that F1 opens (guide/guide.html beside the configurator of a build).
// Each shot is one argument: the picture's file name, then the steps from the main window to the window
// (ShotRunner.h lists them). The shots run in order on the same windows, so a shot that opens a
// configuration with OK leaves it open for the next. A window that cannot be reached, a picture that
// would be empty (one colour) and a message box on the way stop the program with a line naming the
// shot (exit 1).
#include "DemoWorkspace.h"
#include "ShotRunner.h"


#include "core/shell/Globals.h"
#include "ui/comm/TFParGen.h"
#include "ui/dali/TFDALI_Access.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/shell/GuideKey.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFGuide.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFSoftOptions.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFBoot.h"
#include "ui/update/TFDeviceSearch.h"

#include "DcpTestLink.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

namespace {

// The program's windows, created in the configurator's order on the given workspace.
struct Program {
    Globals globals;
    ScriptedPrompts prompts;
    std::unique_ptr<TFTessoraFirmWare> main;
    TFNew_Project *newProject = nullptr;
    TFOpenConf *openConf = nullptr;
    TFAbout *about = nullptr;
    TFSoftOptions *softOptions = nullptr;
    TFParGen *parGen = nullptr;
    TFDALI_Access *daliAccess = nullptr;
    TFBoot *boot = nullptr;
    TFProfinetFileName *profinetFileName = nullptr;
    std::unique_ptr<TFGuide> guide;
    std::unique_ptr<GuideKey> guideKey;

    Program(const QString &workspace, const QString &guidePage)
    {
        main = std::make_unique<TFTessoraFirmWare>(globals, prompts, Workspace::portableLayout(workspace));
        newProject = new TFNew_Project(globals, prompts, main.get());
        openConf = new TFOpenConf(globals, main.get(), &prompts);
        about = new TFAbout(globals, main.get());
        softOptions = new TFSoftOptions(globals, prompts, main.get());
        parGen = new TFParGen(globals, prompts, main.get());
        daliAccess = new TFDALI_Access(globals, prompts, main.get());
        boot = new TFBoot(globals, prompts, main.get());
        profinetFileName = new TFProfinetFileName(globals, prompts, main.get());
        TFTessoraFirmWare::Windows windows{newProject, openConf, about, boot, profinetFileName};
        windows.softOptions = softOptions;
        windows.parGen = parGen;
        windows.daliAccess = daliAccess;
        main->setWindows(windows);
        // The guide as the configurator has it: F1 anywhere, and the About window's button.
        guide = std::make_unique<TFGuide>(globals, prompts, guidePage);
        guideKey = std::make_unique<GuideKey>(*guide);
        qApp->installEventFilter(guideKey.get());
        about->openGuide = [this](QWidget *over) { guide->showSection(QString(), over); };
    }
    ~Program() { qApp->removeEventFilter(guideKey.get()); }
};

int fail(const QString &why)
{
    std::fprintf(stderr, "guide_shots: %s\n", qPrintable(why));
    return 1;
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication::setApplicationName(QStringLiteral("Tessora"));
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return fail(QStringLiteral("usage: guide_shots WORKSPACE GUIDE_PAGE OUTPUT_DIR \"FILE STEP...\"..."));

    const QString workspace = args[1];
    const QDir out(args[3]);
    if (!QDir().mkpath(out.path()))
        return fail(QStringLiteral("cannot create %1").arg(out.path()));
    QString why;
    if (!DemoWorkspace::create(workspace, why))
        return fail(why);

    // Devices for the search window: the demonstration gateways on the suites' private test link (which
    // needs root). Without it, a shot that waits for the search's list fails, naming the window.
    DcpTestLink link;
    if (!link.create(why) || !link.enter(why) || !link.startResponder(DemoWorkspace::devices(), why))
        std::fprintf(stderr, "guide_shots: no test link, the search lists no devices: %s\n", qPrintable(why));

    Program program(workspace, args[2]);
    program.main->show();
    ShotRunner runner(program.prompts);

    for (int i = 4; i < args.size(); ++i) {
        QStringList steps = args[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (steps.isEmpty() || !steps.first().endsWith(QLatin1String(".png")))
            return fail(QStringLiteral("a shot begins with the picture's file name: \"%1\"").arg(args[i]));
        const QString file = steps.takeFirst();
        const QImage image = runner.take(program.main.get(), steps);
        const QString problem = runner.problem(image);
        if (!problem.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(file, problem));
        if (!image.save(out.filePath(file), "PNG"))
            return fail(QStringLiteral("%1: cannot write %2").arg(file, out.filePath(file)));
        std::printf("%s (%dx%d)\n", qPrintable(file), image.width(), image.height());
    }
    return 0;
}
