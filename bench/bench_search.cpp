// The search inside one process, on the platform's own link (packet sockets on Linux, Npcap's
// wpcap.dll on Windows): the time of Identify All against its response delay, once the link is open,
// as the search window sees it. Target: the delay + 60 ms. bench_dcp runs it in the test network
// namespace, under Wine for the Windows program.
//   bench_search [INTERFACE]   (the first Ethernet interface unless given)
#include "BenchTiming.h"
#include "core/discovery/DcpDiscovery.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::unique_ptr<EthernetLink> link = createPlatformEthernetLink();
    QString interfaceName = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (interfaceName.isEmpty()) {
        EthernetLink::Error error;
        const QList<EthernetLink::Interface> all = link->interfaces(error);
        if (!error.ok() || all.isEmpty()) {
            std::printf("no Ethernet interface: %s\n", qPrintable(error.detail));
            return 1;
        }
        interfaceName = all.first().name;
    }
    DcpDiscovery discovery(*link);
    const DcpDiscovery::Search warm = discovery.identifyAll(interfaceName, 50);
    if (!warm.error.ok()) {
        std::printf("%s: %s\n", qPrintable(interfaceName), qPrintable(warm.error.detail));
        return 1;
    }
    std::printf("interface %s: %lld devices\n", qPrintable(interfaceName), qint64(warm.devices.size()));
    int status = 0;
    constexpr int Runs = 9;
    for (const int delay : {200, 400, 1000}) {
        qsizetype found = 0;
        const BenchTiming::Spread ms = BenchTiming::time(Runs, BenchTiming::Millis, [&] {
            found = discovery.identifyAll(interfaceName, delay).devices.size();
        });
        const double over = ms.median - delay;
        const bool met = found == warm.devices.size() && over <= 60;
        std::printf("search in the process, response delay %4d ms: median %.1f ms (delay + %.1f ms), best %.1f, "
                    "worst %.1f, %lld devices (target delay + 60 ms: %s)\n",
                    delay, ms.median, over, ms.best, ms.worst, qint64(found), met ? "met" : "MISSED");
        if (!met)
            status = 1;
    }
    return status;
}
