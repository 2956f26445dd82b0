/*
 * Runs tessora-cli as a child process on a workspace and a set of simulated gateways made for the
 * test, and checks it from two sides: the set requests the gateways received, and what the program
 * printed, returned and wrote. The link is created once in initTestCase and shared; where it
 * cannot be made, everything here is skipped. A test fills its workspace, describes its devices in
 * JSON, hands them to start(), and only then runs a command. The log of requests grows across the
 * runs inside one test, so later runs are judged by what was added to it. Exit codes are 0 for a
 * finished job, 1 for problems or an unfinished run, 2 for a command line that is refused.
 */
#include "core/text/StringTable.h"
#include "core/site/SiteTexts.h"

#include "DcpTestLink.h"
#include "SiteTestWorkspace.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <csignal>

// tessora-cli site plan and site commission against the device stand-in on the private test link, as
// an engineer runs them: the record read back from its three files.
namespace {

using Run = TestSupport::ProgramRun;

// Arguments that plan and commission both take. They come after the action word, so callers put
// {"site", action} in front and the options of one action behind.
QStringList common(const SiteTestWorkspace::Site &site, const QString &map)
{
    QStringList a {"--workspace", site.workspace(), "--interface", DcpTestLink::DiscoveryInterface, "--timeout", "100"};
    // An empty map path leaves the option out altogether, since an empty value after --map would
    // still count as a map given.
    if (!map.isEmpty())
        a << "--map" << map;
    return a;
}

// The child has no terminal to answer a question on, so --yes is added here; commissionAsksFirst
// builds its command without this helper for that reason.
Run commission(const SiteTestWorkspace::Site &site, const QString &map, const QStringList &more = {})
{
    return TestSupport::runCli(QStringList {"site", "commission"} + common(site, map) + QStringList {"--yes"} + more);
}

// The CSV's lines as field lists (no field of these sites holds a comma or a quote).
QList<QStringList> csvRows(const QString &path)
{
    // Trimming drops a carriage return at the line's end and the empty piece behind the last line
    // feed. Empty fields survive the split, so columns keep their positions, and the header stays
    // as row 0.
    QList<QStringList> rows;
    for (const QByteArray &line : TestSupport::readAll(path).split('\n'))
        if (!line.trimmed().isEmpty())
            rows << QString::fromUtf8(line.trimmed()).split(QLatin1Char(','));
    return rows;
}

// Reads by position: column 1 is the MAC and column 11 the result, as the header checked in the
// first test fixes them. Rows without a device share the empty key and the last one wins, so
// looking up "" is only exact when there is a single such row.
QHash<QString, QString> resultsByMac(const QString &csv)
{
    QHash<QString, QString> out;
    const QList<QStringList> rows = csvRows(csv);
    for (int i = 1; i < rows.size(); ++i)
        out.insert(rows[i].value(1), rows[i].value(11));
    return out;
}

// Counts name and address requests alike, as both begin with the MAC and a space. A device that
// was fully set therefore counts 2.
int setsTo(const QStringList &sets, const QString &mac)
{
    int n = 0;
    for (const QString &s : sets)
        n += s.startsWith(mac + QLatin1Char(' ')) ? 1 : 0;
    return n;
}

}

// The link lives as long as the test run, while each workspace is local to its test function, so
// configurations and records never carry over from one test to the next.
class TestSiteCli : public QObject {
    Q_OBJECT

    std::unique_ptr<DcpTestLink> m_net;

    // Call it once the device list is complete. Tests compare setsSeen() with exact counts or with
    // an empty list right after this, so they depend on the log starting afresh here.
    void start(const QJsonArray &devices)
    {
        QString why;
        QVERIFY2(m_net->startResponder(devices, why), qPrintable(why));
    }

private slots:
    // A skip in initTestCase skips the test functions too, so none of them has to ask whether the
    // link exists.
    void initTestCase()
    {
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        if (!m_net->setUp(why))
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, tessora-cli site not tested: ") + why));
    }

    // Takes the link down while the test framework still runs, rather than leaving it to the
    // destructor of the test object.
    void cleanupTestCase() { m_net.reset(); }

    // Every gateway named, addressed and verified, the record in three files; a second run sends nothing.
    void commissionsTheSiteThenFindsItRight()
    {
        SiteTestWorkspace::Site site;
        const QString map = site.addFresh(5);
        QVERIFY(!map.isEmpty());
        // One already right, found by its name; one configuration without a device; a name to escape.
        QVERIFY(site.add("hall<b>&", "gw-hall", "10.2.0.10", true));
        // No device carries gw-spare and the map does not list it, so this one ends as a row with
        // an empty MAC and the result no-device.
        QVERIFY(site.add("spare", "gw-spare", "10.2.0.11"));
        QJsonArray devices = SiteTestWorkspace::freshGateways(5);
        devices.append(SiteTestWorkspace::gateway("00:1b:1e:60:01:00", "gw-hall", "10.2.0.10", "255.255.255.0"));
        // toObject() gives a copy, so the changed object has to be written back into the array.
        // With the gateway filled in, the device agrees with its configuration completely and the
        // plan must be to send nothing.
        QJsonObject hall = devices.last().toObject();
        hall["gateway"] = "10.2.0.1";
        devices[devices.size() - 1] = hall;
        start(devices);

        Run plan = TestSupport::runCli(QStringList {"site", "plan"} + common(site, map) + QStringList {"--json"});
        QCOMPARE(plan.exitCode, 0);
        const QJsonObject planJson = QJsonDocument::fromJson(plan.out).object();
        QCOMPARE(planJson.value("runnable").toBool(), true);
        // The keywords differ by one letter pattern but not in meaning alike: "nothing" is a
        // paired device that is already right, "none" a configuration that has no device.
        QHash<QString, QString> sends;
        for (const QJsonValue &p : planJson.value("pairs").toArray())
            sends.insert(p["configuration"].toString(), p["send"].toString());
        QCOMPARE(sends.value("site-000"), QStringLiteral("both"));
        QCOMPARE(sends.value("hall<b>&"), QStringLiteral("nothing"));
        QCOMPARE(sends.value("spare"), QStringLiteral("none"));
        plan = TestSupport::runCli(QStringList {"site", "plan"} + common(site, map));
        QCOMPARE(plan.exitCode, 0);
        QVERIFY(plan.out.contains("site-004") && plan.out.contains("name and address"));
        // Planning searches the link but must not change a device, neither with --json nor as a
        // table.
        QVERIFY(m_net->setsSeen().isEmpty());

        // The handover folder does not exist yet, so the run has to create it. The path names the
        // CSV; the JSON and HTML files take the same base name beside it.
        const QString record = QDir(site.workspace()).filePath("handover/site.csv");
        Run r = commission(site, map, {"--record", record});
        QCOMPARE(r.exitCode, 0);
        const QStringList sets = m_net->setsSeen();
        // Five fresh devices with two requests each, name and address, make 10. The device that is
        // already right and the configuration without one add none.
        QCOMPARE(sets.size(), 10);
        for (int i = 0; i < 5; ++i) {
            const QString mac = SiteTestWorkspace::freshMac(i);
            // The name first: a device may keep its address inactive until it has one.
            const int name = sets.indexOf(QStringLiteral("%1 name 1 gw-%2").arg(mac).arg(i));
            const int address = sets.indexOf(QStringLiteral("%1 ip 1 10.1.0.%2 255.255.255.0 0.0.0.0").arg(mac).arg(10 + i));
            // indexOf gives -1 for a request that was never sent. As name must be at least 0 and
            // address greater than name, a missing request fails here as well as a wrong order.
            QVERIFY2(name >= 0 && address > name, qPrintable(sets.join('\n')));
            QVERIFY(r.out.contains(QStringLiteral("site-%1  %2  verified").arg(i, 3, 10, QLatin1Char('0')).arg(mac).toUtf8()));
        }

        const QList<QStringList> rows = csvRows(QDir(site.workspace()).filePath("handover/site.csv"));
        // One header and a row for each of the seven configurations: five fresh, the one already
        // right and the spare.
        QCOMPARE(rows.size(), 1 + 7);
        // The whole header is pinned because readers, resultsByMac among them, find their columns
        // by position.
        QCOMPARE(rows[0].join(','), QStringLiteral("configuration,mac,type_of_station,name_before,ip_before,mask_before,"
                                                   "gateway_before,name_after,ip_after,mask_after,gateway_after,result,"
                                                   "answer,time,version"));
        const QHash<QString, QString> results = resultsByMac(record);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(results.value(SiteTestWorkspace::freshMac(i)), QStringLiteral("verified"));
        QCOMPARE(results.value("00:1b:1e:60:01:00"), QStringLiteral("already-right"));
        QCOMPARE(results.value(""), QStringLiteral("no-device"));
        // The row is found by its name, so no order of rows is assumed. mid(1, 11) takes columns 1
        // to 11, from the MAC to the result, and leaves out the time, which cannot be known
        // beforehand.
        for (const QStringList &row : rows.mid(1))
            if (row[0] == QLatin1String("site-002"))
                QCOMPARE(row.mid(1, 11), (QStringList {SiteTestWorkspace::freshMac(2), "GX30517", "", "0.0.0.0", "0.0.0.0",
                                                      "0.0.0.0", "gw-2", "10.1.0.12", "255.255.255.0", "0.0.0.0",
                                                      "verified"}));

        const QJsonObject json = QJsonDocument::fromJson(TestSupport::readAll(QDir(site.workspace()).filePath("handover/site.json"))).object();
        QCOMPARE(json.value("version").toString(), QStringLiteral("1.301"));
        QCOMPARE(json.value("storage").toString(), QStringLiteral("permanent"));
        const QJsonObject totals = json.value("totals").toObject();
        // The four totals add up to the seven configurations: 5 + 1 + 1 + 0.
        QCOMPARE(totals.value("verified").toInt(), 5);
        QCOMPARE(totals.value("alreadyRight").toInt(), 1);
        QCOMPARE(totals.value("noDevice").toInt(), 1);
        QCOMPARE(totals.value("failed").toInt(), 0);
        QCOMPARE(json.value("devices").toArray().size(), 7);

        const QString html = QString::fromUtf8(TestSupport::readAll(QDir(site.workspace()).filePath("handover/site.html")));
        // The name holds both an angle bracket and an ampersand, so the page must escape each of
        // them; a raw <b> anywhere would mean the name had become markup.
        QVERIFY(html.contains(QStringLiteral("hall&lt;b&gt;&amp;")));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(html.contains(StringTable::englishText(SiteTexts::Totals).arg(5).arg(1).arg(0).arg(1).arg(7)));
        // Matched without the closing bracket, so rows with attributes count too: one header row
        // and seven configurations.
        QCOMPARE(html.count(QStringLiteral("<tr")), 8);

        // Everything right now: nothing is sent, and the record goes to RECORDS beside PROJECTS.
        r = commission(site, map);
        QCOMPARE(r.exitCode, 0);
        // The log still holds the first run's 10 requests, so an unchanged size means the second
        // run sent none.
        QCOMPARE(m_net->setsSeen().size(), 10);
        // Sorting by name puts the three files in the order csv, html, json, which the indexes
        // below rely on.
        const QStringList records = QDir(QDir(site.workspace()).filePath("RECORDS")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(records.size(), 3);
        QVERIFY(records[0].endsWith(".csv") && records[1].endsWith(".html") && records[2].endsWith(".json"));
        const QHash<QString, QString> again = resultsByMac(QDir(site.workspace()).filePath("RECORDS/" + records[0]));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(again.value(SiteTestWorkspace::freshMac(i)), QStringLiteral("already-right"));
    }

    // A device that is silent is asked once more and reported; one that refuses is reported with its
    // answer; the others are done all the same.
    void silentAndRefusingDevices_data()
    {
        // The columns refuse and fault go into the odd device's description; result, namesSent and
        // answer are what must come back. A silent device gets the name twice, because it is asked
        // once more, while a refusal is an answer and is not repeated.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("refuse");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("namesSent");
        QTest::addColumn<QString>("answer");
        QTest::newRow("silent") << "silent-set" << 0 << "no-answer" << 2 << StringTable::englishText(881);
        QTest::newRow("refusing") << "" << 3 << "refused" << 1 << StringTable::englishText(876);
    }

    void silentAndRefusingDevices()
    {
        QFETCH(QString, fault);
        QFETCH(int, refuse);
        QFETCH(QString, result);
        QFETCH(int, namesSent);
        QFETCH(QString, answer);
        SiteTestWorkspace::Site site;
        const QString map = site.addFresh(4);
        // The odd device is the second of four, so there are healthy ones on both sides of it and
        // a run that gave up at the fault would leave some of them undone.
        QJsonArray devices = SiteTestWorkspace::freshGateways(4);
        QJsonObject odd = devices[1].toObject();
        odd["fault"] = fault;
        odd["refuse"] = refuse;
        devices[1] = odd;
        start(devices);
        const QString record = QDir(site.workspace()).filePath("r");
        const Run r = commission(site, map, {"--record", record});
        // One device that failed is enough for exit code 1, even though the other three are
        // verified.
        QCOMPARE(r.exitCode, 1);
        const QString oddMac = SiteTestWorkspace::freshMac(1);
        const QStringList sets = m_net->setsSeen();
        // Nothing after the name that was not taken.
        QCOMPARE(setsTo(sets, oddMac), namesSent);
        const QHash<QString, QString> results = resultsByMac(record + ".csv");
        QCOMPARE(results.value(oddMac), result);
        for (int i : {0, 2, 3})
            QCOMPARE(results.value(SiteTestWorkspace::freshMac(i)), QStringLiteral("verified"));
        const QJsonArray rows = QJsonDocument::fromJson(TestSupport::readAll(record + ".json")).object().value("devices").toArray();
        for (const QJsonValue &row : rows)
            if (row["mac"].toString() == oddMac) {
                QCOMPARE(row["answer"].toString(), answer);
                // A name that was not confirmed must not appear in the record as the device's new
                // name.
                QCOMPARE(row["name_after"].toString(), QString());
            }
    }

    // Ctrl+C stops the sending at once with the record finished; a killed run leaves the lines done; the
    // next run does the rest and nothing twice.
    void interruptedThenFinished()
    {
#ifdef Q_OS_UNIX
        // Ten devices at two requests each are 20 requests, enough to stop two runs part-way and
        // still leave work for a third.
        constexpr int Devices = 10;
        SiteTestWorkspace::Site site;
        const QString map = site.addFresh(Devices);
        QJsonArray devices = SiteTestWorkspace::freshGateways(Devices);
        for (int i = 0; i < Devices; ++i) {
            QJsonObject d = devices[i].toObject();
            // Slows each request down, so that the program is still busy when the signal reaches
            // it.
            d["setDelayMs"] = 80;
            devices[i] = d;
        }
        start(devices);

        // Both runs work on the same devices, the second going on from where the first was killed.
        // The signal's number in the record name keeps their files apart.
        for (const int signal : {SIGKILL, SIGINT}) {
            const int before = int(m_net->setsSeen().size());
            QProcess cli;
            const QString record = QDir(site.workspace()).filePath(QStringLiteral("run-%1").arg(signal));
            // Started directly and not through runCli, because the process must be signalled while
            // it runs. With --parallel 1 the devices are done one after the other, so the number
            // of requests tells how far the run has come.
            cli.start(qEnvironmentVariable("TESSORA_CLI"), QStringList {"site", "commission"} + common(site, map)
                                                               + QStringList {"--yes", "--parallel", "1", "--record", record});
            QVERIFY(cli.waitForStarted());
            // Counted from what earlier runs sent. At two requests a device, the fifth belongs to
            // the third device, so two are finished by then and at least one is not.
            QTRY_VERIFY_WITH_TIMEOUT(m_net->setsSeen().size() >= before + 5, 10000);
            ::kill(pid_t(cli.processId()), signal);
            QVERIFY(cli.waitForFinished(10000));
            const QList<QStringList> rows = csvRows(record + ".csv");
            QVERIFY(rows.size() >= 2);
            QCOMPARE(rows[0].value(0), QStringLiteral("configuration"));
            if (signal == SIGKILL) {
                // The JSON file is only written when a run ends, while CSV lines are written as
                // devices finish. After SIGKILL there is thus no JSON, and the lines that exist
                // are of verified devices.
                QVERIFY(!QFile::exists(record + ".json"));
                for (const QStringList &row : rows.mid(1))
                    QCOMPARE(row.value(11), QStringLiteral("verified"));
                continue;
            }
            // A normal exit shows that the program handled SIGINT itself and was not ended by it,
            // which is what lets it finish the record.
            QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
            QCOMPARE(cli.exitCode(), 1);
            const QJsonObject json = QJsonDocument::fromJson(TestSupport::readAll(record + ".json")).object();
            const QJsonObject totals = json.value("totals").toObject();
            QCOMPARE(totals.value("configurations").toInt(), Devices);
            // Devices that were not done appear as stopped in the rows and count as failed in the
            // totals.
            QVERIFY2(totals.value("failed").toInt() > 0, "the run was stopped half-way");
            // Unlike after SIGKILL, configurations that were never reached have their row too.
            QCOMPARE(rows.size(), 1 + Devices);
            const QHash<QString, QString> results = resultsByMac(record + ".csv");
            for (const QString &r : results)
                QVERIFY2(r == QLatin1String("verified") || r == QLatin1String("stopped") || r == QLatin1String("already-right"),
                         qPrintable(r));
            // Nothing is sent once it stopped.
            const int afterStop = int(m_net->setsSeen().size());
            // Longer than three of the 80 ms delays, so a request still under way would show up in
            // the log.
            QTest::qWait(300);
            QCOMPARE(m_net->setsSeen().size(), afterStop);
        }

        // The next run finds the devices done and sends only to the others.
        const QStringList earlier = m_net->setsSeen();
        const Run r = commission(site, map, {"--record", QDir(site.workspace()).filePath("last")});
        QCOMPARE(r.exitCode, 0);
        // Cuts off what the two interrupted runs sent and leaves the requests of this run.
        const QStringList sets = m_net->setsSeen().mid(earlier.size());
        const QHash<QString, QString> results = resultsByMac(QDir(site.workspace()).filePath("last.csv"));
        int alreadyRight = 0;
        for (int i = 0; i < Devices; ++i) {
            const QString mac = SiteTestWorkspace::freshMac(i);
            const QString result = results.value(mac);
            QVERIFY2(result == QLatin1String("verified") || result == QLatin1String("already-right"), qPrintable(result));
            if (result == QLatin1String("already-right")) {
                ++alreadyRight;
                QCOMPARE(setsTo(sets, mac), 0);
            }
        }
        // The lower bound shows that interrupted runs leave finished work behind, the upper one
        // that something was left for this run to do.
        QVERIFY(alreadyRight >= 2);
        QVERIFY(alreadyRight < Devices);
#else
        QSKIP("a run is stopped here by SIGINT and SIGKILL, which only POSIX systems send");
#endif
    }

    // The site's own problems: reported, exit 1, nothing sent; the same in the table and the JSON.
    void problemsStopThePlan()
    {
        SiteTestWorkspace::Site site;
        const QString map = site.addFresh(2);
        // Only the name gw-0 collides with site-000; the address is different, so exactly one
        // problem is expected.
        QVERIFY(site.add("twin", "gw-0", "10.3.0.10"));
        start(SiteTestWorkspace::freshGateways(2));
        const Run table = TestSupport::runCli(QStringList {"site", "plan"} + common(site, map));
        QCOMPARE(table.exitCode, 1);
        const QString problem = StringTable::englishText(SiteTexts::DuplicateName).arg("site-000", "twin", "gw-0");
        QVERIFY2(table.out.contains(("problem: " + problem).toUtf8()), table.out.constData());
        const Run json = TestSupport::runCli(QStringList {"site", "plan"} + common(site, map) + QStringList {"--json"});
        QCOMPARE(json.exitCode, 1);
        const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
        // A problem within the site itself ends the plan before the link is searched.
        QCOMPARE(doc.value("searched").toBool(), false);
        QCOMPARE(doc.value("problems").toArray().size(), 1);
        QCOMPARE(doc.value("problems").toArray().at(0).toObject().value("kind").toString(), QStringLiteral("duplicate-name"));
        QCOMPARE(doc.value("problems").toArray().at(0).toObject().value("text").toString(), problem);
        const Run r = commission(site, map);
        // Even with --yes the run refuses to start, and as it never started it leaves no RECORDS
        // folder behind.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(m_net->setsSeen().isEmpty());
        QVERIFY(!QDir(QDir(site.workspace()).filePath("RECORDS")).exists());
    }

    void wrongCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row breaks a single rule. In the row with --yes the option itself is known, but it
        // belongs to commission and plan must not accept it.
        QTest::newRow("no action") << QStringList {"site"};
        QTest::newRow("unknown action") << QStringList {"site", "run", "--json"};
        QTest::newRow("unknown option") << QStringList {"site", "plan", "--all"};
        QTest::newRow("commission option on plan") << QStringList {"site", "plan", "--yes"};
        QTest::newRow("only without names") << QStringList {"site", "plan", "--only"};
        QTest::newRow("parallel 0") << QStringList {"site", "commission", "--parallel", "0"};
        QTest::newRow("no PROJECTS") << QStringList {"site", "plan", "--workspace", "/nonexistent"};
    }

    void wrongCommandLines()
    {
        QFETCH(QStringList, args);
        const Run r = TestSupport::runCli(args);
        QCOMPARE(r.exitCode, 2);
        // Standard output stays empty even where --json was given, so a script reading it never
        // takes an error message for a result.
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }

    // Without a terminal to ask on, commissioning needs --yes.
    void commissionAsksFirst()
    {
        SiteTestWorkspace::Site site;
        const QString map = site.addFresh(1);
        start(SiteTestWorkspace::freshGateways(1));
        const Run r = TestSupport::runCli(QStringList {"site", "commission"} + common(site, map));
        // A missing confirmation counts as a wrong command line, exit 2, and not as a failed run.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(m_net->setsSeen().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSiteCli)
#include "tst_sitecli.moc"
