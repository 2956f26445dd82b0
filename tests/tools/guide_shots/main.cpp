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
#include "ui/shell/ProgramWindows.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFDeviceSearch.h"

#include "DcpTestLink.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

namespace {

// The program's windows as the configurator assembles them, on the given workspace.
struct Program {
    Globals globals;
    ScriptedPrompts prompts;
    ProgramWindows windows;

    Program(const QString &workspace, const QString &guidePage)
        : windows(globals, prompts, Workspace::portableLayout(workspace), guidePage)
    {
    }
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
    if (!link.setUp(why) || !link.startResponder(DemoWorkspace::devices(), why))
        std::fprintf(stderr, "guide_shots: no test link, the search lists no devices: %s\n", qPrintable(why));

    Program program(workspace, args[2]);
    program.windows.mainWindow()->show();
    ShotRunner runner(program.prompts);

    for (int i = 4; i < args.size(); ++i) {
        QStringList steps = args[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (steps.isEmpty() || !steps.first().endsWith(QLatin1String(".png")))
            return fail(QStringLiteral("a shot begins with the picture's file name: \"%1\"").arg(args[i]));
        const QString file = steps.takeFirst();
        const QImage image = runner.take(program.windows.mainWindow(), steps);
        const QString problem = runner.problem(image);
        if (!problem.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(file, problem));
        if (!image.save(out.filePath(file), "PNG"))
            return fail(QStringLiteral("%1: cannot write %2").arg(file, out.filePath(file)));
        std::printf("%s (%dx%d)\n", qPrintable(file), image.width(), image.height());
    }
    return 0;
}
