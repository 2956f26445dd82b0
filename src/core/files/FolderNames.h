#pragma once
#include <QString>

// Names that the program joins to one of its folders (a configuration below PROJECTS, a language
// below LANGUAGE) come from files anyone can edit; they must never name something outside that folder.
namespace FolderNames {

// True when the name, joined to a folder, stays below it: not absolute, no drive, no "." or ".."
// component. Both separators split a name.
bool staysInside(const QString &name);

// True when every system can hold the name as one part of a path, as the name of the same one file:
// not a device of Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with superscript digits too, CONIN$,
// CONOUT$, each with any extension), no dot or blank at the end (Windows drops them), none of
// ? * : | < > " \ / and no control characters; and not a name the program keeps for its own temporary
// files and folders (Leftovers::Marker), which are removed when nobody holds them.
bool isPortablePart(const QString &part);

// True when a configuration's name reads as what it is, in every list and on every system: every part
// (between separators) portable, no line breaks, no characters that turn the direction of the text (which
// can make "Plant\u202Efdp.exe" show as another name), and no part that begins with a dot (a hidden
// folder, never listed) or begins or ends with a blank.
bool isFitName(const QString &name);

// A name's or a path's length as the file system counts it: UTF-16 units on Windows, bytes of the
// system's encoding elsewhere.
qsizetype systemLength(const QString &name);

// The name with "/" for either separator, so that "Plant\Hall" means the same folder on every system.
QString localName(const QString &name);

}
