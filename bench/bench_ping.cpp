// How long the reachability check takes to decide on a device that answers (the loopback interface).
#include "core/update/IcmpEchoClient.h"
#include "core/update/ReachabilityCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto client = createPlatformIcmpEchoClient();
    if (!client->open()) {
        std::printf("no ICMP socket: %s\n", qPrintable(client->openError()));
        return 1;
    }
    ReachabilityCheck check(*client);
    check.setProcessEvents([] { QCoreApplication::processEvents(); });

    constexpr int Runs = 20;
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        const bool ok = check.Send_Ping(QStringLiteral("127.0.0.1"));
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (!ok) {
            std::printf("run %d: not reachable (ping_res %d) %s\n", i, check.ping_res(), qPrintable(check.clientError()));
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("Send_Ping 127.0.0.1, %d runs: min %.2f ms, median %.2f ms, max %.2f ms (target < 50 ms)\n", Runs,
                ms.front(), ms[ms.size() / 2], ms.back());
    return ms.back() < 50.0 ? 0 : 2;
}
