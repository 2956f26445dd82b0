/*
 * Tests ConfigDiff, which compares two configuration folders and lists the values that differ. A
 * base configuration is built in memory, changed in one place and written to disk beside an
 * unchanged copy, so that compare() reads real files and its list can be matched with the expected
 * one. Other tests place hand-written XML, to cover missing elements, odd values and UTF-16 input.
 * The string table is filled once before the tests and handed to each compare() call. The text
 * form of a difference is also tested on its own, with control characters, quotes and lone
 * surrogates.
 */
#include "TestSupport.h"
#include "core/comm/ParGen.h"
#include "core/text/StringTable.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/review/ConfigDiff.h"

#include <QtTest>
#include <functional>

namespace {

// One member for each of the three files that write() stores in a folder.
struct Config {
    ParGenFields parGen;
    DaliDeviceSelection devices;
    Dali2Rules rules;
};

// The old values expected in cases() come from here or from the defaults of the structures, so a
// change here must be carried over there. For example, Position "4" of the third Set Access row is
// the old value in the "set access cell" case.
Config baseConfig()
{
    Config c;
    c.devices.devices[3].Selected = true;
    c.devices.devices[5].Selected = true;
    c.devices.devices[5].RecallLevel = QString::fromLatin1(RecallMinMax);
    c.rules.functions = {{"Set Out", "When Equal to Value", "Short Press", "DALI Group 1", "200", "0", "lights"},
                         {"Toggle", "No Condition", "1", "DALI Channel 5", "0", "", ""}};
    // The second row is the one left disabled, so that the "set access enable" case can turn it
    // from N to Y.
    c.rules.setAccess = {{true, "Sensor", "Push Button", "5", "0", "140", "500", "3000", "1 - lights", "0", "1", "hall"},
                         {false, "Device", "Led Lamp", "3", "0", "144", "1000", "3000", "", "2", "", ""},
                         {true, "Device", "Dimmer", "6", "0", "160", "1000", "3000", "2 - ", "4", "", ""}};
    return c;
}

// Stops at the first step that fails and then returns false, so a folder may be left with only
// some of its files. The folder may already exist: mkpath() succeeds then too, and the files are
// written again.
bool write(const QString &folder, const Config &c)
{
    return QDir().mkpath(folder) && ParGen::write(folder + "/ParGen.xml", c.parGen).ok()
        && DaliAccess::write(folder + "/DALI_Access.xml", c.devices).ok()
        && Dali2Access::write(folder + "/DALI2_Access.xml", c.rules).ok();
}

// The change is applied to a fresh base configuration. The expected differences hold the base
// value first and the changed one second.
struct Case {
    const char *title;
    std::function<void(Config &)> change;
    QList<ConfigDiff::Difference> expected;
};

using D = ConfigDiff::Difference;
const QString P = "ParGen.xml";
const QString DA = "DALI_Access.xml";
const QString D2 = "DALI2_Access.xml";

const QList<Case> &cases()
{
    // Built on the first call, when the file names above are already constructed. Rows count from
    // 0 in the code but from 1 in the reported names, so setAccess[2] is "Set Access row 3", while
    // device numbers stay as they are. An address is reported whole even if one octet changed. An
    // added row gives a difference for each filled cell only: the new function row has seven
    // cells, three of them filled, hence three differences.
    static const QList<Case> list{
        {"nothing", [](Config &) {}, {}},
        {"address octet", [](Config &c) { c.parGen.ip[3] = "6"; }, {{P, "IP ADDRESS", "192.168.0.5", "192.168.0.6"}}},
        {"mask octet", [](Config &c) { c.parGen.subnetMask[2] = "0"; },
         {{P, "SUBNET Mask", "255.255.255.0", "255.255.0.0"}}},
        {"gateway box", [](Config &c) { c.parGen.gatewayInUse = true; }, {{P, "GATEWAY", "N", "Y"}}},
        {"gateway octet", [](Config &c) { c.parGen.gateway[0] = "10"; },
         {{P, "GATEWAY", "192.168.0.1", "10.168.0.1"}}},
        {"port as stored", [](Config &c) { c.parGen.port = "1234"; }, {{P, "Port", "34964", "1234"}}},
        {"name of station", [](Config &c) { c.parGen.nameOfStation = "hall-2"; },
         {{P, "PROFINET Name of Station", "devicename1", "hall-2"}}},
        {"bytes in", [](Config &c) { c.parGen.nbIn = "64"; }, {{P, "Number Byte IN", "132", "64"}}},
        {"bytes out", [](Config &c) { c.parGen.nbOut = "16"; }, {{P, "Number Byte Out", "0", "16"}}},
        {"console port", [](Config &c) { c.parGen.daliConsolePort = "10002"; },
         {{P, "DALI Console Port", "10001", "10002"}}},
        {"disable scan", [](Config &c) { c.parGen.daliDisableScan = true; }, {{P, "Disable DALI Scan", "N", "Y"}}},
        {"DALI 2", [](Config &c) { c.parGen.daliEnableDali2 = true; }, {{P, "Enable DALI 2", "N", "Y"}}},
        {"device selected", [](Config &c) { c.devices.devices[5].Selected = false; },
         {{DA, "DALI ID Device 5, Enable", "Y", "N"}}},
        {"device min-max", [](Config &c) { c.devices.devices[63].MinMaxValue = true; },
         {{DA, "DALI ID Device 63, Min-Max Value", "N", "Y"}}},
        {"device recall level", [](Config &c) { c.devices.devices[0].RecallLevel = RecallOldValue; },
         {{DA, "DALI ID Device 0, Recall Level", "None", RecallOldValue}}},
        {"set access cell", [](Config &c) { c.rules.setAccess[2].Position = "12"; },
         {{D2, "Set Access row 3, Position", "4", "12"}}},
        {"set access enable", [](Config &c) { c.rules.setAccess[1].Enable = true; },
         {{D2, "Set Access row 2, Enable", "N", "Y"}}},
        {"function cell", [](Config &c) { c.rules.functions[1].Condition = "When Greater to Value"; },
         {{D2, "Functions row 2, Condition", "No Condition", "When Greater to Value"}}},
        {"function row added",
         [](Config &c) { c.rules.functions.append({"Dim Up", "No Condition", "", "", "", "", "up"}); },
         {{D2, "Functions row 3, Function", "", "Dim Up"},
          {D2, "Functions row 3, Condition", "", "No Condition"},
          {D2, "Functions row 3, Mnemonic", "", "up"}}},
    };
    return list;
}

}

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the slot of the
// same name.
class TestConfigDiff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oneChangeOfEachKind_data();
    void oneChangeOfEachKind();
    void rawTexts_data();
    void rawTexts();
    void dimmingModeAsTheImageReadsIt();
    void unreadableFileFails();
    void line_data();
    void line();

private:
    StringTable strings;
    // Parent of the folders written from a Config; it is deleted with the test object.
    QTemporaryDir dir;
};

// Qt Test calls this before the other slots and skips them if it fails. The expected names are
// English, so the English table must be filled before the first compare().
void TestConfigDiff::initTestCase()
{
    strings.Build_English_Table();
    QVERIFY(dir.isValid());
}

void TestConfigDiff::oneChangeOfEachKind_data()
{
    // A row carries just the index; the test looks up the case itself in cases().
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).title) << i;
}

void TestConfigDiff::oneChangeOfEachKind()
{
    QFETCH(int, index);
    const Case &c = cases().at(index);
    // The index in the folder names, such as a7 and b7, keeps the files of one case from
    // overwriting those of another.
    const QString a = dir.filePath(QString("a%1").arg(index));
    const QString b = dir.filePath(QString("b%1").arg(index));
    Config changed = baseConfig();
    c.change(changed);
    QVERIFY(write(a, baseConfig()));
    QVERIFY(write(b, changed));

    const Result<QList<D>> d = ConfigDiff::compare(a, b, strings);
    QVERIFY2(d.ok(), qPrintable(d.error()));
    // Lists are compared in order, so the expected differences must stand in the order in which
    // compare() reports them.
    QCOMPARE(d.value(), c.expected);
    // And the other way round, with the values swapped.
    QList<D> swapped;
    // Only the values change places; file, name and order stay. For the added function row this
    // checks a removed one: "Dim Up" -> "".
    for (const D &e : c.expected)
        swapped.append({e.file, e.name, e.b, e.a});
    QCOMPARE(ConfigDiff::compare(b, a, strings).value(), swapped);
}

// Files as they may be found on disk: missing files and elements read as the window's defaults.
void TestConfigDiff::rawTexts_data()
{
    QTest::addColumn<QByteArray>("parGenA"); // a null text: no file
    QTest::addColumn<QByteArray>("parGenB");
    QTest::addColumn<QStringList>("expected");
    // The document written from untouched fields serves as the second side in the rows that test
    // one odd or missing text.
    const QByteArray defaults = ParGen::toDocument(ParGenFields()).toByteArray(-1);
    QTest::newRow("missing element is the default")
        << QByteArray("<Par_Gen><PROFINET_IP1>192</PROFINET_IP1></Par_Gen>") << defaults << QStringList{};
    // A file missing on one side gives a single difference for the file, not one for each of its
    // values.
    QTest::newRow("missing file")
        << QByteArray() << defaults << QStringList{"ParGen.xml: file: \"missing\" -> \"present\""};
    QTest::newRow("odd yes/no text shown as stored")
        << QByteArray("<Par_Gen><PROFINET_EN_GAT>yes</PROFINET_EN_GAT></Par_Gen>") << defaults
        << QStringList{"ParGen.xml: GATEWAY: \"yes\" -> \"N\""};
    // A UTF-16 file may hold halves of pairs that stand alone: two different ones are shown as two.
    const auto utf16 = [](char16_t lone) {
        const QString text = QStringLiteral("<Par_Gen><PROFINET_NAME_STA>") + QChar(lone) + QStringLiteral("</PROFINET_NAME_STA></Par_Gen>");
        // The bytes FF FE mark UTF-16 in little-endian order. The length is passed because the
        // text contains zero bytes, which would otherwise end it early; size() counts 16-bit
        // units, hence two bytes each.
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    QTest::newRow("lone surrogates of UTF-16 files") << utf16(0xD800) << utf16(0xDC01)
                                                     << QStringList{R"(ParGen.xml: PROFINET Name of Station: "\ud800" -> "\udc01")"};
    // Octets are compared as text, so 0192 differs from 192 although the number is the same. The
    // other three octets are missing and come from the defaults.
    QTest::newRow("leading zero kept") << QByteArray("<Par_Gen><PROFINET_IP1>0192</PROFINET_IP1></Par_Gen>") << defaults
                                       << QStringList{"ParGen.xml: IP ADDRESS: \"0192.168.0.5\" -> \"192.168.0.5\""};
}

void TestConfigDiff::rawTexts()
{
    QFETCH(QByteArray, parGenA);
    QFETCH(QByteArray, parGenB);
    QFETCH(QStringList, expected);
    TestSupport::PlacedFile a("ParGen.xml");
    TestSupport::PlacedFile b("ParGen.xml");
    a.place(parGenA);
    b.place(parGenB);
    // compare() takes folders, so the folder of each placed file is passed.
    const Result<QList<D>> d = ConfigDiff::compare(QFileInfo(a.path()).path(), QFileInfo(b.path()).path(), strings);
    QVERIFY2(d.ok(), qPrintable(d.error()));
    QStringList lines;
    // The differences are turned into text here, so the expected strings include the quotes and
    // escapes that line() adds.
    for (const D &e : d.value())
        lines << ConfigDiff::line(e);
    QCOMPARE(lines, expected);
}

// The window does not show the dimming mode, but the image builder honours it: it is compared too.
void TestConfigDiff::dimmingModeAsTheImageReadsIt()
{
    TestSupport::PlacedFile a("DALI_Access.xml");
    TestSupport::PlacedFile b("DALI_Access.xml");
    a.place("<DALI_Access><DALI_ID_DEVICE_9_DIMMING_MODE>Normal</DALI_ID_DEVICE_9_DIMMING_MODE></DALI_Access>");
    b.place("<DALI_Access><DALI_ID_DEVICE_9_DIMMING_MODE>Start Break</DALI_ID_DEVICE_9_DIMMING_MODE></DALI_Access>");
    const Result<QList<D>> d = ConfigDiff::compare(QFileInfo(a.path()).path(), QFileInfo(b.path()).path(), strings);
    QVERIFY(d.ok());
    // The extra parentheses are needed: QCOMPARE is a macro, and the commas inside the braces
    // would otherwise split its arguments.
    QCOMPARE(d.value(), (QList<D>{{DA, "DALI ID Device 9, Dimming Mode", "Normal", "Start Break"}}));
}

void TestConfigDiff::unreadableFileFails()
{
    const QString a = dir.filePath("ok");
    QVERIFY(write(a, baseConfig()));
    for (const char *file : {"ParGen.xml", "DALI_Access.xml", "DALI2_Access.xml"}) {
        // A folder of its own for each round, so that exactly one of the three files is broken at
        // a time.
        const QString b = dir.filePath(QString("broken-%1").arg(file));
        QVERIFY(write(b, baseConfig()));
        // Must follow write(), which would replace the broken text with a valid file. The tag is
        // never closed, so the text is not well-formed XML.
        QVERIFY(TestSupport::writeFile(b + "/" + file, "<unclosed>"));
        const Result<QList<D>> d = ConfigDiff::compare(a, b, strings);
        QVERIFY(!d.ok());
        QVERIFY2(d.error().contains(file), qPrintable(d.error()));
    }
}

// The column "shown" holds just the part after the name. Its raw string literals are taken
// literally: \n there is a backslash and an n, not a line break.
void TestConfigDiff::line_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "4" << "" << R"("4" -> "")";
    // A line break in a value must not make a line of its own that reads like another difference.
    QTest::newRow("line feed forging a line")
        << QString("x\nParGen.xml: IP ADDRESS: \"1\" -> \"2") << "x" << R"("x\nParGen.xml: IP ADDRESS: \"1\" -> \"2" -> "x")";
    QTest::newRow("carriage return hiding the value") << QString("secret\rshown") << "shown" << R"("secret\rshown" -> "shown")";
    QTest::newRow("tab") << QString("a\tb") << "a b" << R"("a\tb" -> "a b")";
    QTest::newRow("C1 control and line separator") << QString("a") + QChar(0x85) + "b" + QChar(0x2028) << ""
                                                   << R"("a\x85b\u2028" -> "")";
    // U+202E would make a terminal draw the text after it from right to left, so it is escaped
    // although it is no control code of the C0 or C1 range.
    QTest::newRow("bidirectional override") << QString("abc") + QChar(0x202E) + "fed" << "abc"
                                            << R"("abc\u202efed" -> "abc")";
    // The escapes stay unambiguous.
    QTest::newRow("backslash and quote") << QString(R"(C:\n "x")") << "" << R"("C:\\n \"x\"" -> "")";
    // Halves of a UTF-16 pair that stand alone (from a UTF-16 file) are told apart, not both shown as "?".
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) << QString(QChar(0xDC01)) << R"("\ud800" -> "\udc01")";
    // U+1F600 takes two UTF-16 units, each a surrogate. Together they form a valid character, so
    // neither is escaped.
    QTest::newRow("a whole pair unchanged") << QString::fromUtf8("\U0001F600") << "" << QString::fromUtf8("\"\U0001F600\" -> \"\"");
    QTest::newRow("other scripts unchanged") << QString("Flur ") + QChar(0x00DC) + QChar(0x4E2D) << ""
                                             << QString("\"Flur ") + QChar(0x00DC) + QChar(0x4E2D) + "\" -> \"\"";
}

void TestConfigDiff::line()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, shown);
    const QString l = ConfigDiff::line({D2, "Set Access row 3, Mnemonic", a, b});
    QCOMPARE(l, "DALI2_Access.xml: Set Access row 3, Mnemonic: " + shown);
    // Holds for each row whatever its expected text says: one difference stays on one line.
    QVERIFY(!l.contains('\n') && !l.contains('\r'));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConfigDiff)
#include "tst_configdiff.moc"
