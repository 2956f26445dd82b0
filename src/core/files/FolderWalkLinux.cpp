/*
 * Walks a folder tree and reads single files from it on systems other than Windows, going through
 * open descriptors rather than paths. walk opens the root by path, lists each folder below through
 * its parent's descriptor and records the device, inode and time of what it finds. readWalked
 * later takes that listing, goes down the same folders comparing those numbers at each step, and
 * hands over the bytes only if the file held still meanwhile. A walk notes its failures among the
 * listing's problems; a read ends at its first one.
 */
#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/files/FileReader.h"
#include "core/files/FolderWalkListing.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace FolderWalk {

namespace {

// A name with bytes that are not UTF-8, the bytes written as \xHH, so that the user can find the file.
QString readable(const QByteArray &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size();) {
        const uchar lead = uchar(name.at(i));
        // The top bits of the lead byte give the length of the sequence: 0xC3 >> 5 is 6, so two
        // bytes; 0xE2 >> 4 is 14, so three. A stray continuation byte such as 0x80 gives 0.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        const QByteArray piece = name.mid(i, length);
        // The round trip rejects what the length lets through: an overlong form decodes to U+FFFD,
        // whose bytes differ from the piece. Only the lead byte is escaped then, so a valid
        // character right after it is still found.
        if (length > 0 && piece.size() == length && QString::fromUtf8(piece).toUtf8() == piece) {
            out += QString::fromUtf8(piece);
            i += length;
        } else {
            out += QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return out;
}

qint64 exactTime(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void describe(Item &item, const struct stat &st)
{
    item.modified = qint64(st.st_mtim.tv_sec);
    item.modifiedExact = exactTime(st.st_mtim);
    item.volume = quint64(st.st_dev);
    item.fileId = quint64(st.st_ino);
}

// Inode numbers are unique only within one device, so both must match.
bool sameFile(const struct stat &st, const Item &item)
{
    return quint64(st.st_dev) == item.volume && quint64(st.st_ino) == item.fileId;
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

class Walker {
public:
    Walker(const QString &root, int maxItems) : m_out(root, maxItems) {}

    Listing run()
    {
        // No O_NOFOLLOW here: the folder the caller names may itself be a link, while those below
        // it may not.
        const int fd = ::open(QFile::encodeName(m_out.path(QString())).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        // A root that cannot be opened yields one problem and no items while complete stays true,
        // so callers have to look at the problems as well.
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            m_out.problem(QString(), QStringLiteral("cannot be read"), errno);
            if (fd >= 0)
                ::close(fd);
            return m_out.take();
        }
        Item root;
        root.kind = Kind::Folder;
        describe(root, st);
        m_out.setRoot(root);
        walkFolder(fd, QString());
        return m_out.take();
    }

private:
    // Takes fd (an open folder) and closes it. Each folder below is opened through it, so that what is
    // listed is what was found here, whatever path leads there meanwhile.
    void walkFolder(int fd, const QString &relative)
    {
        // From here on fd belongs to dir and closedir closes it; only a failed fdopendir leaves it
        // to be closed by hand.
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            m_out.problem(relative, QStringLiteral("cannot be read"), errno);
            ::close(fd);
            return;
        }
        QList<std::pair<QByteArray, Item>> folders;
        for (;;) {
            // readdir returns null both at the end and on an error and leaves errno alone at the
            // end, so errno has to be cleared before each call.
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0)
                    m_out.problem(relative, QStringLiteral("cannot be read to its end"), errno);
                break;
            }
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QString decoded = QFile::decodeName(name);
            // A name must survive decoding and encoding, because readWalked rebuilds the bytes of
            // the name from the listing's text.
            if (QFile::encodeName(decoded) != name) {
                m_out.unreadableName(ListingBuilder::child(relative, readable(name)));
                continue;
            }
            const QString itemRelative = ListingBuilder::child(relative, decoded);
            struct stat st;
            if (::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                m_out.problem(itemRelative, QStringLiteral("cannot be read"), errno);
                continue;
            }
            Item item;
            item.relative = itemRelative;
            describe(item, st);
            if (S_ISLNK(st.st_mode)) {
                item.kind = Kind::Link;
            } else if (S_ISDIR(st.st_mode)) {
                item.kind = Kind::Folder;
                // Kept with its raw bytes until the loop is over, so that the entries of this
                // folder are listed before any subfolder is opened.
                folders.append({name, item});
            } else if (S_ISREG(st.st_mode)) {
                item.kind = Kind::File;
                item.size = qint64(st.st_size);
            }
            if (!m_out.add(item))
                break;
        }
        // dir stays open through the recursion as the anchor for openat, so the walk holds one
        // descriptor per level of depth.
        const int parent = ::dirfd(dir);
        for (const auto &[name, folder] : folders) {
            if (!m_out.complete())
                break;
            const int child = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat st;
            if (child < 0) {
                m_out.problem(folder.relative, QStringLiteral("cannot be read"), errno);
                continue;
            }
            // O_NOFOLLOW stops links only; another real folder under the same name opens without
            // error and is caught by its device and inode.
            if (::fstat(child, &st) != 0 || !sameFile(st, folder)) {
                m_out.problem(folder.relative, QStringLiteral("was replaced while it was read"), ENOENT);
                ::close(child);
                continue;
            }
            walkFolder(child, folder.relative);
        }
        ::closedir(dir);
    }

    ListingBuilder m_out;
};

// Opens each folder on the way below the one before, never following a link, and checks it is the one
// the walk listed; the last one is returned open, or -1 with the message in *error.
int openWay(const QString &folder, const QList<const Item *> &way, QString *error)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QString relative;
    // For "a/b/c.txt" the way is the root, "a" and "a/b": the root opens by path, "a" through the
    // root, "b" through "a". Each parent is closed once its child was tried, so a single
    // descriptor is left.
    for (qsizetype i = 0; i < way.size(); ++i) {
        const QString path = way.at(i)->relative.isEmpty() ? folder : folder + QLatin1Char('/') + way.at(i)->relative;
        if (i > 0) {
            const int next = fd < 0 ? -1
                                    : ::openat(fd, QFile::encodeName(way.at(i)->relative.section(QLatin1Char('/'), -1)).constData(),
                                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Saved before close, which may overwrite errno.
            const int why = errno;
            if (fd >= 0)
                ::close(fd);
            fd = next;
            if (fd < 0) {
                *error = why == ELOOP || why == ENOTDIR || why == ENOENT ? replacedWhileRead(path)
                                                                         : FileReader::readFailed(path, qt_error_string(why));
                return -1;
            }
        } else if (fd < 0) {
            *error = FileReader::readFailed(path, qt_error_string(errno));
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !sameFile(st, *way.at(i))) {
            ::close(fd);
            *error = replacedWhileRead(path);
            return -1;
        }
    }
    return fd;
}

// How long a file must have been left alone before its read is taken as whole.
constexpr qint64 SettleNanoseconds = 50 * 1000 * 1000;

bool unchanged(const struct stat &a, const struct stat &b)
{
    // The ctime is compared too, because a program can set the mtime back after writing but not
    // the ctime. A chmod moves the ctime as well and so counts as a change.
    return a.st_size == b.st_size && exactTime(a.st_mtim) == exactTime(b.st_mtim) && exactTime(a.st_ctim) == exactTime(b.st_ctim);
}

// Reads fd from its start into bytes, up to limit + 1 bytes; false on a read error (errno set).
bool readFrom(int fd, QByteArray &bytes, qint64 limit)
{
    bytes.clear();
    char chunk[64 * 1024];
    qint64 at = 0;
    for (;;) {
        // pread takes the offset as an argument and leaves the descriptor's position alone, so a
        // second call starts at byte 0 without a seek.
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, off_t(at));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(chunk, qsizetype(n));
        at += n;
        // Tested after a whole chunk was added: with a limit of 100 and a file of 70000 bytes, the
        // loop can end with 65536 bytes.
        if (at > limit)
            return true;
    }
}

}

Result<QByteArray> readWalked(const QString &folder, const Listing &listing, const Item &file, qint64 maxSize)
{
    const QString root = QDir::cleanPath(folder);
    const QString path = root + QLatin1Char('/') + file.relative;
    const QList<const Item *> way = foldersOnTheWay(listing, file);
    if (way.isEmpty())
        return Result<QByteArray>::failure(replacedWhileRead(path));
    QString error;
    const Descriptor dir(openWay(root, way, &error));
    if (dir.fd < 0)
        return Result<QByteArray>::failure(error);
    // O_NONBLOCK keeps the open from waiting for a writer when a pipe took the file's place; the
    // S_ISREG test then turns it away.
    const Descriptor in(::openat(dir.fd, QFile::encodeName(file.relative.section(QLatin1Char('/'), -1)).constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0)
        return Result<QByteArray>::failure(errno == ELOOP || errno == ENOENT ? replacedWhileRead(path)
                                                                             : FileReader::readFailed(path, qt_error_string(errno)));
    struct stat before;
    if (::fstat(in.fd, &before) != 0 || !S_ISREG(before.st_mode) || !sameFile(before, file))
        return Result<QByteArray>::failure(replacedWhileRead(path));
    if (before.st_size > maxSize)
        return Result<QByteArray>::failure(FileReader::tooLarge(path, maxSize));
    if (before.st_size != file.size || exactTime(before.st_mtim) != file.modifiedExact)
        return Result<QByteArray>::failure(changedWhileRead(path));
    QByteArray bytes;
    bytes.reserve(qsizetype(before.st_size) + 1);
    if (!readFrom(in.fd, bytes, maxSize))
        return Result<QByteArray>::failure(FileReader::readFailed(path, qt_error_string(errno)));
    struct stat after;
    if (::fstat(in.fd, &after) != 0 || !unchanged(before, after) || bytes.size() != before.st_size)
        return Result<QByteArray>::failure(changedWhileRead(path));
    // The system keeps the time of a change in steps of a few milliseconds, and a writer may pause between
    // two writes: a file written within the last moments is looked at again once a moment has passed since,
    // and must read the same.
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    // For a file written 20 ms ago, 30,000,000 ns are left, a sleep of 30,000 microseconds. A time
    // in the future gives a negative age, and qBound then holds the pause to 50 ms.
    if (const qint64 age = exactTime(now) - exactTime(after.st_mtim); age < SettleNanoseconds) {
        ::usleep(useconds_t(qBound<qint64>(0, SettleNanoseconds - age, SettleNanoseconds) / 1000));
        QByteArray again;
        again.reserve(bytes.size() + 1);
        struct stat last;
        if (!readFrom(in.fd, again, maxSize) || again != bytes || ::fstat(in.fd, &last) != 0 || !unchanged(after, last))
            return Result<QByteArray>::failure(changedWhileRead(path));
    }
    return bytes;
}

Listing walk(const QString &folder, int maxItems)
{
    return Walker(folder, maxItems).run();
}

}

#endif
