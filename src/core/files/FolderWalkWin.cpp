#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/files/FileReader.h"
#include "core/files/FolderWalkListing.h"
#include "core/files/WinLongPath.h"

#include <QDir>

#include <qt_windows.h>

#include <memory>
#include <string>
#include <vector>

namespace FolderWalk {

namespace {

std::wstring longPath(const QString &path)
{
    return winLongPath(path);
}

// FILETIME counts 100 ns from 1601.
qint64 secondsSinceEpoch(const FILETIME &t)
{
    const quint64 ticks = (quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return qint64(ticks / 10000000ULL) - 11644473600LL;
}

qint64 exactTime(const FILETIME &t)
{
    return qint64((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// A handle that closes itself.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

// Opened as itself, a reparse point included; unless told otherwise shared for reading and writing but not
// for deleting, so that while it is open it cannot be renamed, removed or replaced.
HANDLE openItem(const std::wstring &path, DWORD access, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE)
{
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

void describe(Item &item, const BY_HANDLE_FILE_INFORMATION &info)
{
    item.volume = info.dwVolumeSerialNumber;
    item.fileId = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    item.modifiedExact = exactTime(info.ftLastWriteTime);
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION &info, const Item &item)
{
    return info.dwVolumeSerialNumber == item.volume && ((quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow) == item.fileId;
}

// Whether the information describes what the walk listed, as the same kind of item.
bool isListed(const BY_HANDLE_FILE_INFORMATION &info, const Item &item, bool folder)
{
    const bool isFolder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    return !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && isFolder == folder && sameFile(info, item);
}

class Walker {
public:
    Walker(const QString &root, int maxItems) : m_out(root, maxItems) {}

    Listing run()
    {
        const Handle root(CreateFileW(longPath(m_out.path(QString())).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (!root.ok() || !GetFileInformationByHandle(root.h, &info)) {
            m_out.problem(QString(), QStringLiteral("cannot be read"), int(GetLastError()));
            return m_out.take();
        }
        Item item;
        item.kind = Kind::Folder;
        describe(item, info);
        m_out.setRoot(item);
        walkFolder(QString(), nullptr);
        return m_out.take();
    }

private:
    // A folder below the root is held open, unshared for deleting, while it is listed, and must be the
    // one its parent listed: a junction or another folder put in its place meanwhile is not walked.
    void walkFolder(const QString &relative, const Item *listed)
    {
        std::unique_ptr<Handle> held;
        if (listed) {
            held = std::make_unique<Handle>(openItem(longPath(m_out.path(relative)), FILE_READ_ATTRIBUTES));
            BY_HANDLE_FILE_INFORMATION info;
            if (!held->ok() || !GetFileInformationByHandle(held->h, &info) || !isListed(info, *listed, true)) {
                m_out.problem(relative, QStringLiteral("was replaced while it was read"), ERROR_FILE_NOT_FOUND);
                return;
            }
        }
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
        QList<Item> folders;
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
                    // Which file it is, as the system numbers it: what a read later compares with.
                    BY_HANDLE_FILE_INFORMATION info;
                    bool described = true;
                    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)) {
                        const Handle handle(openItem(longPath(m_out.path(itemRelative)), FILE_READ_ATTRIBUTES,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
                        described = handle.ok() && GetFileInformationByHandle(handle.h, &info);
                        if (described)
                            describe(item, info);
                        else
                            m_out.problem(itemRelative, QStringLiteral("cannot be read"), int(GetLastError()));
                    }
                    if (!described) {
                        // Named as a problem above; not listed.
                    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                        item.kind = Kind::Link;
                    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                        item.kind = Kind::Folder;
                        folders << item;
                    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
                        item.kind = Kind::Other;
                    } else {
                        item.kind = Kind::File;
                        item.size = qint64((quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
                    }
                    if (described && !m_out.add(item))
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
        held.reset();
        for (const Item &folder : folders) {
            if (!m_out.complete())
                return;
            walkFolder(folder.relative, &folder);
        }
    }

    ListingBuilder m_out;
};

// How long a file must have been left alone before its read is taken as whole (100 ns ticks).
constexpr qint64 SettleTicks = 50 * 10000;

bool unchanged(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b)
{
    return a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow
        && exactTime(a.ftLastWriteTime) == exactTime(b.ftLastWriteTime);
}

bool readFrom(HANDLE h, QByteArray &bytes, qint64 limit)
{
    bytes.clear();
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN))
        return false;
    char chunk[64 * 1024];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, chunk, sizeof chunk, &n, nullptr))
            return false;
        if (n == 0)
            return true;
        bytes.append(chunk, qsizetype(n));
        if (bytes.size() > limit)
            return true;
    }
}

}

Listing walk(const QString &folder, int maxItems)
{
    return Walker(folder, maxItems).run();
}

Result<QByteArray> readWalked(const QString &folder, const Listing &listing, const Item &file, qint64 maxSize)
{
    const QString root = QDir::cleanPath(folder);
    const QString path = root + QLatin1Char('/') + file.relative;
    const QList<const Item *> way = foldersOnTheWay(listing, file);
    if (way.isEmpty())
        return Result<QByteArray>::failure(replacedWhileRead(path));
    // Each folder on the way is held open, unshared for deleting, from the root down: while they are held
    // none of them can be renamed or replaced, so the path leads where the walk went.
    std::vector<std::unique_ptr<Handle>> held;
    for (const Item *step : way) {
        const QString stepPath = step->relative.isEmpty() ? root : root + QLatin1Char('/') + step->relative;
        held.push_back(std::make_unique<Handle>(step->relative.isEmpty()
                                                    ? CreateFileW(longPath(stepPath).c_str(), FILE_READ_ATTRIBUTES,
                                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                                                    : openItem(longPath(stepPath), FILE_READ_ATTRIBUTES)));
        BY_HANDLE_FILE_INFORMATION info;
        if (!held.back()->ok() || !GetFileInformationByHandle(held.back()->h, &info)
            || !(step->relative.isEmpty() ? sameFile(info, *step) : isListed(info, *step, true)))
            return Result<QByteArray>::failure(replacedWhileRead(stepPath));
    }
    const Handle in(openItem(longPath(path), GENERIC_READ));
    BY_HANDLE_FILE_INFORMATION before;
    if (!in.ok() || !GetFileInformationByHandle(in.h, &before) || !isListed(before, file, false))
        return Result<QByteArray>::failure(replacedWhileRead(path));
    const qint64 size = qint64((quint64(before.nFileSizeHigh) << 32) | before.nFileSizeLow);
    if (size > maxSize)
        return Result<QByteArray>::failure(FileReader::tooLarge(path, maxSize));
    if (size != file.size || exactTime(before.ftLastWriteTime) != file.modifiedExact)
        return Result<QByteArray>::failure(changedWhileRead(path));
    QByteArray bytes;
    bytes.reserve(qsizetype(size) + 1);
    if (!readFrom(in.h, bytes, maxSize))
        return Result<QByteArray>::failure(FileReader::readFailed(path, qt_error_string(int(GetLastError()))));
    BY_HANDLE_FILE_INFORMATION after;
    if (!GetFileInformationByHandle(in.h, &after) || !unchanged(before, after) || bytes.size() != size)
        return Result<QByteArray>::failure(changedWhileRead(path));
    // The time of a change may lag behind the change, and a writer may pause between two writes: a file
    // written within the last moments is looked at again once a moment has passed since.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    if (const qint64 age = exactTime(now) - exactTime(after.ftLastWriteTime); age < SettleTicks) {
        Sleep(DWORD(qBound<qint64>(0, SettleTicks - age, SettleTicks) / 10000));
        QByteArray again;
        BY_HANDLE_FILE_INFORMATION last;
        if (!readFrom(in.h, again, maxSize) || again != bytes || !GetFileInformationByHandle(in.h, &last) || !unchanged(after, last))
            return Result<QByteArray>::failure(changedWhileRead(path));
    }
    return bytes;
}

}

#endif
