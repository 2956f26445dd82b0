#pragma once
#include "core/common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Everything below a folder as the system lists it. Qt's directory iterator passes over a name that the
// system's encoding cannot read and over a folder that cannot be listed without a word; here both are
// problems, named with the system's reason, so that nothing is left out unseen.
namespace FolderWalk {

enum class Kind { File, Folder, Link, Other };

struct Item {
    QString relative; // below the folder walked, "/" between the parts
    Kind kind = Kind::Other;
    qint64 size = 0;  // of a file
    qint64 modified = 0; // seconds since the epoch
    // Which file it is, whatever its name (device and inode; volume and file ID on Windows), and its time
    // of modification in the system's finest unit: what a read compares with what the walk saw.
    quint64 volume = 0;
    quint64 fileId = 0;
    qint64 modifiedExact = 0;
};

struct Listing {
    QList<Item> items;    // folders before what they hold; links are not followed
    QStringList problems; // one readable text each, naming the path
    bool complete = true; // false when the walk stopped at maxItems
    Item root;            // the folder walked itself (its relative path is empty)
};

// Stops once more than maxItems were found. A folder is listed through the folder it was found in, never
// through a link that took its place meanwhile (that is a problem, named).
Listing walk(const QString &folder, int maxItems);

// The whole content of a file that the walk of folder listed, read through the folders it walked: a link
// put in place of the file or of a folder on its way is not followed, and the file must be the one the
// walk saw. Fails, naming the file, for a file that vanished or was replaced, for one larger than maxSize,
// and for one whose size or time of modification changed while it was read (never a torn copy).
Result<QByteArray> readWalked(const QString &folder, const Listing &listing, const Item &file, qint64 maxSize);

}
