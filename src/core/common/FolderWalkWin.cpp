#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/common/FolderWalk.h"

#include <QDir>

#include <qt_windows.h>

#include <string>

namespace FolderWalk {

namespace {

// The wide API takes a path of any length with this prefix.
std::wstring longPath(const QString &path)
{
    QString native = QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
    if (native.startsWith(QLatin1String("\\\\?\\")))
        return native.toStdWString();
    if (native.startsWith(QLatin1String("\\\\")))
        native = QStringLiteral("\\\\?\\UNC\\") + native.mid(2);
    else
        native = QStringLiteral("\\\\?\\") + native;
    return native.toStdWString();
}

// FILETIME counts 100 ns from 1601.
qint64 secondsSinceEpoch(const FILETIME &t)
{
    const quint64 ticks = (quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return qint64(ticks / 10000000ULL) - 11644473600LL;
}

class Walker {
public:
    Walker(const QString &root, int maxItems) : m_root(QDir::cleanPath(root)), m_maxItems(maxItems) {}

    Listing run()
    {
        walkFolder(QString());
        return std::move(m_listing);
    }

private:
    QString path(const QString &relative) const
    {
        return relative.isEmpty() ? m_root : m_root + QLatin1Char('/') + relative;
    }

    void problem(const QString &relative, const QString &what, DWORD error)
    {
        m_listing.problems << QStringLiteral("\"%1\" %2: %3")
                                  .arg(QDir::toNativeSeparators(path(relative)), what, qt_error_string(int(error)));
    }

    void walkFolder(const QString &relative)
    {
        const std::wstring pattern = longPath(path(relative)) + L"\\*";
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) {
            // A folder without even "." and ".." (the root of some drives) is empty, not unreadable.
            if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND)
                problem(relative, QStringLiteral("cannot be read"), error);
            return;
        }
        QStringList folders;
        for (;;) {
            const QString name = QString::fromWCharArray(data.cFileName);
            if (name != QLatin1String(".") && name != QLatin1String("..")) {
                const QString itemRelative = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
                // NTFS keeps any 16-bit units, lone surrogates among them.
                if (!name.isValidUtf16()) {
                    m_listing.problems << QStringLiteral("\"%1\" has a name that is not valid in the system's encoding")
                                              .arg(QDir::toNativeSeparators(path(itemRelative)));
                } else {
                    Item item;
                    item.relative = itemRelative;
                    item.modified = secondsSinceEpoch(data.ftLastWriteTime);
                    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                        item.kind = Kind::Link;
                    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                        item.kind = Kind::Folder;
                        folders << itemRelative;
                    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
                        item.kind = Kind::Other;
                    } else {
                        item.kind = Kind::File;
                        item.size = qint64((quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
                    }
                    m_listing.items.append(item);
                    if (m_listing.items.size() > m_maxItems) {
                        m_listing.complete = false;
                        break;
                    }
                }
            }
            if (!FindNextFileW(find, &data)) {
                const DWORD error = GetLastError();
                if (error != ERROR_NO_MORE_FILES)
                    problem(relative, QStringLiteral("cannot be read to its end"), error);
                break;
            }
        }
        FindClose(find);
        for (const QString &folder : folders) {
            if (!m_listing.complete)
                return;
            walkFolder(folder);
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
