#include "TestSupport.h"
#include "core/comm/ParGen.h"
#include "core/comm/ParGenRules.h"
#include "core/text/StringTable.h"

#include <QtTest>

using namespace TestSupport;

Q_DECLARE_METATYPE(ParGenFields)
Q_DECLARE_METATYPE(ParGenBuildValues)
Q_DECLARE_METATYPE(ParGenGsdmlValues)

namespace {

// A Par_Gen document holding the given elements, in the given order.
QByteArray parGen(const QList<QPair<QString, QString>> &elements, const QByteArray &before = {})
{
    QByteArray xml = before + "<Par_Gen>";
    for (const auto &[name, text] : elements)
        xml += "<" + name.toUtf8() + ">" + text.toUtf8() + "</" + name.toUtf8() + ">";
    return xml + "</Par_Gen><!--SW_VERSION = 1.301-->";
}

const QByteArray NoFile; // null: the file is not created

QByteArray oddValues()
{
    return parGen({{"PROFINET_IP1", "10"},          {"PROFINET_IP2", "+1"},       {"PROFINET_IP3", "-1"},
                   {"PROFINET_IP4", "007"},         {"PROFINET_SM1", "300"},      {"PROFINET_SM2", "abc"},
                   {"PROFINET_SM3", " 5"},          {"PROFINET_SM4", ""},         {"PROFINET_GAT1", "9"},
                   {"PROFINET_GAT2", "8"},          {"PROFINET_GAT3", "7"},       {"PROFINET_GAT4", "6"},
                   {"PROFINET_EN_GAT", "yes"},      {"PROFINET_PORT", "1234"},    {"PROFINET_NAME_STA", "   "},
                   {"PROFINET_NB_IN", "100"},       {"PROFINET_NB_OUT", "99"},    {"DALI_CONSOLE_PORT", "70000"},
                   {"DALI_DISABLE_SCAN", "1"},      {"DALI_ENABLE_DALI_2", "true"}});
}

}

class TestParGen : public QObject {
    Q_OBJECT

    TestSupport::PlacedFile m_file{QStringLiteral("ParGen.xml")};
    const QString m_path = m_file.path();

    QString place(const QByteArray &content) { return m_file.place(content); }

private slots:
    void keyOrder()
    {
        QCOMPARE(ParGen::keyNames(),
                 (QStringList{"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4", "PROFINET_SM1",
                              "PROFINET_SM2", "PROFINET_SM3", "PROFINET_SM4", "PROFINET_GAT1", "PROFINET_GAT2",
                              "PROFINET_GAT3", "PROFINET_GAT4", "PROFINET_EN_GAT", "PROFINET_PORT",
                              "PROFINET_NAME_STA", "PROFINET_NB_IN", "PROFINET_NB_OUT", "DALI_CONSOLE_PORT",
                              "DALI_DISABLE_SCAN", "DALI_ENABLE_DALI_2"}));
    }

    void dialogReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ParGenFields>("expected");

        const ParGenFields defaults;
        QCOMPARE(defaults.ip, (std::array<QString, 4>{"192", "168", "0", "5"}));
        QCOMPARE(defaults.subnetMask, (std::array<QString, 4>{"255", "255", "255", "0"}));
        QCOMPARE(defaults.gateway, (std::array<QString, 4>{"192", "168", "0", "1"}));
        QVERIFY(!defaults.gatewayInUse && !defaults.daliDisableScan && !defaults.daliEnableDali2);
        QCOMPARE(defaults.port, "34964");
        QCOMPARE(defaults.nameOfStation, "devicename1");
        QCOMPARE(defaults.nbIn, "132");
        QCOMPARE(defaults.nbOut, "0");
        QCOMPARE(defaults.daliConsolePort, "10001");

        QTest::newRow("no file") << NoFile << defaults;
        QTest::newRow("empty root") << QByteArray("<Par_Gen/>") << defaults;
        QTest::newRow("declaration first") << oddValues().prepend("<?xml version=\"1.0\"?>") << defaults;
        QTest::newRow("comment first") << oddValues().prepend("<!--x-->") << defaults;

        ParGenFields odd;
        odd.ip = {"10", "+1", "-1", "007"};
        odd.subnetMask = {"300", "abc", "5", ""}; // " 5": shown as the number it is, see below
        odd.gateway = {"9", "8", "7", "6"};
        odd.gatewayInUse = false; // only "1" ticks the box
        odd.port = "34964";       // whatever the file says
        odd.nameOfStation = "   ";
        odd.nbIn = "100";
        odd.nbOut = "99";
        odd.daliConsolePort = "70000";
        odd.daliDisableScan = true;
        odd.daliEnableDali2 = false;
        QTest::newRow("texts as stored") << oddValues() << odd;

        // A number field shows a number with blanks before it as that number, which OK then accepts and
        // saves as it is shown; other texts, and a blank after the digits, stay as stored.
        ParGenFields blanks;
        blanks.ip = {"10", "+1", " x", "  "};
        blanks.gateway[0] = "7";
        blanks.daliConsolePort = "5000";
        blanks.nbIn = " 132";
        blanks.nameOfStation = " name";
        blanks.subnetMask[0] = "255 ";
        QTest::newRow("numbers with blanks before them")
            << parGen({{"PROFINET_IP1", " 10"},        {"PROFINET_IP2", "\t+1"},      {"PROFINET_IP3", " x"},
                       {"PROFINET_IP4", "  "},         {"PROFINET_SM1", "255 "},      {"PROFINET_GAT1", "  7"},
                       {"PROFINET_NAME_STA", " name"}, {"PROFINET_NB_IN", " 132"},    {"DALI_CONSOLE_PORT", " 5000"}})
            << blanks;

        ParGenFields one;
        one.ip[1] = "10";
        one.gatewayInUse = true;
        QTest::newRow("one missing element does not touch another")
            << parGen({{"PROFINET_EN_GAT", "1"}, {"PROFINET_IP2", "10"}}) << one;

        ParGenFields firstWins;
        firstWins.nameOfStation = "";
        QTest::newRow("first element of a name, empty text")
            << parGen({{"PROFINET_NAME_STA", ""}, {"PROFINET_NAME_STA", "second"}}) << firstWins;
        QTest::newRow("element holding elements reads as missing")
            << parGen({{"PROFINET_NAME_STA", "<b>x</b>"}}) << defaults;
        QTest::newRow("other root element") << QByteArray("<Other><PROFINET_IP1>1</PROFINET_IP1></Other>")
                                            << defaults;
    }

    void dialogReader()
    {
        QFETCH(QByteArray, content);
        QFETCH(ParGenFields, expected);
        const Result<ParGenFields> r = ParGen::readForDialog(place(content));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.value(), expected);
    }

    void builderReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ParGenBuildValues>("expected");

        const ParGenBuildValues none;
        QCOMPARE(none.nameOfStation, "devicename1");
        QCOMPARE(none.daliConsolePort, 10001);
        QTest::newRow("no file") << NoFile << none;

        ParGenBuildValues present = none;
        present.fileFound = true;
        QTest::newRow("declaration first") << oddValues().prepend("<?xml version=\"1.0\"?>") << present;
        QTest::newRow("empty root") << QByteArray("<Par_Gen/>") << present;

        ParGenBuildValues odd = present;
        odd.ip = {10, 1, 255, 7};           // low 8 bits of -1
        odd.subnetMask = {44, 255, 255, 0}; // 300 keeps 44; "abc", " 5" and "" fall back
        odd.gateway = {9, 8, 7, 6};
        odd.gatewayInUse = true;            // anything but "0" uses the gateway
        odd.nameOfStation = "   ";
        odd.daliConsolePort = quint16(70000);
        odd.daliDisableScan = true;
        odd.daliEnableDali2 = false;
        QTest::newRow("texts converted") << oddValues() << odd;

        ParGenBuildValues off = present;
        off.nameOfStation = "";
        QTest::newRow("gateway 0, empty name")
            << parGen({{"PROFINET_EN_GAT", "0"}, {"PROFINET_NAME_STA", ""}}) << off;
        ParGenBuildValues on = present;
        on.gatewayInUse = true;
        on.daliEnableDali2 = true;
        on.daliConsolePort = 0;
        QTest::newRow("gateway 1, DALI-2, port 0")
            << parGen({{"PROFINET_EN_GAT", "1"}, {"DALI_ENABLE_DALI_2", "1"}, {"DALI_CONSOLE_PORT", "0"}}) << on;
    }

    void builderReader()
    {
        QFETCH(QByteArray, content);
        QFETCH(ParGenBuildValues, expected);
        const Result<ParGenBuildValues> r = ParGen::readForImage(place(content));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.value(), expected);
    }

    void gsdmlReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ParGenGsdmlValues>("expected");
        QTest::newRow("no file") << NoFile << ParGenGsdmlValues{false, "", false};
        QTest::newRow("no name element") << parGen({{"DALI_ENABLE_DALI_2", "1"}}) << ParGenGsdmlValues{true, "", true};
        QTest::newRow("blank name kept, DALI-2 not exactly 1")
            << oddValues() << ParGenGsdmlValues{true, "   ", false};
        QTest::newRow("name with surrounding blanks")
            << parGen({{"PROFINET_NAME_STA", " gw 1 "}, {"DALI_ENABLE_DALI_2", "yes"}})
            << ParGenGsdmlValues{true, " gw 1 ", false};
    }

    void gsdmlReader()
    {
        QFETCH(QByteArray, content);
        QFETCH(ParGenGsdmlValues, expected);
        const Result<ParGenGsdmlValues> r = ParGen::readForGsdml(place(content));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.value(), expected);
    }

    void notWellFormedFailsEveryReader()
    {
        place("<Par_Gen><PROFINET_IP1>1</PROFINET_IP2></Par_Gen>");
        const Result<ParGenFields> d = ParGen::readForDialog(m_path);
        const Result<ParGenBuildValues> b = ParGen::readForImage(m_path);
        const Result<ParGenGsdmlValues> g = ParGen::readForGsdml(m_path);
        QVERIFY(!d.ok() && !b.ok() && !g.ok());
        QVERIFY(d.error().contains(QDir::toNativeSeparators(m_path)));
    }

    void writerBytes()
    {
        ParGenFields f;
        f.ip = {"10", "0", "0", "007"};
        f.subnetMask = {"255", "255", "0", "0"};
        f.gateway[0] = "999"; // not in use: kept as typed
        f.nameOfStation = " dev&1 ";
        f.nbOut = "24";
        f.daliDisableScan = true;
        QVERIFY(ParGen::write(m_path, f).ok());
        QCOMPARE(readAll(m_path), readAll(dataPath("comm/ParGen_written.xml")));

        const Result<ParGenFields> back = ParGen::readForDialog(m_path);
        QVERIFY(back.ok());
        QCOMPARE(back.value(), f);
    }

    void saveDropsOtherVariantsAndFixesPort()
    {
        QFile::remove(m_path);
        QVERIFY(QFile::copy(dataPath("comm/ParGen_other_variant.xml"), m_path));
        QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const Result<ParGenFields> f = ParGen::readForDialog(m_path);
        QVERIFY(f.ok());
        QCOMPARE(f->port, "34964");
        QVERIFY(ParGen::write(m_path, f.value()).ok());
        QCOMPARE(readAll(m_path), readAll(dataPath("comm/ParGen_other_variant_saved.xml")));
    }

    void writeFailureLeavesNothing()
    {
        const QString path = m_file.inFolder(QStringLiteral("missing/ParGen.xml"));
        const Status s = ParGen::write(path, ParGenFields());
        QVERIFY(!s.ok());
        QVERIFY(!s.error().isEmpty());
        QVERIFY(!QFileInfo::exists(path));
    }

    void unstorableTextIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("control character") << QString("dev\x01");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800));
    }

    void unstorableTextIsRefused()
    {
        // Written raw it would leave a file that no reader can open again.
        QFETCH(QString, name);
        QVERIFY(writeFile(m_path, "old"));
        ParGenFields f;
        f.nameOfStation = name;
        const Status s = ParGen::write(m_path, f);
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains(QDir::toNativeSeparators(m_path)), qPrintable(s.error()));
        QCOMPARE(readAll(m_path), QByteArray("old"));
    }

    void valueRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("gatewayInUse");
        QTest::addColumn<int>("expected");

        QTest::newRow("defaults pass") << "" << "" << false << 0;
        QTest::newRow("defaults with gateway pass") << "" << "" << true << 0;
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("ip%d 256", i + 1) << QString("ip%1").arg(i) << "256" << false << 540 + i;
            QTest::addRow("mask%d -1", i + 1) << QString("sm%1").arg(i) << "-1" << false << 544 + i;
            QTest::addRow("gateway%d 300 in use", i + 1) << QString("gat%1").arg(i) << "300" << true << 548 + i;
            QTest::addRow("gateway%d 999 not in use", i + 1) << QString("gat%1").arg(i) << "999" << false << 0;
        }
        QTest::newRow("ip empty") << "ip0" << "" << false << 540;
        QTest::newRow("ip with blank") << "ip2" << " 5" << false << 542;
        QTest::newRow("ip 007") << "ip3" << "007" << false << 0;
        QTest::newRow("ip +255") << "ip3" << "+255" << false << 0;
        QTest::newRow("mask 255.256.255.0") << "sm1" << "256" << false << 545;
        QTest::newRow("port 1234") << "port" << "1234" << false << 552;
        QTest::newRow("console 10000") << "console" << "10000" << false << 466;
        QTest::newRow("console 10001") << "console" << "10001" << false << 0;
        QTest::newRow("console 65535") << "console" << "65535" << false << 0;
        QTest::newRow("console 0") << "console" << "0" << false << 0;
        QTest::newRow("console 65536") << "console" << "65536" << false << 466;
        QTest::newRow("console empty") << "console" << "" << false << 466;
        QTest::newRow("name, counts, flags unchecked") << "unchecked" << "" << false << 0;
    }

    void valueRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, gatewayInUse);
        QFETCH(int, expected);
        ParGenFields f;
        f.gatewayInUse = gatewayInUse;
        const int i = field.right(1).toInt();
        if (field.startsWith("ip"))
            f.ip[size_t(i)] = value;
        else if (field.startsWith("sm"))
            f.subnetMask[size_t(i)] = value;
        else if (field.startsWith("gat"))
            f.gateway[size_t(i)] = value;
        else if (field == "port")
            f.port = value;
        else if (field == "console")
            f.daliConsolePort = value;
        else if (field == "unchecked") {
            f.nameOfStation = "";
            f.nbIn = "x";
            f.nbOut = "-5";
            f.daliDisableScan = f.daliEnableDali2 = true;
        }
        QCOMPARE(ParGenRules::firstFailure(f), expected);
    }

    void valueRulesStopAtFirst_data()
    {
        // Several rules broken at once: the first in checking order is the one reported.
        QTest::addColumn<QString>("ip4");
        QTest::addColumn<QString>("sm1");
        QTest::addColumn<QString>("gat2");
        QTest::addColumn<bool>("gatewayInUse");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("expected");
        QTest::newRow("address first") << "x" << "x" << "x" << true << "0" << 543;
        QTest::newRow("then mask") << "4" << "x" << "x" << true << "0" << 544;
        QTest::newRow("then gateway") << "4" << "255" << "x" << true << "0" << 549;
        QTest::newRow("unused gateway skipped") << "4" << "255" << "x" << false << "0" << 552;
        QTest::newRow("console last") << "4" << "255" << "x" << false << "34964" << 466;
    }

    void valueRulesStopAtFirst()
    {
        QFETCH(QString, ip4);
        QFETCH(QString, sm1);
        QFETCH(QString, gat2);
        QFETCH(bool, gatewayInUse);
        QFETCH(QString, port);
        QFETCH(int, expected);
        ParGenFields f;
        f.ip[3] = ip4;
        f.subnetMask[0] = sm1;
        f.gateway[1] = gat2;
        f.gatewayInUse = gatewayInUse;
        f.port = port;
        f.daliConsolePort = "10000";
        QCOMPARE(ParGenRules::firstFailure(f), expected);
    }

    void ruleMessages_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("540") << 540 << "Error PROFINET!! IP Address 1 must be between 0 and 255";
        QTest::newRow("543") << 543 << "Error PROFINET!! IP Address 4 must be between 0 and 255";
        QTest::newRow("545") << 545 << "Error PROFINET!! SUBNET Mask 2 must be between 0 and 255";
        QTest::newRow("551") << 551 << "Error PROFINET!! GATEWAY IP 4 must be between 0 and 255";
        QTest::newRow("552") << 552 << "Error PROFINET!! PORT must be equal to 34964";
        QTest::newRow("466") << 466
                             << "Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000";
    }

    void ruleMessages()
    {
        // The numbers the rules answer must be the entries holding their messages.
        QFETCH(int, number);
        QFETCH(QString, text);
        StringTable table;
        table.Build_English_Table();
        QCOMPARE(table.at(number), text);
    }
};

QTEST_GUILESS_MAIN(TestParGen)
#include "tst_pargen.moc"
