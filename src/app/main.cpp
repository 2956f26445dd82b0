/*
 * Starts the windowed program: picks the workspace layout, shows the main window on it and runs
 * the event loop until the program ends.
 */
#include "core/shell/Globals.h"
#include "core/shell/GuideLocation.h"
#include "ui/common/Prompts.h"
#include "ui/shell/ProgramWindows.h"
#include "ui/shell/TFTessoraFirmWare.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Names the per-user data folder of an installed program.
    QApplication::setApplicationName(QStringLiteral("Tessora"));

    Globals globals;
    DialogPrompts prompts;

    // AppDataLocation contains the application name, so this has to come after setApplicationName.
    const Workspace::Layout layout = Workspace::chooseLayout(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    ProgramWindows windows(globals, prompts, layout, GuideLocation::page(QCoreApplication::applicationDirPath()));
    windows.mainWindow()->show();
    return app.exec();
}
