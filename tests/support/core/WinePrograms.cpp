/*
 * Keeps a Wine prefix inside the Windows build folder and runs programs in it through that
 * folder's wine-run.sh. prepare() checks what the machine offers, stops the prefix's server, boots
 * the prefix through run() and then copies the capture library in. A program that captures frames
 * needs prepare() to have succeeded, since run() does not place the library. The prefix folder
 * stays on disk when the object goes; only its server is ended.
 */
#include "WinePrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Where Debian (and other distributions) keep Wine's own 64-bit libraries.
QString wineWpcap()
{
    // The first folder that holds the library wins; an empty result tells prepare() that none
    // does.
    for (const char *folder : {"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "/usr/lib/wine/x86_64-windows",
                               "/usr/lib64/wine/x86_64-windows", "/opt/wine-stable/lib64/wine/x86_64-windows"}) {
        const QString path = QDir(QLatin1String(folder)).filePath(QStringLiteral("wpcap.dll"));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

}

// m_prefix is built from m_build, not from the moved-from parameter, so m_build must stay declared
// first.
WinePrograms::WinePrograms(QString windowsBuild)
    : m_build(std::move(windowsBuild))
    , m_prefix(QDir(m_build).filePath(QStringLiteral("wineprefix-dcp")))
{
}

WinePrograms::~WinePrograms()
{
    endServer();
}

void WinePrograms::endServer() const
{
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Must name the same prefix that run() hands to the script, or another server would be
    // stopped.
    env.insert(QStringLiteral("WINEPREFIX"), m_prefix);
    server.setProcessEnvironment(env);
    server.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    server.waitForFinished(10000);
}

bool WinePrograms::prepare(QString &why)
{
    if (m_build.isEmpty() || !QFileInfo::exists(QDir(m_build).filePath(QStringLiteral("wine-run.sh")))) {
        why = QStringLiteral("no Windows build given (TESSORA_WINDOWS_BUILD names one with its wine-run.sh)");
        return false;
    }
    const QString wpcap = wineWpcap();
    if (wpcap.isEmpty()) {
        why = QStringLiteral("Wine's own wpcap.dll is not installed");
        return false;
    }
    // Wine's wpcap.dll hands every call to the system's libpcap.
    if (!QLibrary(QStringLiteral("pcap"), 0).load() && !QLibrary(QStringLiteral("libpcap.so.0.8")).load()) {
        why = QStringLiteral("libpcap is not installed (Wine's wpcap.dll needs it)");
        return false;
    }
    // A server started outside the namespace would show the Windows program that network's adapters.
    endServer();
    // The command does nothing itself; starting it makes Wine create the prefix, so system32
    // exists before the copy.
    const TestSupport::ProgramRun boot = run(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit")});
    if (boot.exitCode != 0) {
        why = QStringLiteral("the Wine prefix %1 could not be made: %2").arg(m_prefix, QString::fromLocal8Bit(boot.err));
        return false;
    }
    const QString npcap = QDir(m_prefix).filePath(QStringLiteral("drive_c/windows/system32/Npcap"));
    const QString target = QDir(npcap).filePath(QStringLiteral("wpcap.dll"));
    // QFile::copy does not overwrite, so a library left by an earlier run would make it fail.
    QFile::remove(target);
    if (!QDir().mkpath(npcap) || !QFile::copy(wpcap, target)) {
        why = QStringLiteral("cannot place %1 in %2").arg(wpcap, npcap);
        return false;
    }
    return true;
}

TestSupport::ProgramRun WinePrograms::run(const QString &program, const QStringList &args) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSORA_WINEPREFIX"), m_prefix);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QDir(m_build).filePath(QStringLiteral("bin")));
    // "tessora-cli.exe" becomes its full path when bin/ has it; "cmd.exe", if not there, is passed
    // on unchanged for Wine to find.
    const QString exe = program.endsWith(QLatin1String(".exe")) && !program.contains(QLatin1Char('/'))
                            && QFileInfo::exists(QDir(m_build).filePath(QStringLiteral("bin/") + program))
                            ? QDir(m_build).filePath(QStringLiteral("bin/") + program)
                            : program;
    p.start(QDir(m_build).filePath(QStringLiteral("wine-run.sh")), QStringList {exe} + args);
    TestSupport::ProgramRun r;
    // A failed start, a crash or two minutes without an end gives exit code -1 and no output.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
