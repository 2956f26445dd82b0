#include "core/text/StringTable.h"
#include "core/dali/Dali2RuleCheck.h"

#include <QtTest>

namespace {

// Full-size tables as the window holds them: three function rules and two Set Access rules, every one
// of them valid, the remaining rows empty.
Dali2Rules validTables()
{
    Dali2Rules t;
    t.functions = QList<FunctionRule>(250);
    t.setAccess = QList<SetAccessRule>(256);
    t.functions[0] = {"Set Out", "When Equal to Value", "Short Press", "DALI Channel 1", "254", "2", "on"};
    t.functions[1] = {"Toggle", "No Condition", "12.5", "DALI Group 1", "0", "0", "toggle"};
    t.functions[2] = {"Dim Up", "AND Logic with Value", "Movement", "DALI Broadcast", "", "", "dim"};
    t.setAccess[0] = {true, "Sensor", "Push Button", "5", "0", "0", "1000", "5000", "1 - on", "0", "1", "btn"};
    t.setAccess[1] = {true, "Device", "Led Lamp", "7", "31", "255", "0", "100000000", "", "1440", "", "lamp"};
    return t;
}

// "F3.Value=abc" sets Value of function row 3; "S2.Enable=N" unticks Set Access row 2.
void apply(Dali2Rules &t, const QString &edit)
{
    const qsizetype eq = edit.indexOf(u'=');
    const qsizetype dot = edit.indexOf(u'.');
    const QString field = edit.mid(dot + 1, eq - dot - 1);
    const QString value = edit.mid(eq + 1);
    const int index = edit.mid(1, dot - 1).toInt() - 1;
    if (edit.startsWith(u'F')) {
        FunctionRule &f = t.functions[index];
        QString *cells[] = {&f.Function, &f.Condition, &f.Value, &f.Channel, &f.Val, &f.Next_Function, &f.Mnemonic};
        const int at = int(Dali2Access::functionAttributes().indexOf(field));
        QVERIFY2(at >= 0, qPrintable(edit));
        *cells[at] = value;
        return;
    }
    SetAccessRule &s = t.setAccess[index];
    if (field == u"Enable") {
        s.Enable = value == u"Y";
        return;
    }
    QString *cells[] = {&s.DeviceSensor, &s.Type, &s.ChannelNumber, &s.Instance, &s.Command, &s.TimeSend,
                        &s.TimeOut, &s.Function, &s.Position, &s.NumBytes, &s.Mnemonic};
    const int at = int(Dali2Access::setAccessAttributes().indexOf(field)) - 1;
    QVERIFY2(at >= 0, qPrintable(edit));
    *cells[at] = value;
}

Dali2Rules edited(const QStringList &edits)
{
    Dali2Rules t = validTables();
    for (const QString &e : edits)
        apply(t, e);
    return t;
}

}

class TestDali2RuleCheck : public QObject {
    Q_OBJECT

private slots:
    void firstFailure_data();
    void firstFailure();
    void separatorOfTheLocale_data();
    void separatorOfTheLocale();
    void everyFailure();
    void messagesWithTheirNumbers();
    void numbersSavedAsTheImageReadsThem();
};

void TestDali2RuleCheck::firstFailure_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("message");
    QTest::addColumn<QList<int>>("arguments");
    using L = QList<int>;

    QTest::newRow("valid tables") << QStringList{} << 0 << L{};
    QTest::newRow("empty tables") << QStringList{"F1.Function=", "S1.DeviceSensor="} << 0 << L{};

    // Pass 1: conditions and values.
    QTest::newRow("blank condition") << QStringList{"F2.Condition=  "} << 2550 << L{2};
    QTest::newRow("push event without equal") << QStringList{"F1.Condition=No Condition"} << 2564 << L{1};
    QTest::newRow("event read trimmed") << QStringList{"F2.Value= Button Stuck "} << 2564 << L{2};
    QTest::newRow("event other letter case is no event") << QStringList{"F2.Value=short press"} << 2551 << L{2};
    QTest::newRow("No Movement needs NAND") << QStringList{"F3.Value=No Movement"} << 2565 << L{3};
    QTest::newRow("Vacant needs NAND") << QStringList{"F3.Value=Vacant"} << 2565 << L{3};
    QTest::newRow("Presence Sensor with NAND") << QStringList{"F3.Value=Presence Sensor",
                                                              "F3.Condition=NAND Logic with Value"} << 0 << L{};
    QTest::newRow("Occupied needs AND") << QStringList{"F2.Value=Occupied"} << 2566 << L{2};
    QTest::newRow("condition compared trimmed") << QStringList{"F1.Condition= When Equal to Value "} << 0 << L{};
    QTest::newRow("value with a comma") << QStringList{"F2.Value=12,5"} << 0 << L{};
    QTest::newRow("negative value") << QStringList{"F2.Value=-3"} << 0 << L{};
    QTest::newRow("value abc") << QStringList{"F2.Value=abc"} << 2551 << L{2};
    QTest::newRow("empty value") << QStringList{"F2.Value="} << 2551 << L{2};
    QTest::newRow("value with both separators") << QStringList{"F2.Value=1.234,5"} << 2551 << L{2};

    // Pass 2: Next Function 0..F.
    QTest::newRow("next equal to F") << QStringList{"F1.Next_Function=3"} << 0 << L{};
    QTest::newRow("next F+1") << QStringList{"F1.Next_Function=4"} << 2552 << L{1, 3};
    QTest::newRow("next blank") << QStringList{"F3.Next_Function=  "} << 0 << L{};
    QTest::newRow("next leading blank") << QStringList{"F3.Next_Function= 2"} << 0 << L{};
    QTest::newRow("next trailing blank") << QStringList{"F3.Next_Function=2 "} << 0 << L{};
    QTest::newRow("next blank inside") << QStringList{"F3.Next_Function=1 2"} << 2552 << L{3, 3};
    QTest::newRow("next negative") << QStringList{"F2.Next_Function=-1"} << 2552 << L{2, 3};
    QTest::newRow("row 4 empty ends the functions")
        << QStringList{"F5.Function=Toggle", "F5.Next_Function=99", "F3.Next_Function=4"} << 2552 << L{3, 3};
    QTest::newRow("a blank Function ends the functions")
        << QStringList{"F3.Function= ", "S2.Function=3 - dim"} << 2553 << L{2, 2};
    QTest::newRow("pass 1 before pass 2")
        << QStringList{"F1.Next_Function=9", "F3.Condition="} << 2550 << L{3};
    QTest::newRow("pass 2 before pass 3")
        << QStringList{"F2.Next_Function=9", "S1.ChannelNumber=99"} << 2552 << L{2, 3};

    // Pass 3: enabled Set Access rules.
    QTest::newRow("sensor with a device type") << QStringList{"S1.Type=Led Lamp"} << 2530 << L{1};
    QTest::newRow("device with a sensor type") << QStringList{"S2.Type=Push Button"} << 2529 << L{2};
    QTest::newRow("type in other letter case") << QStringList{"S2.Type= led LAMP "} << 0 << L{};
    QTest::newRow("unknown kind takes sensor types") << QStringList{"S2.DeviceSensor=Lamp"} << 2530 << L{2};
    QTest::newRow("kind compared trimmed") << QStringList{"S2.DeviceSensor= Device "} << 0 << L{};
    QTest::newRow("type before channel") << QStringList{"S1.Type=", "S1.ChannelNumber=x"} << 2530 << L{1};
    QTest::newRow("channel 63") << QStringList{"S1.ChannelNumber=63"} << 0 << L{};
    QTest::newRow("channel 64") << QStringList{"S1.ChannelNumber=64"} << 2531 << L{1};
    QTest::newRow("channel trailing blank") << QStringList{"S1.ChannelNumber=5 "} << 0 << L{};
    QTest::newRow("channel blanks around") << QStringList{"S1.ChannelNumber=\t5  "} << 0 << L{};
    QTest::newRow("channel trailing blank, out of range") << QStringList{"S1.ChannelNumber=64 "} << 2531 << L{1};
    QTest::newRow("channel five") << QStringList{"S1.ChannelNumber=five"} << 2531 << L{1};
    QTest::newRow("channel leading blank") << QStringList{"S1.ChannelNumber= 5"} << 0 << L{};
    QTest::newRow("channel empty") << QStringList{"S1.ChannelNumber="} << 2531 << L{1};
    QTest::newRow("channel hex") << QStringList{"S1.ChannelNumber=0x10"} << 2531 << L{1};
    QTest::newRow("instance 32") << QStringList{"S2.Instance=32"} << 2532 << L{2};
    QTest::newRow("command 256") << QStringList{"S2.Command=256"} << 2536 << L{2};
    QTest::newRow("time send too long") << QStringList{"S1.TimeSend=100000001"} << 2533 << L{1};
    QTest::newRow("timeout negative") << QStringList{"S1.TimeOut=-1"} << 2534 << L{1};
    QTest::newRow("timeout beyond 64 bits") << QStringList{"S1.TimeOut=99999999999999999999"} << 2534 << L{1};
    QTest::newRow("function names rule 200") << QStringList{"S2.Function=200 - "} << 2553 << L{2, 3};
    QTest::newRow("function names the last rule") << QStringList{"S2.Function=3 - dim"} << 0 << L{};
    QTest::newRow("function bare number") << QStringList{"S2.Function=4"} << 2553 << L{2, 3};
    QTest::newRow("function blank") << QStringList{"S2.Function=   "} << 0 << L{};
    QTest::newRow("function without number") << QStringList{"S2.Function=- x"} << 2553 << L{2, 3};
    QTest::newRow("no function rules, rule 1 named")
        << QStringList{"F1.Function="} << 2553 << L{1, 0};
    QTest::newRow("no function rules, None named")
        << QStringList{"F1.Function=", "S1.Function=0 - None"} << 0 << L{};
    QTest::newRow("position 1440") << QStringList{"S1.Position=1440"} << 0 << L{};
    QTest::newRow("position 1441") << QStringList{"S2.Position=1441"} << 2535 << L{2, 1440};
    QTest::newRow("position empty") << QStringList{"S2.Position="} << 2535 << L{2, 1440};
    QTest::newRow("unticked rule not checked") << QStringList{"S2.Enable=N", "S2.ChannelNumber=99"} << 0 << L{};
    QTest::newRow("third rule checked like the others")
        << QStringList{"S3.DeviceSensor=Device", "S4.DeviceSensor=Device"} << 2529 << L{3};
    QTest::newRow("blank kind ends the rules")
        << QStringList{"S2.DeviceSensor= ", "S3.DeviceSensor=Device"} << 0 << L{};
    QTest::newRow("num bytes and mnemonic not checked")
        << QStringList{"S1.NumBytes=7", "S1.Mnemonic=%d", "F1.Val=999", "F1.Channel=x"} << 0 << L{};
}

void TestDali2RuleCheck::firstFailure()
{
    QFETCH(QStringList, edits);
    QFETCH(int, message);
    QFETCH(QList<int>, arguments);

    const RuleFailure got = Dali2RuleCheck::Controllo_dati(edited(edits), QLocale::c());
    QCOMPARE(got.message, message);
    QCOMPARE(got.arguments, arguments);
}

void TestDali2RuleCheck::separatorOfTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("message");

    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("comma system, point typed") << german << "12.5" << 0;
    QTest::newRow("comma system, comma typed") << german << "12,5" << 0;
    QTest::newRow("comma system, abc") << german << "abc" << 2551;
    QTest::newRow("point system, comma typed") << QLocale::c() << "12,5" << 0;
}

void TestDali2RuleCheck::separatorOfTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, value);
    QFETCH(int, message);
    QCOMPARE(Dali2RuleCheck::Controllo_dati(edited({"F2.Value=" + value}), locale).message, message);
}

void TestDali2RuleCheck::everyFailure()
{
    // Row 1 fails passes 1 and 2, row 3 pass 2; Set Access rows 1 and 2 fail two tests each and are
    // reported once, by their first; a failing function row still counts toward F.
    const Dali2Rules t = edited({"F1.Condition=", "F1.Next_Function=4", "F3.Next_Function=x", "S1.ChannelNumber=64",
                                 "S1.Position=2000", "S2.Type=Sensor", "S2.Function=9 - x", "S3.DeviceSensor=Device",
                                 "S3.Type=Dimmer", "S3.ChannelNumber=1", "S3.Instance=1", "S3.Command=1",
                                 "S3.TimeSend=1", "S3.TimeOut=1", "S3.Function=3 - dim", "S3.Position=1"});
    const QList<RuleFailure> all = Dali2RuleCheck::allFailures(t, QLocale::c());
    const QList<RuleFailure> expected = {
        {2550, {1}}, {2552, {1, 3}}, {2552, {3, 3}}, {2531, {1}}, {2529, {2}},
    };
    QCOMPARE(all, expected);
    QCOMPARE(Dali2RuleCheck::Controllo_dati(t, QLocale::c()), all.first());
    QVERIFY(Dali2RuleCheck::allFailures(validTables(), QLocale::c()).isEmpty());
}

void TestDali2RuleCheck::messagesWithTheirNumbers()
{
    StringTable strings;
    strings.Build_English_Table();
    const RuleFailure next = Dali2RuleCheck::Controllo_dati(edited({"F1.Next_Function=4"}), QLocale::c());
    QCOMPARE(Dali2RuleCheck::messageText(strings.at(next.message), next),
             QStringLiteral("Functions - Error Row 1!! Next Function must be between 0 and 3"));
    const RuleFailure position = Dali2RuleCheck::Controllo_dati(edited({"S2.Position=-1"}), QLocale::c());
    QCOMPARE(Dali2RuleCheck::messageText(strings.at(position.message), position),
             QStringLiteral("Set Access - Error Row 2!! Position Must be Between 0 and 1440"));
    QCOMPARE(Dali2RuleCheck::formatNumbers(QStringLiteral("%d of %d, %d"), {7}), QStringLiteral("7 of , "));
}

void TestDali2RuleCheck::numbersSavedAsTheImageReadsThem()
{
    // The check passes blanks around a number; the saved text loses them, so that any reader of the file
    // takes the number the user typed.
    const Dali2Rules typed = edited({"F1.Next_Function= 2 ", "F1.Val=200 ", "S1.ChannelNumber= 5", "S1.Instance=\t1",
                                     "S1.Command=7  ", "S1.TimeSend= 10", "S1.TimeOut=20 ", "S1.Position= 3",
                                     "S1.NumBytes=2 ", "S1.Mnemonic= btn ", "S1.Function=1 - on"});
    QVERIFY(Dali2RuleCheck::Controllo_dati(typed, QLocale::c()).passed());
    const Dali2Rules saved = Dali2RuleCheck::withoutBlanksAroundNumbers(typed);
    QCOMPARE(saved.functions[0].Next_Function, QStringLiteral("2"));
    QCOMPARE(saved.functions[0].Val, QStringLiteral("200"));
    const SetAccessRule &s = saved.setAccess[0];
    QCOMPARE(QStringList({s.ChannelNumber, s.Instance, s.Command, s.TimeSend, s.TimeOut, s.Position, s.NumBytes}),
             QStringList({"5", "1", "7", "10", "20", "3", "2"}));
    // Texts that are not numbers keep their blanks.
    QCOMPARE(s.Mnemonic, QStringLiteral(" btn "));
    QCOMPARE(s.Function, QStringLiteral("1 - on"));
    QCOMPARE(saved.setAccess[1], typed.setAccess[1]);
    QVERIFY(Dali2RuleCheck::Controllo_dati(saved, QLocale::c()).passed());

    // What the device gets: the saved file compiles to the numbers the user typed.
    QTemporaryDir dir;
    const QString path = dir.filePath("DALI2_Access.xml");
    QVERIFY(Dali2Access::write(path, saved).ok());
    const Result<Dali2ImageRules> image = Dali2Access::readForImage(path);
    QVERIFY(image.ok());
    const SetAccessCodes &codes = image->setAccess.first();
    QCOMPARE(codes.channelNumber, quint8(5));
    QCOMPARE(codes.command, quint8(7));
    QCOMPARE(codes.position, quint16(3));
    QCOMPARE(image->functions.first().nextFunction, quint8(2));
}

QTEST_GUILESS_MAIN(TestDali2RuleCheck)
#include "tst_dali2rulecheck.moc"
