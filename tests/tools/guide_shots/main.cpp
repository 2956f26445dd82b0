// Takes the pictures of the guide: builds the program's windows as the configurator does, on a fresh
// workspace with a demonstration configuration, reaches each window through the control a user clicks,
// and writes the window alone as a PNG.
//
//   guide_shots WORKSPACE GUIDE_PAGE OUTPUT_DIR SHOT...   (guide_shots --list names every shot it knows)
//
// GUIDE_PAGE is the rendered guide that F1 opens (guide/guide.html beside the configurator of a build).
//
// A shot is one entry of the table in shotTable(): its name, the file it writes and how the window is
// reached from the one before. A window that cannot be reached, a picture that would be empty (one
// colour) and a message box on the way stop the program with a line naming the shot (exit 1).
#include "DemoWorkspace.h"
#include "ShotRunner.h"

#include <algorithm>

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
#include <QTemporaryDir>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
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

void page(QWidget *window, const char *tabs, int index)
{
    ShotRunner::control<QTabWidget>(window, tabs)->setCurrentIndex(index);
}

// Every window the guide shows, in the order a user meets them. To add a window: one entry here, and
// its name in scripts/screenshots.sh.
QList<ShotRunner::Shot> shotTable(Program &p)
{
    return {
        {"new", "new-configuration.png", [&p](ShotRunner &r) {
             return r.viaModal("TFNew_Project", [&] { r.click(p.main.get(), "Btn_New"); }, [&](QWidget *w) {
                 ShotRunner::control<QLineEdit>(w, "E_New_Proj")->setText(QStringLiteral("Hall-C"));
             });
         }},
        {"open", "open-configuration.png", [&p](ShotRunner &r) {
             // Chooses the demonstration configuration and opens it with OK: the later shots work on it.
             return r.viaModal("TFOpenConf", [&] { r.click(p.main.get(), "Btn_Open"); }, [&](QWidget *w) {
                 auto *list = ShotRunner::control<QListWidget>(w, "ListBox1");
                 const auto found = list->findItems(QLatin1String(DemoWorkspace::ConfigurationName), Qt::MatchExactly);
                 if (!found.isEmpty())
                     list->setCurrentItem(found.first());
             }, ShotRunner::Close::Accept);
         }},
        {"main", "main-window.png", [&p](ShotRunner &r) { return r.window(p.main.get()); }},
        {"about", "about.png", [&p](ShotRunner &r) {
             return r.viaModal("TFAbout", [&] { r.click(p.main.get(), "Btn_Info"); });
         }},
        {"options", "software-options.png", [&p](ShotRunner &r) {
             return r.viaModal("TFSoftOptions", [&] { r.click(p.main.get(), "Btn_Opz"); }, [](QWidget *w) {
                 page(w, "PC_Options", 0);
             });
         }},
        {"pargen", "communication-settings.png", [&p](ShotRunner &r) {
             return r.viaModal("TFParGen", [&] { r.click(p.main.get(), "Btn_Prm_Gen"); });
         }},
        {"dali-devices", "dali-devices.png", [&p](ShotRunner &r) {
             return r.viaModal("TFDALI_Access", [&] { r.click(p.main.get(), "Btn_DALI_Access"); },
                               [](QWidget *w) { page(w, "PC_DALI", 0); });
         }},
        {"dali-rules", "dali-rules.png", [&p](ShotRunner &r) {
             return r.viaModal("TFDALI_Access", [&] { r.click(p.main.get(), "Btn_DALI_Access"); },
                               [](QWidget *w) { page(w, "PC_DALI", 1); });
         }},
        {"dali-functions", "dali-functions.png", [&p](ShotRunner &r) {
             return r.viaModal("TFDALI_Access", [&] { r.click(p.main.get(), "Btn_DALI_Access"); },
                               [](QWidget *w) { page(w, "PC_DALI", 2); });
         }},
        {"gsdml", "gsdml-file-name.png", [&p](ShotRunner &r) {
             return r.viaModal("TFProfinetFileName", [&] { r.click(p.main.get(), "Btn_PROFINET_XML"); });
         }},
        {"update", "update.png", [&p](ShotRunner &r) {
             return r.viaModal("TFBoot", [&] { r.click(p.main.get(), "Btn_CreateBin"); });
         }},
        {"search", "device-search.png", true, [&p](ShotRunner &r) {
             return r.inSearch(p.main.get(), [&r](QWidget *search) { return r.window(search); });
         }},
        {"assign-name", "assign-name.png", true, [&p](ShotRunner &r) {
             return r.inSearch(p.main.get(), [&r](QWidget *search) {
                 return r.viaModal("TFAssignName", [&] { r.click(search, "Btn_Assign_Name"); });
             });
         }},
        {"assign-address", "assign-address.png", true, [&p](ShotRunner &r) {
             return r.inSearch(p.main.get(), [&r](QWidget *search) {
                 return r.viaModal("TFAssignAddress", [&] { r.click(search, "Btn_Assign_Address"); });
             });
         }},
        {"guide", "guide.png", [&p](ShotRunner &r) { return r.guideByF1(p.main.get(), p.guide.get()); }},
    };
}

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

    if (args.size() == 2 && args[1] == QLatin1String("--list")) {
        QTemporaryDir scratch;
        Program p(scratch.path(), QString());
        for (const ShotRunner::Shot &shot : shotTable(p))
            std::printf("%s %s%s\n", shot.name, shot.file, shot.needsLink ? " link" : "");
        return 0;
    }
    if (args.size() < 5)
        return fail(QStringLiteral("usage: guide_shots WORKSPACE GUIDE_PAGE OUTPUT_DIR SHOT... (or --list)"));

    const QString workspace = args[1];
    const QDir out(args[3]);
    if (!QDir().mkpath(out.path()))
        return fail(QStringLiteral("cannot create %1").arg(out.path()));
    QString why;
    if (!DemoWorkspace::create(workspace, why))
        return fail(why);

    // Devices for the search window: the demonstration gateways on the suites' private test link (which
    // needs root). The search window's shots cannot be taken without it.
    DcpTestLink link;
    const bool linked = link.create(why) && link.enter(why) && link.startResponder(DemoWorkspace::devices(), why);

    Program program(workspace, args[2]);
    program.main->show();
    ShotRunner runner(program.prompts);
    runner.settle(program.main.get());

    const QList<ShotRunner::Shot> table = shotTable(program);
    for (int i = 4; i < args.size(); ++i) {
        const QString name = args[i];
        const auto shot = std::find_if(table.begin(), table.end(),
                                       [&](const ShotRunner::Shot &s) { return name == QLatin1String(s.name); });
        if (shot == table.end())
            return fail(QStringLiteral("no shot named %1 (guide_shots --list names them)").arg(name));
        if (shot->needsLink && !linked)
            return fail(QStringLiteral("%1: the search window needs the test link: %2").arg(name, why));
        const QImage image = shot->take(runner);
        const QString file = out.filePath(QLatin1String(shot->file));
        const QString problem = runner.problem(image);
        if (!problem.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(name, problem));
        if (!image.save(file, "PNG"))
            return fail(QStringLiteral("%1: cannot write %2").arg(name, file));
        std::printf("%s -> %s (%dx%d)\n", qPrintable(name), qPrintable(file), image.width(), image.height());
    }
    return 0;
}
