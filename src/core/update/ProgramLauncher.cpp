#include "core/update/ProgramLauncher.h"

#include <QElapsedTimer>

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
    m_startError.clear();
    return startAndWait(NomeSW, Parameter, tipo);
}
