#pragma once
#include "TestSupport.h"

#include <QString>
#include <QStringList>

// Runs the programs of a Windows build under Wine from a Linux suite, in the calling thread's network
// namespace (the discovery end of the test link), so that the Windows program's own search code sends
// and receives real frames there: Wine's wpcap.dll stands where Npcap puts its library and hands the
// capture to the system's libpcap. The prefix is one of its own: the network adapters a Windows program
// sees are those of the namespace its Wine server was started in, so the server is started anew inside
// the namespace and ended again with this object.
class WinePrograms {
public:
    // The Windows build folder (its bin/ and wine-run.sh).
    explicit WinePrograms(QString windowsBuild);
    ~WinePrograms();
    WinePrograms(const WinePrograms &) = delete;
    WinePrograms &operator=(const WinePrograms &) = delete;

    // Makes the prefix, with Wine's wpcap.dll in System32\Npcap; false with the reason where this
    // machine cannot (no Windows build, no Wine, no libpcap).
    bool prepare(QString &why);
    // A program of bin/ (tessora-cli.exe) with its arguments.
    TestSupport::ProgramRun run(const QString &program, const QStringList &args) const;

private:
    void endServer() const;

    QString m_build;
    QString m_prefix;
};
