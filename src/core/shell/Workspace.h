#pragma once
#include "core/shell/Globals.h"

#include <QString>
#include <QStringList>

// The workspace beside the program and the active configuration.
namespace Workspace {

// ProgramFolder and its three folders; creates MASTER, PROJECTS and LANGUAGE when missing
// (a folder that cannot be created is ignored: later reads find nothing, later writes fail there).
void initFolders(Globals &g, const QString &programFolder);

// Recomputes every path of the configuration's file set from ActiveConfigFolder.
void Set_Files(Globals &g);

// Opens the remembered configuration when its folder still exists; otherwise none is open and the
// remembered name is kept.
void reopen(Globals &g);

// The checks of a new configuration's name, before anything is created: 0 and the folder it will be,
// else the number of the message to show (107 empty, 106 exists, 105 reaches outside PROJECTS).
int checkNewName(const QString &projectsFolder, const QString &name, QString *folder);

// Creates ProjectsFolder/name with its bin folder and makes it active. Returns 0 on success, else the
// number of the message to show (107 empty, 106 exists, 105 cannot be created or reaches outside).
int createConfiguration(Globals &g, const QString &name);

// The configuration folders in the order the file system gives them; hidden and system folders skipped.
QStringList Load_Existing_Configuration(const QString &projectsFolder);

// Index of the first entry equal to name ignoring letter case, or -1.
int Search_Open_Conf(const QStringList &names, const QString &name);

// The open configuration's name as it stands in ActiveConfigFolder (empty when none is open).
QString openFolderName(const Globals &g);

// OK in the open dialog: an empty name leaves no configuration open.
void openConfiguration(Globals &g, const QString &name);

}
