#include "ConfigArchive.h"
#include "ArchiveEntries.h"
#include "ArchiveManifest.h"
#include "ZipBuilder.h"

#include "core/files/FileReader.h"
#include "core/files/FileWriter.h"
#include "core/files/FolderNames.h"
#include "core/files/FolderWalk.h"
#include "core/files/Leftovers.h"
#include "core/shell/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

#ifndef Q_OS_WIN
#include <climits>
#include <unistd.h>
#endif

namespace ConfigArchive {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the system holds of a path and of one name in it, in its units (UTF-16 units on Windows, where the
// program writes with the long-path prefix; bytes elsewhere).
#ifdef Q_OS_WIN
constexpr int MaxPathUnits = 32000;
int maxNameUnits(const QString &)
{
    return 255;
}
#else
constexpr int MaxPathUnits = PATH_MAX - 1;
int maxNameUnits(const QString &folder)
{
    const long most = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return most > 0 ? int(qMin(most, 4096L)) : 255;
}
#endif

// A size as people read it, exact enough to compare with a limit.
QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB (%2 bytes)").arg(QString::number(double(bytes) / (1024 * 1024), 'f', 1)).arg(bytes);
}

// An import's folder: the marker, "import-" and twelve letters.
constexpr int StagingNameLength = 29;

// Of a long list of problems the first ones are named, and how many more there are.
constexpr int MaxProblemsShown = 10;

QString notExported(const QStringList &problems)
{
    QString text = problems.mid(0, MaxProblemsShown).join(QStringLiteral(";\n"));
    if (problems.size() > MaxProblemsShown)
        text += QStringLiteral(";\n(and %1 more)").arg(problems.size() - MaxProblemsShown);
    return text + QStringLiteral(".\nThe configuration is not exported.");
}

// What an archive of a configuration carries: its files and folders, relative to it, sorted, and the walk
// that found them, through which the files are read.
struct Collected {
    QStringList entries;
    FolderWalk::Listing listing;
    QHash<QString, qsizetype> items; // entry name to its item in the listing
};

// Fails for what an archive must not hold. Every file and folder below it is either among the entries or
// named in the failure.
Result<Collected> collect(const QString &configFolder)
{
    const QFileInfo top(configFolder);
    if (!top.isDir())
        return Result<Collected>::failure(
            QStringLiteral("The configuration folder \"%1\" does not exist").arg(shown(configFolder)));
    const QDir base(top.absoluteFilePath());
    Collected collected;
    collected.listing = FolderWalk::walk(base.path(), MaxEntries);
    const FolderWalk::Listing &listing = collected.listing;
    const auto tooMuch = [&](const QString &figures) {
        return Result<Collected>::failure(
            QStringLiteral("The configuration folder \"%1\" holds more than an archive may: %2").arg(shown(configFolder), figures));
    };
    const auto tooMany = [&] {
        return tooMuch(QStringLiteral("more than %1 files and folders (at most %1, beside the manifest)").arg(MaxEntries - 1));
    };
    if (!listing.complete)
        return tooMany();
    if (!listing.problems.isEmpty())
        return Result<Collected>::failure(notExported(listing.problems));
    QStringList &entries = collected.entries;
    QStringList unfit;
    QSet<QString> seen;
    qint64 total = 0;
    for (qsizetype index = 0; index < listing.items.size(); ++index) {
        const FolderWalk::Item &item = listing.items.at(index);
        const QString path = base.filePath(item.relative);
        const QStringList parts = item.relative.split(QLatin1Char('/'));
        const QString fileName = parts.last();
        // What the program's own saves and imports make is never carried: the items of one that still
        // runs refuse the export, those of one that was stopped are removed. What such a folder holds goes
        // with it, and the locks are part of their items.
        if (std::any_of(parts.begin(), parts.end() - 1, [](const QString &part) { return Leftovers::isOwnName(part); }))
            continue;
        if (Leftovers::isOwnName(fileName)) {
            if (fileName.endsWith(QLatin1String(Leftovers::LockSuffix)))
                continue;
            if (!Leftovers::isInUse(path)) {
                Leftovers::removeDead(QFileInfo(path).absolutePath());
                continue;
            }
            return Result<Collected>::failure(
                QStringLiteral("\"%1\" is the temporary file of a save or an import that is running; the configuration "
                               "is not exported")
                    .arg(shown(path)));
        }
        // A link could carry a file from elsewhere into the archive; the folder is refused instead.
        if (item.kind != FolderWalk::Kind::File && item.kind != FolderWalk::Kind::Folder)
            return Result<Collected>::failure(
                QStringLiteral("\"%1\" is not a plain file or folder; the configuration is not exported").arg(shown(path)));
        const bool folder = item.kind == FolderWalk::Kind::Folder;
        // What the import would refuse is refused here: such an archive could never be imported. Every
        // such name is named, not only the first.
        const QString name = item.relative + (folder ? QStringLiteral("/") : QString());
        const QStringList itemParts = item.relative.split(QLatin1Char('/'));
        bool isFolder = false;
        if (!FolderNames::isPortablePart(itemParts.last())) {
            unfit << QStringLiteral("\"%1\" has a name that not every system can hold (a name Windows keeps for a "
                                    "device, a dot or a blank at the end, one of ? * : | < > \" \\ or a control "
                                    "character)")
                         .arg(shown(path));
            continue;
        }
        if (!ArchiveEntries::relativePath(QString::fromLatin1(FilesPrefix) + name, &isFolder)) {
            unfit << QStringLiteral("\"%1\" has a name that a configuration archive cannot hold").arg(shown(path));
            continue;
        }
        if (seen.contains(name.toLower()))
            return Result<Collected>::failure(
                QStringLiteral("\"%1\" differs from another name of the folder only in letter case; the "
                               "configuration is not exported")
                    .arg(shown(path)));
        seen.insert(name.toLower());
        if (!folder) {
            if (item.size > MaxEntryBytes)
                return Result<Collected>::failure(
                    QStringLiteral("\"%1\" is larger than a configuration file can be (%2, at most %3)")
                        .arg(shown(path), megabytes(item.size), megabytes(MaxEntryBytes)));
            total += item.size;
        }
        entries << name;
        collected.items.insert(name, index);
        if (entries.size() + 1 > MaxEntries)
            return tooMany();
    }
    if (total > MaxTotalBytes)
        return tooMuch(QStringLiteral("%1 of files (at most %2)").arg(megabytes(total), megabytes(MaxTotalBytes)));
    if (!unfit.isEmpty())
        return Result<Collected>::failure(notExported(unfit));
    entries.sort();
    return collected;
}

// The archive of what collect() gave for configFolder.
Result<QByteArray> zipOf(const QString &configFolder, const Collected &collected, const Manifest &manifest)
{
    const QStringList &entries = collected.entries;
    ZipBuilder zip;
    const QDateTime date = manifest.date.isValid() ? manifest.date : QDateTime::currentDateTimeUtc();
    Manifest listing = manifest;
    listing.files = entries;
    const Result<QByteArray> manifestData = manifestBytes(listing, configFolder);
    if (!manifestData)
        return manifestData.status();
    if (Status s = zip.addFile(QString::fromLatin1(ManifestEntry), manifestData.value(), date); !s)
        return s;
    const QDir base(QFileInfo(configFolder).absoluteFilePath());
    for (const QString &entry : entries) {
        const QString name = QString::fromLatin1(FilesPrefix) + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            if (Status s = zip.addFolder(name, date); !s)
                return s;
            continue;
        }
        const FolderWalk::Item &item = collected.listing.items.at(collected.items.value(entry));
        Result<QByteArray> bytes = FolderWalk::readWalked(base.path(), collected.listing, item, MaxEntryBytes);
        if (!bytes)
            return bytes.status();
        if (Status s = zip.addFile(name, bytes.value(), date); !s)
            return s;
    }
    Result<QByteArray> bytes = zip.finish();
    if (bytes && bytes->size() > MaxArchiveBytes)
        return Result<QByteArray>::failure(
            QStringLiteral("The configuration folder \"%1\" holds more than an archive may: its archive would take %2 "
                           "(at most %3)")
                .arg(shown(configFolder), megabytes(bytes->size()), megabytes(MaxArchiveBytes)));
    return bytes;
}

}

Result<QByteArray> archiveBytes(const QString &configFolder, const Manifest &manifest)
{
    Result<Collected> collected = collect(configFolder);
    if (!collected)
        return collected.status();
    return zipOf(configFolder, collected.value(), manifest);
}

Status exportConfiguration(const QString &configFolder, const QString &zipPath, const Manifest &manifest)
{
    // The import would refuse the name, or make a configuration that no list shows as it is; an archive
    // names one folder, never a path.
    if (!FolderNames::isFitName(manifest.name) || manifest.name.contains(QLatin1Char('/'))
        || manifest.name.contains(QLatin1Char('\\')))
        return Status::failure(QStringLiteral("The configuration \"%1\" has a name that an archive cannot carry (a dot "
                                              "or a blank at the start, a dot or a blank at the end, a control character, "
                                              "a character that turns the direction of the text, one of ? * : | < > \" "
                                              "\\ /, or a name Windows keeps for a device); the configuration is not "
                                              "exported")
                                   .arg(manifest.name));
    Result<Collected> collected = collect(configFolder);
    if (!collected)
        return collected.status();
    // An archive written over one of the files it holds would take the place of that file.
    const QDir base(QFileInfo(configFolder).absoluteFilePath());
    for (const QString &entry : collected->entries)
        if (!entry.endsWith(QLatin1Char('/')) && FileWriter::sameTarget(zipPath, base.filePath(entry)))
            return Status::failure(QStringLiteral("The archive cannot be written over \"%1\", a file of the "
                                                  "configuration")
                                       .arg(shown(base.filePath(entry))));
    Result<QByteArray> bytes = zipOf(configFolder, collected.value(), manifest);
    if (!bytes)
        return bytes.status();
    return FileWriter::writeAtomically(zipPath, bytes.value());
}

Result<Manifest> readManifest(const QString &zipPath)
{
    Result<ArchiveEntries> archive = ArchiveEntries::open(zipPath);
    if (!archive)
        return archive.status();
    Result<QByteArray> bytes = archive->manifest();
    if (!bytes)
        return bytes.status();
    Result<Manifest> manifest = parseManifest(bytes.value(), zipPath);
    if (manifest)
        if (Status s = checkListed(manifest.value(), archive.value(), zipPath); !s)
            return s;
    return manifest;
}

ImportResult importConfiguration(const QString &zipPath, const QString &projectsFolder,
                                 const std::optional<QString> &name)
{
    ImportResult result;
    // Everything about the archive is checked before the first folder is made.
    Result<ArchiveEntries> archive = ArchiveEntries::open(zipPath);
    if (!archive) {
        result.error = archive.error();
        return result;
    }
    Result<QByteArray> manifestData = archive->manifest();
    Result<Manifest> manifest = manifestData ? parseManifest(manifestData.value(), zipPath)
                                             : Result<Manifest>(manifestData.status());
    if (!manifest) {
        result.error = manifest.error();
        return result;
    }
    if (Status s = checkListed(manifest.value(), archive.value(), zipPath); !s) {
        result.error = s.error();
        return result;
    }
    result.name = name.value_or(manifest->name);
    // An export names its folder, never a path: a separator in the manifest's name would put the import
    // inside another configuration's folder, out of sight of the Open dialog. Only a name chosen here may.
    if (!name && (result.name.contains(QLatin1Char('/')) || result.name.contains(QLatin1Char('\\')))) {
        result.nameFailure = 105;
        return result;
    }
    if (!QFileInfo(projectsFolder).isDir()) {
        result.error = QStringLiteral("The folder \"%1\" does not exist").arg(shown(projectsFolder));
        return result;
    }
    QString target;
    result.nameFailure = Workspace::checkNewName(projectsFolder, result.name, &target);
    if (result.nameFailure)
        return result;

    // Built beside the target, so that the final rename stays on one file system; a name that the file
    // system refuses, or a parent that does not exist, fails here as creating the folder would.
    const QString parent = QFileInfo(target).absolutePath();
    if (!QFileInfo(parent).isDir()) {
        result.nameFailure = 105;
        return result;
    }
    // What cannot be written as one tree below the folder is refused before anything is made.
    const QString longerRoot = QDir(parent).filePath(
        QFileInfo(target).fileName().size() > StagingNameLength ? QFileInfo(target).fileName() : QString(StagingNameLength, QLatin1Char('x')));
    if (Status s = archive->checkPaths(longerRoot, MaxPathUnits, maxNameUnits(parent)); !s) {
        result.error = s.error();
        return result;
    }
    Leftovers::removeDead(parent);
    QString why;
    const std::unique_ptr<Leftovers::Claim> claim = Leftovers::Claim::make(parent, QStringLiteral("import"), &why);
    if (claim && !QDir().mkdir(claim->path()))
        why = qt_error_string();
    if (!claim || !QFileInfo(claim->path()).isDir()) {
        result.error = QStringLiteral("Cannot create a folder in \"%1\": %2").arg(shown(parent), why);
        return result;
    }
    const QString staging = claim->path();
    // Whatever fails below, the half-made folder goes before its claim is let go.
    struct Cleanup {
        QString path;
        ~Cleanup()
        {
            if (!path.isEmpty())
                QDir(path).removeRecursively();
        }
    } cleanup{staging};
    // The configuration gets the access of its neighbours.
    QFile::setPermissions(staging, QFileInfo(parent).permissions());
    // A failure names the file where the configuration would be, not the folder it is built in.
    const auto named = [&](const QString &error) {
        return QString(error).replace(shown(staging), shown(target));
    };
    if (Status s = archive->extractFiles(staging); !s) {
        result.error = named(s.error());
        return result;
    }
    // Every configuration has its bin folder, also one exported before the image was ever built.
    if (!QFileInfo(QDir(staging).filePath(QStringLiteral("bin"))).isDir() && !QDir().mkdir(QDir(staging).filePath(QStringLiteral("bin")))) {
        result.error = QStringLiteral("Cannot create the folder \"%1\": %2")
                           .arg(shown(QDir(target).filePath(QStringLiteral("bin"))), qt_error_string());
        return result;
    }
    if (QFileInfo::exists(target)) {
        result.nameFailure = 106;
        return result;
    }
    // QDir::rename refuses to replace an existing target, so a configuration made meanwhile is kept.
    if (!QDir().rename(staging, target)) {
        result.nameFailure = QFileInfo(target).isDir() ? 106 : 105;
        return result;
    }
    cleanup.path.clear();
    result.folder = target;
    return result;
}

}
