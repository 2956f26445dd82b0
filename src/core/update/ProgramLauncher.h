#pragma once
#include <QString>

#include <functional>

// Starts an outside program and waits for it on the calling thread, without handling any events
// meanwhile, until it ends or the wait limit has passed. A program still running at the limit is left
// running.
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

    // NomeSW: the program's path; Parameter: its argument text; tipo: true starts it hidden.
    // A program that cannot be started means no wait.
    virtual Outcome Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo);

private:
    qint64 m_waitLimitMs = DefaultWaitLimitMs;
    Clock m_clock;
};
