#pragma once
#include <QString>

// Where the guide for the engineer ships: a folder "guide" with guide.html and its pictures, beside the
// program (a build, the portable folder, Windows) or in the installed data folder.
namespace GuideLocation {

inline constexpr const char *FolderName = "guide";
inline constexpr const char *PageName = "guide.html";

// The page to show, looked for beside the program first; where none is found, the path beside the
// program (for the message that says it is missing).
QString page(const QString &executableFolder);

// The anchor of a guide section: its heading in lower case, letters and digits kept, every other run of
// characters one hyphen ("Step 2: Communication" gives "step-2-communication").
QString anchorOf(const QString &heading);

}
