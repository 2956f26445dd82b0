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

QString ProgramLauncher::argumentText(const QString &argument)
{
    QString text = QStringLiteral("\"");
#ifdef Q_OS_WIN
    // The rules of CommandLineToArgvW: backslashes are literal unless a quote follows them, so those
    // before a quote (and before the closing one) are doubled, and the quote itself escaped.
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"'))
            text += QString(backslashes * 2 + 1, QLatin1Char('\\'));
        else
            text += QString(backslashes, QLatin1Char('\\'));
        backslashes = 0;
        text += c;
    }
    text += QString(backslashes * 2, QLatin1Char('\\'));
#else
    // QProcess::splitCommand: inside quotes, a literal quote is three of them.
    for (const QChar c : argument)
        text += c == QLatin1Char('"') ? QStringLiteral("\"\"\"") : QString(c);
#endif
    return text + QLatin1Char('"');
}
