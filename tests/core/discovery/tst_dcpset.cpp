#include "core/discovery/DcpDiscovery.h"

#include "DcpTestDevices.h"
#include "DcpTestLink.h"

#include <QTest>

// DCP Set on real frames: the device stand-in, on a private veth link between two network namespaces,
// takes what it is sent, refuses it with a block error, or stays silent. Each case starts it afresh.
class TestDcpSet : public QObject {
    Q_OBJECT

    std::unique_ptr<DcpTestLink> m_net;
    std::unique_ptr<EthernetLink> m_link;
    const QString m_if = QLatin1String(DcpTestLink::DiscoveryInterface);

    static MacAddress mac(const QString &text) { return *Dcp::parseMac(text); }
    static MacAddress mac(const char *text) { return mac(QLatin1String(text)); }

private slots:
    void initTestCase()
    {
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        if (!m_net->setUp(why))
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, DCP Set on real frames not tested: ") + why));
        m_link = createPlatformEthernetLink();
    }

    void init()
    {
        QString why;
        QVERIFY2(m_net->startResponder(DcpTestDevices::commissioning(), why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        m_link.reset();
        m_net.reset();
    }

    // A gateway fresh from the factory is named, given an address, and reset again; each time the
    // search finds it with what it holds now.
    void setNameThenAddressThenReset()
    {
        DcpDiscovery discovery(*m_link);
        const MacAddress fresh = mac(DcpTestDevices::FreshMac);
        const QString freshMac = QLatin1String(DcpTestDevices::FreshMac);

        DcpDiscovery::SetResult r = discovery.setNameOfStation(m_if, fresh, QStringLiteral("dali-gw-9"), Dcp::Storage::Permanent);
        QVERIFY2(r.error.ok(), qPrintable(r.error.detail));
        QCOMPARE(r.outcome, DcpDiscovery::SetResult::Outcome::Done);
        QCOMPARE(m_net->setsSeen(), QStringList {freshMac + " name 1 dali-gw-9"});
        DcpDiscovery::Found found = discovery.identifyOne(m_if, fresh, QStringLiteral("dali-gw-9"));
        QVERIFY(found.device);
        QCOMPARE(found.device->nameOfStation, QStringLiteral("dali-gw-9"));
        QCOMPARE(Dcp::addressState(*found.device), Dcp::AddressState::NotSet);

        r = discovery.setIpParameters(m_if, fresh, 0xC0A80232, 0xFFFFFF00, 0xC0A80201, Dcp::Storage::Temporary);
        QCOMPARE(r.outcome, DcpDiscovery::SetResult::Outcome::Done);
        QCOMPARE(m_net->setsSeen().last(), freshMac + " ip 0 192.168.2.50 255.255.255.0 192.168.2.1");
        found = discovery.identifyOne(m_if, fresh, QStringLiteral("dali-gw-9"));
        QVERIFY(found.device);
        QCOMPARE(Dcp::ipText(found.device->ip), QStringLiteral("192.168.2.50"));
        QCOMPARE(Dcp::ipText(found.device->gateway), QStringLiteral("192.168.2.1"));
        QVERIFY(Dcp::addressUsable(*found.device));
        // The whole search sees the same.
        const DcpDiscovery::Search all = discovery.identifyAll(m_if, 50);
        const auto it = std::find_if(all.devices.cbegin(), all.devices.cend(),
                                     [&](const Dcp::Device &d) { return d.mac == fresh; });
        QVERIFY(it != all.devices.cend());
        QCOMPARE(*it, *found.device);

        r = discovery.resetToFactory(m_if, fresh);
        QCOMPARE(r.outcome, DcpDiscovery::SetResult::Outcome::Done);
        QCOMPARE(m_net->setsSeen().last(), freshMac + " reset 4");
        // Without a name it is asked with all the others.
        found = discovery.identifyOne(m_if, fresh, QString());
        QVERIFY(found.device);
        QVERIFY(found.device->nameOfStation.isEmpty());
        QCOMPARE(found.device->ip, 0u);
        QVERIFY(!Dcp::addressUsable(*found.device));
    }

    void eachRefusalComesBackWithItsBlockError_data()
    {
        QTest::addColumn<int>("blockError");
        for (int e = 1; e <= 6; ++e)
            QTest::addRow("block error %d", e) << e;
    }

    void eachRefusalComesBackWithItsBlockError()
    {
        QFETCH(int, blockError);
        DcpDiscovery discovery(*m_link);
        const MacAddress device = mac(DcpTestDevices::refusingMac(blockError));
        const QString oldName = QStringLiteral("refuse-%1").arg(blockError);
        const QList<DcpDiscovery::SetResult> results = {
            discovery.setNameOfStation(m_if, device, QStringLiteral("other"), Dcp::Storage::Permanent),
            discovery.setIpParameters(m_if, device, 0x0A000001, 0xFF000000, 0, Dcp::Storage::Permanent),
            discovery.resetToFactory(m_if, device),
        };
        for (const DcpDiscovery::SetResult &r : results) {
            QCOMPARE(r.outcome, DcpDiscovery::SetResult::Outcome::Refused);
            QCOMPARE(int(r.blockError), blockError);
        }
        const DcpDiscovery::Found found = discovery.identifyOne(m_if, device, oldName);
        QVERIFY(found.device);
        QCOMPARE(found.device->nameOfStation, oldName);
        QCOMPARE(Dcp::ipText(found.device->ip), QStringLiteral("192.168.2.99"));
    }

    void aDeviceThatDoesNotKnowSet()
    {
        DcpDiscovery discovery(*m_link);
        const DcpDiscovery::SetResult r = discovery.setNameOfStation(m_if, mac(DcpTestDevices::UnsupportedMac),
                                                                     QStringLiteral("other"), Dcp::Storage::Permanent);
        QCOMPARE(r.outcome, DcpDiscovery::SetResult::Outcome::Refused);
        QCOMPARE(r.blockError, Dcp::ErrorOptionNotSupported);
    }

    // The stand-in refuses, as a device does, what IPv4 and PROFINET forbid when it reaches it all the
    // same (block error 3), and keeps what it held.
    void theDeviceRefusesForbiddenValuesItself()
    {
        DcpDiscovery discovery(*m_link);
        const MacAddress gw = mac(DcpTestDevices::Gateway1Mac);
        const auto refused = [](const DcpDiscovery::SetResult &r) {
            return r.error.ok() && r.outcome == DcpDiscovery::SetResult::Outcome::Refused
                   && r.blockError == Dcp::ErrorSuboptionNotSet;
        };
        QVERIFY(refused(discovery.setIpParameters(m_if, gw, 0x7F000001, 0xFF000000, 0, Dcp::Storage::Permanent)));
        QVERIFY(refused(discovery.setIpParameters(m_if, gw, 0xC0A802FF, 0xFFFFFF00, 0, Dcp::Storage::Permanent)));
        QVERIFY(refused(discovery.setIpParameters(m_if, gw, 0xC0A8020A, 0xFF00FF00, 0, Dcp::Storage::Permanent)));
        QVERIFY(refused(discovery.setIpParameters(m_if, gw, 0xC0A8020A, 0xFFFFFF00, 0xC0A80301, Dcp::Storage::Permanent)));
        QCOMPARE(m_net->setsSeen().size(), 4);
        const DcpDiscovery::Found found = discovery.identifyOne(m_if, gw, QStringLiteral("dali-gw-1"));
        QVERIFY(found.device);
        QCOMPARE(Dcp::ipText(found.device->ip), QStringLiteral("192.168.2.205"));
        QVERIFY(m_net->activeSeen().isEmpty());
    }

    void noAnswerWithinTheTime()
    {
        DcpDiscovery discovery(*m_link);
        int slices = 0;
        discovery.setProcessEvents([&] { ++slices; });
        const DcpDiscovery::SetResult r = discovery.setIpParameters(m_if, mac(DcpTestDevices::SilentSetMac), 0x0A000001,
                                                                    0xFF000000, 0, Dcp::Storage::Permanent, 200);
        QVERIFY(r.error.ok());
        QCOMPARE(r.outcome, DcpDiscovery::SetResult::Outcome::NoAnswer);
        QVERIFY(slices >= 10);
        QCOMPARE(m_net->setsSeen(),
                 QStringList {QLatin1String(DcpTestDevices::SilentSetMac) + " ip 1 10.0.0.1 255.0.0.0 0.0.0.0"});
        // Nobody at all at this address.
        QCOMPARE(discovery.resetToFactory(m_if, mac("02:00:00:00:00:77"), 100).outcome,
                 DcpDiscovery::SetResult::Outcome::NoAnswer);
        QCOMPARE(discovery.identifyOne(m_if, mac("02:00:00:00:00:77"), QString(), 300).device, std::nullopt);
    }

    void aNameTheRuleRefusesIsNeverSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("upper case") << QStringLiteral("Dali-GW");
        QTest::newRow("empty") << QString();
        QTest::newRow("address form") << QStringLiteral("192.168.2.5");
        QTest::newRow("longer than the gateway keeps") << QStringLiteral("dali-gateway-hall-2");
    }

    void aNameTheRuleRefusesIsNeverSent()
    {
        QFETCH(QString, name);
        DcpDiscovery discovery(*m_link);
        const DcpDiscovery::SetResult r =
            discovery.setNameOfStation(m_if, mac(DcpTestDevices::FreshMac), name, Dcp::Storage::Permanent, 100);
        QCOMPARE(r.outcome, DcpDiscovery::SetResult::Outcome::Invalid);
        QVERIFY(m_net->setsSeen().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDcpSet)
#include "tst_dcpset.moc"
