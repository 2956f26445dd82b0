#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace TestSupport {

bool canCreateFileIn(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/probe-XXXXXX"));
    return probe.open();
}

namespace {

#ifdef Q_OS_WIN
bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Everyone (S-1-1-0) may neither add files nor folders.
const QString DenyRule = QStringLiteral("*S-1-1-0:(AD,WD)");

bool icacls(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("icacls"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
#else
// Root writes in every folder whatever its permissions, but not in an immutable one (where the file
// system has the flag, as ext4 and xfs do).
bool setImmutable(const QString &folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
#endif

}

UnwritableFolder::UnwritableFolder(const QString &folder) : m_folder(folder)
{
#ifdef Q_OS_WIN
    m_changed = icacls({QDir::toNativeSeparators(folder), QStringLiteral("/deny"), DenyRule});
#else
    m_changed = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (m_changed && ::geteuid() == 0 && canCreateFileIn(folder))
        m_immutable = setImmutable(folder, true);
#endif
    m_made = m_changed && !canCreateFileIn(folder);
    if (m_made)
        return;
#ifdef Q_OS_WIN
    m_why = underWine() ? QStringLiteral("Wine enforces no access rights: every folder takes this user's files")
                        : QStringLiteral("icacls could not deny this user the folder");
#else
    m_why = ::geteuid() == 0 ? QStringLiteral("root writes in every folder, whatever its permissions, and this "
                                              "file system has no immutable folders")
                             : QStringLiteral("the folder's permissions could not be changed");
#endif
    undo();
}

UnwritableFolder::~UnwritableFolder()
{
    undo();
}

void UnwritableFolder::undo()
{
    if (!m_changed)
        return;
    m_changed = false;
#ifdef Q_OS_WIN
    icacls({QDir::toNativeSeparators(m_folder), QStringLiteral("/remove:d"), QStringLiteral("*S-1-1-0")});
#else
    if (m_immutable)
        setImmutable(m_folder, false);
    m_immutable = false;
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

bool processAlive(qint64 pid)
{
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return pid > 1 && ::kill(pid_t(pid), 0) == 0;
#endif
}

void endProcess(qint64 pid)
{
#ifdef Q_OS_WIN
    if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
#else
    if (pid > 1)
        ::kill(pid_t(pid), SIGTERM);
#endif
}

bool setModified(const QString &path, const QDateTime &when)
{
#ifdef Q_OS_UNIX
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(when.toSecsSinceEpoch()), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
#else
    // A folder opens only with backup semantics.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const quint64 ticks = quint64(when.toSecsSinceEpoch() + 11644473600LL) * 10000000ULL;
    const FILETIME t{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
    const bool ok = SetFileTime(h, nullptr, nullptr, &t) != 0;
    CloseHandle(h);
    return ok;
#endif
}

ProgramRun runProgram(const QString &program, const QStringList &args, const QString &workingFolder)
{
    QProcess p;
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString copyProgram(const QString &program, const QString &folder)
{
    const QFileInfo from(program);
    const QString to = QDir(folder).filePath(from.fileName());
    if (!QDir().mkpath(folder) || !QFile::copy(program, to))
        return QString();
#ifdef Q_OS_WIN
    const QDir beside = from.absoluteDir();
    for (const QString &library : beside.entryList({QStringLiteral("*.dll")}, QDir::Files)) {
        if (!QFile::copy(beside.filePath(library), QDir(folder).filePath(library)))
            return QString();
    }
#endif
    return to;
}

ProgramRun runCli(const QStringList &args, const QString &workingFolder)
{
    return runProgram(qEnvironmentVariable("TESSORA_CLI"), args, workingFolder);
}

}
