#include "core/discovery/DcpDiscovery.h"
#include "core/discovery/GatewayIdentity.h"

#include "DcpTestDevices.h"
#include "DcpTestLink.h"

#include <QTest>

// Real frames on a private veth link between two network namespaces: the device stand-in in one, this
// suite in the other.
class TestDcpDiscovery : public QObject {
    Q_OBJECT

    std::unique_ptr<DcpTestLink> m_net;
    std::unique_ptr<EthernetLink> m_link;
    const QString m_if = QLatin1String(DcpTestLink::DiscoveryInterface);

    static Dcp::Device device(const char *mac, const char *name, const char *type, quint32 ip, quint32 mask,
                              quint32 gateway, quint16 vendor, quint16 id, quint8 role)
    {
        Dcp::Device d;
        d.mac = *Dcp::parseMac(QLatin1String(mac));
        d.nameOfStation = QLatin1String(name);
        d.typeOfStation = QLatin1String(type);
        d.hasIp = true;
        d.ip = ip;
        d.mask = mask;
        d.gateway = gateway;
        d.ipInfo = ip != 0 ? Dcp::IpSet : Dcp::IpNotSet;
        d.hasDeviceId = true;
        d.vendorId = vendor;
        d.deviceId = id;
        d.hasRole = true;
        d.role = role;
        return d;
    }

private slots:
    void initTestCase()
    {
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        if (!m_net->setUp(why))
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, DCP on real frames not tested: ") + why));
        QVERIFY2(m_net->startResponder(DcpTestDevices::standard(), why), qPrintable(why));
        m_link = createPlatformEthernetLink();
    }

    void cleanupTestCase()
    {
        m_link.reset();
        m_net.reset();
    }

    void listsOnlyTheTestInterface()
    {
        EthernetLink::Error error;
        const QList<EthernetLink::Interface> all = m_link->interfaces(error);
        QVERIFY2(error.ok(), qPrintable(error.detail));
        QCOMPARE(all.size(), 1); // the loopback interface is left out
        QCOMPARE(all[0].name, m_if);
        QCOMPARE(Dcp::macText(all[0].mac), QLatin1String(DcpTestLink::DiscoveryMac));
    }

    void findsTheDevicesWithTheirFieldsAndDropsBrokenReplies()
    {
        DcpDiscovery discovery(*m_link);
        int slices = 0;
        discovery.setProcessEvents([&] { ++slices; });
        const DcpDiscovery::Search found = discovery.identifyAll(m_if, 200);
        QVERIFY2(found.error.ok(), qPrintable(found.error.detail));

        const QList<Dcp::Device> expected = {
            device(DcpTestDevices::FreshMac, "", "GX30517", 0, 0, 0, 0x01A7, 0x0171, 1),
            device(DcpTestDevices::Gateway1Mac, "dali-gw-1", "GX30517", 0xC0A802CD, 0xFFFFFF00, 0xC0A80201, 0x01A7,
                   0x0171, 1),
            device(DcpTestDevices::Gateway2Mac, "dali-gw-2", "GX30517", 0x0A000007, 0xFF000000, 0, 0x01A7, 0x0171, 1),
            device(DcpTestDevices::MuteMac, "dali-gw-3", "GX30517", 0xC0A802CF, 0xFFFFFF00, 0xC0A80201, 0x01A7, 0x0171,
                   1),
            device(DcpTestDevices::ControllerMac, "plc-1", "S7-1500", 0xC0A80201, 0xFFFFFF00, 0xC0A80201, 0x002A,
                   0x0A01, 2),
        };
        QCOMPARE(found.devices.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(Dcp::macText(found.devices[i].mac), Dcp::macText(expected[i].mac));
            QCOMPARE(found.devices[i], expected[i]);
        }
        QCOMPARE(found.dropped, DcpTestDevices::MalformedCount);
        QVERIFY(GatewayIdentity::isGateway(found.devices[0]));
        QVERIFY(GatewayIdentity::isGateway(found.devices[1]));
        QVERIFY(!GatewayIdentity::isGateway(found.devices[4]));
        QVERIFY(slices >= 10); // the window is served every 10 ms during the 250 ms
    }

    // Duplicates are found by a set of addresses, and the list stops at its limit: the answers beyond
    // it are left out, and the search says so.
    void keepsAtMostTheDeviceLimit()
    {
        DcpDiscovery discovery(*m_link);
        discovery.setDeviceLimit(3);
        const DcpDiscovery::Search capped = discovery.identifyAll(m_if, 100);
        QCOMPARE(capped.devices.size(), 3);
        QVERIFY(capped.limitReached);
        discovery.setDeviceLimit(5);
        const DcpDiscovery::Search all = discovery.identifyAll(m_if, 100);
        QCOMPARE(all.devices.size(), 5);
        QVERIFY(!all.limitReached);
        QVERIFY(DcpDiscovery::MaxDevices >= 1000 && DcpDiscovery::MaxDevices <= 10000);
    }

    void findsOneDeviceByItsName()
    {
        DcpDiscovery discovery(*m_link);
        const DcpDiscovery::Search one = discovery.identifyAll(m_if, 100, QStringLiteral("dali-gw-2"));
        QVERIFY2(one.error.ok(), qPrintable(one.error.detail));
        QCOMPARE(one.devices.size(), 1);
        QCOMPARE(Dcp::macText(one.devices[0].mac), QLatin1String(DcpTestDevices::Gateway2Mac));
        QVERIFY(discovery.identifyAll(m_if, 100, QStringLiteral("dali-gw-9")).devices.isEmpty());
    }

    void signalReachesTheChosenDeviceOnly()
    {
        DcpDiscovery discovery(*m_link);
        const MacAddress gw2 = *Dcp::parseMac(QLatin1String(DcpTestDevices::Gateway2Mac));
        const DcpDiscovery::SetResult blink = discovery.signal(m_if, gw2);
        QVERIFY2(blink.error.ok(), qPrintable(blink.error.detail));
        QCOMPARE(blink.outcome, DcpDiscovery::SetResult::Outcome::Done);
        QCOMPARE(m_net->signalsSeen(), QStringList {QLatin1String(DcpTestDevices::Gateway2Mac)});

        // A device that takes the request without answering, and an address nobody has.
        const MacAddress mute = *Dcp::parseMac(QLatin1String(DcpTestDevices::MuteMac));
        QCOMPARE(discovery.signal(m_if, mute, 300).outcome, DcpDiscovery::SetResult::Outcome::NoAnswer);
        QCOMPARE(discovery.signal(m_if, *Dcp::parseMac(QStringLiteral("02:00:00:00:00:77")), 300).outcome,
                 DcpDiscovery::SetResult::Outcome::NoAnswer);
        QCOMPARE(m_net->signalsSeen(),
                 (QStringList {QLatin1String(DcpTestDevices::Gateway2Mac), QLatin1String(DcpTestDevices::MuteMac)}));
    }

    void withoutRawFramePermissionSaysSo()
    {
        QVERIFY(DcpTestLink::setNetRawEffective(false));
        // A capture opened earlier keeps working; a new one is refused.
        const std::unique_ptr<EthernetLink> link = createPlatformEthernetLink();
        DcpDiscovery discovery(*link);
        const DcpDiscovery::Search found = discovery.identifyAll(m_if, 50);
        const DcpDiscovery::SetResult blink =
            discovery.signal(m_if, *Dcp::parseMac(QLatin1String(DcpTestDevices::Gateway1Mac)), 50);
        QVERIFY(DcpTestLink::setNetRawEffective(true));
        QCOMPARE(found.error.kind, EthernetLink::Error::Kind::NoPermission);
        QVERIFY(found.devices.isEmpty());
        QCOMPARE(blink.error.kind, EthernetLink::Error::Kind::NoPermission);

        // With the permission back, the same object searches again.
        QCOMPARE(discovery.identifyAll(m_if, 100).devices.size(), 5);
    }

    void findsTheDevicesAgainAfterTheInterfaceCameBack()
    {
        DcpDiscovery discovery(*m_link);
        QCOMPARE(discovery.identifyAll(m_if, 100).devices.size(), 5);
        QString why;
        QVERIFY2(m_net->replug(why), qPrintable(why));
        QVERIFY2(m_net->startResponder(DcpTestDevices::standard(), why), qPrintable(why));
        const DcpDiscovery::Search found = discovery.identifyAll(m_if, 100);
        QVERIFY2(found.error.ok(), qPrintable(found.error.detail));
        QCOMPARE(found.devices.size(), 5);
        QCOMPARE(discovery.signal(m_if, *Dcp::parseMac(QLatin1String(DcpTestDevices::Gateway1Mac))).outcome,
                 DcpDiscovery::SetResult::Outcome::Done);
    }

    void unknownInterfaceFails()
    {
        DcpDiscovery discovery(*m_link);
        const DcpDiscovery::Search found = discovery.identifyAll(QStringLiteral("dcp-none"), 50);
        QCOMPARE(found.error.kind, EthernetLink::Error::Kind::Failed);
        QVERIFY(found.error.detail.contains(QStringLiteral("dcp-none")));
    }
};

QTEST_GUILESS_MAIN(TestDcpDiscovery)
#include "tst_dcpdiscovery.moc"
