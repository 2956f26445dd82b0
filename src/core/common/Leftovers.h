#pragma once
#include <QString>

// What the program's own writes leave behind when they are stopped half-way: the temporary file of an
// atomic write of one of the files the program keeps ("bank.bin" and six letters: "bank.bin.kQzWtr", as
// Qt names it) and the folder an import builds the configuration in (".tessora-import-" and six letters).
// They are removed the next time their folder is used, once older than any running write could be.
namespace Leftovers {

// An import of the largest archive, or a save, takes seconds; an hour is beyond any of them.
inline constexpr qint64 StaleAfterSeconds = 60 * 60;

inline constexpr const char *ImportFolderPrefix = ".tessora-import-";

// True for the folder of an import, or for the file of a save: each kind has its own form. The six
// letters of a save's file are Qt's, in both letter cases at random; six that read as a word ("backup",
// "BEFORE", "Backup") are taken for the user's own copy of the file, which is never removed. A stopped
// save leaves such a name about once in twenty times; it stays, and is carried as any other file.
bool isOwnTemporary(const QString &name, bool folder);

// True for a temporary of ours whose age (from modified, seconds since the epoch) is beyond StaleAfterSeconds.
bool isStale(const QString &name, bool folder, qint64 modified);

// Removes the stale ones directly in folder; what cannot be removed is left for the next time.
void removeStale(const QString &folder);

// The same for the temporary files of an atomic write of path only.
void removeStaleTemporariesOf(const QString &path);

}
