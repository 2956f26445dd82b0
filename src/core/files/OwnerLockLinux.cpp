#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/files/OwnerLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(int fd, const QByteArray &path)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

}

std::unique_ptr<OwnerLock> OwnerLock::create(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return nullptr;
    }
    // The file is there a moment before it is locked: a cleaner that looked just then found it free and
    // removed it. The lock then holds a file without a name, which says nothing to anyone.
    if (::flock(fd, LOCK_EX) != 0 || !sameFile(fd, name)) {
        *error = qt_error_string(errno ? errno : ENOENT);
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<OwnerLock> lock(new OwnerLock);
    lock->m_path = path;
    lock->m_fd = fd;
    return lock;
}

OwnerLock::~OwnerLock()
{
    // Removed while still held, so that nobody takes a name that is about to go for a free lock.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

std::unique_ptr<OwnerLock> OwnerLock::takeFree(const QString &path, bool *absent)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    *absent = fd < 0 && errno == ENOENT;
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameFile(fd, name)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<OwnerLock> lock(new OwnerLock);
    lock->m_path = path;
    lock->m_fd = fd;
    return lock;
}

bool OwnerLock::isHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno != ENOENT;
    struct stat st;
    // Taken and let go at once when free: a lock is asked by trying it.
    const bool held = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

#endif
