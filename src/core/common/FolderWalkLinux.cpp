#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/common/FolderWalk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderWalk {

namespace {

// A name with bytes that are not UTF-8, the bytes written as \xHH, so that the user can find the file.
QString readable(const QByteArray &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size();) {
        const uchar lead = uchar(name.at(i));
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        const QByteArray piece = name.mid(i, length);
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

class Walker {
public:
    Walker(const QString &root, int maxItems) : m_root(QDir::cleanPath(root)), m_maxItems(maxItems) {}

    Listing run()
    {
        walkFolder(QFile::encodeName(m_root), QString());
        return std::move(m_listing);
    }

private:
    QString shown(const QString &relative) const
    {
        return QDir::toNativeSeparators(relative.isEmpty() ? m_root : m_root + QLatin1Char('/') + relative);
    }

    void problem(const QString &relative, const QString &what, int error)
    {
        m_listing.problems << QStringLiteral("\"%1\" %2: %3").arg(shown(relative), what, qt_error_string(error));
    }

    bool full()
    {
        if (m_listing.items.size() <= m_maxItems)
            return false;
        m_listing.complete = false;
        return true;
    }

    void walkFolder(const QByteArray &path, const QString &relative)
    {
        DIR *dir = ::opendir(path.constData());
        if (!dir) {
            problem(relative, QStringLiteral("cannot be read"), errno);
            return;
        }
        QList<std::pair<QByteArray, QString>> folders;
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0)
                    problem(relative, QStringLiteral("cannot be read to its end"), errno);
                break;
            }
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QString decoded = QFile::decodeName(name);
            const QString itemRelative = relative.isEmpty() ? decoded : relative + QLatin1Char('/') + decoded;
            if (QFile::encodeName(decoded) != name) {
                const QString where = relative.isEmpty() ? readable(name) : relative + QLatin1Char('/') + readable(name);
                m_listing.problems << QStringLiteral("\"%1\" has a name that is not valid in the system's encoding")
                                          .arg(shown(where));
                continue;
            }
            struct stat st;
            if (::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                problem(itemRelative, QStringLiteral("cannot be read"), errno);
                continue;
            }
            Item item;
            item.relative = itemRelative;
            item.modified = qint64(st.st_mtime);
            if (S_ISLNK(st.st_mode)) {
                item.kind = Kind::Link;
            } else if (S_ISDIR(st.st_mode)) {
                item.kind = Kind::Folder;
                folders.append({path + '/' + name, itemRelative});
            } else if (S_ISREG(st.st_mode)) {
                item.kind = Kind::File;
                item.size = qint64(st.st_size);
            }
            m_listing.items.append(item);
            if (full())
                break;
        }
        ::closedir(dir);
        for (const auto &[folderPath, folderRelative] : folders) {
            if (!m_listing.complete)
                return;
            walkFolder(folderPath, folderRelative);
        }
    }

    QString m_root;
    int m_maxItems;
    Listing m_listing;
};

}

Listing walk(const QString &folder, int maxItems)
{
    return Walker(folder, maxItems).run();
}

}

#endif
