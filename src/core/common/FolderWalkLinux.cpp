#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/common/FolderWalkListing.h"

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
    Walker(const QString &root, int maxItems) : m_out(root, maxItems) {}

    Listing run()
    {
        walkFolder(QFile::encodeName(m_out.path(QString())), QString());
        return m_out.take();
    }

private:
    void walkFolder(const QByteArray &path, const QString &relative)
    {
        DIR *dir = ::opendir(path.constData());
        if (!dir) {
            m_out.problem(relative, QStringLiteral("cannot be read"), errno);
            return;
        }
        QList<std::pair<QByteArray, QString>> folders;
        for (;;) {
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
            if (!m_out.add(item))
                break;
        }
        ::closedir(dir);
        for (const auto &[folderPath, folderRelative] : folders) {
            if (!m_out.complete())
                return;
            walkFolder(folderPath, folderRelative);
        }
    }

    ListingBuilder m_out;
};

}

Listing walk(const QString &folder, int maxItems)
{
    return Walker(folder, maxItems).run();
}

}

#endif
