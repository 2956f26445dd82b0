/*
 * Runs the configuration check on folders written into a temporary directory and compares the
 * problems it returns with expected lists. The usual path starts from a configuration without
 * faults, changes a few fields, saves the three XML files through their own writers and then
 * checks the folder. Files that the writers would not produce, such as broken XML or rule rows
 * after a gap, are written as raw bytes instead. Problems are reduced to kind, file, string number
 * and row before comparison, so the order of the list counts, while wording is tested separately
 * where it matters. The string table and the temporary directory are shared by the tests and must
 * be ready before the first check.
 */
#include "AddressCases.h"
#include "TestLinks.h"
#include "TestSupport.h"
#include "core/comm/ParGen.h"
#include "core/fields/FieldHelpers.h"
#include "core/text/StringTable.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/review/ConfigCheck.h"

#include <QtTest>

using ConfigCheck::Kind;
using ConfigCheck::Problem;

namespace {

// The three models that together make one saved configuration; write() turns each into its own XML
// file.
struct Config {
    ParGenFields parGen;
    DaliDeviceSelection devices;
    Dali2Rules rules;
};

// Baseline for the tests that need exactly one fault: anything the check reports on a changed copy
// must come from the change. If a new rule in the check objects to these values, many tests here
// fail at once.
Config cleanConfig()
{
    Config c;
    // The selected device and the enabled rule below each supply input data. That is why a folder
    // that lacks only one of their two files is not also reported as having no input data.
    c.devices.devices[3].Selected = true;
    c.rules.functions = {{"Set Out", "When Equal to Value", "Short Press", "DALI Group 1", "200", "0", "lights"}};
    // The fields are filled by position, so their order must follow the struct. The rule sits at
    // position 0 with 1 byte, which the input limit test relies on when it moves only the
    // position.
    c.rules.setAccess = {{true, "Sensor", "Push Button", "5", "0", "140", "500", "3000", "1 - lights", "0", "1", "hall"}};
    return c;
}

// Stops at the first writer that fails and returns false. The folder has to be made first, since
// the writers are given paths inside it. Calling it again on the same folder replaces the earlier
// files.
bool write(const QString &folder, const Config &c)
{
    return QDir().mkpath(folder) && ParGen::write(folder + "/ParGen.xml", c.parGen).ok()
        && DaliAccess::write(folder + "/DALI_Access.xml", c.devices).ok()
        && Dali2Access::write(folder + "/DALI2_Access.xml", c.rules).ok();
}

// What identifies a problem apart from its text.
struct Seen {
    Kind kind;
    QString file;
    int number;
    // Rows count from 1, as in the messages; 0 means the problem belongs to the file as a whole.
    int row;
    // QCOMPARE needs this to compare whole lists of Seen, element by element and in order.
    bool operator==(const Seen &) const = default;
};

// Keeps the order and any duplicates of the check's result, so a problem reported twice shows up
// as two entries.
QList<Seen> seen(const QList<Problem> &problems)
{
    QList<Seen> out;
    for (const Problem &p : problems)
        out.append({p.kind, p.file, p.stringNumber, p.row});
    return out;
}

// Qt Test finds this overload by argument-dependent lookup, so it must stay in the same namespace
// as Seen. The text has to be allocated with qstrdup because Qt Test releases it with delete[].
// Without it a failed comparison could not print the differing entry.
char *toString(const Seen &s)
{
    return qstrdup(qPrintable(QString("{%1 %2 %3 %4}").arg(ConfigCheck::kindName(s.kind), s.file).arg(s.number).arg(s.row)));
}

const QString P = "ParGen.xml";
const QString DA = "DALI_Access.xml";
const QString D2 = "DALI2_Access.xml";

}

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once per row.
class TestConfigCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanConfigurationHasNoProblem();
    void everyProblemAtOnce();
    void fileProblems_data();
    void fileProblems();
    void numbersWithBlanksBeforeThem();
    void valuesTheImageCannotHold_data();
    void valuesTheImageCannotHold();
    void addressRules_data();
    void addressRules();
    void textsComeFromTheStringTable();
    void inputDataPastTheLimit_data();
    void inputDataPastTheLimit();
    void jsonAndLines();

private:
    // Built once in initTestCase and then only read; the test that needs other texts builds a
    // table of its own.
    StringTable strings;
    // Removed with its contents when the test object is destroyed. Each test that writes files
    // uses a subfolder of its own, so leftovers of one cannot change the result of another.
    QTemporaryDir dir;
    // A fixed locale keeps expected texts with numbers in them independent of the machine's
    // settings.
    const QLocale c{QLocale::c()};
};

void TestConfigCheck::initTestCase()
{
    // Expected messages below are the English ones, so the table must be filled before any check
    // runs. A failure in this slot makes Qt Test skip the remaining tests.
    strings.Build_English_Table();
    QVERIFY(dir.isValid());
}

void TestConfigCheck::cleanConfigurationHasNoProblem()
{
    const QString folder = dir.filePath("clean");
    QVERIFY(write(folder, cleanConfig()));
    QCOMPARE(seen(ConfigCheck::check(folder, strings, c)), QList<Seen>{});
}

// Puts faults into all three files and checks that one does not hide the others, and that they
// come out in a fixed order.
void TestConfigCheck::everyProblemAtOnce()
{
    Config x;
    // This and the next bad settings give the first five entries of the expected list: four value
    // rules and the station name. The gateway is switched on as well, because its octets matter
    // only when it is in use.
    x.parGen.ip[0] = "300";
    x.parGen.gatewayInUse = true;
    x.parGen.gateway[2] = "999";
    x.parGen.port = "1234";
    x.parGen.daliConsolePort = "10000";
    x.parGen.nameOfStation = "Hall_1";
    // No device, no enabled rule with a usable position, DALI 2 off: no input data at all.
    x.rules.functions = {{"Set Out", "When Equal to Value", "Short Press", "DALI Group 1", "200", "0", ""},
                         {"Toggle", "", "1", "DALI Channel 5", "0", "", ""},
                         {},
                         {"Dim Up", "No Condition", "1", "", "", "", "after the gap"}};
    for (int i = 0; i < 248; ++i) // rows 5..252: empty, but two past the table's 250
        x.rules.functions.append(FunctionRule{});
    // Row 1 has both a bad channel, 99, and a bad position, -1, yet gives one entry. Only row 3
    // holds position -5, and the replacement further down uses that text to find the row whose
    // NumBytes attribute is removed. Row 5 follows the empty row 4, so it is reported as dropped
    // although it is disabled.
    x.rules.setAccess = {{true, "Device", "Led Lamp", "99", "0", "144", "1000", "3000", "", "-1", "", ""},
                         {true, "Device", "Dimmer", "6", "0", "160", "1000", "3000", "", "abc", "", ""},
                         {true, "Sensor", "Push Button", "5", "0", "140", "500", "3000", "", "-5", "", ""},
                         {},
                         {false, "Device", "Dimmer", "7", "0", "160", "1000", "3000", "", "3", "", "dropped"}};
    const QString folder = dir.filePath("everything");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(ParGen::write(folder + "/ParGen.xml", x.parGen).ok());
    QVERIFY(DaliAccess::write(folder + "/DALI_Access.xml", x.devices).ok());
    // The writer keeps only the rows a window would save; the file on disk is made by hand.
    QByteArray dali2 = "<DALI2_Access><DALI2_Functions_Rules>";
    // Values go into the XML without escaping, so the rule texts above must stay free of quotes,
    // ampersands and angle brackets.
    for (const FunctionRule &f : x.rules.functions)
        dali2 += QString("<row Function=\"%1\" Condition=\"%2\" Value=\"%3\" Channel=\"%4\" Val=\"%5\" Next_Function=\"%6\" Mnemonic=\"%7\"/>")
                     .arg(f.Function, f.Condition, f.Value, f.Channel, f.Val, f.Next_Function, f.Mnemonic)
                     .toUtf8();
    dali2 += "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>";
    // The first arg call fills %1 to %9 and the second fills %10 to %12, so the arguments must
    // keep the order of the placeholders.
    for (const SetAccessRule &r : x.rules.setAccess)
        dali2 += QString("<row Enable=\"%1\" DeviceSensor=\"%2\" Type=\"%3\" ChannelNumber=\"%4\" Instance=\"%5\" Command=\"%6\" "
                         "TimeSend=\"%7\" TimeOut=\"%8\" Function=\"%9\" Position=\"%10\" NumBytes=\"%11\" Mnemonic=\"%12\"/>")
                     .arg(r.Enable ? "Y" : "N", r.DeviceSensor, r.Type, r.ChannelNumber, r.Instance, r.Command, r.TimeSend,
                          r.TimeOut, r.Function)
                     .arg(r.Position, r.NumBytes, r.Mnemonic)
                     .toUtf8();
    dali2 += "</DALI2_SetAccess_Rules></DALI2_Access>";
    // A sensor rule without NumBytes at all: the window takes it, the image builder refuses it.
    dali2.replace("Position=\"-5\" NumBytes=\"\"", "Position=\"-5\"");
    QVERIFY(TestSupport::writeFile(folder + "/DALI2_Access.xml", dali2));

    const QList<Problem> problems = ConfigCheck::check(folder, strings, c);
    // Row 251 is the first one past the table's 250. Rows 4 and 5 are the filled rows behind the
    // gaps, one in Functions and one in Set Access. The last entry comes from the missing NumBytes
    // attribute, as its message confirms.
    const QList<Seen> expected{
        {Kind::ValueRule, P, 540, 0},
        {Kind::ValueRule, P, 550, 0},
        {Kind::ValueRule, P, 552, 0},
        {Kind::ValueRule, P, 466, 0},
        {Kind::NameOfStation, P, 553, 0},
        {Kind::RuleCheck, D2, 2550, 2},
        {Kind::RuleCheck, D2, 2531, 1}, // one failure a row: the first test of its pass that it fails
        {Kind::RuleCheck, D2, 2535, 2},
        {Kind::RuleCheck, D2, 2535, 3},
        {Kind::PastCapacity, D2, 0, 251},
        {Kind::DroppedRow, D2, 0, 4},
        {Kind::DroppedRow, D2, 0, 5},
        {Kind::NoInputData, DA, 0, 0},
        {Kind::Image, D2, 0, 0},
    };
    // Must come before the lookups by index: QCOMPARE leaves the function on a mismatch, so at()
    // is not reached with a list that is too short.
    QCOMPARE(seen(problems), expected);
    QCOMPARE(problems.at(0).message, QString("Error PROFINET!! IP Address 1 must be between 0 and 255"));
    QCOMPARE(problems.at(5).message, QString("Functions - Error Row 2!! Condition cannot be empty"));
    QCOMPARE(problems.at(6).message, QString("Set Access - Error Row 1!! Channel Number Must be Between 0 and 63"));
    QVERIFY(problems.at(4).message.startsWith(strings.at(553) + " "));
    // The first 27 characters are enough to show both ends of the range, 251 and 252, without
    // fixing the rest of the sentence.
    QCOMPARE(problems.at(9).message.left(27), QString("Functions rows 251 to 252 a"));
    QVERIFY2(problems.at(13).message.contains("NumBytes"), qPrintable(problems.at(13).message));
}

// Each row replaces one file of the baseline. Besides plain file content, two markers are
// understood by the test: FOLDER makes a directory under the file's name, and LINK: makes a
// symbolic link to the text after it.
void TestConfigCheck::fileProblems_data()
{
    QTest::addColumn<QString>("file");   // the one file that is changed
    QTest::addColumn<QByteArray>("content"); // null: the file is removed
    QTest::addColumn<QList<Seen>>("expected");
    // A missing settings file gives a second problem, no input data, while a settings file that
    // exists but cannot be parsed gives only the one for being unreadable.
    QTest::newRow("ParGen.xml missing")
        << P << QByteArray() << QList<Seen>{{Kind::MissingFile, P, 0, 0}, {Kind::NoInputData, P, 0, 0}};
    QTest::newRow("DALI_Access.xml missing") << DA << QByteArray() << QList<Seen>{{Kind::MissingFile, DA, 0, 0}};
    QTest::newRow("DALI2_Access.xml missing") << D2 << QByteArray() << QList<Seen>{{Kind::MissingFile, D2, 0, 0}};
    QTest::newRow("ParGen.xml not well-formed")
        << P << QByteArray("<Par_Gen><PROFINET_IP1>1</Par_Gen>") << QList<Seen>{{Kind::UnreadableFile, P, 0, 0}};
    QTest::newRow("DALI_Access.xml not well-formed")
        << DA << QByteArray("<DALI_Access") << QList<Seen>{{Kind::UnreadableFile, DA, 0, 0}};
    QTest::newRow("DALI2_Access.xml not well-formed")
        << D2 << QByteArray("<DALI2_Access><row></DALI2_Access>") << QList<Seen>{{Kind::UnreadableFile, D2, 0, 0}};
    // The XML is well-formed here, but the declaration in front of the root element is enough for
    // a structure problem. Well-formed and accepted are therefore two separate tests in the check.
    QTest::newRow("ParGen.xml behind a declaration")
        << P << QByteArray("<?xml version=\"1.0\"?><Par_Gen><PROFINET_IP1>1</PROFINET_IP1></Par_Gen>")
        << QList<Seen>{{Kind::Structure, P, 0, 0}};
    QTest::newRow("DALI2_Access.xml without its Set Access section")
        << D2 << QByteArray("<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>")
        << QList<Seen>{{Kind::Structure, D2, 0, 0}};
    QTest::newRow("rules file is a folder") << D2 << QByteArray("FOLDER") << QList<Seen>{{Kind::UnreadableFile, D2, 0, 0}};
    // A link whose end is missing is a file that cannot be read, not one that was never saved.
    QTest::newRow("devices file is a dangling link")
        << DA << QByteArray("LINK:gone.xml") << QList<Seen>{{Kind::UnreadableFile, DA, 0, 0}};
    // The link's target is its own name in the same folder, so following it never reaches a file.
    QTest::newRow("communication settings file is a looping link")
        << P << QByteArray("LINK:ParGen.xml") << QList<Seen>{{Kind::UnreadableFile, P, 0, 0}};
}

void TestConfigCheck::fileProblems()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QList<Seen>, expected);
    const QString folder = dir.filePath(QTest::currentDataTag());
    QVERIFY(write(folder, cleanConfig()));
    // The file is removed in every case, since neither a directory nor a link can be created while
    // it still holds the name.
    QVERIFY(QFile::remove(folder + "/" + file));
    // The order of the branches matters little, but null and empty content differ: null matches no
    // branch and leaves the file missing, whereas empty content would write an empty file.
    if (content == "FOLDER")
        QVERIFY(QDir().mkpath(folder + "/" + file));
    else if (content.startsWith("LINK:"))
        TESSORA_MAKE(TestSupport::makeSymlink(QString::fromLatin1(content.mid(5)), folder + "/" + file));
    else if (!content.isNull())
        QVERIFY(TestSupport::writeFile(folder + "/" + file, content));
    const QList<Problem> problems = ConfigCheck::check(folder, strings, c);
    QCOMPARE(seen(problems), expected);
    for (const Problem &p : problems)
        QVERIFY(!p.message.isEmpty());
}

void TestConfigCheck::numbersWithBlanksBeforeThem()
{
    // The windows show and accept them as the numbers they are; the image reads the rules' numbers so too,
    // but not those of the communication settings, which it takes as not numbers: that is reported.
    Config x = cleanConfig();
    // Read as not a number, this octet falls back to 192, which differs from the 10 shown, so it
    // is reported. The mask octet falls back to 255, the very number it holds, so nothing would
    // change and nothing is reported.
    x.parGen.ip[0] = " 10";
    x.parGen.subnetMask[1] = " 255"; // read as its fallback, the same number
    x.parGen.gateway[0] = " 7";      // a gateway not in use is not read into the image
    x.parGen.daliConsolePort = " 5000";
    // These three blanks in the rules must add nothing to the result: only the address octet and
    // the console port are expected.
    x.rules.setAccess[0].ChannelNumber = " 5";
    x.rules.setAccess[0].Position = "  0";
    x.rules.functions[0].Next_Function = " 0";
    const QString folder = dir.filePath("blanks");
    QVERIFY(write(folder, x));
    const QList<Problem> problems = ConfigCheck::check(folder, strings, c);
    const QList<Seen> twice{{Kind::BlanksBeforeNumber, P, 0, 0}, {Kind::BlanksBeforeNumber, P, 0, 0}};
    QCOMPARE(seen(problems), twice);
    QCOMPARE(problems.at(0).message,
             QString("PROFINET_IP1 holds \" 10\", a number with blanks before it: the communication settings window "
                     "shows 10, but the image is built with 192 until the window saves the file"));
    QVERIFY2(problems.at(1).message.startsWith("DALI_CONSOLE_PORT holds \" 5000\""), qPrintable(problems.at(1).message));
    QVERIFY2(problems.at(1).message.contains("built with 10001"), qPrintable(problems.at(1).message));
    QCOMPARE(ConfigCheck::kindName(Kind::BlanksBeforeNumber), QString("blanks-before-number"));

    // With the gateway in use its octets are read into the image as well.
    x.parGen.gatewayInUse = true;
    x.parGen.ip[0] = "7"; // in the gateway's subnet
    x.parGen.daliConsolePort = "5000";
    QVERIFY(write(folder, x));
    const QList<Problem> gateway = ConfigCheck::check(folder, strings, c);
    const QList<Seen> once{{Kind::BlanksBeforeNumber, P, 0, 0}};
    QCOMPARE(seen(gateway), once);
    QVERIFY2(gateway.at(0).message.startsWith("PROFINET_GAT1"), qPrintable(gateway.at(0).message));
}

// Tests values that pass as text but do not fit their field in the image. Brightness keeps its
// lowest eight bits: 300 - 256 = 44, -1 becomes 255 and 256 becomes 0.
void TestConfigCheck::valuesTheImageCannotHold_data()
{
    // Function rows, then Set Access rows, as written into DALI2_Access.xml; the rows the check reports.
    QTest::addColumn<QByteArray>("functions");
    QTest::addColumn<QByteArray>("setAccess");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("first");

    // The three row openings are left unclosed on purpose: each case adds its own attributes and
    // the closing mark, or only the closing mark when the attribute should be absent.
    const QByteArray fn = R"(<row Function="Toggle" Condition="No Condition" Value="1" Channel="DALI Channel 1" )";
    const QByteArray dev = R"(<row Enable="Y" DeviceSensor="Device" Type="Dimmer" ChannelNumber="1" Instance="0" )"
                           R"(Command="0" TimeSend="0" TimeOut="0" Position="0" )";
    const QByteArray sen = R"(<row Enable="Y" DeviceSensor="Sensor" Type="Push Button" ChannelNumber="1" )"
                           R"(Instance="0" Command="0" TimeSend="0" TimeOut="0" Position="0" )";
    QTest::newRow("brightness in range, blanks around it, empty") << fn + R"(Val="255"/>)" + fn + R"(Val=" 200 "/>)" + fn + "/>"
                                                 << dev + "/>" << QList<int>{} << QString();
    QTest::newRow("brightness 300 is built as 44") << fn + R"(Val="0"/>)" + fn + R"(Val="300"/>)" << dev + "/>"
        << QList<int>{2}
        << "Functions row 2, Brightness, holds 300, past the 0 to 255 the image holds there: it is built with 44";
    QTest::newRow("brightness not a number") << fn + R"(Val="bright"/>)" << dev + "/>" << QList<int>{1}
        << "Functions row 1, Brightness, holds \"bright\", which is not a number: the image is built with 0";
    QTest::newRow("negative brightness") << fn + R"(Val="-1"/>)" << dev + "/>" << QList<int>{1}
        << "Functions row 1, Brightness, holds -1, past the 0 to 255 the image holds there: it is built with 255";
    QTest::newRow("a brightness below the first empty function row is built too")
        << fn + R"(Val="1"/><row Function=""/>)" + fn + R"(Val="256"/>)" << dev + "/>" << QList<int>{3}
        << "Functions row 3, Brightness, holds 256, past the 0 to 255 the image holds there: it is built with 0";
    // Row 1 shows that a trailing blank is accepted and row 3 that an empty value is. Row 4 holds
    // 7 but is a device rule, and only the sensor rule with 3 is reported.
    QTest::newRow("num bytes of a sensor") << fn + "/>"
        << sen + R"(NumBytes="2 "/>)" + sen + R"(NumBytes="3"/>)" + sen + R"(NumBytes=""/>)" + dev + R"(NumBytes="7"/>)"
        << QList<int>{2} << "Set Access row 2, Num Bytes, holds \"3\", neither 1 nor 2: the image takes the value as one byte";
    // A named event and 1023, the highest number in range, pass; 1024 and an unknown word are both
    // reported.
    QTest::newRow("an event past its 10 bits") << fn + "/>"
        << dev + R"(Event="Long Press Stop"/>)" + dev + R"(Event="1023"/>)" + dev + R"(Event="1024"/>)" + dev + R"(Event="push"/>)"
        << QList<int>{3, 4}
        << "Set Access row 3, Event, holds 1024, past the 0 to 1023 the image holds there: it is built with 1024";
    // Row 2 is empty, so row 3 lies behind the gap and its fields are judged one by one. Channel
    // 64 and position 70000 give two entries for the same row. Row 4 has the same channel but is
    // disabled and gives none.
    QTest::newRow("rows the window does not check are judged by their fields")
        << fn + "/>"
        << dev + R"(/><row Enable="Y" DeviceSensor=""/>)" + R"(<row Enable="Y" DeviceSensor="Device" ChannelNumber="64" Position="70000"/>)"
               + R"(<row Enable="N" DeviceSensor="Device" ChannelNumber="64"/>)"
        << QList<int>{3, 3}
        << "Set Access row 3, Ch. Number, holds 64, past the 0 to 63 the image holds there: it is built with 64";
    // The counterpart of the case above: channel 64 stands before any gap, where the rule check
    // already reports it, so it must not appear a second time as a value that is not held.
    QTest::newRow("rows the window checks are left to its check")
        << fn + "/>" << QByteArray(R"(<row Enable="Y" DeviceSensor="Device" Type="Dimmer" ChannelNumber="64" Position="0"/>)")
        << QList<int>{} << QString();
}

// Saves the baseline first so that the other two files are in order, then overwrites the rules
// file with the rows of the case.
void TestConfigCheck::valuesTheImageCannotHold()
{
    QFETCH(QByteArray, functions);
    QFETCH(QByteArray, setAccess);
    QFETCH(QList<int>, rows);
    QFETCH(QString, first);
    const QString folder = dir.filePath(QString("held-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(write(folder, cleanConfig()));
    QVERIFY(TestSupport::writeFile(folder + "/" + D2, "<DALI2_Access><DALI2_Functions_Rules>" + functions
                                                         + "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>" + setAccess
                                                         + "</DALI2_SetAccess_Rules></DALI2_Access>"));
    QList<int> found;
    QString firstMessage;
    for (const Problem &p : ConfigCheck::check(folder, strings, c)) {
        // The rows of a case may break other rules too, such as rows behind a gap. Those kinds are
        // covered elsewhere and are passed over here.
        if (p.kind != Kind::ValueNotHeld)
            continue;
        QCOMPARE(p.file, D2);
        // Repeated rows are kept, so two bad fields in one row count as two entries.
        found << p.row;
        if (firstMessage.isEmpty())
            firstMessage = p.message;
    }
    QCOMPARE(found, rows);
    QCOMPARE(firstMessage, first);
    QCOMPARE(ConfigCheck::kindName(Kind::ValueNotHeld), QString("value-not-held"));
}

// Only the index goes through the table and the test calls addressCases() again, so that function
// must return the same cases in the same order on each call.
void TestConfigCheck::addressRules_data()
{
    QTest::addColumn<int>("index");
    const QList<AddressCase> cases = addressCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

// An address the device would refuse is its own kind, named by its rule; the file is judged as saved.
void TestConfigCheck::addressRules()
{
    QFETCH(int, index);
    const AddressCase a = addressCases().at(index);
    Config x = cleanConfig();
    x.parGen.ip = Split_IPv4(a.address).octets;
    x.parGen.subnetMask = Split_IPv4(a.mask).octets;
    // An empty gateway in a case means that no gateway is in use; the octets then keep their
    // defaults.
    x.parGen.gatewayInUse = !a.gateway.isEmpty();
    if (x.parGen.gatewayInUse)
        x.parGen.gateway = Split_IPv4(a.gateway).octets;
    const QString folder = dir.filePath(QString("address%1").arg(index));
    QVERIFY(write(folder, x));
    const QList<Problem> problems = ConfigCheck::check(folder, strings, c);
    if (a.fault == AddressRules::Fault::None) {
        QCOMPARE(seen(problems), QList<Seen>{});
        return;
    }
    // The fault itself determines the string number, so the expected message is the table's text
    // for it, unchanged and with no row.
    const int number = AddressRules::textNumber(a.fault);
    QCOMPARE(seen(problems), QList<Seen>({{Kind::AddressRule, P, number, 0}}));
    QCOMPARE(problems.at(0).message, strings.at(number));
    QCOMPARE(ConfigCheck::kindName(Kind::AddressRule), QString("address-rule"));
}

// Proves that messages are taken from the table passed to the check and not from fixed English
// text. Both values are the first ones out of range, 256 for an octet and 64 for a channel, and
// the %d of the second text must become row 1.
void TestConfigCheck::textsComeFromTheStringTable()
{
    StringTable german;
    german.Build_English_Table();
    german.applyLanguageText(u"STR540 = Fehler PROFINET!! IP-Adresse 1 muss zwischen 0 und 255 liegen\n"
                             u"STR2531 = Set Access - Fehler Zeile %d!! Kanal 0 bis 63\n");
    Config x = cleanConfig();
    x.parGen.ip[0] = "256";
    x.rules.setAccess[0].ChannelNumber = "64";
    const QString folder = dir.filePath("german");
    QVERIFY(write(folder, x));
    const QList<Problem> problems = ConfigCheck::check(folder, german, c);
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems.at(0).message, QString("Fehler PROFINET!! IP-Adresse 1 muss zwischen 0 und 255 liegen"));
    QCOMPARE(problems.at(1).message, QString("Set Access - Fehler Zeile 1!! Kanal 0 bis 63"));
}

// The input size is the end of the furthest rule: position 1439 plus 1 byte is 1440, which still
// fits. With DALI 2 on there are 8 more bytes, so position 1431 gives 1431 + 1 + 8 = 1440 and 1432
// gives 1441.
void TestConfigCheck::inputDataPastTheLimit_data()
{
    QTest::addColumn<QString>("position"); // of the one enabled input-device rule
    QTest::addColumn<bool>("dali2");
    QTest::addColumn<int>("bytes"); // 0: no problem expected
    QTest::newRow("1440 bytes") << "1439" << false << 0;
    QTest::newRow("1441 bytes") << "1440" << false << 1441;
    QTest::newRow("1440 bytes with DALI 2") << "1431" << true << 0;
    QTest::newRow("1441 bytes with DALI 2") << "1432" << true << 1441;
    // Position 1440 passes the rule check by itself, so only the limit on the total, 1440 + 1 + 8
    // = 1449, can catch it.
    QTest::newRow("the highest position the rules allow, with DALI 2") << "1440" << true << 1449;
}

void TestConfigCheck::inputDataPastTheLimit()
{
    QFETCH(QString, position);
    QFETCH(bool, dali2);
    QFETCH(int, bytes);
    Config x = cleanConfig();
    x.parGen.daliEnableDali2 = dali2;
    x.rules.setAccess[0].Position = position;
    const QString folder = dir.filePath(QTest::currentDataTag());
    QVERIFY(write(folder, x));
    const QList<Problem> problems = ConfigCheck::check(folder, strings, c);
    if (bytes == 0) {
        QCOMPARE(seen(problems), QList<Seen>{});
        return;
    }
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    QCOMPARE(seen(problems), (QList<Seen>{{Kind::InputPastLimit, D2, 0, 0}}));
    const QString message = problems.first().message;
    // The message has to name both the size reached and the limit, so the user can see how far
    // over it is.
    QVERIFY2(message.contains(QString("%1 bytes").arg(bytes)) && message.contains("1440 bytes"), qPrintable(message));
    QCOMPARE(ConfigCheck::kindName(Kind::InputPastLimit), QString("input-past-limit"));
}

// Checks the two output forms on hand-made problems, without any files or a run of the check.
void TestConfigCheck::jsonAndLines()
{
    const QList<Problem> problems{{Kind::RuleCheck, D2, "Set Access - Error Row 3!! x", 2531, 3},
                                  {Kind::MissingFile, P, "The file is missing: why", 0, 0}};
    QCOMPARE(ConfigCheck::line(problems.at(0)), QString("DALI2_Access.xml: Set Access - Error Row 3!! x"));
    // What a file puts into a message is shown as diff shows it: a carriage return cannot hide the line.
    QCOMPARE(ConfigCheck::line({Kind::ValueRule, P, QString("Error in \"secret\rshown\"") + QChar(0x202E) + QChar(0xD800), 0, 0}),
             QString(R"(ParGen.xml: Error in "secret\rshown"\u202e\ud800)"));
    // Parsing the output again makes the comparison independent of spacing and key order.
    const QJsonArray json = QJsonDocument::fromJson(ConfigCheck::toJson(problems)).array();
    QCOMPARE(json.size(), 2);
    QCOMPARE(json.at(0).toObject(), (QJsonObject{{"kind", "rule-check"}, {"file", D2}, {"message", "Set Access - Error Row 3!! x"},
                                                 {"string", 2531}, {"row", 3}}));
    // A string number or row of 0 is left out of the JSON. The comparison covers the whole object,
    // so an extra key with the value 0 would fail.
    QCOMPARE(json.at(1).toObject(), (QJsonObject{{"kind", "missing-file"}, {"file", P}, {"message", "The file is missing: why"}}));
}

// Runs the tests with a core application only, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestConfigCheck)
#include "tst_configcheck.moc"
