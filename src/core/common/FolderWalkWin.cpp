#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/common/FolderWalkListing.h"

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
    Walker(const QString &root, int maxItems) : m_out(root, maxItems) {}

    Listing run()
    {
        walkFolder(QString());
        return m_out.take();
    }

private:
    void walkFolder(const QString &relative)
    {
        const std::wstring pattern = longPath(m_out.path(relative)) + L"\\*";
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) {
            // A folder without even "." and ".." (the root of some drives) is empty, not unreadable.
            if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND)
                m_out.problem(relative, QStringLiteral("cannot be read"), int(error));
            return;
        }
        QStringList folders;
        for (;;) {
            const QString name = QString::fromWCharArray(data.cFileName);
            if (name != QLatin1String(".") && name != QLatin1String("..")) {
                const QString itemRelative = ListingBuilder::child(relative, name);
                // NTFS keeps any 16-bit units, lone surrogates among them.
                if (!name.isValidUtf16()) {
                    m_out.unreadableName(itemRelative);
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
                    if (!m_out.add(item))
                        break;
                }
            }
            if (!FindNextFileW(find, &data)) {
                const DWORD error = GetLastError();
                if (error != ERROR_NO_MORE_FILES)
                    m_out.problem(relative, QStringLiteral("cannot be read to its end"), int(error));
                break;
            }
        }
        FindClose(find);
        for (const QString &folder : folders) {
            if (!m_out.complete())
                return;
            walkFolder(folder);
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
