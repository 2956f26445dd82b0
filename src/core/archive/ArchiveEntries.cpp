#include "ArchiveEntries.h"
#include "ConfigArchive.h"

#include "core/common/FileReader.h"
#include "core/common/FileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace ConfigArchive {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Windows drops a trailing dot or blank (two names, one file) and opens a device for CON, NUL, COM1 and
// the like, with any extension: such a name would not land where it says.
bool windowsMapsIt(const QString &part)
{
    if (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' ')))
        return true;
    const QString base = part.section(QLatin1Char('.'), 0, 0).toUpper();
    if (base == QLatin1String("CON") || base == QLatin1String("PRN") || base == QLatin1String("AUX")
        || base == QLatin1String("NUL"))
        return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
        && base.at(3).isDigit();
}

Status refused(const QString &zipPath, const QString &why)
{
    return Status::failure(QStringLiteral("The archive \"%1\" is refused: %2").arg(shown(zipPath), why));
}

}

ArchiveEntries::ArchiveEntries() = default;
ArchiveEntries::ArchiveEntries(ArchiveEntries &&) noexcept = default;
ArchiveEntries &ArchiveEntries::operator=(ArchiveEntries &&) noexcept = default;
ArchiveEntries::~ArchiveEntries()
{
    if (m_zip)
        m_zip->close();
}

std::optional<QString> ArchiveEntries::relativePath(const QString &entryName, bool *folder)
{
    *folder = entryName.endsWith(QLatin1Char('/'));
    if (!*folder && entryName == QLatin1String(ManifestEntry))
        return QString();
    const QString prefix = QString::fromLatin1(FilesPrefix);
    if (!entryName.startsWith(prefix))
        return std::nullopt;
    // A backslash is a separator on Windows and a colon names a drive or a stream there: neither belongs
    // in a name we wrote, so they are refused rather than interpreted.
    for (const QChar c : entryName)
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0x7F)
            return std::nullopt;
    QString relative = entryName.mid(prefix.size());
    if (*folder)
        relative.chop(1);
    if (relative.isEmpty())
        return *folder ? std::optional<QString>(QString()) : std::nullopt;
    for (const QString &part : relative.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || windowsMapsIt(part))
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
    a.m_bytes = std::make_unique<QByteArray>(std::move(bytes.value()));
    a.m_buffer = std::make_unique<QBuffer>(a.m_bytes.get());
    a.m_zip = std::make_unique<QuaZip>(a.m_buffer.get());
    if (!a.m_zip->open(QuaZip::mdUnzip))
        return refused(zipPath, QStringLiteral("it is not a zip file, or it is damaged or incomplete"));
    if (a.m_zip->getEntriesCount() > MaxEntries)
        return refused(zipPath, QStringLiteral("it holds more than %1 entries").arg(MaxEntries));

    quint64 total = 0;
    bool manifestFound = false;
    QSet<QString> seen;
    for (bool more = a.m_zip->goToFirstFile(); more; more = a.m_zip->goToNextFile()) {
        QuaZipFileInfo64 zi;
        if (!a.m_zip->getCurrentFileInfo(&zi))
            return refused(zipPath, QStringLiteral("its list of entries is damaged"));
        Entry e;
        e.name = zi.name;
        e.size = zi.uncompressedSize;
        const std::optional<QString> relative = relativePath(zi.name, &e.folder);
        if (!relative)
            return refused(zipPath, QStringLiteral("the entry \"%1\" lies outside the configuration").arg(zi.name));
        e.relative = *relative;
        if (zi.isSymbolicLink())
            return refused(zipPath, QStringLiteral("the entry \"%1\" is a symbolic link").arg(zi.name));
        if (zi.flags & 1)
            return refused(zipPath, QStringLiteral("the entry \"%1\" is encrypted").arg(zi.name));
        if ((e.folder && e.size > 0) || e.size > quint64(MaxEntryBytes))
            return refused(zipPath, QStringLiteral("the entry \"%1\" is larger than a configuration file can be").arg(zi.name));
        total += e.size;
        if (total > quint64(MaxTotalBytes))
            return refused(zipPath, QStringLiteral("it unpacks to more than %1 MB").arg(MaxTotalBytes / (1024 * 1024)));
        // Names equal but for letter case would land on one file where the file system ignores case.
        const QString key = zi.name.toLower();
        if (seen.contains(key))
            return refused(zipPath, QStringLiteral("the entry \"%1\" is there twice").arg(zi.name));
        seen.insert(key);
        manifestFound |= !e.folder && e.relative.isEmpty();
        a.m_entries.append(e);
    }
    if (a.m_zip->getZipError() != UNZ_OK)
        return refused(zipPath, QStringLiteral("its list of entries is damaged"));
    if (!manifestFound)
        return refused(zipPath, QStringLiteral("it is not a configuration archive (no %1)").arg(QLatin1String(ManifestEntry)));
    return a;
}

Result<QByteArray> ArchiveEntries::read(const Entry &entry) const
{
    const auto damaged = [&] {
        return refused(m_path, QStringLiteral("the entry \"%1\" is damaged").arg(entry.name));
    };
    if (!m_zip->setCurrentFile(entry.name, QuaZip::csSensitive))
        return damaged();
    QuaZipFile in(m_zip.get());
    if (!in.open(QIODevice::ReadOnly))
        return damaged();
    // Never more than the entry declared (and was checked for): a bomb that lies about its size ends here.
    const qint64 limit = qint64(qMin(entry.size, quint64(MaxEntryBytes)));
    QByteArray bytes = in.read(limit + 1);
    const bool tooLong = bytes.size() > limit;
    in.close();
    if (tooLong)
        return refused(m_path, QStringLiteral("the entry \"%1\" unpacks to more than it declares").arg(entry.name));
    // Closing checks the CRC: a truncated or altered entry fails here.
    if (in.getZipError() != UNZ_OK || quint64(bytes.size()) != entry.size)
        return damaged();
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
                return Status::failure(QStringLiteral("Cannot create the folder \"%1\"").arg(shown(path)));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return Status::failure(QStringLiteral("Cannot create the folder \"%1\"").arg(shown(QFileInfo(path).absolutePath())));
        Result<QByteArray> bytes = read(e);
        if (!bytes)
            return bytes.status();
        if (Status s = FileWriter::writeInside(target, path, bytes.value()); !s)
            return s;
    }
    return {};
}

}
