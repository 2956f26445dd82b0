#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Zip files that a suite makes for itself, whatever their names say.
namespace TestZip {

struct Entry {
    QString name;
    QByteArray bytes;
    quint32 unixMode = 0; // 0: a plain file as the library writes it
    int repeat = 1;       // the bytes written this many times (a large entry without a large buffer)
};

// Entries deflated, in the order given; a name ending in "/" is a folder.
QByteArray make(const QList<Entry> &entries);

}
