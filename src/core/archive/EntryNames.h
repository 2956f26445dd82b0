#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ConfigArchive {

// The ways a stored name may be read. A name without the zip format's UTF-8 flag is in IBM437, as the
// format says; Windows' own packer writes the OEM code page of the PC instead, 850 on a Western European
// one, and other tools UTF-8 without the flag. Only the manifest's list of files can tell which was meant.
struct EntryName {
    QString strict;       // as the format says: UTF-8 with the flag, IBM437 without
    QByteArray raw;       // the bytes as stored
    bool flagless = false; // non-ASCII bytes without the UTF-8 flag: strict is only one reading

    // The readings to try against a list of files, the format's first.
    QStringList readings() const;
    // Without a list to tell: UTF-8 where the bytes are valid UTF-8, as earlier versions read them; else
    // the format's reading.
    QString guessed() const;
};

// The name in code page 850.
QString fromCodePage850(const QByteArray &bytes);

// A name with a backslash between its parts as older Windows tools write it, read with slashes.
QString withSlashes(const QString &name);

// The folder ("Plant/") that every name begins with when one top folder holds everything and the
// manifest lies directly in it, as when the unpacked folder itself was packed; empty otherwise.
QString topFolderOf(const QStringList &names, const QString &manifestName);

}
