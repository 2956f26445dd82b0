#pragma once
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
};

struct Listing {
    QList<Item> items;    // folders before what they hold; links are not followed
    QStringList problems; // one readable text each, naming the path
    bool complete = true; // false when the walk stopped at maxItems
};

// Stops once more than maxItems were found.
Listing walk(const QString &folder, int maxItems);

}
