#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/update/ProgramLauncher.h"

#include <QProcess>

ProgramLauncher::Outcome ProgramLauncher::startAndWait(const QString &NomeSW, const QString &Parameter, bool tipo)
{
    Q_UNUSED(tipo) // no window state to choose here
    // The process object outlives a wait that runs out: destroying it would kill the program, which
    // must go on with its work. It deletes itself once the program has ended and events run again.
    auto *process = new QProcess;
    process->setProgram(NomeSW);
    process->setArguments(QProcess::splitCommand(Parameter));
    if (!workingFolder().isEmpty())
        process->setWorkingDirectory(workingFolder());
    // Like a program started from the desktop: nothing of its output is collected here.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);

    process->start();
    if (!process->waitForStarted()) {
        setStartError(process->errorString());
        delete process;
        return Outcome::NotStarted;
    }

    const qint64 start = m_clock();
    Outcome outcome = Outcome::Ended;
    for (;;) {
        if (process->state() == QProcess::NotRunning)
            break;
        if (waitLimitReached(start)) {
            outcome = Outcome::StillRunning;
            break;
        }
        process->waitForFinished(PollIntervalMs);
    }

    if (outcome == Outcome::Ended)
        delete process;
    else
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return outcome;
}

#endif
