/*
 * Checks the planning code in memory, without a link or a running program: short text specs are
 * turned into configurations and devices, a map is parsed from bytes, and the planner's pairs and
 * problems are compared with what each table row expects. Further tests cover the map's file
 * format, the CSV line of a record, and reading configurations from project folders on disk.
 * Problems are compared by their kind keywords, while the English string table supplies their
 * texts and must be built before any planner call.
 */
#include "core/text/StringTable.h"
#include "core/site/SiteConfiguration.h"
#include "core/site/SiteMap.h"
#include "core/site/SitePlan.h"
#include "core/site/SiteRecord.h"

#include "TestSupport.h"

#include <QTest>

// The pairing of a site's configurations with the devices a search found, and every problem that
// keeps the site from being commissioned, over small sites.
namespace {

quint32 ip(const QString &text)
{
    quint32 a = 0;
    for (const QString &part : text.split(QLatin1Char('.')))
        a = a << 8 | part.toUInt();
    return a;
}

// "name=station@address/mask"
SiteConfiguration configuration(const QString &spec)
{
    SiteConfiguration c;
    const QStringList nameRest = spec.split(QLatin1Char('='));
    c.name = nameRest[0];
    // Without this the planner would treat the configuration as a folder without settings.
    c.settingsFound = true;
    const QStringList stationAddress = nameRest[1].split(QLatin1Char('@'));
    c.nameOfStation = stationAddress[0];
    const QStringList addressMask = stationAddress[1].split(QLatin1Char('/'));
    // The third value is the gateway; 0 stands for none.
    c.address = {ip(addressMask[0]), ip(addressMask[1]), 0};
    return c;
}

// "mac=name@address/mask", with "!" at the end for a device of another maker
Dcp::Device device(QString spec)
{
    Dcp::Device d;
    // The mark has to come off before the split, or it would end up in the last octet of the mask.
    const bool foreign = spec.endsWith(QLatin1Char('!'));
    if (foreign)
        spec.chop(1);
    const QStringList macRest = spec.split(QLatin1Char('='));
    // Dereferenced unchecked, so a spec needs a MAC that parses.
    d.mac = *Dcp::parseMac(macRest[0]);
    const QStringList nameAddress = macRest[1].split(QLatin1Char('@'));
    d.nameOfStation = nameAddress[0];
    const QStringList addressMask = nameAddress[1].split(QLatin1Char('/'));
    d.hasIp = true;
    d.ip = ip(addressMask[0]);
    d.mask = ip(addressMask[1]);
    d.ipInfo = d.ip ? Dcp::IpSet : Dcp::IpNotSet;
    d.hasDeviceId = true;
    // The planner tells makers apart by these identifiers: the foreign pair leads to the problem
    // not-gx30517.
    d.vendorId = foreign ? 0x002A : 0x01A7;
    d.deviceId = foreign ? 0x0A01 : 0x0171;
    return d;
}

// Plain C strings, so the rows can join them to a QByteArray for the map as well as to a QString
// for a device. Two C strings cannot be added, which is why many rows wrap the second part in
// QStringLiteral.
const char *const A = "00:1b:1e:00:00:0a";
const char *const B = "00:1b:1e:00:00:0b";
const char *const C = "00:1b:1e:00:00:0c";

}

// Most tests are tables whose rows are separate small sites. The string table is the only state
// they share, and they only read it.
class TestSitePlan : public QObject {
    Q_OBJECT

    StringTable m_english;

private slots:
    // The planner fills its problem texts from this table, so it has to be built before the first
    // test.
    void initTestCase() { m_english.Build_English_Table(); }

    // configurations, map, devices -> "configuration:mac:send" per pair, and the kinds of the problems.
    void pairsAndProblems_data()
    {
        // A row's pairs are in the order of its configurations; its problems may be in any order,
        // because both sides are sorted before they are compared. A default QByteArray as the map
        // means that no map was given.
        QTest::addColumn<QStringList>("configurations");
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QStringList>("problems");
        // A device as it leaves the factory: no name and no address.
        const QString fresh = QStringLiteral("=@0.0.0.0/0.0.0.0");
        QTest::newRow("by name, already right")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray()
            << QStringList {A + QStringLiteral("=gw-hall@10.0.0.10/255.255.255.0")}
            << QStringList {QStringLiteral("hall:%1:nothing").arg(A)} << QStringList {};
        // The name fits and only the address differs, .99 instead of .10, so the name is not sent
        // again.
        QTest::newRow("by name, address differs")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray()
            << QStringList {A + QStringLiteral("=gw-hall@10.0.0.99/255.255.255.0")}
            << QStringList {QStringLiteral("hall:%1:address").arg(A)} << QStringList {};
        // The second device is free, but without a line in the map or a fitting name roof does not
        // get it. A configuration without a device is no problem and the plan stays runnable.
        QTest::newRow("by map, fresh device gets both")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0", "roof=gw-roof@10.0.0.11/255.255.255.0"}
            << QByteArray("configuration,mac\r\nhall,") + A + "\r\n" << QStringList {A + fresh, B + fresh}
            << QStringList {QStringLiteral("hall:%1:both").arg(A), "roof:-:none"} << QStringList {};
        // The map sends hall to the second device although the first already bears its name. That
        // first device would then clash with the new one in both name and address, hence two
        // problems.
        QTest::newRow("map beats name")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray("configuration,mac\n\"hall\",") + B + "\n"
            << QStringList {A + QStringLiteral("=gw-hall@10.0.0.10/255.255.255.0"), B + fresh}
            << QStringList {QStringLiteral("hall:%1:both").arg(B)} << QStringList {"address-on-link", "name-on-link"};
        QTest::newRow("duplicate names")
            << QStringList {"hall=gw@10.0.0.10/255.255.255.0", "roof=gw@10.0.0.11/255.255.255.0"} << QByteArray()
            << QStringList {} << QStringList {"hall:-:none", "roof:-:none"} << QStringList {"duplicate-name"};
        // The masks differ on purpose: the same address is a duplicate whatever the masks are.
        QTest::newRow("duplicate addresses")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0", "roof=gw-roof@10.0.0.10/255.255.0.0"} << QByteArray()
            << QStringList {} << QStringList {"hall:-:none", "roof:-:none"} << QStringList {"duplicate-address"};
        // One name has capital letters and the other is empty; each is reported for its own
        // configuration.
        QTest::newRow("names the rule refuses")
            << QStringList {"hall=Gw-Hall@10.0.0.10/255.255.255.0", "roof=@10.0.0.11/255.255.255.0"} << QByteArray()
            << QStringList {} << QStringList {"hall:-:none", "roof:-:none"}
            << QStringList {"name-refused", "name-refused"};
        QTest::newRow("addresses the rules refuse")
            << QStringList {"hall=gw-hall@10.0.0.0/255.255.255.0", "roof=gw-roof@10.0.1.10/255.0.255.0",
                            "attic=gw-attic@127.0.0.5/255.0.0.0"}
            << QByteArray() << QStringList {} << QStringList {"hall:-:none", "roof:-:none", "attic:-:none"}
            << QStringList {"address-refused", "address-refused", "address-refused"};
        // The MAC given for hall is not among the devices found, so hall stays unpaired. The attic
        // line has an unknown configuration and is reported once for that, not a second time for
        // its MAC, which was not found either.
        QTest::newRow("unknown MAC and configuration in the map")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"}
            << QByteArray("configuration,mac\nhall,") + C + "\nattic," + B + "\n" << QStringList {A + fresh}
            << QStringList {"hall:-:none"} << QStringList {"map-unknown-configuration", "map-unknown-mac"};
        // The first line for a MAC or a configuration holds. So hall keeps the first device, roof
        // gets none because that device is taken, and the second line for hall is reported but
        // changes nothing.
        QTest::newRow("a MAC named twice, a configuration named twice")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0", "roof=gw-roof@10.0.0.11/255.255.255.0"}
            << QByteArray("configuration,mac\nhall,") + A + "\nroof," + A + "\nhall," + B + "\n"
            << QStringList {A + fresh, B + fresh}
            << QStringList {QStringLiteral("hall:%1:both").arg(A), "roof:-:none"}
            << QStringList {"map-configuration-twice", "map-mac-twice"};
        // Three ways to be wrong: no second field, the broadcast address, and a MAC of three
        // octets. Parsing still succeeds, and each line becomes a problem of its own.
        QTest::newRow("broken map lines")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"}
            << QByteArray("configuration,mac\nhall\nhall,ff:ff:ff:ff:ff:ff\nhall,00:1b:1e\n") << QStringList {A + fresh}
            << QStringList {"hall:-:none"} << QStringList {"map-bad-line", "map-bad-line", "map-bad-line"};
        QTest::newRow("name already on the link")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray("configuration,mac\nhall,") + A + "\n"
            << QStringList {A + fresh, B + QStringLiteral("=gw-hall@10.0.0.50/255.255.255.0")}
            << QStringList {QStringLiteral("hall:%1:both").arg(A)} << QStringList {"name-on-link"};
        // The other holder of the address is of another maker, which makes no difference to the
        // clash.
        QTest::newRow("address already on the link")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray("configuration,mac\nhall,") + A + "\n"
            << QStringList {A + fresh, B + QStringLiteral("=plc@10.0.0.10/255.255.255.0!")}
            << QStringList {QStringLiteral("hall:%1:both").arg(A)} << QStringList {"address-on-link"};
        // With no map to decide, the planner pairs neither device rather than picking one.
        QTest::newRow("name on two devices")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray()
            << QStringList {A + QStringLiteral("=gw-hall@0.0.0.0/0.0.0.0"), B + QStringLiteral("=gw-hall@0.0.0.0/0.0.0.0")}
            << QStringList {"hall:-:none"} << QStringList {"name-on-several-devices"};
        // The lowest bit of the first octet, 01, marks a group address, which cannot belong to a
        // single device. The fitting name is ignored and no problem is raised.
        QTest::newRow("an answer from a group address pairs nothing")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray()
            << QStringList {QStringLiteral("01:0e:cf:00:00:00=gw-hall@0.0.0.0/0.0.0.0")} << QStringList {"hall:-:none"}
            << QStringList {};
        // The pair is still made and shows what would be sent; it is the problem that keeps the
        // plan from running.
        QTest::newRow("foreign device")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray("configuration,mac\nhall,") + C + "\n"
            << QStringList {C + QStringLiteral("=plc@10.0.0.1/255.255.255.0!")}
            << QStringList {QStringLiteral("hall:%1:both").arg(C)} << QStringList {"not-gx30517"};
        // Also a problem when nothing would have to be sent, since the pairing itself is wrong.
        QTest::newRow("foreign device holding the name")
            << QStringList {"hall=gw-hall@10.0.0.10/255.255.255.0"} << QByteArray()
            << QStringList {C + QStringLiteral("=gw-hall@10.0.0.10/255.255.255.0!")}
            << QStringList {QStringLiteral("hall:%1:nothing").arg(C)} << QStringList {"not-gx30517"};
    }

    void pairsAndProblems()
    {
        QFETCH(QStringList, configurations);
        QFETCH(QByteArray, map);
        QFETCH(QStringList, devices);
        QFETCH(QStringList, pairs);
        QFETCH(QStringList, problems);
        QList<SiteConfiguration> site;
        for (const QString &c : configurations)
            site << configuration(c);
        SiteMap siteMap;
        // isNull, not isEmpty: rows without a map skip the parser, which refuses content that has
        // no header.
        if (!map.isNull()) {
            const Result<SiteMap> parsed = SiteMaps::parse(map);
            QVERIFY(parsed.ok());
            siteMap = parsed.value();
        }
        QList<Dcp::Device> found;
        for (const QString &d : devices)
            found << device(d);
        const SitePlan plan = SitePlanner::plan(site, siteMap, {}, found, m_english);
        QStringList gotPairs;
        // A pair holds the index of its configuration, not its name, and a null device where none
        // was found.
        for (const SitePair &p : plan.pairs)
            gotPairs << QStringLiteral("%1:%2:%3")
                            .arg(plan.configurations[p.configuration].name,
                                 p.device ? Dcp::macText(p.device->mac) : QStringLiteral("-"), SitePlanner::sendKeyword(p));
        QCOMPARE(gotPairs, pairs);
        QStringList kinds;
        for (const SiteProblem &p : plan.problems) {
            kinds << p.kind;
            // A percent sign left in the text would mean a placeholder that got no argument.
            QVERIFY2(!p.text.trimmed().isEmpty() && !p.text.contains(QLatin1String("%")), qPrintable(p.text));
        }
        // Sorting keeps repeated kinds, so the number of problems is compared as well.
        kinds.sort();
        problems.sort();
        QCOMPARE(kinds, problems);
        // Any problem, whatever its kind, must make the plan not runnable.
        QCOMPARE(plan.runnable(), problems.isEmpty());
    }

    // The site's own problems are known without a search; those of the link are not among them.
    void ownProblemsNeedNoSearch()
    {
        const QList<SiteConfiguration> site {configuration("hall=gw@10.0.0.10/255.255.255.0"),
                                             configuration("roof=gw@10.0.0.11/255.255.255.0")};
        const SiteMap map = SiteMaps::parse(QByteArray("configuration,mac\nhall,") + A + "\n").value();
        // No devices are passed, so the MAC in the map cannot be reported as unknown here. The
        // third argument holds names that were asked for but do not exist; attic comes back as
        // unknown-configuration.
        const QList<SiteProblem> own = SitePlanner::siteProblems(site, map, {"attic"}, m_english);
        QStringList kinds;
        for (const SiteProblem &p : own)
            kinds << p.kind;
        // Not sorted, unlike in pairsAndProblems: here the order is part of the check.
        QCOMPARE(kinds, (QStringList {"unknown-configuration", "duplicate-name"}));
        QCOMPARE(own[1].text, m_english.at(968).arg("hall", "roof", "gw"));
    }

    void mapHeaderAndQuoting_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("configurations");
        QTest::newRow("plain") << QByteArray("configuration,mac\na,00:1b:1e:00:00:01\n") << true << QStringList {"a"};
        // The literal is split after the byte-order mark because the C of Configuration is a hex
        // digit and would otherwise be read into the last escape. The row also shows that the
        // header's case does not matter and that a MAC may be written with dashes.
        QTest::newRow("byte-order mark, CR LF, blank lines")
            << QByteArray("\xEF\xBB\xBF" "Configuration,MAC\r\n\r\nb,00-1b-1e-00-00-01\r\n") << true << QStringList {"b"};
        // A doubled quote inside a quoted field stands for one quote, and the comma there does not
        // end the field.
        QTest::newRow("quoted comma and quote") << QByteArray("configuration,mac\n\"hall, \"\"east\"\"\",00:1b:1e:00:00:01\n")
                                                << true << QStringList {"hall, \"east\""};
        // Without its header the whole file is refused, although the line itself would be a good
        // one.
        QTest::newRow("no header") << QByteArray("a,00:1b:1e:00:00:01\n") << false << QStringList {};
        QTest::newRow("empty file") << QByteArray("") << false << QStringList {};
    }

    void mapHeaderAndQuoting()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(QStringList, configurations);
        const Result<SiteMap> map = SiteMaps::parse(content);
        QCOMPARE(map.ok(), ok);
        // The map may only be read from a result that is ok, so refused content ends the test
        // here.
        if (!ok)
            return;
        QStringList got;
        for (const SiteMapLine &l : map->lines) {
            // Every MAC in these rows can be parsed, so in effect each line must be marked well
            // formed.
            QVERIFY(l.wellFormed || !Dcp::parseMac(l.macText));
            got << l.configuration;
        }
        QCOMPARE(got, configurations);
    }

    // The configurations as their folders hold them.
    // Values from the network that a spreadsheet would run as a formula are kept as text.
    void recordCellsAreNoFormulas_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("cell");
        // A cell that begins with =, +, -, @ or a tab gets an apostrophe in front. An equals sign
        // further inside starts no formula, and such a cell stays as it is.
        QTest::newRow("plain") << "GX30517" << QByteArray("GX30517");
        // Both steps in one row: the apostrophe goes in front first, then the cell is quoted and
        // its inner quotes doubled because it contains quotes.
        QTest::newRow("formula") << "=HYPERLINK(\"x\")" << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("plus") << "+1" << QByteArray("'+1");
        QTest::newRow("minus") << "-2+3" << QByteArray("'-2+3");
        QTest::newRow("at") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        QTest::newRow("tab first") << "\t=1" << QByteArray("'\t=1");
        QTest::newRow("inside only") << "a=b" << QByteArray("a=b");
    }
    void recordCellsAreNoFormulas()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, cell);
        // No MAC is set, which gives the empty field between Hall and the cell. The comma behind
        // the cell in the check makes sure that nothing follows it.
        SiteRecordEntry e;
        e.configuration = QStringLiteral("Hall");
        e.typeOfStation = type;
        const QByteArray line = SiteRecord::csvLine(e, QStringLiteral("1.301"));
        QVERIFY2(line.startsWith("Hall,," + cell + ","), line.constData());
    }

    // The folders are written out of order and three of them are faulty in different ways. Reading
    // must return them sorted by name and keep the faulty ones, so that the planner can report
    // them.
    void readsTheWorkspace()
    {
        QTemporaryDir dir;
        const QDir projects(dir.filePath("PROJECTS"));
        const auto parGen = [](const QString &name, const QString &ip, bool gateway) {
            QByteArray x = "<Par_Gen>";
            const QStringList o = ip.split('.');
            for (int i = 0; i < 4; ++i)
                x += QStringLiteral("<PROFINET_IP%1>%2</PROFINET_IP%1>").arg(i + 1).arg(o[i]).toUtf8();
            x += "<PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255</PROFINET_SM2><PROFINET_SM3>255</PROFINET_SM3>"
                 "<PROFINET_SM4>0</PROFINET_SM4><PROFINET_GAT1>10</PROFINET_GAT1><PROFINET_GAT2>0</PROFINET_GAT2>"
                 "<PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>";
            x += gateway ? "<PROFINET_EN_GAT>1</PROFINET_EN_GAT>" : "<PROFINET_EN_GAT>0</PROFINET_EN_GAT>";
            x += "<PROFINET_NAME_STA>" + name.toUtf8() + "</PROFINET_NAME_STA></Par_Gen><!--SW_VERSION = 1.301-->";
            return x;
        };
        QVERIFY(TestSupport::writeFile(projects.filePath("b-roof/ParGen.xml"), parGen("gw-roof", "10.0.0.11", true)));
        QVERIFY(TestSupport::writeFile(projects.filePath("a-hall/ParGen.xml"), parGen("gw-hall", "10.0.0.10", false)));
        // 300 does not fit into an octet, so this file can be read as XML but gives no usable
        // address.
        QVERIFY(TestSupport::writeFile(projects.filePath("c-bad/ParGen.xml"), parGen("gw-bad", "10.0.0.300", false)));
        QVERIFY(TestSupport::writeFile(projects.filePath("d-broken/ParGen.xml"), "<Par_Gen><PROFINET_IP1>"));
        // A project folder without a settings file.
        QVERIFY(projects.mkpath("e-empty/bin"));

        QStringList unknown;
        const QList<SiteConfiguration> all = SiteConfigurations::readAll(projects.path(), {}, &unknown);
        QCOMPARE(all.size(), 5);
        QCOMPARE(all[0].name, QStringLiteral("a-hall"));
        QCOMPARE(all[0].nameOfStation, QStringLiteral("gw-hall"));
        QCOMPARE(all[0].address, (SiteAddress {ip("10.0.0.10"), ip("255.255.255.0"), 0}));
        QCOMPARE(all[1].address.gateway, ip("10.0.0.1"));
        QCOMPARE(all[2].octetFailure, 543);
        // A file that is there but broken differs from one that is missing: settingsFound stays
        // true and readError says why.
        QVERIFY(all[3].settingsFound && !all[3].readError.isEmpty());
        QVERIFY(!all[4].settingsFound);
        QStringList kinds;
        for (const SiteProblem &p : SitePlanner::siteProblems(all, {}, {}, m_english))
            kinds << p.kind;
        // One problem for each faulty folder, in folder order; the two good ones add none.
        QCOMPARE(kinds, (QStringList {"address-refused", "unreadable", "no-settings"}));

        // With names given, only those folders are read, and a name without a folder goes into the
        // unknown list instead of failing the call.
        const QList<SiteConfiguration> some = SiteConfigurations::readAll(projects.path(), {"b-roof", "attic"}, &unknown);
        QCOMPARE(some.size(), 1);
        QCOMPARE(some[0].name, QStringLiteral("b-roof"));
        QCOMPARE(unknown, QStringList {"attic"});
    }
};

QTEST_GUILESS_MAIN(TestSitePlan)
#include "tst_siteplan.moc"
