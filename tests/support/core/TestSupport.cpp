#include "TestSupport.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace TestSupport {

bool makeFifo(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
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

ProgramRun runCli(const QStringList &args, const QString &workingFolder)
{
    return runProgram(qEnvironmentVariable("TESSORA_CLI"), args, workingFolder);
}

}
