#pragma once
#include "core/common/Result.h"
#include "core/text/StringTable.h"
#include "core/shell/Workspace.h"

#include <QString>

namespace Cli {

// The string table a command's messages use: the language file given with --lang, else the language
// of the settings file of the workspace that holds the configuration (its PROJECTS folder's parent),
// else that of the program's own workspace, else English. Fails only for a --lang file that cannot be read.
Result<StringTable> stringsFor(const QString &configFolder, const QString &languageFile);

// The same for a workspace folder itself.
StringTable stringsOfWorkspace(const QString &workspaceFolder);

// Where the configurator beside this program keeps its workspace: beside it when it runs portable, in
// the user's data folder when it is installed.
Workspace::Layout ownLayout();

}
