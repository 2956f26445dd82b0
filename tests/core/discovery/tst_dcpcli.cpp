#include "core/text/StringTable.h"

#include "AddressCases.h"

#include "DcpTestDevices.h"
#include "DcpTestLink.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// tessora-cli dcp against the device stand-in on the private test link; the program runs in the
// namespace of the link's discovery end, where the link is its only Ethernet interface.
namespace {

using Run = TestSupport::ProgramRun;

Run dcp(const QStringList &args)
{
    return TestSupport::runCli(QStringList {QStringLiteral("dcp")} + args);
}

QString err(const Run &r)
{
    return QString::fromUtf8(r.err);
}

QString line(int entry)
{
    return QStringLiteral("tessora-cli: ") + StringTable::englishText(entry) + QLatin1Char('\n');
}

}

class TestDcpCli : public QObject {
    Q_OBJECT

    std::unique_ptr<DcpTestLink> m_net;

    // The device as a search finds it now.
    QJsonObject found(const QString &mac)
    {
        const Run r = TestSupport::runCli({"discover", "--timeout", "50", "--json"});
        for (const QJsonValue &d : QJsonDocument::fromJson(r.out).object().value("devices").toArray())
            if (d.toObject().value("mac").toString() == mac)
                return d.toObject();
        return {};
    }

private slots:
    void initTestCase()
    {
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        if (!m_net->setUp(why))
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, tessora-cli dcp not tested: ") + why));
    }

    void init()
    {
        QString why;
        QVERIFY2(m_net->startResponder(DcpTestDevices::commissioning(), why), qPrintable(why));
    }

    void cleanupTestCase() { m_net.reset(); }

    void commissionAFreshGateway()
    {
        const QString fresh = QLatin1String(DcpTestDevices::FreshMac);
        Run r = dcp({"set-name", fresh, "dali-gw-9", "--interface", DcpTestLink::DiscoveryInterface});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        r = dcp({"set-ip", fresh, "192.168.2.50", "255.255.255.0", "192.168.2.1", "--temporary"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(m_net->setsSeen(), (QStringList {fresh + " name 1 dali-gw-9",
                                                  fresh + " ip 0 192.168.2.50 255.255.255.0 192.168.2.1"}));
        const QJsonObject device = found(fresh);
        QCOMPARE(device.value("nameOfStation").toString(), QStringLiteral("dali-gw-9"));
        QCOMPARE(device.value("ip").toString(), QStringLiteral("192.168.2.50"));
        QCOMPARE(device.value("addressState").toString(), QStringLiteral("set"));

        // Without a gateway none is sent; the device is found by its new name.
        r = dcp({"set-ip", fresh, "10.0.0.8", "255.0.0.0"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(m_net->setsSeen().last(), fresh + " ip 1 10.0.0.8 255.0.0.0 0.0.0.0");
        r = TestSupport::runCli({"discover", "--name", "dali-gw-9", "--timeout", "50", "--json"});
        QCOMPARE(r.exitCode, 0);
        const QJsonArray named = QJsonDocument::fromJson(r.out).object().value("devices").toArray();
        QCOMPARE(named.size(), 1);
        QCOMPARE(named[0].toObject().value("ip").toString(), QStringLiteral("10.0.0.8"));

        r = dcp({"blink", fresh});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(m_net->signalsSeen(), QStringList {fresh});
    }

    void refusalsAndSilenceSayWhy_data() { DcpTestDevices::refusalRows(); }

    void refusalsAndSilenceSayWhy()
    {
        QFETCH(QString, mac);
        QFETCH(int, text);
        const Run r = dcp({"set-name", mac, "dali-gw-8"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(err(r), line(text));
    }

    // The value rules of the communication settings decide before anything is sent.
    void valuesTheRulesRefuseAreNeverSent_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString mac = QLatin1String(DcpTestDevices::FreshMac);
        QTest::newRow("upper case") << QStringList {"set-name", mac, "Dali-GW"}
                                    << StringTable::englishText(891) + " " + StringTable::englishText(556);
        QTest::newRow("address form") << QStringList {"set-name", mac, "10.0.0.1"}
                                      << StringTable::englishText(891) + " " + StringTable::englishText(561);
        QTest::newRow("address octet") << QStringList {"set-ip", mac, "192.168.2.256", "255.255.255.0"}
                                       << StringTable::englishText(543);
        QTest::newRow("three octets") << QStringList {"set-ip", mac, "192.168.2", "255.255.255.0"}
                                      << StringTable::englishText(542);
        QTest::newRow("mask octet") << QStringList {"set-ip", mac, "192.168.2.5", "255.x.255.0"}
                                    << StringTable::englishText(545);
        QTest::newRow("gateway octet") << QStringList {"set-ip", mac, "192.168.2.5", "255.255.255.0", "192.168.2.1.1"}
                                       << StringTable::englishText(551);
    }

    void valuesTheRulesRefuseAreNeverSent()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = dcp(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(err(r), QStringLiteral("tessora-cli: ") + message + QLatin1Char('\n'));
        QVERIFY(m_net->setsSeen().isEmpty());
    }

    // The address rules of IPv4 and PROFINET, after the octet rules, before anything is sent.
    void addressRulesBeforeAnythingIsSent_data()
    {
        QTest::addColumn<int>("index");
        const QList<AddressCase> cases = addressCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void addressRulesBeforeAnythingIsSent()
    {
        QFETCH(int, index);
        const AddressCase a = addressCases().at(index);
        const QString fresh = QLatin1String(DcpTestDevices::FreshMac);
        QStringList args {"set-ip", fresh, a.address, a.mask};
        if (!a.gateway.isEmpty())
            args << a.gateway;
        const Run r = dcp(args);
        if (a.fault == AddressRules::Fault::None) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(m_net->setsSeen().size(), 1);
            return;
        }
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(err(r), line(AddressRules::CannotAssign).chopped(1) + " "
                             + StringTable::englishText(AddressRules::textNumber(a.fault)) + "\n");
        QVERIFY(m_net->setsSeen().isEmpty());
    }

    // A Set or a reset to a device that is not a GX30517 is said on stderr, also in the question of a
    // reset on a terminal; what the device answered decides the exit status all the same.
    void anotherProductIsSaid_data() { DcpTestDevices::identityRows(); }

    void anotherProductIsSaid()
    {
        QFETCH(QString, mac);
        QFETCH(bool, ours);
        QString why;
        QVERIFY2(m_net->startResponder(DcpTestDevices::identityDevices(), why), qPrintable(why));
        const QString sentence = ours ? QString() : line(872);
        const QList<QStringList> requests {{"set-name", mac, "hall-7"},
                                           {"set-ip", mac, "192.168.3.90", "255.255.255.0"},
                                           {"reset", mac, "--yes"}};
        for (const QStringList &args : requests) {
            const Run r = dcp(args);
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(err(r), sentence);
        }
        // Refused by the device itself: the sentence, then the refusal, and the exchange's status.
        const Run refused = dcp({"set-name", mac, DcpTestDevices::RefusedName});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(err(refused), sentence + line(876));
        QCOMPARE(m_net->setsSeen().size(), 4);

        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("script (util-linux) is not installed to give the program a terminal");
        QProcess p;
        p.start(script, {"-qec", qEnvironmentVariable("TESSORA_CLI") + " dcp reset " + mac, "/dev/null"});
        QVERIFY(p.waitForStarted());
        p.write("n\n");
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        const QString question = StringTable::englishText(873).arg(mac, "without a name of station")
                                 + (ours ? QString() : " " + StringTable::englishText(872)) + " [y/N]";
        const QString shown = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(shown.contains(question), qPrintable(shown));
        QCOMPARE(m_net->setsSeen().size(), 4);
    }

    void wrongCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString mac = QLatin1String(DcpTestDevices::FreshMac);
        QTest::newRow("nothing") << QStringList {};
        QTest::newRow("unknown action") << QStringList {"rename", mac, "x"};
        QTest::newRow("no MAC") << QStringList {"blink"};
        QTest::newRow("bad MAC") << QStringList {"blink", "00:1b:1e:30:51"};
        // A group address is no one device's: every device that takes it would be set or reset.
        QTest::newRow("broadcast MAC") << QStringList {"reset", "ff:ff:ff:ff:ff:ff", "--yes"};
        QTest::newRow("DCP multicast MAC") << QStringList {"set-name", "01:0e:cf:00:00:00", "dali-gw-9"};
        QTest::newRow("name missing") << QStringList {"set-name", mac};
        QTest::newRow("two names") << QStringList {"set-name", mac, "a", "b"};
        QTest::newRow("mask missing") << QStringList {"set-ip", mac, "10.0.0.1"};
        QTest::newRow("temporary blink") << QStringList {"blink", mac, "--temporary"};
        QTest::newRow("unknown option") << QStringList {"blink", mac, "--all"};
        QTest::newRow("interface without name") << QStringList {"blink", mac, "--interface"};
        // A reset asks first; without a terminal to ask on, it needs --yes.
        QTest::newRow("reset from a script") << QStringList {"reset", mac};
    }

    void wrongCommandLines()
    {
        QFETCH(QStringList, args);
        const Run r = dcp(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
        QVERIFY(m_net->setsSeen().isEmpty());
        QVERIFY(m_net->signalsSeen().isEmpty());
    }

    void resetWithYes()
    {
        const QString gw = QLatin1String(DcpTestDevices::Gateway1Mac);
        const Run r = dcp({"reset", gw, "--yes"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(m_net->setsSeen(), QStringList {gw + " reset 4"});
        const QJsonObject device = found(gw);
        QCOMPARE(device.value("nameOfStation").toString(), QString());
        QCOMPARE(device.value("addressState").toString(), QStringLiteral("not-set"));
    }

    // On a terminal the question names the device; only yes resets it.
    void resetAsksOnATerminal_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("reset");
        QTest::newRow("yes") << QByteArray("y\n") << 0 << true;
        QTest::newRow("no") << QByteArray("n\n") << 1 << false;
        QTest::newRow("just Enter") << QByteArray("\n") << 1 << false;
    }

    void resetAsksOnATerminal()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, exitCode);
        QFETCH(bool, reset);
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("script (util-linux) is not installed to give the program a terminal");
        const QString gw = QLatin1String(DcpTestDevices::Gateway1Mac);
        QProcess p;
        p.start(script, {"-qec", qEnvironmentVariable("TESSORA_CLI") + " dcp reset " + gw, "/dev/null"});
        QVERIFY(p.waitForStarted());
        p.write(answer);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString shown = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(shown.contains(StringTable::englishText(873).arg(gw, "\"dali-gw-1\"")), qPrintable(shown));
        QCOMPARE(m_net->setsSeen(), reset ? QStringList {gw + " reset 4"} : QStringList {});
    }
};

QTEST_GUILESS_MAIN(TestDcpCli)
#include "tst_dcpcli.moc"
