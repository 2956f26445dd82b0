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

bool isOwnTemporaryName(const QString &name);

// True for a name of ours whose age (from modified, seconds since the epoch) is beyond StaleAfterSeconds.
bool isStale(const QString &name, qint64 modified);

// Removes the stale ones directly in folder; what cannot be removed is left for the next time.
void removeStale(const QString &folder);

// The same for the temporary files of an atomic write of path only.
void removeStaleTemporariesOf(const QString &path);

}
