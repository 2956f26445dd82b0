#include "core/text/StringTable.h"

#include "DcpTestDevices.h"
#include "DcpTestLink.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

namespace {

using Run = TestSupport::ProgramRun;

// Children start in the calling thread's network namespace: the discovery side of the test link.
Run run(const QString &program, const QStringList &args)
{
    return TestSupport::runProgram(program, args);
}

Run cli(const QStringList &args)
{
    return run(qEnvironmentVariable("TESSORA_CLI"), QStringList {QStringLiteral("discover")} + args);
}

}

class TestDiscoverCli : public QObject {
    Q_OBJECT

    std::unique_ptr<DcpTestLink> m_net;

private slots:
    void initTestCase()
    {
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        if (!m_net->setUp(why))
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, tessora-cli discover not tested: ") + why));
        QVERIFY2(m_net->startResponder(DcpTestDevices::standard(), why), qPrintable(why));
    }

    void cleanupTestCase() { m_net.reset(); }

    void jsonListsEveryDeviceWithItsFields()
    {
        const Run r = cli({"--interface", DcpTestLink::DiscoveryInterface, "--timeout", "200", "--json"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(doc.value("interface").toString(), QLatin1String(DcpTestLink::DiscoveryInterface));
        QCOMPARE(doc.value("dropped").toInt(), DcpTestDevices::MalformedCount);
        const QJsonArray devices = doc.value("devices").toArray();
        QStringList names;
        for (const QJsonValue &d : devices)
            names << d.toObject().value("nameOfStation").toString();
        QCOMPARE(names, (QStringList {"", "dali-gw-1", "dali-gw-2", "dali-gw-3", "plc-1"}));
        const QJsonObject gw1 {{"nameOfStation", "dali-gw-1"}, {"typeOfStation", "GX30517"},
                               {"mac", DcpTestDevices::Gateway1Mac}, {"ip", "192.168.2.205"},
                               {"mask", "255.255.255.0"}, {"gateway", "192.168.2.1"}, {"addressState", "set"},
                               {"addressConflict", false}, {"ipBlockInfo", 1}, {"vendorId", "0x01A7"},
                               {"deviceId", "0x0171"}, {"role", 1}, {"gx30517", true}};
        QCOMPARE(devices[1].toObject(), gw1);
        QCOMPARE(devices[0].toObject().value("ip").toString(), QStringLiteral("0.0.0.0"));
        QCOMPARE(devices[0].toObject().value("addressState").toString(), QStringLiteral("not-set"));
        QCOMPARE(doc.value("limitReached").toBool(true), false);
        QCOMPARE(doc.value("deviceLimit").toInt(), 4096);
        QCOMPARE(devices[0].toObject().value("gx30517").toBool(), true);
        QCOMPARE(devices[4].toObject().value("vendorId").toString(), QStringLiteral("0x002A"));
        QCOMPARE(devices[4].toObject().value("gx30517").toBool(), false);
    }

    void tableOnTheOnlyInterface()
    {
        const Run r = cli({"--timeout", "200"});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines.value(0), QByteArray("Interface dcp-d: 5 devices"));
        QCOMPARE(lines.value(1).simplified(), QByteArray("NAME OF STATION TYPE OF STATION IP ADDRESS MASK GATEWAY "
                                                         "ADDRESS STATE MAC ADDRESS VENDOR DEVICE GX30517"));
        QCOMPARE(lines.value(2).simplified(),
                 QByteArray("- GX30517 0.0.0.0 0.0.0.0 0.0.0.0 not set 00:1b:1e:30:51:00 0x01A7 0x0171 yes"));
        QCOMPARE(lines.value(3).simplified(),
                 QByteArray("dali-gw-1 GX30517 192.168.2.205 255.255.255.0 192.168.2.1 set 00:1b:1e:30:51:01 0x01A7 "
                            "0x0171 yes"));
        QCOMPARE(lines.value(6).simplified(),
                 QByteArray("plc-1 S7-1500 192.168.2.1 255.255.255.0 192.168.2.1 set 00:0e:8c:00:00:10 0x002A 0x0A01 no"));
    }

    // A type of station that would reorder or break the line is escaped in the table, as diff escapes
    // values; the JSON keeps the text.
    void typeOfStationEscapedInTheTable()
    {
        const QString type = QStringLiteral("GX\u202Eevil\u2028x\"q\\");
        const QJsonArray devices {QJsonObject {{"mac", "00:1b:1e:30:51:09"}, {"name", "odd-1"},
                                               {"typeHex", QString::fromLatin1(type.toUtf8().toHex())},
                                               {"ip", "192.168.2.9"}, {"mask", "255.255.255.0"}, {"gateway", "0.0.0.0"},
                                               {"vendor", 0x01A7}, {"device", 0x0171}}};
        QString why;
        QVERIFY2(m_net->startResponder(devices, why), qPrintable(why));
        const auto restore = qScopeGuard([&] { m_net->startResponder(DcpTestDevices::standard(), why); });
        Run r = cli({"--timeout", "50"});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines.size(), 4); // two lines, the device's one, and the end
        QVERIFY2(lines.value(2).startsWith("odd-1            GX\\u202eevil\\u2028x\\\"q\\\\  "), lines.value(2).constData());
        r = cli({"--timeout", "50", "--json"});
        const QJsonArray found = QJsonDocument::fromJson(r.out).object().value("devices").toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].toObject().value("typeOfStation").toString(), type);
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("timeout too short") << QStringList {"--timeout", "5"};
        QTest::newRow("timeout not a number") << QStringList {"--timeout", "1s"};
        QTest::newRow("interface without name") << QStringList {"--interface"};
        QTest::newRow("unknown option") << QStringList {"--all"};
        QTest::newRow("name without name") << QStringList {"--name"};
        QTest::newRow("empty name") << QStringList {"--name", ""};
        QTest::newRow("name over 240 characters") << QStringList {"--name", QString(241, QLatin1Char('a'))};
    }

    void wrongArguments()
    {
        QFETCH(QStringList, args);
        const Run r = cli(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.startsWith("tessora-cli: "));
    }

    void byNameOfStation()
    {
        Run r = cli({"--name", "dali-gw-2", "--timeout", "100", "--json"});
        QCOMPARE(r.exitCode, 0);
        const QJsonArray devices = QJsonDocument::fromJson(r.out).object().value("devices").toArray();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices[0].toObject().value("mac").toString(), QLatin1String(DcpTestDevices::Gateway2Mac));
        r = cli({"--name", "nobody", "--timeout", "100"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("Interface dcp-d: 0 devices\n"));
    }

    // A flood of answers from ever new addresses: the list stops at its limit and says so, in the
    // JSON and beside the table.
    void aFloodOfDevicesIsCutAtTheLimit()
    {
        const QJsonArray flood {QJsonObject {{"mac", "02:00:00:01:00:00"}, {"name", "flood"}, {"ip", "10.0.0.1"},
                                             {"mask", "255.0.0.0"}, {"gateway", "0.0.0.0"}, {"count", 4200}}};
        QString why;
        QVERIFY2(m_net->startResponder(flood, why), qPrintable(why));
        Run r = cli({"--timeout", "2000", "--json"});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(doc.value("devices").toArray().size(), 4096);
        QCOMPARE(doc.value("deviceLimit").toInt(), 4096);
        QCOMPARE(doc.value("limitReached").toBool(), true);
        QVERIFY(r.err.isEmpty());
        r = cli({"--timeout", "2000"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("Interface dcp-d: 4096 devices\n"));
        QCOMPARE(QString::fromUtf8(r.err),
                 QStringLiteral("tessora-cli: ") + StringTable::englishText(890).arg(4096) + QLatin1Char('\n'));
        QVERIFY2(m_net->startResponder(DcpTestDevices::standard(), why), qPrintable(why));
    }

    // An ordinary user, without CAP_NET_RAW: one sentence that says what to do, and a failure status.
    void withoutPermissionSaysWhatToDo()
    {
        const Run r = run(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                      qEnvironmentVariable("TESSORA_CLI"), "discover", "--timeout", "50"});
        if (r.exitCode == -1)
            QSKIP("setpriv is not available to run as another user");
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("tessora-cli: ") + StringTable::englishText(830) + "\n");
        QVERIFY(r.err.contains("setcap cap_net_raw+ep"));
    }
};

QTEST_GUILESS_MAIN(TestDiscoverCli)
#include "tst_discovercli.moc"
