#pragma once
#include <QString>
#include <memory>

// A lock file that its owner holds for as long as it runs: the system lets go of it when the process
// ends, however it ends, so whether it is held tells whether its owner still runs, whatever its age.
class OwnerLock {
public:
    // Creates the file at path, which must not exist, and holds it; null when it cannot (why in *error).
    static std::unique_ptr<OwnerLock> create(const QString &path, QString *error);

    // Lets go of the lock and removes its file.
    ~OwnerLock();
    OwnerLock(const OwnerLock &) = delete;
    OwnerLock &operator=(const OwnerLock &) = delete;

    // True while a running process holds the lock at path; false when nobody does, or there is no such
    // file. Anything else at path (a link, a folder, a file that cannot be opened) counts as held: it is
    // not ours to judge.
    static bool isHeld(const QString &path);

    // The lock at path when no running process holds it: this process then holds it, and removes it with
    // this object. Null while another holds it or for anything that is not a lock file; *absent tells
    // that there is no file at path at all.
    static std::unique_ptr<OwnerLock> takeFree(const QString &path, bool *absent);

private:
    OwnerLock() = default;
    QString m_path;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
