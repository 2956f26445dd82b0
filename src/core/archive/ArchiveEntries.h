#pragma once
#include "EntryNames.h"

#include "core/common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct zip;

namespace ConfigArchive {

// A configuration archive read whole into memory and checked entry by entry before anything is taken
// from it: a central directory that is the whole directory, entry count, sizes, names that stay inside
// the configuration, no links, no encryption, stored or deflated data only.
class ArchiveEntries {
public:
    struct Entry {
        QString name;     // as stored
        QString relative; // below the configuration folder; empty for the manifest
        bool folder = false;
        quint64 size = 0; // as declared; reading never takes more
        quint64 index = 0; // in the zip file's central directory
        quint32 crc = 0;   // as declared
        EntryName stored;  // the readings of its name, below the top folder that was stepped into
        bool implied = false; // a listed folder the archive holds only as the folder of other entries
    };

    static Result<ArchiveEntries> open(const QString &zipPath);

    ArchiveEntries(ArchiveEntries &&) noexcept;
    ArchiveEntries &operator=(ArchiveEntries &&) noexcept;
    ~ArchiveEntries();

    const QList<Entry> &entries() const { return m_entries; }
    Result<QByteArray> manifest() const;
    // Reads the names as the manifest's list of files says (nullopt: the archive has none) where they lack
    // the UTF-8 flag, and takes a listed folder as present when an entry lies in it (some packers write no
    // folders). Fails, naming the entry, where the names that gives clash.
    Status readNamesAs(const std::optional<QStringList> &listed, const QString &zipPath);

    // Refused, naming the entry, when a path below target (the configuration's folder to be) or one part
    // of it would be longer than the system holds (in its units: bytes, UTF-16 units on Windows).
    Status checkPaths(const QString &target, int maxPathUnits, int maxNameUnits) const;
    // Writes every file and folder below target, which must exist.
    Status extractFiles(const QString &target) const;

    // The entry name checks on their own: the path below the configuration folder, the manifest's empty
    // path, or nullopt for a name that is refused.
    static std::optional<QString> relativePath(const QString &stored, bool *folder);

private:
    ArchiveEntries();
    // Why the entries cannot all be written as one tree: a file where another entry needs a folder of its
    // name (letter case aside), or a file named as the bin folder; nullopt when they can.
    std::optional<QString> clash() const;
    // The same for names twice (letter case aside).
    std::optional<QString> twice() const;
    Result<QByteArray> read(const Entry &entry) const;

    struct ZipCloser {
        void operator()(zip *archive) const;
    };

    QString m_path;
    // The zip file reads from these bytes for as long as it is open.
    std::unique_ptr<QByteArray> m_bytes;
    std::unique_ptr<zip, ZipCloser> m_zip;
    QList<Entry> m_entries;
};

}
