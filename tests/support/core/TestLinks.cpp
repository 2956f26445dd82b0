#include "TestLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>
#else
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#endif

namespace TestSupport {

namespace {

Made done()
{
    return {Made::Done, QString()};
}

#ifdef Q_OS_WIN
std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool isReparsePoint(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(native(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The mount point form of a reparse buffer (winnt.h has it only in the driver kit's headers).
struct MountPointReparseBuffer {
    DWORD ReparseTag;
    WORD ReparseDataLength;
    WORD Reserved;
    WORD SubstituteNameOffset;
    WORD SubstituteNameLength;
    WORD PrintNameOffset;
    WORD PrintNameLength;
};
#endif

}

Made makeSymlink(const QString &target, const QString &linkPath)
{
#ifdef Q_OS_WIN
    const QString resolved = QDir::isRelativePath(target) ? QFileInfo(linkPath).dir().filePath(target) : target;
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (QFileInfo(resolved).isDir())
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    if (!CreateSymbolicLinkW(native(linkPath).c_str(), native(target).c_str(), flags)) {
        const DWORD error = GetLastError();
        if (error == ERROR_PRIVILEGE_NOT_HELD || error == ERROR_INVALID_PARAMETER)
            return {Made::NotHere, QStringLiteral("making symbolic links needs Developer Mode or the right to create them")};
        return {Made::Failed, qt_error_string(int(error))};
    }
    if (!isReparsePoint(linkPath))
        return {Made::NotHere, QStringLiteral("Wine makes no symbolic links (CreateSymbolicLinkW reports success all the same)")};
    return done();
#else
    if (!QFile::link(target, linkPath))
        return {Made::Failed, QStringLiteral("cannot link %1 to %2").arg(linkPath, target)};
    return done();
#endif
}

Made makeJunction(const QString &targetFolder, const QString &linkPath)
{
#ifdef Q_OS_WIN
    const std::wstring link = native(linkPath);
    if (!CreateDirectoryW(link.c_str(), nullptr))
        return {Made::Failed, qt_error_string(int(GetLastError()))};
    const HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        RemoveDirectoryW(link.c_str());
        return {Made::Failed, qt_error_string(int(error))};
    }
    // The target in the object manager's form, then as shown to the user; each ends in a zero.
    const std::wstring shown = native(QFileInfo(targetFolder).absoluteFilePath());
    const std::wstring substitute = L"\\??\\" + shown;
    const WORD substituteBytes = WORD(substitute.size() * sizeof(wchar_t));
    const WORD shownBytes = WORD(shown.size() * sizeof(wchar_t));
    std::vector<char> buffer(sizeof(MountPointReparseBuffer) + substituteBytes + shownBytes + 2 * sizeof(wchar_t));
    auto *reparse = reinterpret_cast<MountPointReparseBuffer *>(buffer.data());
    reparse->ReparseTag = IO_REPARSE_TAG_MOUNT_POINT;
    reparse->ReparseDataLength = WORD(buffer.size() - 8);
    reparse->SubstituteNameOffset = 0;
    reparse->SubstituteNameLength = substituteBytes;
    reparse->PrintNameOffset = WORD(substituteBytes + sizeof(wchar_t));
    reparse->PrintNameLength = shownBytes;
    char *names = buffer.data() + sizeof(MountPointReparseBuffer);
    std::memcpy(names, substitute.data(), substituteBytes);
    std::memcpy(names + reparse->PrintNameOffset, shown.data(), shownBytes);
    DWORD returned = 0;
    const BOOL set = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr, 0,
                                     &returned, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!set) {
        RemoveDirectoryW(link.c_str());
        if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
            return {Made::NotHere, QStringLiteral("the file system makes no junctions (Wine makes none)")};
        return {Made::Failed, qt_error_string(int(error))};
    }
    return done();
#else
    return makeSymlink(targetFolder, linkPath);
#endif
}

Made makeFifo(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path)
    return {Made::NotHere, QStringLiteral("Windows has no FIFOs in its file system")};
#else
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        return {Made::Failed, QString::fromLocal8Bit(std::strerror(errno))};
    return done();
#endif
}

QString deviceFile()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\.\\NUL");
#else
    return QStringLiteral("/dev/zero");
#endif
}

}
