#pragma once
#include <QString>

#include <functional>

// Starts an outside program and waits for it on the calling thread, without handling any events
// meanwhile, until it ends or the wait limit has passed. A program still running at the limit is left
// running. Windows starts it through the shell (so that a program asking for elevation gets its
// prompt), other systems as a child process.
class ProgramLauncher {
public:
    enum class Outcome { NotStarted, Ended, StillRunning };

    static constexpr qint64 DefaultWaitLimitMs = 150000;
    static constexpr int PollIntervalMs = 10;

    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    ProgramLauncher();
    virtual ~ProgramLauncher() = default;

    void setWaitLimit(qint64 ms) { m_waitLimitMs = ms; }
    qint64 waitLimit() const { return m_waitLimitMs; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The folder the program starts in; empty: the configurator's own.
    void setWorkingFolder(const QString &folder) { m_workingFolder = folder; }
    const QString &workingFolder() const { return m_workingFolder; }

    // The text that hands the program this one argument, quoted as the system's command lines read it
    // (blanks and quotes in a path included).
    static QString argumentText(const QString &argument);

    // NomeSW: the program's path; Parameter: its argument text; tipo: true starts it hidden.
    // A program that cannot be started means no wait; startError() then says why.
    virtual Outcome Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo);

    // The system's reason when the last Start_Program started nothing, else empty.
    const QString &startError() const { return m_startError; }

protected:
    void setStartError(const QString &reason) { m_startError = reason; }

private:
    // One file per platform: start the program and wait as described above.
    Outcome startAndWait(const QString &NomeSW, const QString &Parameter, bool tipo);
    bool waitLimitReached(qint64 start) const { return m_clock() - start >= m_waitLimitMs; }

    qint64 m_waitLimitMs = DefaultWaitLimitMs;
    Clock m_clock;
    QString m_workingFolder;
    QString m_startError;
};
