/*
 * Shows that a process still runs through a hidden file it keeps open under Windows. Creating a
 * lock and taking over a free one both open the file unshared and with delete-on-close, and the
 * handle then belongs to the OwnerLock object, so a single close frees the lock and removes the
 * file. Asking whether a lock is held only tries a fully shared open and closes it again, which
 * leaves the file in place.
 */
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/files/OwnerLock.h"
#include "core/files/WinLongPath.h"

#include <QDir>

#include <qt_windows.h>

namespace {

std::wstring native(const QString &path)
{
    return winLongPath(path);
}

}

std::unique_ptr<OwnerLock> OwnerLock::create(const QString &path, QString *error)
{
    // Shared with nobody and deleted when its handle closes, which the system does when the process
    // ends: the file is there exactly as long as its owner runs.
    HANDLE handle = CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // CREATE_NEW also fails when the name is already taken, so a lock file left by another process
    // is never adopted here.
    if (handle == INVALID_HANDLE_VALUE) {
        *error = qt_error_string(int(GetLastError()));
        return nullptr;
    }
    std::unique_ptr<OwnerLock> lock(new OwnerLock);
    lock->m_path = path;
    lock->m_handle = handle;
    return lock;
}

OwnerLock::~OwnerLock()
{
    // No separate delete is needed: both ways of getting a handle asked for delete-on-close.
    CloseHandle(HANDLE(m_handle));
}

bool OwnerLock::isHeld(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND;
    // Answered from the attributes alone, so a folder or link counts as held without being opened.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    // This open shares everything, so an owner that shares nothing is what makes it fail.
    HANDLE handle = CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() != ERROR_FILE_NOT_FOUND;
    CloseHandle(handle);
    return false;
}

std::unique_ptr<OwnerLock> OwnerLock::takeFree(const QString &path, bool *absent)
{
    const DWORD attributes = GetFileAttributesW(native(path).c_str());
    *absent = attributes == INVALID_FILE_ATTRIBUTES
        && (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return nullptr;
    // A lock its owner still holds shares with nobody: this open fails while the owner runs.
    HANDLE handle = CreateFileW(native(path).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // The file can vanish after its attributes were read, when its owner ends in between, so
    // absence is judged again from this open.
    if (handle == INVALID_HANDLE_VALUE) {
        *absent = GetLastError() == ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    std::unique_ptr<OwnerLock> lock(new OwnerLock);
    lock->m_path = path;
    lock->m_handle = handle;
    return lock;
}

#endif
