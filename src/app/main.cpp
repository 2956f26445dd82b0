#include "core/shell/Globals.h"
#include "core/shell/GuideLocation.h"
#include "ui/comm/TFParGen.h"
#include "ui/common/Prompts.h"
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

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Names the per-user data folder of an installed program.
    QApplication::setApplicationName(QStringLiteral("Tessora"));

    Globals globals;
    DialogPrompts prompts;

    // Every window is created once, main window first: its creation fills the string table and the
    // workspace the others read while they apply their texts.
    const Workspace::Layout layout = Workspace::chooseLayout(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    TFTessoraFirmWare mainWindow(globals, prompts, layout);
    TFNew_Project newProject(globals, prompts, &mainWindow);
    TFOpenConf openConf(globals, &mainWindow, &prompts);
    TFAbout about(globals, &mainWindow);
    TFSoftOptions softOptions(globals, prompts, &mainWindow);
    TFParGen parGen(globals, prompts, &mainWindow);
    TFDALI_Access daliAccess(globals, prompts, &mainWindow);
    TFBoot boot(globals, prompts, &mainWindow);
    TFProfinetFileName profinetFileName(globals, prompts, &mainWindow);
    boot.setReadBack(true);
    TFTessoraFirmWare::Windows windows{&newProject, &openConf, &about, &boot, &profinetFileName};
    windows.softOptions = &softOptions;
    windows.parGen = &parGen;
    windows.daliAccess = &daliAccess;
    mainWindow.setWindows(windows);

    // The guide: F1 in any window, and the About window's Guide button.
    TFGuide guide(globals, prompts, GuideLocation::page(QCoreApplication::applicationDirPath()));
    GuideKey guideKey(guide);
    app.installEventFilter(&guideKey);
    about.openGuide = [&guide](QWidget *over) { guide.showSection(QString(), over); };

    mainWindow.show();
    return app.exec();
}
