// A whole site commissioned against the device stand-in: 100 and 250 gateways fresh from the factory on
// one link, one configuration each and the cabinet map that pairs them. Prints the plan's time beyond
// the search delay (goal: at most 100 ms), the commissioning's whole time after the search (goals: 100
// gateways in 3 s, 250 in 6 s) and the memory the plan, the outcomes and the record hold (goal: linear in
// the devices). Real frames on a private veth link between two network namespaces (needs root).
#include "DcpTestLink.h"
#include "SiteTestWorkspace.h"
#include "core/text/StringTable.h"
#include "core/discovery/DcpDiscovery.h"
#include "core/site/SiteCommissioner.h"
#include "core/site/SiteRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <malloc.h>

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

struct Figures {
    double planBeyondDelayMs = 0;
    double commissionMs = 0;
    int verified = 0;
    size_t heapBytes = 0;
};

bool runSite(DcpTestLink &net, int devices, int delayMs, Figures &f)
{
    QString why;
    if (!net.startResponder(SiteTestWorkspace::freshGateways(devices), why)) {
        std::printf("%s\n", qPrintable(why));
        return false;
    }
    SiteTestWorkspace::Site site;
    const QString mapPath = site.addFresh(devices);
    StringTable english;
    english.Build_English_Table();
    const QString interfaceName = QLatin1String(DcpTestLink::DiscoveryInterface);
    auto link = createPlatformEthernetLink();
    link->open(interfaceName);

    const size_t heapBefore = heapInUse();
    QElapsedTimer timer;
    timer.start();
    QStringList unknown;
    const QList<SiteConfiguration> configurations = SiteConfigurations::readAll(site.projects(), {}, &unknown);
    const SiteMap map = SiteMaps::read(mapPath, english).value();
    DcpDiscovery discovery(*link);
    const DcpDiscovery::Search search = discovery.identifyAll(interfaceName, delayMs);
    const SitePlan plan = SitePlanner::plan(configurations, map, unknown, search.devices, english);
    f.planBeyondDelayMs = double(timer.nsecsElapsed()) / 1e6 - delayMs;
    if (!plan.runnable() || search.devices.size() != devices) {
        std::printf("%d devices: the plan cannot run (%lld devices found, %lld problems)\n", devices,
                    qint64(search.devices.size()), qint64(plan.problems.size()));
        return false;
    }

    SiteRecord record(QDir(site.workspace()).filePath(QStringLiteral("RECORDS/bench")),
                      {QStringLiteral("1.301"), interfaceName, site.workspace(), false, QDateTime::currentDateTime()},
                      english);
    if (!record.begin())
        return false;
    SiteCommissioner commissioner(*link, {});
    timer.restart();
    f.verified = 0;
    commissioner.run(interfaceName, plan, [&](const SiteOutcome &o) {
        record.add(SiteRecord::entry(plan, o, english));
        f.verified += o.result == SiteOutcome::Result::Verified ? 1 : 0;
    });
    record.finish(QDateTime::currentDateTime());
    f.commissionMs = double(timer.nsecsElapsed()) / 1e6;
    f.heapBytes = heapInUse() - heapBefore;
    return true;
}

}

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
    constexpr int DelayMs = DcpDiscovery::DefaultResponseDelayMs;
    int status = 0;
    size_t heap100 = 0;
    for (const auto &[devices, goalMs] : {std::pair {100, 3000}, std::pair {250, 6000}}) {
        Figures f;
        if (!runSite(net, devices, DelayMs, f))
            return 1;
        const bool planMet = f.planBeyondDelayMs <= 100;
        const bool commissionMet = f.commissionMs <= goalMs && f.verified == devices;
        std::printf("%3d gateways: plan %.1f ms beyond the %d ms search delay (goal 100 ms: %s); "
                    "commissioned in %.0f ms, %d verified (goal %d ms: %s); heap held %.1f KiB (%.0f bytes a device)\n",
                    devices, f.planBeyondDelayMs, DelayMs, planMet ? "met" : "MISSED", f.commissionMs, f.verified,
                    goalMs, commissionMet ? "met" : "MISSED", double(f.heapBytes) / 1024.0,
                    double(f.heapBytes) / devices);
        if (devices == 100)
            heap100 = f.heapBytes;
        else if (heap100)
            std::printf("heap per device: %.0f bytes at 100, %.0f at 250 (ratio of the totals %.2f for 2.5 times the devices)\n",
                        double(heap100) / 100, double(f.heapBytes) / 250, double(f.heapBytes) / double(heap100));
        if (!planMet || !commissionMet)
            status = 1;
    }
    return status;
}
