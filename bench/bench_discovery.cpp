// How long a DCP search with fifty answering devices takes to be decided: the devices spread their
// answers over the response delay, the search must be done within that delay plus 100 ms. Real
// frames on a private veth link between two network namespaces (needs root).
#include "BenchTiming.h"
#include "DcpTestLink.h"
#include "core/discovery/DcpDiscovery.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TESSORA_DCP_RESPONDER", DCP_RESPONDER);
    DcpTestLink net;
    QString why;
    if (!net.setUp(why)) {
        std::printf("no test network namespaces: %s\n", qPrintable(why));
        return 1;
    }
    constexpr int Devices = 50;
    QJsonArray devices;
    for (int i = 0; i < Devices; ++i)
        devices.append(QJsonObject {{"mac", QStringLiteral("00:1b:1e:40:00:%1").arg(i, 2, 16, QLatin1Char('0'))},
                                    {"name", QStringLiteral("dali-gw-%1").arg(i)}, {"type", "GX30517"},
                                    {"ip", QStringLiteral("192.168.3.%1").arg(i + 10)}, {"mask", "255.255.255.0"},
                                    {"gateway", "192.168.3.1"}, {"vendor", 0x01A7}, {"device", 0x0171}, {"role", 1}});
    if (!net.startResponder(devices, why)) {
        std::printf("%s\n", qPrintable(why));
        return 1;
    }
    auto link = createPlatformEthernetLink();
    DcpDiscovery discovery(*link);
    int status = 0;
    for (const int delay : {200, 1000}) {
        constexpr int Runs = 5;
        int fewest = Devices;
        const BenchTiming::Spread ms = BenchTiming::time(Runs, BenchTiming::Millis, [&] {
            const DcpDiscovery::Search s = discovery.identifyAll(QLatin1String(DcpTestLink::DiscoveryInterface), delay);
            fewest = qMin(fewest, int(s.devices.size()));
        });
        const bool inTime = ms.worst <= delay + 100;
        std::printf("response delay %4d ms, %d devices: decided in median %.1f ms, worst %.1f ms (limit %d ms: %s); "
                    "fewest devices found %d\n",
                    delay, Devices, ms.median, ms.worst, delay + 100, inTime ? "met" : "MISSED", fewest);
        if (!inTime || fewest != Devices)
            status = 1;
    }
    return status;
}
