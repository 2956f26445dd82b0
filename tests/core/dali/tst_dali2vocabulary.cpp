/*
 * Pins the fixed word lists of Dali2Vocabulary and the conversions that turn a word from them into
 * a number. lists() compares the tables entry for entry, and the tests after it feed single texts
 * to one conversion at a time. Those work in pairs: a slot ending in _data fills a table of rows,
 * and Qt Test then runs the slot without that ending once per row, which fetches the columns by
 * name. Text that a conversion does not know is no error but yields a fallback number, and the
 * rows with odd case, blanks or missing parts fix that number.
 */
#include "core/dali/Dali2Vocabulary.h"

#include <QLocale>
#include <QtTest>

class TestDali2Vocabulary : public QObject {
    Q_OBJECT

private slots:
    // The order of the words matters as much as their spelling, since for channels, types and
    // conditions the position in the list is the code. A word inserted in the middle would shift
    // the codes of those after it.
    void lists()
    {
        using namespace Dali2Vocabulary;
        // The parentheses around the braced list are needed: the preprocessor would otherwise take
        // the commas inside the braces as separators of macro arguments.
        QCOMPARE(DevSen(), (QStringList{"Device", "Sensor"}));
        QCOMPARE(NumBytes(), (QStringList{"1", "2"}));
        QCOMPARE(DevType(), (QStringList{"Fluorescent Lamp", "Emergency Lamp", "High Voltage Discharge", "Alogen Lamp",
                                         "Dimmer", "Converter", "Led Lamp", "Actuator On Off", "Color Control",
                                         "Sequencer"}));
        QCOMPARE(SenType(), (QStringList{"Generic Input", "Push Button", "Absolute Input", "Occupancy Sensor",
                                         "Light Sensor", "Color Sensor", "Relative Input"}));
        // Not part of the position loops below, because function codes leave the list positions
        // from "Set Out" on; functionCode_data() holds them.
        QCOMPARE(FunctionNames(), (QStringList{"Function Null", "Multiplication", "Division", "Addition",
                                               "Subtraction", "Set Out", "Dim Up", "Dim Down", "Toggle", "Ramp Start",
                                               "Ramp Stop"}));
        QCOMPARE(ConditionNames(),
                 (QStringList{"No Condition", "When Equal to Value", "When Lower to Value", "When Greater to Value",
                              "AND Logic with Value", "OR Logic with Value", "XOR Logic with Value",
                              "NAND Logic with Value", "NOR Logic with Value"}));
        QCOMPARE(EventNames(), (QStringList{"Button Released", "Button Pressed", "Short Press", "Double Press",
                                            "Long Press Start", "Long Press Repeat", "Long Press Stop", "Button Free",
                                            "Button Stuck", "No Movement", "Movement", "Vacant", "Still Vacant",
                                            "Occupied", "Still Occupied", "Presence Sensor", "Movement Sensor"}));
        // 81 entries are 64 channels, 16 groups and one broadcast. Channels count from 0 and
        // groups from 1, so group g stands at 63 + g: Group 1 at 64, Group 16 at 79, and the
        // broadcast follows at 80.
        const QStringList channels = ChannelNames();
        QCOMPARE(channels.size(), 81);
        QCOMPARE(channels.first(), "DALI Channel 0");
        QCOMPARE(channels.at(63), "DALI Channel 63");
        QCOMPARE(channels.at(64), "DALI Group 1");
        QCOMPARE(channels.at(79), "DALI Group 16");
        QCOMPARE(channels.last(), "DALI Broadcast");
        // Each list entry converts to its place in the list.
        for (int i = 0; i < channels.size(); ++i)
            QCOMPARE(Channel_Code(channels.at(i)), i);
        // The second argument picks the table to search: 0 for DevType(), 1 for SenType().
        for (int i = 0; i < DevType().size(); ++i)
            QCOMPARE(Type_Code(DevType().at(i), 0), i);
        for (int i = 0; i < SenType().size(); ++i)
            QCOMPARE(Type_Code(SenType().at(i), 1), i);
        for (int i = 0; i < ConditionNames().size(); ++i)
            QCOMPARE(Condition_Code(ConditionNames().at(i)), i);
    }

    // Just the exact word "Sensor" gives 1. A different case or a trailing blank is enough to fall
    // back to 0, the code of "Device".
    void objectKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("Device") << "Device" << 0;
        QTest::newRow("Sensor") << "Sensor" << 1;
        QTest::newRow("lower case") << "sensor" << 0;
        QTest::newRow("trailing blank") << "Sensor " << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void objectKind()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(Object_Kind_Code(text), code);
    }

    // A word is looked up in the table of its kind alone, so "Push Button" is 1 as a sensor but 0
    // as a device. The fallback 0 is also the code of the first entry of either table.
    void typeCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("Sequencer device") << "Sequencer" << 0 << 9;
        QTest::newRow("Relative Input sensor") << "Relative Input" << 1 << 6;
        QTest::newRow("Push Button as a device") << "Push Button" << 0 << 0;
        QTest::newRow("Push Button as a sensor") << "Push Button" << 1 << 1;
        QTest::newRow("Led Lamp as a sensor") << "Led Lamp" << 1 << 0;
        // Kind 7 is neither 0 nor 1 and still finds "Led Lamp" at position 6 of the device table.
        QTest::newRow("other kinds use the device table") << "Led Lamp" << 7 << 6;
        QTest::newRow("letter case counts") << "led lamp" << 0 << 0;
        QTest::newRow("empty") << "" << 1 << 0;
    }

    void typeCode()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, code);
        QCOMPARE(Type_Code(text, kind), code);
    }

    // Button events are accepted by name or as a decimal number in text form, and the result is
    // cut to 16 bits.
    void buttonEvent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        const char *names[] = {"Button Released", "Button Pressed", "Short Press", "Double Press", "Long Press Start",
                               "Long Press Repeat", "Long Press Stop", "Button Free", "Button Stuck"};
        // Runs parallel to names[], and the loop bound 9 has to match both arrays. The codes have
        // gaps, so they can't be taken from the position: "Double Press" is entry 3 but code 5.
        const int codes[] = {0, 1, 2, 5, 9, 11, 12, 14, 15};
        for (int i = 0; i < 9; ++i)
            QTest::newRow(names[i]) << names[i] << codes[i];
        QTest::newRow("number") << "20" << 20;
        // 65537 is 65536 + 1, so the low 16 bits leave 1. In the same way -1 has its low 16 bits
        // all set and becomes 65535.
        QTest::newRow("low 16 bits") << "65537" << 1;
        QTest::newRow("negative") << "-1" << 65535;
        // "Movement" is in EventNames() but has no button code; its number comes from
        // Event_Value().
        QTest::newRow("occupancy events are not button events") << "Movement" << 0;
        QTest::newRow("lower case") << "short press" << 0;
        QTest::newRow("blank before a number") << " 3" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void buttonEvent()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        // The cast brings the result to the type of the code column, so that QCOMPARE gets two
        // ints.
        QCOMPARE(int(Button_Event_Code(text)), code);
    }

    // Positions 0 to 4 equal their codes, while positions 5 to 10 map to 17 to 22, which is
    // position + 12: "Toggle" at 8 gives 20.
    void functionCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        const int codes[] = {0, 1, 2, 3, 4, 17, 18, 19, 20, 21, 22};
        for (int i = 0; i < 11; ++i)
            QTest::newRow(qPrintable(Dali2Vocabulary::FunctionNames().at(i)))
                << Dali2Vocabulary::FunctionNames().at(i) << codes[i];
        // Unlike a button event, a function is known by its name alone; digits are not read as a
        // code.
        QTest::newRow("code as text") << "17" << 0;
        QTest::newRow("lower case") << "toggle" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void functionCode()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(Function_Code(text), code);
    }

    void conditionCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("NOR") << "NOR Logic with Value" << 8;
        QTest::newRow("lower case") << "nor logic with value" << 0;
        QTest::newRow("padded") << " No Condition" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void conditionCode()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(Condition_Code(text), code);
    }

    // An event name yields two things, a number and the condition it has to be compared with.
    // Button events use equality with their button code. "Movement" and "No Movement" share the
    // number 1 and differ in the condition alone, as "Occupied" and "Vacant" do with 2.
    void eventValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("condition");
        const QString eq = "When Equal to Value", andC = "AND Logic with Value", nand = "NAND Logic with Value";
        const struct {
            const char *name;
            float value;
            QString condition;
        } events[] = {
            {"Button Released", 0, eq},  {"Button Pressed", 1, eq},    {"Short Press", 2, eq},
            {"Double Press", 5, eq},     {"Long Press Start", 9, eq},  {"Long Press Repeat", 11, eq},
            {"Long Press Stop", 12, eq}, {"Button Free", 14, eq},      {"Button Stuck", 15, eq},
            {"No Movement", 1, nand},    {"Movement", 1, andC},        {"Vacant", 2, nand},
            {"Still Vacant", 4, andC},   {"Occupied", 2, andC},        {"Still Occupied", 6, andC},
            {"Presence Sensor", 8, nand}, {"Movement Sensor", 8, andC},
        };
        for (const auto &e : events)
            QTest::newRow(e.name) << e.name << e.value << e.condition;
        // The f suffix is required, because Qt Test checks the type of a streamed value against
        // its column and a double would not match float.
        QTest::newRow("comma") << "12,5" << 12.5f << "";
        QTest::newRow("point") << "12.5" << 12.5f << "";
        QTest::newRow("negative") << "-0,25" << -0.25f << "";
        QTest::newRow("integer") << "7" << 7.0f << "";
        // With both separators the text is no number at all, so the fallback 1 applies instead of
        // a partly read 1.234.
        QTest::newRow("both separators") << "1.234,5" << 1.0f << "";
        QTest::newRow("text") << "abc" << 1.0f << "";
        QTest::newRow("empty") << "" << 1.0f << "";
        QTest::newRow("not a finite number") << "inf" << 1.0f << "";
        // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so it counts
        // as unreadable rather than becoming infinite.
        QTest::newRow("beyond single precision") << "1e300" << 1.0f << "";
        QTest::newRow("lower case event") << "movement" << 1.0f << "";
    }

    void eventValue()
    {
        QFETCH(QString, text);
        QFETCH(float, value);
        QFETCH(QString, condition);
        QCOMPARE(Event_Value(text), value);
        QCOMPARE(Dali2Vocabulary::requiredCondition(text), condition);
    }

    // German and French write a decimal comma, English a point. Both spellings must give 12.5
    // under each of the three, so a stored text means the same on differently set up systems.
    void eventValueIgnoresTheLocale()
    {
        // A default-built QLocale copies the current default. That setting is shared by the whole
        // process, so it is put back at the end for the tests that follow.
        const QLocale before;
        for (const char *name : {"de_DE", "en_US", "fr_FR"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(name)));
            QCOMPARE(Event_Value(u"12,5"), 12.5f);
            QCOMPARE(Event_Value(u"12.5"), 12.5f);
        }
        QLocale::setDefault(before);
    }

    // The codes are the positions in ChannelNames(): a channel gives its own number, group 7 gives
    // 63 + 7 = 70 and the broadcast 80.
    void channelCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("channel 63") << "DALI Channel 63" << 63;
        QTest::newRow("group 7") << "DALI Group 7" << 70;
        QTest::newRow("broadcast") << "DALI Broadcast" << 80;
        QTest::newRow("group without DALI") << "Group 3" << 0;
        QTest::newRow("channel not a number") << "DALI Channel x" << 0;
        // With an unreadable number the word before it still counts: a group falls back to 64, the
        // code of Group 1, and a channel to 0.
        QTest::newRow("group not a number") << "DALI Group x" << 64;
        QTest::newRow("found inside a text") << "to DALI Channel 5" << 5;
        QTest::newRow("lower case") << "dali channel 5" << 0;
        QTest::newRow("without the blank") << "DALI Channel" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void channelCode()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(Channel_Code(text), code);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDali2Vocabulary)
#include "tst_dali2vocabulary.moc"
