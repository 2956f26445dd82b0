#pragma once
#include "core/shell/Globals.h"

#include <QString>
#include <QStringList>

// The workspace beside the program and the active configuration.
namespace Workspace {

// Where the workspace lives. Portable: everything beside the program file, as the program has always
// kept it. Installed: the program's folder is not the workspace (not writable, or an installed tree such
// as /usr/bin), so what the program writes goes to the user's data folder and what ships with the
// program is read from the installed data and program folders.
struct Layout {
    QString workspaceFolder; // ProgramFolder of the workspace: Tessora.xml, the job file, PROJECTS, LANGUAGE
    QString masterFolder;
    QString shippedLanguageFolder;
    QString updateProgramFolder;
    QString qtTranslationsFolder; // Qt's own translations, shipped with the program
    bool installed = false;
};

// The portable layout beside the given folder.
Layout portableLayout(const QString &programFolder);

// Portable when a file can be created in the program's folder and that folder is not part of an
// installed tree (which has share/tessora beside it); installed otherwise.
Layout chooseLayout(const QString &executableFolder, const QString &userDataFolder);

// ProgramFolder and its three folders; creates MASTER, PROJECTS and LANGUAGE when missing
// (a folder that cannot be created is ignored: later reads find nothing, later writes fail there).
void initFolders(Globals &g, const QString &programFolder);
// The same for a chosen layout; the shipped folders of an installed layout are only read, never created.
void initFolders(Globals &g, const Layout &layout);

// Where the update program is and where its job file goes. The program is looked for in the workspace
// first, then in the folder it ships in beside the configurator; each time an update starts, so that one
// put there while the configurator runs is found. The job goes beside the program found, unless that
// folder cannot be written (an installation under Program Files): then into the workspace.
struct UpdaterPlace {
    QString program;   // in the system's separators; the workspace's when there is none
    QString jobFolder; // where the job file is written and the program is started
    bool found = false;
    // The program and its job are in the same folder. The program is started there and handed the job's
    // path, but one in another folder may look for the job beside itself: such a program is not started.
    bool besideJob = true;
};
UpdaterPlace findUpdateProgram(const Globals &g);

// The folder to load a language from: the user's LANGUAGE when it holds the file, else the shipped one.
QString languageFolderFor(const Globals &g, const QString &languageName);

// Recomputes every path of the configuration's file set from ActiveConfigFolder.
void Set_Files(Globals &g);

// Opens the remembered configuration when its folder still exists; otherwise none is open and the
// remembered name is kept.
void reopen(Globals &g);

// The checks of a new configuration's name, before anything is created: 0 and the folder it will be,
// else the number of the message to show (107 empty, 106 exists, 105 reaches outside PROJECTS, 111 not
// a fit name: FolderNames::isFitName).
int checkNewName(const QString &projectsFolder, const QString &name, QString *folder);

// Creates ProjectsFolder/name with its bin folder and makes it active. Returns 0 on success, else the
// number of the message to show (107 empty, 106 exists, 105 cannot be created or reaches outside, 111
// not a fit name). Leftovers of stopped imports beside it are removed first.
int createConfiguration(Globals &g, const QString &name);

// The configuration folders in the order the file system gives them; hidden and system folders, and the
// program's own temporary ones, skipped.
QStringList Load_Existing_Configuration(const QString &projectsFolder);

// Index of the first entry equal to name ignoring letter case, or -1.
int Search_Open_Conf(const QStringList &names, const QString &name);

// The open configuration's name as it stands in ActiveConfigFolder (empty when none is open).
QString openFolderName(const Globals &g);

// OK in the open dialog: an empty name leaves no configuration open.
void openConfiguration(Globals &g, const QString &name);

}
