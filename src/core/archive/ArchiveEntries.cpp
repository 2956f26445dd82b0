#include "ArchiveEntries.h"
#include "CentralDirectory.h"
#include "ConfigArchive.h"

#include "core/files/FileReader.h"
#include "core/files/FileWriter.h"
#include "core/files/FolderNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#include <zip.h>

namespace ConfigArchive {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

Status refused(const QString &zipPath, const QString &why)
{
    return Status::failure(QStringLiteral("The archive \"%1\" is refused: %2").arg(shown(zipPath), why));
}

// A symbolic link keeps its Unix file type in the upper half of the external attributes.
bool isSymbolicLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return ((attributes >> 16) & 0170000) == 0120000;
}

QString openFailure(int code)
{
    switch (code) {
    case ZIP_ER_INCONS:
        return QStringLiteral("it is damaged or incomplete: its list of entries does not match the file");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("it is one part of an archive split over several files");
    case ZIP_ER_MEMORY:
        return QStringLiteral("there is not enough memory to read it");
    default:
        return QStringLiteral("it is not a zip file, or it is damaged or incomplete");
    }
}

}

void ArchiveEntries::ZipCloser::operator()(zip *archive) const
{
    zip_discard(archive);
}

ArchiveEntries::ArchiveEntries() = default;
ArchiveEntries::ArchiveEntries(ArchiveEntries &&) noexcept = default;
ArchiveEntries &ArchiveEntries::operator=(ArchiveEntries &&) noexcept = default;
ArchiveEntries::~ArchiveEntries() = default;

std::optional<QString> ArchiveEntries::relativePath(const QString &stored, bool *folder)
{
    // Older Windows tools write a backslash between the parts; it is read as the separator it meant, and
    // every check below runs on the name that gives.
    const QString entryName = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    *folder = entryName.endsWith(QLatin1Char('/'));
    if (stored.toUtf8().size() > MaxEntryNameBytes)
        return std::nullopt;
    if (!*folder && entryName == QLatin1String(ManifestEntry))
        return QString();
    const QString prefix = QString::fromLatin1(FilesPrefix);
    if (!entryName.startsWith(prefix))
        return std::nullopt;
    QString relative = entryName.mid(prefix.size());
    if (*folder)
        relative.chop(1);
    if (relative.isEmpty())
        return *folder ? std::optional<QString>(QString()) : std::nullopt;
    // A colon names a drive or a stream on Windows, a device name opens the device, a trailing dot is
    // dropped: every part is one that every system holds as the same one file.
    for (const QString &part : relative.split(QLatin1Char('/')))
        if (part == QLatin1String(".") || part == QLatin1String("..") || !FolderNames::isPortablePart(part))
            return std::nullopt;
    return relative;
}

Result<ArchiveEntries> ArchiveEntries::open(const QString &zipPath)
{
    const QFileInfo info(zipPath);
    if (!info.exists())
        return Result<ArchiveEntries>::failure(QStringLiteral("The archive \"%1\" does not exist").arg(shown(zipPath)));
    if (!info.isFile())
        return refused(zipPath, QStringLiteral("it is not a plain file"));
    if (info.size() > MaxArchiveBytes)
        return refused(zipPath, QStringLiteral("it is larger than %1 MB").arg(MaxArchiveBytes / (1024 * 1024)));

    ArchiveEntries a;
    a.m_path = zipPath;
    // Read once: what is checked is what is extracted, whatever happens to the file meanwhile.
    Result<QByteArray> bytes = FileReader::readAll(zipPath, MaxArchiveBytes);
    if (!bytes)
        return bytes.status();
    // Data glued before the archive is passed over, as unzip does; the archive itself is checked as any.
    if (const qsizetype stub = prependedBytes(bytes.value()); stub > 0)
        bytes.value().remove(0, stub);
    a.m_bytes = std::make_unique<QByteArray>(std::move(bytes.value()));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(a.m_bytes->constData(), zip_uint64_t(a.m_bytes->size()), 0, &error);
    // The library takes an empty file for an empty zip file; no program writes one.
    zip_t *archive = source && !a.m_bytes->isEmpty() ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        if (source)
            zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        // Not the archive's fault: the library is missing (which its text then says) or failed itself.
        const QString why = code == ZIP_ER_INTERNAL ? QString::fromUtf8(zip_error_strerror(&error)) : QString();
        zip_error_fini(&error);
        if (code == ZIP_ER_INTERNAL)
            return Status::failure(QStringLiteral("Cannot read the archive \"%1\": %2").arg(shown(zipPath), why));
        return refused(zipPath, openFailure(code));
    }
    zip_error_fini(&error);
    a.m_zip.reset(archive);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return refused(zipPath, QStringLiteral("its list of entries is damaged"));
    if (count > MaxEntries)
        return refused(zipPath, QStringLiteral("it holds more than %1 entries").arg(MaxEntries));
    if (const std::optional<QString> problem = centralDirectoryProblem(*a.m_bytes, quint64(count)))
        return refused(zipPath, QStringLiteral("it is damaged or incomplete: %1").arg(*problem));

    // The names first, in each of their readings: one top folder holding everything is stepped into.
    QList<EntryName> names;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t strict;
        zip_stat_t raw;
        zip_stat_init(&strict);
        zip_stat_init(&raw);
        if (zip_stat_index(archive, i, ZIP_FL_ENC_STRICT, &strict) != 0 || zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &raw) != 0
            || !(strict.valid & ZIP_STAT_NAME) || !(raw.valid & ZIP_STAT_NAME))
            return refused(zipPath, QStringLiteral("its list of entries is damaged"));
        EntryName name;
        name.strict = QString::fromUtf8(strict.name);
        name.raw = QByteArray(raw.name);
        name.flagless = name.strict.toUtf8() != name.raw;
        names.append(name);
    }
    QStringList slashed;
    for (const EntryName &name : names)
        slashed << withSlashes(name.strict);
    const QString top = topFolderOf(slashed, QLatin1String(ManifestEntry));

    quint64 total = 0;
    bool manifestFound = false;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, i, ZIP_FL_ENC_STRICT, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return refused(zipPath, QStringLiteral("its list of entries is damaged"));
        Entry e;
        e.stored = names.at(qsizetype(i));
        if (!top.isEmpty()) {
            // The top folder's own entry, if any, is the configuration's folder; the separator ends it in
            // every reading, so the same bytes go from each.
            if (slashed.at(qsizetype(i)) == top)
                continue;
            e.stored.strict = e.stored.strict.mid(top.size());
            const qsizetype cut = std::min(e.stored.raw.indexOf('/') == -1 ? e.stored.raw.size() : e.stored.raw.indexOf('/'),
                                           e.stored.raw.indexOf('\\') == -1 ? e.stored.raw.size() : e.stored.raw.indexOf('\\'));
            e.stored.raw = e.stored.raw.mid(cut + 1);
        }
        e.name = e.stored.strict;
        e.size = st.size;
        e.index = i;
        e.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        const std::optional<QString> relative = relativePath(e.name, &e.folder);
        if (!relative)
            return refused(zipPath, QStringLiteral("the entry \"%1\" lies outside the configuration").arg(e.name));
        e.relative = *relative;
        if (isSymbolicLink(archive, i))
            return refused(zipPath, QStringLiteral("the entry \"%1\" is a symbolic link").arg(e.name));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return refused(zipPath, QStringLiteral("the entry \"%1\" is encrypted").arg(e.name));
        // What the export writes, and what every build of the library unpacks.
        if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
            return refused(zipPath, QStringLiteral("the entry \"%1\" is compressed with an unsupported method").arg(e.name));
        if ((e.folder && e.size > 0) || e.size > quint64(MaxEntryBytes))
            return refused(zipPath, QStringLiteral("the entry \"%1\" is larger than a configuration file can be").arg(e.name));
        total += e.size;
        if (total > quint64(MaxTotalBytes))
            return refused(zipPath, QStringLiteral("it unpacks to more than %1 MB").arg(MaxTotalBytes / (1024 * 1024)));
        manifestFound |= !e.folder && e.relative.isEmpty();
        a.m_entries.append(e);
    }
    if (!manifestFound)
        return refused(zipPath, QStringLiteral("it is not a configuration archive (no %1)").arg(QLatin1String(ManifestEntry)));
    if (std::optional<QString> problem = a.twice())
        return refused(zipPath, *problem);
    if (std::optional<QString> clash = a.clash())
        return refused(zipPath, *clash);
    return a;
}

std::optional<QString> ArchiveEntries::twice() const
{
    // Names equal but for letter case would land on one file where the file system ignores case; a name
    // with backslashes is the same name as with slashes.
    QSet<QString> seen;
    for (const Entry &e : m_entries) {
        const QString key = (e.relative.isEmpty() ? e.name : e.relative + (e.folder ? QStringLiteral("/") : QString())).toLower();
        if (seen.contains(key))
            return QStringLiteral("the entry \"%1\" is there twice").arg(e.name);
        seen.insert(key);
    }
    return std::nullopt;
}

Status ArchiveEntries::readNamesAs(const std::optional<QStringList> &listed, const QString &zipPath)
{
    const QSet<QString> list = listed ? QSet<QString>(listed->begin(), listed->end()) : QSet<QString>();
    for (Entry &e : m_entries) {
        if (!e.stored.flagless || e.relative.isEmpty())
            continue;
        const QStringList readings = listed ? e.stored.readings() : QStringList{e.stored.guessed()};
        for (const QString &reading : readings) {
            bool folder = false;
            const std::optional<QString> relative = relativePath(reading, &folder);
            if (!relative || relative->isEmpty() || folder != e.folder)
                continue;
            if (listed && !list.contains(*relative + (folder ? QStringLiteral("/") : QString())))
                continue;
            e.name = reading;
            e.relative = *relative;
            break;
        }
    }
    if (listed) {
        // Folders that files lie in are there, whether the archive holds them as entries or not.
        QSet<QString> held;
        for (const Entry &e : m_entries) {
            const QStringList parts = e.relative.split(QLatin1Char('/'));
            QString folder;
            for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                folder = folder.isEmpty() ? parts.at(i) : folder + QLatin1Char('/') + parts.at(i);
                held.insert(folder + QLatin1Char('/'));
            }
        }
        for (const QString &file : *listed) {
            if (!file.endsWith(QLatin1Char('/')))
                continue;
            bool folder = false;
            const std::optional<QString> relative = relativePath(QString::fromLatin1(FilesPrefix) + file, &folder);
            // A listed folder that an entry lies in is taken as present; an empty one must be there itself.
            const bool present = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
                return e.folder && e.relative + QLatin1Char('/') == file;
            });
            if (present || !relative || relative->isEmpty() || !held.contains(file))
                continue;
            Entry implied;
            implied.name = QString::fromLatin1(FilesPrefix) + file;
            implied.relative = *relative;
            implied.folder = true;
            implied.implied = true;
            m_entries.append(implied);
        }
    }
    if (std::optional<QString> problem = twice())
        return refused(zipPath, *problem);
    if (std::optional<QString> problem = clash())
        return refused(zipPath, *problem);
    return {};
}

std::optional<QString> ArchiveEntries::clash() const
{
    // Every folder that an entry lies in, by its name in one letter case, and the entry that implies it.
    QHash<QString, QString> folders;
    for (const Entry &e : m_entries) {
        if (e.relative.isEmpty())
            continue;
        const QStringList parts = e.relative.toLower().split(QLatin1Char('/'));
        QString folder;
        for (qsizetype i = 0; i < parts.size() - (e.folder ? 0 : 1); ++i) {
            folder = folder.isEmpty() ? parts.at(i) : folder + QLatin1Char('/') + parts.at(i);
            folders.insert(folder, e.name);
        }
    }
    for (const Entry &e : m_entries) {
        if (e.folder || e.relative.isEmpty())
            continue;
        const QString key = e.relative.toLower();
        if (folders.contains(key))
            return QStringLiteral("the entry \"%1\" is a file where \"%2\" needs a folder of that name")
                .arg(e.name, folders.value(key));
        // Every configuration has its bin folder, which the import makes when the archive has none.
        if (key == QLatin1String("bin"))
            return QStringLiteral("the entry \"%1\" is a file where a configuration keeps its bin folder").arg(e.name);
    }
    return std::nullopt;
}

Status ArchiveEntries::checkPaths(const QString &target, int maxPathUnits, int maxNameUnits) const
{
    const QString root = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    for (const Entry &e : m_entries) {
        if (e.relative.isEmpty())
            continue;
        for (const QString &part : e.relative.split(QLatin1Char('/')))
            if (FolderNames::systemLength(part) > maxNameUnits)
                return refused(m_path, QStringLiteral("the entry \"%1\" has a name longer than the system holds (%2 of "
                                                      "at most %3)")
                                           .arg(e.name)
                                           .arg(FolderNames::systemLength(part))
                                           .arg(maxNameUnits));
        const QString path = root + QLatin1Char('/') + e.relative;
        if (FolderNames::systemLength(path) > maxPathUnits)
            return refused(m_path, QStringLiteral("the entry \"%1\" would make a path longer than the system holds in "
                                                  "\"%2\" (%3 of at most %4)")
                                       .arg(e.name, shown(root))
                                       .arg(FolderNames::systemLength(path))
                                       .arg(maxPathUnits));
    }
    return {};
}

Result<QByteArray> ArchiveEntries::read(const Entry &entry) const
{
    const auto damaged = [&] {
        return refused(m_path, QStringLiteral("the entry \"%1\" is damaged").arg(entry.name));
    };
    zip_file_t *in = zip_fopen_index(m_zip.get(), entry.index, 0);
    if (!in)
        return damaged();
    // Never more than the entry declared (and was checked for): a bomb that lies about its size ends here.
    const qint64 limit = qint64(qMin(entry.size, quint64(MaxEntryBytes)));
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qint64 done = 0;
    bool failed = false;
    // Reading on to the end checks the CRC: a truncated or altered entry fails here.
    while (done <= limit) {
        const zip_int64_t n = zip_fread(in, bytes.data() + done, zip_uint64_t(bytes.size() - done));
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        done += n;
    }
    const bool closeFailed = zip_fclose(in) != 0;
    if (done > limit)
        return refused(m_path, QStringLiteral("the entry \"%1\" is damaged: it unpacks to more than it declares").arg(entry.name));
    // The library checks the CRC as the data ends; an entry without data never gets there, and an empty
    // file's CRC is 0.
    if (failed || closeFailed || quint64(done) != entry.size || (entry.size == 0 && entry.crc != 0))
        return damaged();
    bytes.truncate(done);
    return bytes;
}

Result<QByteArray> ArchiveEntries::manifest() const
{
    for (const Entry &e : m_entries) {
        if (e.folder || !e.relative.isEmpty())
            continue;
        if (e.size > quint64(MaxManifestBytes))
            return refused(m_path, QStringLiteral("its manifest is too large"));
        return read(e);
    }
    return refused(m_path, QStringLiteral("it is not a configuration archive (no %1)").arg(QLatin1String(ManifestEntry)));
}

Status ArchiveEntries::extractFiles(const QString &target) const
{
    const QDir base(target);
    const QString root = QDir::cleanPath(base.absolutePath()) + QLatin1Char('/');
    for (const Entry &e : m_entries) {
        if (e.relative.isEmpty())
            continue;
        const QString path = QDir::cleanPath(base.absoluteFilePath(e.relative));
        // The names were checked already; this keeps the promise even if that check ever changes.
        if (!path.startsWith(root))
            return refused(m_path, QStringLiteral("the entry \"%1\" lies outside the configuration").arg(e.name));
        if (e.folder) {
            if (!QDir().mkpath(path))
                return Status::failure(QStringLiteral("Cannot create the folder \"%1\": %2").arg(shown(path), qt_error_string()));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return Status::failure(QStringLiteral("Cannot create the folder \"%1\": %2")
                                       .arg(shown(QFileInfo(path).absolutePath()), qt_error_string()));
        Result<QByteArray> bytes = read(e);
        if (!bytes)
            return bytes.status();
        if (Status s = FileWriter::writeInside(target, path, bytes.value()); !s)
            return s;
    }
    return {};
}

}
