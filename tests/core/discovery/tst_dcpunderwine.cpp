#include "core/text/StringTable.h"

#include "DcpTestDevices.h"
#include "DcpTestLink.h"
#include "WinePrograms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The Windows program's search and Set code on real frames: tessora-cli.exe under Wine, in the
// discovery namespace of the test link, with Wine's wpcap.dll where Npcap puts its library, against the
// device stand-in. Run by the Windows suites (TESSORA_WINDOWS_BUILD names the build).
class TestDcpUnderWine : public QObject {
    Q_OBJECT

    std::unique_ptr<DcpTestLink> m_net;
    // Runs the programs of the Windows build; prepare() has to succeed before cli() is used.
    std::unique_ptr<WinePrograms> m_wine;
    // Filled by searchFindsEveryDevice and needed by the cases after it. They check it first, so
    // one of them run alone fails there and not in a confusing way later.
    QString m_interface;

    TestSupport::ProgramRun cli(const QStringList &args) { return m_wine->run(QStringLiteral("tessora-cli.exe"), args); }
    // What the program said on stderr, without the line wine-run adds for a status other than 0.
    static QString said(const TestSupport::ProgramRun &r)
    {
        // Windows line ends are reduced to plain ones and empty lines dropped, so an empty result
        // means that the program itself reported nothing.
        QStringList lines = QString::fromUtf8(r.err).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        lines.removeIf([](const QString &l) { return l.startsWith(QLatin1String("wine-run: ")) || l.isEmpty(); });
        return lines.join(QLatin1Char('\n'));
    }
    QJsonArray search(int delayMs)
    {
        const TestSupport::ProgramRun r =
            cli({"discover", "--interface", m_interface, "--timeout", QString::number(delayMs), "--json"});
        // Only warns: output that is not valid JSON gives an empty list, and the caller's
        // comparison then fails with this line in the log to explain it.
        if (r.exitCode != 0)
            qWarning("discover: %d %s", r.exitCode, r.err.constData());
        return QJsonDocument::fromJson(r.out).object().value("devices").toArray();
    }
    // An address that is not found gives an empty object, whose fields read as empty strings or
    // false.
    QJsonObject device(const QJsonArray &devices, const QString &mac)
    {
        for (const QJsonValue &d : devices)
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
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, the Windows search not tested: ") + why));
        m_wine = std::make_unique<WinePrograms>(qEnvironmentVariable("TESSORA_WINDOWS_BUILD"));
        if (!m_wine->prepare(why))
            QSKIP(qPrintable(QStringLiteral("the Windows search under Wine not tested: ") + why));
        QVERIFY2(m_net->startResponder(DcpTestDevices::commissioning(), why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        m_wine.reset();
        m_net.reset();
    }

    // The namespace's one Ethernet adapter, under its Npcap name; every device of the link, once.
    void searchFindsEveryDevice()
    {
        // No interface is named, so the program has to choose the adapter itself. The name it
        // reports is kept for the later calls.
        const TestSupport::ProgramRun r = cli({"discover", "--timeout", "300", "--json"});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
        m_interface = doc.value("interface").toString();
        QVERIFY2(m_interface.startsWith(QLatin1String("\\Device\\NPF_{")), qPrintable(m_interface));
        const QJsonArray devices = doc.value("devices").toArray();
        // Equal counts show that no device is listed twice, which could happen if repeated answers
        // were not merged.
        QCOMPARE(devices.size(), DcpTestDevices::commissioning().size());
        const QJsonObject gw = device(devices, QLatin1String(DcpTestDevices::Gateway1Mac));
        QCOMPARE(gw.value("nameOfStation").toString(), QStringLiteral("dali-gw-1"));
        QCOMPARE(gw.value("ip").toString(), QStringLiteral("192.168.2.205"));
        QCOMPARE(gw.value("addressState").toString(), QStringLiteral("set"));
        QCOMPARE(gw.value("gx30517").toBool(), true);
        QCOMPARE(device(devices, QLatin1String(DcpTestDevices::ControllerMac)).value("gx30517").toBool(), false);
        // By name: only that device answers.
        const TestSupport::ProgramRun named =
            cli({"discover", "--interface", m_interface, "--name", "dali-gw-1", "--timeout", "100", "--json"});
        QCOMPARE(named.exitCode, 0);
        const QJsonArray one = QJsonDocument::fromJson(named.out).object().value("devices").toArray();
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].toObject().value("mac").toString(), QLatin1String(DcpTestDevices::Gateway1Mac));
    }

    // Name, then address, to the fresh gateway: the device takes both and uses the address; a search
    // shows them.
    void setNameThenAddress()
    {
        QVERIFY(!m_interface.isEmpty());
        const QString fresh = QLatin1String(DcpTestDevices::FreshMac);
        // Without an option the value is stored permanently, logged as 1 below; --temporary in the
        // next call gives 0.
        TestSupport::ProgramRun r = cli({"dcp", "set-name", fresh, "dali-gw-9", "--interface", m_interface});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(said(r), QString());
        r = cli({"dcp", "set-ip", fresh, "192.168.2.50", "255.255.255.0", "192.168.2.1", "--temporary", "--interface",
                 m_interface});
        QCOMPARE(r.exitCode, 0);
        // The whole log is compared, so this case must be the first in the class to send a Set.
        QCOMPARE(m_net->setsSeen(), (QStringList {fresh + " name 1 dali-gw-9",
                                                  fresh + " ip 0 192.168.2.50 255.255.255.0 192.168.2.1"}));
        QCOMPARE(m_net->activeSeen(), QStringList {"ACTIVE " + fresh + " 192.168.2.50"});
        const QJsonObject now = device(search(100), fresh);
        QCOMPARE(now.value("nameOfStation").toString(), QStringLiteral("dali-gw-9"));
        QCOMPARE(now.value("ip").toString(), QStringLiteral("192.168.2.50"));
    }

    // What the device answers reaches the user as on Linux: a refusal, silence, and another product.
    void answersAndSilence()
    {
        QVERIFY(!m_interface.isEmpty());
        // Refusal and silence both end with exit code 1 and differ only in the message. The texts
        // are looked up by number, so rewording them does not break the case, while renumbering
        // them does.
        TestSupport::ProgramRun r = cli({"dcp", "set-name", DcpTestDevices::refusingMac(3), "dali-gw-8", "--interface", m_interface});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(said(r), "tessora-cli: " + StringTable::englishText(876));
        r = cli({"dcp", "set-name", DcpTestDevices::SilentSetMac, "dali-gw-8", "--interface", m_interface});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(said(r), "tessora-cli: " + StringTable::englishText(881));
        // Resetting another product succeeds with exit code 0 but still prints a message, so
        // scripts cannot take output on stderr for a failure.
        r = cli({"dcp", "reset", DcpTestDevices::ControllerMac, "--yes", "--interface", m_interface});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(said(r), "tessora-cli: " + StringTable::englishText(872));
        // Skips the two entries of setNameThenAddress. The refused and the unanswered request are
        // logged too, which shows that both were really sent.
        QCOMPARE(m_net->setsSeen().mid(2), (QStringList {DcpTestDevices::refusingMac(3) + " name 1 dali-gw-8",
                                                         QLatin1String(DcpTestDevices::SilentSetMac) + " name 1 dali-gw-8",
                                                         QLatin1String(DcpTestDevices::ControllerMac) + " reset 4"}));
    }
};

QTEST_GUILESS_MAIN(TestDcpUnderWine)
#include "tst_dcpunderwine.moc"
