// How long the reachability check takes to decide on a device that answers (the loopback interface).
#include "BenchTiming.h"
#include "core/update/IcmpEchoClient.h"
#include "core/update/ReachabilityCheck.h"

#include <QCoreApplication>

#include <cstdio>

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
    int failed = -1;
    int run = 0;
    const BenchTiming::Spread ms = BenchTiming::time(Runs, BenchTiming::Millis, [&] {
        if (!check.Send_Ping(QStringLiteral("127.0.0.1")) && failed < 0)
            failed = run;
        ++run;
    });
    if (failed >= 0) {
        std::printf("run %d: not reachable (ping_res %d) %s\n", failed, check.ping_res(), qPrintable(check.clientError()));
        return 1;
    }
    std::printf("Send_Ping 127.0.0.1, %d runs: min %.2f ms, median %.2f ms, max %.2f ms (target < 50 ms)\n", Runs,
                ms.best, ms.median, ms.worst);
    return ms.worst < 50.0 ? 0 : 2;
}
