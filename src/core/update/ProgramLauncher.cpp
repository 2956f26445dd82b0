#include "core/update/ProgramLauncher.h"

#include <QElapsedTimer>
#include <QProcess>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

}

ProgramLauncher::ProgramLauncher()
    : m_clock(monotonicMs)
{
}

ProgramLauncher::Outcome ProgramLauncher::Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo)
{
    // The process object outlives a wait that runs out: destroying it would kill the program, which
    // must go on with its work. It deletes itself once the program has ended and events run again.
    auto *process = new QProcess;
    process->setProgram(NomeSW);
#ifdef Q_OS_WIN
    process->setNativeArguments(Parameter);
    if (tipo) {
        process->setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = SW_HIDE;
        });
    }
#else
    Q_UNUSED(tipo) // no window state to choose outside Windows
    process->setArguments(QProcess::splitCommand(Parameter));
#endif
    // Like a program started from the desktop: nothing of its output is collected here.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);

    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return Outcome::NotStarted;
    }

    const qint64 start = m_clock();
    Outcome outcome = Outcome::Ended;
    for (;;) {
        if (process->state() == QProcess::NotRunning)
            break;
        if (m_clock() - start >= m_waitLimitMs) {
            outcome = Outcome::StillRunning;
            break;
        }
        process->waitForFinished(PollIntervalMs);
    }

    if (outcome == Outcome::Ended) {
        delete process;
    } else {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
    return outcome;
}
