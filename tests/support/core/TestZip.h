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

// An entry written byte by byte, for what the library would not write: its data stored as given
// whatever the method says, with the flags and the extra field given in both headers.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    quint16 method = 0;
    quint16 flags = 0;
    QByteArray extra;
};
QByteArray raw(const QList<RawEntry> &entries, const QByteArray &comment = QByteArray());

// The end record's fields (entries on this disk and in all, size and offset of the central directory)
// and the central directory's records, as the file holds them.
struct Layout {
    qsizetype endRecord = -1;
    quint16 entries = 0;
    quint32 directorySize = 0;
    quint32 directoryOffset = 0;
    QList<quint32> recordSizes;
};
Layout layout(const QByteArray &zip);

// The zip file with the comment in its end record.
QByteArray withComment(QByteArray zip, const QByteArray &comment);

// The zip file with its end record changed: both entry counts, and the central directory's size.
QByteArray withEndRecord(QByteArray zip, quint16 entries, quint32 directorySize);

}
