#pragma once
#include "core/common/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// One configuration as one zip file, to move it to another workstation or keep it with a project's
// documents. The archive holds a small manifest and the configuration folder's files below
// "configuration/"; nothing else is ever read from it or written out of it.
namespace ConfigArchive {

inline constexpr const char *ManifestEntry = "manifest.xml";
inline constexpr const char *ManifestRoot = "Tessora_Configuration_Archive";
inline constexpr const char *FilesPrefix = "configuration/";

// Far beyond any real configuration (the largest the windows make is a few hundred kilobytes), low
// enough that an archive cannot fill a disk or the memory.
inline constexpr qint64 MaxArchiveBytes = 32 * 1024 * 1024;
inline constexpr int MaxEntries = 512;
inline constexpr qint64 MaxEntryBytes = 16 * 1024 * 1024;
inline constexpr qint64 MaxTotalBytes = 64 * 1024 * 1024;
// The manifest lists every entry: MaxEntries names of 255 bytes, each written out in full even where XML
// escapes every character of it, stay well below this.
inline constexpr qint64 MaxManifestBytes = 1024 * 1024;
// An entry's name as the zip format holds it, in UTF-8 bytes.
inline constexpr qint64 MaxEntryNameBytes = 0xFFFF;

struct Manifest {
    QString programVersion;
    QString name;
    QDateTime date;
    // The files and folders ("bin/") below the configuration, as the archive must hold them; an export
    // lists them itself, an archive of version 1.301 has no list.
    std::optional<QStringList> files;
};

// The archive's bytes: the manifest, then every file and folder of configFolder (sorted, so the same
// folder gives the same entries). Fails for a folder holding a symbolic link or anything that is not a
// plain file or folder, for names the import refuses (a backslash, a colon, two names equal but for case),
// and for one beyond the limits above: it could not be imported again.
Result<QByteArray> archiveBytes(const QString &configFolder, const Manifest &manifest);

// archiveBytes written to zipPath, replacing any file there; a failure leaves no file.
Status exportConfiguration(const QString &configFolder, const QString &zipPath, const Manifest &manifest);

// The manifest of an archive; fails for anything that is not such an archive.
Result<Manifest> readManifest(const QString &zipPath);

struct ImportResult {
    QString name;    // the configuration's name
    QString folder;  // projectsFolder/name once imported
    int nameFailure = 0; // 107, 106 or 105: the name cannot be used (the message numbers of New)
    QString error;   // any other failure, as a readable text
    bool ok() const { return nameFailure == 0 && error.isEmpty(); }
};

// Unpacks the archive into projectsFolder/name, name defaulting to the manifest's (which must then be one
// folder name, without a separator). Every entry is checked
// before anything is written; the files land in a temporary folder beside the target, which is renamed
// into place only when all of them were written. An existing configuration is never touched, and a
// failure leaves nothing behind.
ImportResult importConfiguration(const QString &zipPath, const QString &projectsFolder,
                                 const std::optional<QString> &name = std::nullopt);

}
