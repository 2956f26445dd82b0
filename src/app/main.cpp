#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFSoftOptions.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFBoot.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tessora"));

    Globals globals;
    DialogPrompts prompts;

    // Every window is created once, main window first: its creation fills the string table and the
    // workspace the others read while they apply their texts.
    TFTessoraFirmWare mainWindow(globals, prompts, QCoreApplication::applicationDirPath());
    TFNew_Project newProject(globals, prompts, &mainWindow);
    TFOpenConf openConf(globals, &mainWindow);
    TFAbout about(globals, &mainWindow);
    TFSoftOptions softOptions(globals, prompts, &mainWindow);
    TFBoot boot(globals, prompts, &mainWindow);
    TFProfinetFileName profinetFileName(globals, prompts, &mainWindow);
    boot.setReadBack(true);
    mainWindow.setWindows({.newProject = &newProject,
                           .openConf = &openConf,
                           .about = &about,
                           .boot = &boot,
                           .profinetFileName = &profinetFileName,
                           .softOptions = &softOptions});

    mainWindow.show();
    return app.exec();
}
