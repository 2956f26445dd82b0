#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Small helpers shared by the suites.
namespace TestSupport {

inline QString dataPath(const QString &relative)
{
    return QDir(QStringLiteral(TESSORA_TEST_DATA)).filePath(relative);
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// Makes a folder one in which this user cannot create files, by the means the system has (permissions on
// Unix, and for root the immutable flag; a denying access rule on Windows), for as long as the object
// lives. made() is false, with why(), where those means do not hold here (Wine enforces no access rights).
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString &folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;
    bool made() const { return m_made; }
    const QString &why() const { return m_why; }

private:
    void undo();
    QString m_folder;
    bool m_changed = false;
    bool m_immutable = false;
    bool m_made = false;
    QString m_why;
};

// Whether this user can create a file in the folder (tried, and the file removed again).
bool canCreateFileIn(const QString &folder);

// A process of this machine by its id: whether it still runs, and ending it.
bool processAlive(qint64 pid);
void endProcess(qint64 pid);

// Sets the time of the last change of a file or a folder (links are followed).
bool setModified(const QString &path, const QDateTime &when);

// What a child program did: its exit code (-1 when it did not end normally within a minute) and output.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end; an empty working folder keeps the test's own.
ProgramRun runProgram(const QString &program, const QStringList &args, const QString &workingFolder = QString());

// A copy of a program of this build in a folder of its own, with what it loads beside it (on Windows the
// libraries it sits with); its path, or empty when it could not be copied.
QString copyProgram(const QString &program, const QString &folder);

// The real tessora-cli of this build.
ProgramRun runCli(const QStringList &args, const QString &workingFolder = QString());

// A file of one name in a temporary folder of its own, replaced by each place().
class PlacedFile {
public:
    explicit PlacedFile(const QString &name) : m_path(m_dir.filePath(name)) {}

    // Replaces the file by content; a null content leaves no file at all.
    const QString &place(const QByteArray &content)
    {
        QFile::remove(m_path);
        if (!content.isNull())
            writeFile(m_path, content);
        return m_path;
    }
    const QString &path() const { return m_path; }
    QString inFolder(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

}
