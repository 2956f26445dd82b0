// DCP from the command line and the Set requests, on real frames on a private veth link between two
// network namespaces (needs root):
//  - the whole `tessora-cli discover` process, against its response delay: target delay + 60 ms;
//  - a Set that the device answers at once, in the window's way (the link already open) and as a
//    whole `tessora-cli dcp set-name` process: target under 50 ms;
//  - a flood of answers from ever new MAC addresses: what the search keeps, its CPU time and memory.
//  - with TESSORA_WINDOWS_BUILD naming a Windows build: the same under Wine, its tessora-cli.exe as a
//    whole process (Wine's own start included) and bench_search.exe (the search inside the process),
//    through Wine's wpcap.dll in the place of Npcap's.
//   bench_dcp [TESSORA_CLI]   (another build's program, to compare; this build's by default)
#include "BenchTiming.h"
#include "DcpTestLink.h"
#include "WinePrograms.h"
#include "core/discovery/DcpDiscovery.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QProcess>

#include <cstdio>
#include <sys/resource.h>

namespace {

const QString Interface = QLatin1String(DcpTestLink::DiscoveryInterface);

QJsonObject gateway(int i, const char *name)
{
    return QJsonObject {{"mac", QStringLiteral("00:1b:1e:40:00:%1").arg(i, 2, 16, QLatin1Char('0'))},
                        {"name", QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(i)}, {"type", "GX30517"},
                        {"ip", QStringLiteral("192.168.3.%1").arg(i + 10)}, {"mask", "255.255.255.0"},
                        {"gateway", "192.168.3.1"}, {"vendor", 0x01A7}, {"device", 0x0171}, {"role", 1}};
}

// Children start in the calling thread's network namespace: the discovery end of the link.
bool runs(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double cpuMs()
{
    rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TESSORA_DCP_RESPONDER", DCP_RESPONDER);
    const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TESSORA_CLI);
    DcpTestLink net;
    QString why;
    if (!net.setUp(why)) {
        std::printf("no test network namespaces: %s\n", qPrintable(why));
        return 1;
    }
    QJsonArray devices;
    for (int i = 0; i < 10; ++i)
        devices.append(gateway(i, "dali-gw"));
    if (!net.startResponder(devices, why)) {
        std::printf("%s\n", qPrintable(why));
        return 1;
    }
    int status = 0;
    constexpr int Runs = 9;
    std::printf("program: %s\n", qPrintable(cli));

    for (const int delay : {200, 1000}) {
        bool ok = true;
        const BenchTiming::Spread ms = BenchTiming::time(Runs, BenchTiming::Millis, [&] {
            ok = runs(cli, {"discover", "--interface", Interface, "--timeout", QString::number(delay)}) && ok;
        });
        const double over = ms.median - delay;
        const bool met = ok && over <= 60;
        std::printf("tessora-cli discover, response delay %4d ms: median %.1f ms (delay + %.1f ms), best %.1f, "
                    "worst %.1f (target delay + 60 ms: %s)\n",
                    delay, ms.median, over, ms.best, ms.worst, met ? "met" : "MISSED");
        if (!met)
            status = 1;
    }

    {
        bool ok = true;
        const BenchTiming::Spread ms = BenchTiming::time(Runs, BenchTiming::Millis, [&] {
            ok = runs(cli, {"dcp", "set-name", "00:1b:1e:40:00:01", "dali-gw-1", "--interface", Interface}) && ok;
        });
        const bool met = ok && ms.median < 50;
        std::printf("tessora-cli dcp set-name, answered at once: median %.1f ms, best %.1f, worst %.1f "
                    "(target under 50 ms: %s)\n",
                    ms.median, ms.best, ms.worst, met ? "met" : ok ? "MISSED" : "FAILED");
        if (!met)
            status = 1;
    }

    {
        QProcess search;
        search.setProcessChannelMode(QProcess::MergedChannels);
        search.start(QStringLiteral(BENCH_SEARCH), {Interface});
        const bool ok = search.waitForFinished(60000) && search.exitStatus() == QProcess::NormalExit;
        std::printf("bench_search:\n%s", search.readAll().constData());
        if (!ok || search.exitCode() != 0)
            status = 1;
    }

    // The same figures for the Windows program under Wine, on the same link and devices.
    if (const QString windows = qEnvironmentVariable("TESSORA_WINDOWS_BUILD"); !windows.isEmpty()) {
        WinePrograms wine(windows);
        if (!wine.prepare(why)) {
            std::printf("under Wine: %s\n", qPrintable(why));
            status = 1;
        } else {
            for (const int delay : {200, 1000}) {
                bool ok = true;
                const BenchTiming::Spread ms = BenchTiming::time(Runs, BenchTiming::Millis, [&] {
                    ok = wine.run(QStringLiteral("tessora-cli.exe"), {"discover", "--timeout", QString::number(delay)})
                                 .exitCode
                             == 0
                         && ok;
                });
                std::printf("under Wine, tessora-cli.exe discover as a process, response delay %4d ms: median %.1f ms "
                            "(delay + %.1f ms, Wine's start included), best %.1f, worst %.1f%s\n",
                            delay, ms.median, ms.median - delay, ms.best, ms.worst, ok ? "" : " (FAILED)");
                if (!ok)
                    status = 1;
            }
            const TestSupport::ProgramRun search = wine.run(QStringLiteral("bench_search.exe"), {});
            std::printf("under Wine, bench_search.exe:\n%s", search.out.constData());
            if (search.exitCode != 0)
                status = 1;
        }
    }

    auto link = createPlatformEthernetLink();
    DcpDiscovery discovery(*link);
    {
        const MacAddress device = *Dcp::parseMac(QStringLiteral("00:1b:1e:40:00:02"));
        discovery.identifyAll(Interface, 50); // the window's link is open once it has searched
        bool done = true;
        const BenchTiming::Spread ms = BenchTiming::time(Runs, BenchTiming::Millis, [&] {
            done = discovery.setNameOfStation(Interface, device, QStringLiteral("dali-gw-2"), Dcp::Storage::Permanent).outcome
                       == DcpDiscovery::SetResult::Outcome::Done
                   && done;
        });
        // Every run reached the device: it reports each Set it took.
        done = done && net.setsSeen().filter(QStringLiteral("name 1 dali-gw-2")).size() == Runs;
        const bool met = done && ms.worst < 50;
        std::printf("Set of the name of station from the window, answered at once: median %.2f ms, worst %.2f ms "
                    "(target under 50 ms: %s)\n",
                    ms.median, ms.worst, met ? "met" : done ? "MISSED" : "FAILED");
        if (!met)
            status = 1;
    }

    {
        constexpr int Answers = 20000;
        constexpr int DelayMs = 2000;
        const QJsonArray flood {QJsonObject {{"mac", "02:00:00:01:00:00"}, {"name", "flood"}, {"ip", "10.0.0.1"},
                                             {"mask", "255.0.0.0"}, {"gateway", "0.0.0.0"}, {"count", Answers}}};
        if (!net.startResponder(flood, why)) {
            std::printf("%s\n", qPrintable(why));
            return 1;
        }
        const qint64 before = peakKiB();
        const double cpuBefore = cpuMs();
        const DcpDiscovery::Search s = discovery.identifyAll(Interface, DelayMs);
        const double cpu = cpuMs() - cpuBefore;
        std::printf("%d answers from new MAC addresses in %d ms: %lld devices kept (limit %d, %s), CPU %.0f ms, "
                    "peak memory +%lld KiB\n",
                    Answers, DelayMs, qint64(s.devices.size()), DcpDiscovery::MaxDevices,
                    s.limitReached ? "said so" : "not reached", cpu, peakKiB() - before);
        if (s.devices.size() > DcpDiscovery::MaxDevices)
            status = 1;
    }
    return status;
}
