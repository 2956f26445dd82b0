/*
 * Checks the configuration image byte for byte: the value tests write small XML files into a
 * temporary folder, build the image and compare it with one put together by hand. That expected
 * image starts from resetImage(), takes builderConstants() and, where there is a ParGen.xml,
 * parGenFallbacks(), then the patches of the case, and checksum() last, when the other bytes are
 * final. The later tests turn to failures, namely bad input, links, inputs that are not plain
 * files and the command-line program, and check that earlier files stay as they were.
 */
#include "ExpectedImage.h"
#include "TestLinks.h"
#include "TestSupport.h"
#include "core/image/ImageBuilder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ExpectedImage;

namespace {

using Patch = QPair<int, QByteArray>; // parameter-block offset and the bytes found there
using Flags = QList<QPair<int, int>>; // channel-table entry and its flags

// The elements are pasted in as they are, so a test can pass broken XML on purpose.
QByteArray parGen(const QByteArray &elements)
{
    return "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 1.301-->";
}

// The text is not escaped, which lets a test put an entity reference such as &j; into an element.
QByteArray element(const QByteArray &name, const QByteArray &text)
{
    return "<" + name + ">" + text + "</" + name + ">";
}

QByteArray daliAccess(const QByteArray &elements)
{
    return "<DALI_Access>" + elements + "</DALI_Access><!--SW_VERSION = 1.301-->";
}

// Both sections are written even when their rows are empty; a test for a missing section spells
// out its own XML.
QByteArray dali2(const QByteArray &functionRows, const QByteArray &setAccessRows)
{
    return "<DALI2_Access><DALI2_Functions_Rules>" + functionRows + "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>"
        + setAccessRows + "</DALI2_SetAccess_Rules></DALI2_Access><!--SW_VERSION = 1.301-->";
}

QByteArray row(const QByteArray &attributes)
{
    return "<row " + attributes + "/>";
}

// The image of a folder holding only the files given (null: the file is absent).
struct Folder {
    // Removed with everything in it when the Folder goes out of scope, so each Folder starts
    // empty.
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    void put(const char *name, const QByteArray &bytes) const
    {
        // Null and empty differ: a null array leaves the file out, while QByteArray("") is not
        // null and makes an empty file. A failed QVERIFY returns from put() only, not from the
        // test that called it.
        if (!bytes.isNull())
            QVERIFY(TestSupport::writeFile(path(name), bytes));
    }
    Result<ConfigurationImage> build() const
    {
        // The three paths are passed whether or not the files exist, because a missing file is
        // valid input with a result of its own.
        return ImageBuilder::build(path("ParGen.xml"), path("DALI_Access.xml"), path("DALI2_Access.xml"));
    }
    // A failed build gives an empty array, which cannot match an expected image. The warning
    // carries the reason, which the comparison of bytes would not show.
    QByteArray image() const
    {
        Result<ConfigurationImage> image = build();
        if (!image) {
            qWarning() << image.error();
            return {};
        }
        return image.value().serialised();
    }
};

// Expected image of a build with a ParGen.xml holding only the elements that the patches account for.
QByteArray withParGen(quint32 sendLength = 0)
{
    // The fallbacks go in before any patch, so that a patch can overwrite them. The checksum is
    // left to the caller, who may still change bytes.
    QByteArray b = resetImage();
    builderConstants(b);
    parGenFallbacks(b);
    param32(b, 0x074, sendLength);
    return b;
}

// Writes all 64 elements, "1" for the selected devices and "0" for the others, so a device that is
// not selected is present in the file and not merely missing.
QByteArray deviceElements(const QList<int> &selected)
{
    QByteArray xml;
    for (int n = 0; n < 64; ++n)
        xml += element("DALI_ID_DEVICE_" + QByteArray::number(n), selected.contains(n) ? "1" : "0");
    return xml;
}

}

// Qt Test runs each private slot as a test, once for every row when a slot of the same name with
// the ending _data exists. A test and its _data slot must therefore be renamed together.
class TestImageBuilder : public QObject {
    Q_OBJECT

private slots:
    void noFiles();
    void deviceSelection_data();
    void deviceSelection();
    void setAccessRules_data();
    void setAccessRules();
    void positionFallbacks_data();
    void positionFallbacks();
    void functionRules();
    void communication_data();
    void communication();
    void beyondTheTables();
    void dali2WithoutFunctionsSection();
    void badInputStopsTheBuild_data();
    void badInputStopsTheBuild();
    void writeImageReplacesTheWholeFile();
    void writeFailuresAreReported();
    void inputsThatAreNotPlainFiles_data();
    void inputsThatAreNotPlainFiles();
    void linksLeadingOutAreNotWrittenThrough_data();
    void linksLeadingOutAreNotWrittenThrough();
    void cli_data();
    void cli();
    void cliSaysWhenANameCannotBeRead();
};

void TestImageBuilder::noFiles()
{
    Folder f;
    const QByteArray actual = f.image();
    // parGenFallbacks() is left out: without a ParGen.xml the image differs from that of a
    // ParGen.xml with no known element in it.
    QByteArray expected = resetImage();
    builderConstants(expected);
    checksum(expected);
    COMPARE_IMAGE(actual, expected);
    // A fixed number that does not come from the helpers, so a mistake shared by them and the
    // builder would still show. The bytes 1d 14 00 00, low byte first, are 0x141d, which is 5149.
    QCOMPARE(actual.mid(10236, 4), QByteArray::fromHex("1d140000")); // 5149
}

void TestImageBuilder::deviceSelection_data()
{
    QTest::addColumn<QByteArray>("dali");
    QTest::addColumn<bool>("dali2On");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<int>("sendLength");

    // 0x8000 marks a selected device. The send length is 8 for each of them, here 3 * 8 = 24, and
    // DALI-2 adds another 8, hence 32 in the second row.
    const Flags three{{3, 0x8000}, {10, 0x8000}, {63, 0x8000}};
    QTest::newRow("three selected") << daliAccess(deviceElements({3, 10, 63})) << false << three << 24;
    QTest::newRow("three selected, DALI-2") << daliAccess(deviceElements({3, 10, 63})) << true << three << 32;
    QTest::newRow("all 64") << daliAccess(deviceElements([] {
        QList<int> all;
        for (int n = 0; n < 64; ++n)
            all << n;
        return all;
    }())) << false << [] {
        Flags all;
        for (int n = 0; n < 64; ++n)
            all << qMakePair(n, 0x8000);
        return all;
    }() << 512;
    // Options are kept whether or not the device is selected.
    QTest::newRow("options of a device not selected")
        << daliAccess(element("DALI_ID_DEVICE_5", "0") + element("DALI_ID_DEVICE_5_DIMMING_MODE", "Start Break")
                      + element("DALI_ID_DEVICE_5_MIN_MAN_VALUE", "1")
                      + element("DALI_ID_DEVICE_5_RECALL_LEVEL", "Recall Old Value Level for Switch"))
        << false << Flags{{5, 0x0015}} << 0;
    // 0x8008 is 0x8000 for the selection plus 0x0008 for the min-max recall; the "0" for
    // MIN_MAN_VALUE adds nothing.
    QTest::newRow("selected with min-max recall")
        << daliAccess(element("DALI_ID_DEVICE_0", "1")
                      + element("DALI_ID_DEVICE_0_RECALL_LEVEL", "Recall Min-Max Level for Switch")
                      + element("DALI_ID_DEVICE_0_MIN_MAN_VALUE", "0"))
        << false << Flags{{0, 0x8008}} << 8;
    // None of the near misses sets a flag: another word for yes, a blank before the 1, a device
    // number with a leading zero, option texts in lower case, and device 64, one past the last.
    QTest::newRow("only exact texts count")
        << daliAccess(element("DALI_ID_DEVICE_1", "Y") + element("DALI_ID_DEVICE_2", " 1")
                      + element("DALI_ID_DEVICE_07", "1") + element("DALI_ID_DEVICE_3_DIMMING_MODE", "start break")
                      + element("DALI_ID_DEVICE_3_RECALL_LEVEL", "recall min-max level for switch")
                      + element("DALI_ID_DEVICE_3_MIN_MAN_VALUE", "Y") + element("DALI_ID_DEVICE_64", "1"))
        << false << Flags{} << 0;
    // The "0" stands first, so a reader in which the later element wins would select device 4.
    QTest::newRow("first element of a name counts")
        << daliAccess(element("DALI_ID_DEVICE_4", "0") + element("DALI_ID_DEVICE_4", "1")) << false << Flags{} << 0;
    // The root's name does not matter in this file, unlike in DALI2_Access.xml, which is refused
    // without its own root.
    QTest::newRow("old file without options, other root name")
        << QByteArray("<Anything>" + element("DALI_ID_DEVICE_9", "1") + "</Anything>") << false << Flags{{9, 0x8000}}
        << 8;
}

void TestImageBuilder::deviceSelection()
{
    QFETCH(QByteArray, dali);
    QFETCH(bool, dali2On);
    QFETCH(Flags, flags);
    QFETCH(int, sendLength);

    Folder f;
    f.put("DALI_Access.xml", dali);
    // The DALI-2 switch is read from ParGen.xml and not from DALI_Access.xml. The file is there in
    // every row, so the expected image starts from withParGen().
    f.put("ParGen.xml", parGen(element("DALI_ENABLE_DALI_2", dali2On ? "1" : "0")));

    QByteArray expected = withParGen(quint32(sendLength));
    if (dali2On)
        param32(expected, 0x764, 0x20000);
    for (const auto &[c, v] : flags)
        channel(expected, c, quint16(v));
    checksum(expected);
    COMPARE_IMAGE(f.image(), expected);
    // Checked for every row, so the value at 0x078 stays 132 whether no device or all 64 are
    // selected.
    QCOMPARE(get32(expected, Parameters + 0x078), 132u);
}

void TestImageBuilder::setAccessRules_data()
{
    QTest::addColumn<bool>("dali2On");
    QTest::addColumn<QList<int>>("devices");
    QTest::newRow("no devices") << false << QList<int>{};
    // Fourteen devices alone would give 14 * 8 = 112. As soon as a rule has a usable position, the
    // positions decide and the devices no longer count.
    QTest::newRow("devices do not matter") << false << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    QTest::newRow("DALI-2 adds 8") << true << QList<int>{1, 2};
}

void TestImageBuilder::setAccessRules()
{
    QFETCH(bool, dali2On);
    QFETCH(QList<int>, devices);

    Folder f;
    f.put("DALI_Access.xml", daliAccess(deviceElements(devices)));
    f.put("ParGen.xml", parGen(element("DALI_ENABLE_DALI_2", dali2On ? "1" : "0")));
    // Seven rows, of which the four with exactly Enable="Y" are stored. The other three hold the
    // highest positions, 99, 98 and 97, so taking one by mistake would change the send length, and
    // leaving a gap for one would shift the rules after it.
    f.put("DALI2_Access.xml",
          dali2({},
                row(R"(Enable="Y" DeviceSensor="Sensor" Type="Push Button" ChannelNumber="5" Instance="0" Command="7" )"
                    R"(TimeSend="100" TimeOut="5000" Function="3 - Chain" Position="9" NumBytes="2" Mnemonic="m" )"
                    R"(Event="Short Press")")
                    + row(R"(Enable="N" DeviceSensor="Device" Type="Dimmer" ChannelNumber="1" Position="99")")
                    + row(R"(DeviceSensor="Device" Type="Dimmer" ChannelNumber="2" Position="98")")
                    // A device type name of the other list, values too wide for their fields.
                    + row(R"(Enable="Y" DeviceSensor="Device" Type="Push Button" ChannelNumber="300" Instance="31" )"
                          R"(Command="256" TimeSend="4294967297" TimeOut="-1" Function="0 - None" Position="0" )"
                          R"(NumBytes="2" Event="17")")
                    + row(R"(Enable="y" DeviceSensor="Device" Position="97")")
                    + row(R"(Enable="Y" DeviceSensor="Device" Type="Led Lamp" ChannelNumber="63" TimeSend="abc" )"
                          R"(Function="7" Position="5" Event="Button Stuck")")
                    + row(R"(Enable="Y" DeviceSensor="Sensor" Type="Occupancy Sensor" Instance="2" NumBytes="1" )"
                          R"(Function=" 4 - Leading blank" Position="+2")")));

    // The highest position stored is 9, and 9 + 1 = 10; DALI-2 adds 8, which gives 18.
    QByteArray expected = withParGen(dali2On ? 18 : 10);
    if (dali2On)
        param32(expected, 0x764, 0x20000);
    for (int n : devices)
        channel(expected, n, 0x8000);
    // The first word packs several fields: 0x20000000, 2 << 19 for the event Short Press, 1 << 18
    // for Sensor, 1 << 14 for the type and 5 << 8 for the channel add up to 0x20144500. Then come
    // send time, time-out, position, command and function.
    rule(expected, 0, 0x20144500, 100, 5000, 9, 7, 3); // bytes 00 45 14 20
    // Values too wide keep their low bits: channel 300 is 256 + 44, command 256 leaves 0, and
    // 4294967297 is 4294967296 + 1, so 1. Push Button is no type of a Device and sets no type
    // bits, while an event given as the number 17 is taken as it is.
    rule(expected, 1, (17u << 19) + (44u << 8) + 31, 1, -1, 0, 0, 0);
    // "abc" gives a send time of 0, and the function may be a bare number without the dash and
    // name.
    rule(expected, 2, (15u << 19) + (6u << 14) + (63u << 8), 0, 0, 5, 0, 7);
    // "+2" is read as 2, but the blank before the 4 makes the function 0. The sensor bit 1 << 18
    // is set here as in the first rule.
    rule(expected, 3, (1u << 18) + (3u << 14) + 2, 0, 0, 2, 0, 0);
    // Counts the rules stored, 4, and not the 7 rows read.
    param32(expected, 0x628, 4);
    checksum(expected);
    COMPARE_IMAGE(f.image(), expected);
}

void TestImageBuilder::positionFallbacks_data()
{
    QTest::addColumn<QList<QByteArray>>("positions"); // null: no Position attribute
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("sendLength");

    // Three devices selected: 24 bytes when no rule counts.
    QTest::newRow("not a number") << QList<QByteArray>{"abc"} << QList<int>{0} << 24;
    QTest::newRow("negative") << QList<QByteArray>{"-3"} << QList<int>{0} << 24;
    // A null entry leaves the attribute out, while the empty text in the next row writes an empty
    // attribute; both end in the same fallback.
    QTest::newRow("missing") << QList<QByteArray>{QByteArray()} << QList<int>{0} << 24;
    QTest::newRow("empty") << QList<QByteArray>{""} << QList<int>{0} << 24;
    // One usable position is enough: 4 + 1 = 5. The unusable ones are still stored, as 0, but do
    // not bring back the 24 bytes.
    QTest::newRow("one counts among others") << QList<QByteArray>{"abc", "4", "-1"} << QList<int>{0, 4, 0} << 5;
    // Position 0 is a real position and gives 0 + 1 = 1. The bad texts above store the same 0 with
    // a length of 24, so only the length tells the two cases apart.
    QTest::newRow("zero counts") << QList<QByteArray>{"0"} << QList<int>{0} << 1;
    QTest::newRow("blanks before the number") << QList<QByteArray>{" 4"} << QList<int>{4} << 5;
    QTest::newRow("a blank after it") << QList<QByteArray>{"4 "} << QList<int>{4} << 5;
    // Read neither as 4 nor as 40: a blank inside makes the whole text unusable.
    QTest::newRow("a blank inside it") << QList<QByteArray>{"4 0"} << QList<int>{0} << 24;
    // 65537 is 65536 + 1, so 1 is stored. The highest is taken from the stored values, 3 + 1 = 4;
    // taken from the text it would give 65538.
    QTest::newRow("low 16 bits kept") << QList<QByteArray>{"65537", "3"} << QList<int>{1, 3} << 4;
    QTest::newRow("highest of many") << QList<QByteArray>{"0", "1440", "7"} << QList<int>{0, 1440, 7} << 1441;
}

void TestImageBuilder::positionFallbacks()
{
    QFETCH(QList<QByteArray>, positions);
    QFETCH(QList<int>, stored);
    QFETCH(int, sendLength);

    QByteArray rows;
    for (const QByteArray &p : positions)
        rows += row(R"(Enable="Y" DeviceSensor="Device")" + (p.isNull() ? QByteArray() : " Position=\"" + p + "\""));
    Folder f;
    f.put("DALI_Access.xml", daliAccess(deviceElements({1, 2, 3})));
    f.put("DALI2_Access.xml", dali2({}, rows));

    // No ParGen.xml is written here, so its fallbacks do not belong in the expected image.
    QByteArray expected = resetImage();
    builderConstants(expected);
    for (int n : {1, 2, 3})
        channel(expected, n, 0x8000);
    for (int k = 0; k < stored.size(); ++k)
        rule(expected, k, 0, 0, 0, quint16(stored.at(k)), 0, 0);
    param32(expected, 0x628, quint32(stored.size()));
    param32(expected, 0x074, quint32(sendLength));
    checksum(expected);
    COMPARE_IMAGE(f.image(), expected);
}

void TestImageBuilder::functionRules()
{
    Folder f;
    f.put("DALI2_Access.xml",
          dali2(row(R"(Function="Set Out" Condition="When Equal to Value" Value="Short Press" Channel="DALI Group 7" )"
                    R"(Val="254" Next_Function="2" Mnemonic="first")")
                    + "<row/>"
                    + row(R"(Function="Dim Up" Condition="NAND Logic with Value" Value="12,5" )"
                          R"(Channel="DALI Channel 63" Val="300" Next_Function="257")")
                    + row(R"(Function="Toggle" Condition="when equal to value" Value="abc" Channel="Group 3" )"
                          R"(Val="x" Next_Function="")")
                    + row(R"(Function="Ramp Stop" Condition="NOR Logic with Value" Value="-0.25" )"
                          R"(Channel="DALI Broadcast" Val="0" Next_Function="0")"),
                {}));

    QByteArray expected = resetImage();
    builderConstants(expected);
    // After the rule's number come next function, function, condition, value, channel and Val. The
    // event name Short Press turns into the value 2.0, and group 7 into channel 70.
    function(expected, 1, 2, 17, 1, 2.0f, 70, 254);
    function(expected, 2, 0, 0, 0, 1.0f, 0, 0); // a row without attributes: the conversions of empty texts
    // Next_Function 257 and Val 300 keep their low 8 bits, 1 and 44, and "12,5" is read with a
    // decimal comma.
    function(expected, 3, 1, 18, 7, 12.5f, 63, 44);
    // A condition in lower case gives 0, "abc" falls back to the value 1.0, and "Group 3" without
    // DALI before it is no channel. The function number 20 stays, so one bad field does not drop
    // the row.
    function(expected, 4, 0, 20, 0, 1.0f, 0, 0);
    // Broadcast is channel 80, above channel 63 and group 7 at 70. The minus sign of the value is
    // kept.
    function(expected, 5, 0, 22, 8, -0.25f, 80, 0);
    checksum(expected);
    COMPARE_IMAGE(f.image(), expected);
}

void TestImageBuilder::communication_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<QList<Patch>>("patches");
    QTest::addColumn<int>("sendLength");

    const QByteArray gateway = element("PROFINET_GAT1", "10") + element("PROFINET_GAT2", "1") + element("PROFINET_GAT3", "2")
        + element("PROFINET_GAT4", "254");
    const Patch gatewayKept{0x030, QByteArray::fromHex("0a0102fe")};
    QTest::newRow("no known element") << QByteArray("<BACnet_Type>1</BACnet_Type>") << QList<Patch>{} << 0;
    // The four numbers are in the file, but with the flag at "0" they must leave no trace, so the
    // row has no patch.
    QTest::newRow("gateway not in use") << gateway + element("PROFINET_EN_GAT", "0") << QList<Patch>{} << 0;
    QTest::newRow("gateway in use flag missing") << gateway << QList<Patch>{} << 0;
    QTest::newRow("gateway in use") << gateway + element("PROFINET_EN_GAT", "1") << QList<Patch>{gatewayKept} << 0;
    // Together with the row for "0" this shows that the flag is not compared with "1", as the
    // yes/no elements further down are.
    QTest::newRow("gateway in use, any text") << gateway + element("PROFINET_EN_GAT", "yes") << QList<Patch>{gatewayKept} << 0;
    QTest::newRow("gateway fallbacks in use")
        << element("PROFINET_EN_GAT", "1") << QList<Patch>{{0x030, QByteArray::fromHex("c0a80001")}} << 0;
    // In the address 300 - 256 = 44 is 0x2c, -1 gives ff, "abc" gives 0 and "007" gives 7. In the
    // mask a leading blank and a plus sign are accepted, while the empty text and the number too
    // large to read give ff and 00.
    QTest::newRow("address and mask, low bits and fallbacks")
        << element("PROFINET_IP1", "300") + element("PROFINET_IP2", "-1") + element("PROFINET_IP3", "abc")
            + element("PROFINET_IP4", "007") + element("PROFINET_SM1", " 255") + element("PROFINET_SM2", "+128")
            + element("PROFINET_SM3", "") + element("PROFINET_SM4", "99999999999999999999")
        << QList<Patch>{{0x028, QByteArray::fromHex("2cff0007")}, {0x02C, QByteArray::fromHex("ff80ff00")}} << 0;
    // 70000 - 65536 = 4464, which is 0x1170 and is stored low byte first as 70 11.
    QTest::newRow("console port low 16 bits") << element("DALI_CONSOLE_PORT", "70000")
                                              << QList<Patch>{{0x038, QByteArray::fromHex("7011")}} << 0;
    QTest::newRow("console port not a number") << element("DALI_CONSOLE_PORT", "10 001") << QList<Patch>{} << 0;
    // The bytes are 0x00030000, low byte first: 0x10000 for the scan switched off plus 0x20000 for
    // DALI-2. No device is selected, so the length of 8 is the share of DALI-2 alone.
    QTest::newRow("scan off and DALI-2") << element("DALI_DISABLE_SCAN", "1") + element("DALI_ENABLE_DALI_2", "1")
                                         << QList<Patch>{{0x764, QByteArray::fromHex("00000300")}} << 8;
    QTest::newRow("yes/no texts other than 1") << element("DALI_DISABLE_SCAN", "Y") + element("DALI_ENABLE_DALI_2", " 1")
                                               << QList<Patch>{} << 0;
    // The two elements are present with values of their own, and the image must be the same as
    // without them.
    QTest::newRow("process-image sizes not read")
        << element("PROFINET_NB_IN", "64") + element("PROFINET_NB_OUT", "77") << QList<Patch>{} << 0;

    // Builds a patch over the whole 16-byte field, filled up with zeros, so bytes left over behind
    // a short name are found. The argument must not be longer than 16 bytes, or replace() would
    // make the field longer and overwrite what follows it.
    const auto name = [](const QByteArray &bytes) {
        QByteArray field(16, '\0');
        field.replace(0, bytes.size(), bytes);
        return Patch{0x050, field};
    };
    // An empty element is not a missing one: the field is expected to be all zeros.
    QTest::newRow("empty name") << element("PROFINET_NAME_STA", "") << QList<Patch>{name({})} << 0;
    QTest::newRow("name of blanks kept") << element("PROFINET_NAME_STA", "   ") << QList<Patch>{name("   ")} << 0;
    QTest::newRow("name of 15") << element("PROFINET_NAME_STA", "abcdefghijklmno")
                                << QList<Patch>{name("abcdefghijklmno")} << 0;
    // Sixteen characters fill the field and leave no room for a closing zero byte.
    QTest::newRow("name of 16") << element("PROFINET_NAME_STA", "abcdefghijklmnop")
                                << QList<Patch>{name("abcdefghijklmnop")} << 0;
    QTest::newRow("name longer than the field is cut") << element("PROFINET_NAME_STA", "abcdefghijklmnopqrstuvwxyz")
                                                        << QList<Patch>{name("abcdefghijklmnop")} << 0;
    // A gives 41, U+0141 gives 41 and U+20AC gives ac. The next character is the pair D83D DE00
    // and gives two bytes, 3d and 00, and z gives 7a. The zero in the middle does not end the
    // name.
    QTest::newRow("name, low 8 bits of each UTF-16 unit")
        << element("PROFINET_NAME_STA", "A\xc5\x81\xe2\x82\xac\xf0\x9f\x98\x80z")
        << QList<Patch>{name(QByteArray::fromHex("4141ac3d007a"))} << 0;
    // A comment before the root: the first node is not the root and every key reads as missing.
    QTest::newRow("root not first") << QByteArray("<!--x--><Par_Gen>" + element("PROFINET_IP1", "1") + "</Par_Gen>")
                                    << QList<Patch>{} << 0;
}

void TestImageBuilder::communication()
{
    QFETCH(QByteArray, elements);
    QFETCH(QList<Patch>, patches);
    QFETCH(int, sendLength);

    Folder f;
    // parGen() would put its root element in front, so the row that begins with a comment is
    // written as a complete file instead.
    f.put("ParGen.xml", elements.startsWith("<!--") ? elements : parGen(elements));

    QByteArray expected = withParGen(quint32(sendLength));
    // Each patch replaces as many bytes as it holds, so the image keeps its length.
    for (const Patch &p : patches)
        expected.replace(Parameters + p.first, p.second.size(), p.second);
    checksum(expected);
    COMPARE_IMAGE(f.image(), expected);
}

void TestImageBuilder::beyondTheTables()
{
    // More rules than the tables hold: the first that fit are taken, the rest leave no trace.
    QByteArray setAccess;
    // Rules from 256 on get positions from 1256 up. If one of them reached the send length, the
    // result would be at least 1257 instead of 256.
    for (int k = 0; k < 300; ++k)
        setAccess += row("Enable=\"Y\" DeviceSensor=\"Device\" Instance=\"" + QByteArray::number(k % 256)
                         + "\" Position=\"" + QByteArray::number(k < 256 ? k : 1000 + k) + "\"");
    QByteArray functions;
    for (int i = 1; i <= 300; ++i)
        functions += row("Function=\"Addition\" Val=\"" + QByteArray::number(i % 256) + "\"");
    Folder f;
    f.put("DALI2_Access.xml", dali2(functions, setAccess));

    QByteArray expected = resetImage();
    builderConstants(expected);
    for (int k = 0; k < 256; ++k)
        rule(expected, k, quint32(k), 0, 0, quint16(k), 0, 0);
    // Function rules are numbered from 1 and end at 255, whereas the Set Access rules above run
    // from 0 to 255 and are one more.
    for (int i = 1; i <= 255; ++i)
        function(expected, i, 0, 3, 0, 1.0f, 0, quint8(i));
    // The two 256s have different sources: this one is the number of rules stored, the next one
    // the highest position, 255, plus 1.
    param32(expected, 0x628, 256);
    param32(expected, 0x074, 256);
    checksum(expected);
    COMPARE_IMAGE(f.image(), expected);
}

void TestImageBuilder::dali2WithoutFunctionsSection()
{
    Folder f;
    // Without the functions section the rules are still read and position 3 gives a length of 4.
    // The reverse, a file without the Set Access section, is an error in badInputStopsTheBuild().
    f.put("DALI2_Access.xml", "<DALI2_Access><DALI2_SetAccess_Rules>"
                              + row(R"(Enable="Y" DeviceSensor="Device" Function="1 - x" Position="3")")
                              + "</DALI2_SetAccess_Rules></DALI2_Access>");
    QByteArray expected = resetImage();
    builderConstants(expected);
    rule(expected, 0, 0, 0, 0, 3, 0, 1);
    param32(expected, 0x628, 1);
    param32(expected, 0x074, 4);
    checksum(expected);
    COMPARE_IMAGE(f.image(), expected);
}

void TestImageBuilder::badInputStopsTheBuild_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // a part of the error text

    // Well-formed, so that its depth alone is the reason to refuse it. A reader that calls itself
    // for each level could run out of stack on 100,000 of them.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    // The entities a to j each hold the one before ten times: a is 10 characters, b 100, and j
    // would be 10,000,000,000. The file itself is short, so a bound on its size would not stop it.
    QByteArray laughs = "<!DOCTYPE Par_Gen [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY " + QByteArray(1, char('a' + i)) + " \"" + QByteArray(1, char('a' + i - 1)).prepend('&').append(';').repeated(10) + "\">";
    laughs += "]>" + parGen(element("PROFINET_NAME_STA", "&j;"));
    // Made by a fixed formula instead of a random generator, so a failure can be repeated with the
    // same bytes.
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919 + 13) & 0xFF);

    QTest::newRow("ParGen not well-formed") << QByteArray("ParGen.xml") << parGen("<PROFINET_IP1>1</PROFINET_IP2>")
                                            << QStringLiteral("ParGen.xml");
    // The first 20 bytes end inside the start tag of PROFINET_IP1.
    QTest::newRow("ParGen truncated") << QByteArray("ParGen.xml") << parGen(element("PROFINET_IP1", "1")).left(20)
                                      << QStringLiteral("ParGen.xml");
    QTest::newRow("ParGen empty") << QByteArray("ParGen.xml") << QByteArray("") << QStringLiteral("ParGen.xml");
    QTest::newRow("ParGen entity expansion") << QByteArray("ParGen.xml") << laughs << QStringLiteral("document type");
    QTest::newRow("DALI_Access binary") << QByteArray("DALI_Access.xml") << binary << QStringLiteral("DALI_Access.xml");
    QTest::newRow("DALI_Access 10 MB unterminated")
        << QByteArray("DALI_Access.xml") << QByteArray("<DALI_Access><DALI_ID_DEVICE_0>") + QByteArray(10 << 20, '1')
        << QStringLiteral("DALI_Access.xml");
    QTest::newRow("DALI_Access deeply nested") << QByteArray("DALI_Access.xml") << deep << QStringLiteral("nested");
    QTest::newRow("DALI2 not well-formed") << QByteArray("DALI2_Access.xml") << QByteArray("<DALI2_Access><row a=1/>")
                                           << QStringLiteral("DALI2_Access.xml");
    // The section is there but under the wrong root, so the message must be about the root.
    QTest::newRow("DALI2 without its root") << QByteArray("DALI2_Access.xml")
                                            << QByteArray("<DALI_Access><DALI2_SetAccess_Rules/></DALI_Access>")
                                            << QStringLiteral("has no DALI2_Access element");
    QTest::newRow("DALI2 without Set Access section")
        << QByteArray("DALI2_Access.xml") << QByteArray("<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>")
        << QStringLiteral("DALI2_SetAccess_Rules");
    // The names a0, a1 and so on all differ, because XML forbids a repeated attribute and the row
    // would then fail for that reason instead.
    QByteArray attributes;
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    QTest::newRow("DALI2 row of 100,000 attributes")
        << QByteArray("DALI2_Access.xml") << dali2({}, row(R"(Enable="Y")" + attributes)) << QStringLiteral("attributes");
    // 17 MiB of text in a file that is otherwise well-formed, so only its size can stop it.
    QTest::newRow("ParGen past the size bound")
        << QByteArray("ParGen.xml") << parGen(element("PROFINET_NAME_STA", QByteArray(17 << 20, 'n')))
        << QStringLiteral("larger than");
    // Device rules elsewhere in these tests build without NumBytes; an enabled sensor rule does
    // not.
    QTest::newRow("sensor rule without NumBytes")
        << QByteArray("DALI2_Access.xml")
        << dali2({}, row(R"(Enable="N" DeviceSensor="Sensor")") + row(R"(Enable="Y" DeviceSensor="Sensor" Position="1")"))
        << QStringLiteral("NumBytes");
}

void TestImageBuilder::badInputStopsTheBuild()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    Folder f;
    // Good files beside the bad one: the bad one alone decides.
    f.put("ParGen.xml", parGen(element("DALI_ENABLE_DALI_2", "1")));
    f.put("DALI_Access.xml", daliAccess(deviceElements({1})));
    f.put("DALI2_Access.xml", dali2({}, {}));
    // Replaces the good file of the same name, so it has to come after the three above.
    f.put(file.constData(), content);

    const Result<ConfigurationImage> image = f.build();
    QVERIFY(!image.ok());
    QVERIFY2(image.error().contains(message), qPrintable(image.error()));

    const QByteArray earlier("an earlier image");
    // An image from before stands in place, so the checks below can show that a build that stops
    // leaves it alone and adds no file beside it.
    QVERIFY(TestSupport::writeFile(f.path("bin/bank.bin"), earlier));
    const Status status = ImageBuilder::writeImage(f.dir.path());
    QVERIFY(!status.ok());
    // writeImage() hands on the build's own error, word for word.
    QCOMPARE(status.error(), image.error());
    QCOMPARE(TestSupport::readAll(f.path("bin/bank.bin")), earlier);
    QCOMPARE(QDir(f.path("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("bank.bin")});
}

void TestImageBuilder::writeImageReplacesTheWholeFile()
{
    Folder f;
    f.put("ParGen.xml", parGen(element("PROFINET_NAME_STA", "gx")));
    f.put("DALI_Access.xml", daliAccess(deviceElements({4})));
    f.put("DALI2_Access.xml", dali2(row(R"(Function="Toggle")"), row(R"(Enable="Y" DeviceSensor="Device" Position="2")")));

    // Makes sure that bin is not there yet, so the next line shows that writeImage() creates it.
    QVERIFY(!QFileInfo::exists(f.path("bin")));
    QVERIFY(ImageBuilder::writeImage(f.dir.path()).ok());
    QCOMPARE(TestSupport::readAll(f.path("bin/bank.bin")), f.image());

    // A later build from an emptied folder keeps nothing of the earlier one.
    QVERIFY(TestSupport::writeFile(f.path("bin/bank.bin"), QByteArray(20000, 'x')));
    for (const char *name : {"ParGen.xml", "DALI_Access.xml", "DALI2_Access.xml"})
        QVERIFY(QFile::remove(f.path(name)));
    QVERIFY(ImageBuilder::writeImage(f.dir.path()).ok());
    QByteArray expected = resetImage();
    builderConstants(expected);
    checksum(expected);
    // The whole file is compared, so a tail of the 20000 bytes written above, more than an image
    // holds, would show.
    COMPARE_IMAGE(TestSupport::readAll(f.path("bin/bank.bin")), expected);
}

void TestImageBuilder::writeFailuresAreReported()
{
    {
        // bin cannot be created: a file stands in its place.
        Folder f;
        QVERIFY(TestSupport::writeFile(f.path("bin"), "not a folder"));
        const Status s = ImageBuilder::writeImage(f.dir.path());
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains(QLatin1String("bin")), qPrintable(s.error()));
        QCOMPARE(TestSupport::readAll(f.path("bin")), QByteArray("not a folder"));
    }
    {
        // bank.bin cannot be replaced: a folder stands in its place.
        Folder f;
        QVERIFY(QDir().mkpath(f.path("bin/bank.bin")));
        const Status s = ImageBuilder::writeImage(f.dir.path());
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains(QLatin1String("bank.bin")), qPrintable(s.error()));
        QVERIFY(QFileInfo(f.path("bin/bank.bin")).isDir());
    }
    {
        // The folders above the configuration folder are missing too and must not be created on
        // the way.
        const Status s = ImageBuilder::writeImage(QStringLiteral("/nonexistent/tessora/config"));
        QVERIFY(!s.ok());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/nonexistent")));
    }
    {
        // No folder at all must not fall back to the working directory.
        QTemporaryDir cwd;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd.path()));
        const Status s = ImageBuilder::writeImage(QString());
        // Restored before the checks: a failed QVERIFY leaves the function at once, and the
        // process would stay in a folder that QTemporaryDir is about to remove.
        QDir::setCurrent(previous);
        QVERIFY(!s.ok());
        QVERIFY(!QFileInfo::exists(cwd.filePath(QStringLiteral("bin"))));
    }
}

// A configuration file that is a FIFO, a device or a link that leads nowhere cannot be read: the build
// says so at once instead of blocking, filling the memory or taking it for a missing file.
void TestImageBuilder::inputsThatAreNotPlainFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("FIFO") << "fifo" << "not a regular file";
    QTest::newRow("link to a device") << "device" << "not a regular file";
    QTest::newRow("dangling link") << "dangling" << "Cannot read";
    QTest::newRow("looping link") << "loop" << "Cannot read";
}

void TestImageBuilder::inputsThatAreNotPlainFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // Each name gets a folder of its own with the other two files absent. That alone is no error,
    // so the failure belongs to the file that the message must name.
    for (const char *name : {"ParGen.xml", "DALI_Access.xml", "DALI2_Access.xml"}) {
        Folder f;
        const QString path = f.path(name);
        if (kind == QLatin1String("fifo"))
            TESSORA_MAKE(TestSupport::makeFifo(path));
        else if (kind == QLatin1String("device"))
            TESSORA_MAKE(TestSupport::makeSymlink(TestSupport::deviceFile(), path));
        else if (kind == QLatin1String("dangling"))
            TESSORA_MAKE(TestSupport::makeSymlink(f.path("gone.xml"), path));
        else
            TESSORA_MAKE(TestSupport::makeSymlink(path, path));
        const Result<ConfigurationImage> image = f.build();
        QVERIFY2(!image.ok(), name);
        QVERIFY2(image.error().contains(message) && image.error().contains(QLatin1String(name)),
                 qPrintable(image.error()));
    }
}

void TestImageBuilder::linksLeadingOutAreNotWrittenThrough_data()
{
    QTest::addColumn<QString>("link");   // in the configuration folder
    QTest::addColumn<QString>("target"); // in the folder outside
    QTest::addColumn<bool>("junction");  // the folder link is a junction (Windows)
    QTest::newRow("bin/bank.bin to a file outside") << "bin/bank.bin" << "victim.bin" << false;
    QTest::newRow("bin/bank.bin dangling outside") << "bin/bank.bin" << "new.bin" << false;
    // An empty target stands for the outside folder itself, so the image would land there as a new
    // bank.bin.
    QTest::newRow("bin to a folder outside") << "bin" << "" << false;
#ifdef Q_OS_WIN
    QTest::newRow("bin a junction to a folder outside") << "bin" << "" << true;
#endif
}

void TestImageBuilder::linksLeadingOutAreNotWrittenThrough()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, junction);
    Folder f;
    QTemporaryDir outside;
    QVERIFY(TestSupport::writeFile(outside.filePath("victim.bin"), "victim"));
    // The link takes the name bin itself in the other rows, so the folder may be made only here.
    if (link != QLatin1String("bin"))
        QVERIFY(QDir().mkpath(f.path("bin")));
    const QString to = target.isEmpty() ? outside.path() : outside.filePath(target);
    TESSORA_MAKE(junction ? TestSupport::makeJunction(to, f.dir.filePath(link))
                          : TestSupport::makeSymlink(to, f.dir.filePath(link)));

    const Status s = ImageBuilder::writeImage(f.dir.path());
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(QLatin1String("link")), qPrintable(s.error()));
    // The listing would show a new.bin made through the dangling link or a bank.bin made through
    // the linked folder; the next line covers a changed victim.bin.
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"victim.bin"});
    QCOMPARE(TestSupport::readAll(outside.filePath("victim.bin")), QByteArray("victim"));
}

void TestImageBuilder::cli_data()
{
    QTest::addColumn<QStringList>("extra"); // arguments after CONFIG_DIR, %1 is the temporary folder
    QTest::addColumn<QByteArray>("dali2File");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // relative to the temporary folder; empty: nothing may be written

    const QByteArray good = dali2({}, row(R"(Enable="Y" DeviceSensor="Device" Position="6")"));
    QTest::newRow("default output") << QStringList{} << good << 0 << QStringLiteral("config/bin/bank.bin");
    QTest::newRow("-o FILE") << QStringList{"-o", "%1/out.bin"} << good << 0 << QStringLiteral("out.bin");
    QTest::newRow("bad file") << QStringList{} << QByteArray("<DALI2_Access>") << 1 << QString();
    QTest::newRow("bad file, -o") << QStringList{"-o", "%1/out.bin"} << QByteArray("<x") << 1 << QString();
    // With -o the folder must already exist, whereas the default output creates bin by itself.
    QTest::newRow("output folder missing") << QStringList{"-o", "%1/no/out.bin"} << good << 1 << QString();
    QTest::newRow("output is an input") << QStringList{"-o", "%1/config/ParGen.xml"} << good << 1 << QString();
    // The path is spelled through bin, which does not exist in this folder, and must still be
    // recognised as the input file.
    QTest::newRow("output is an input, by another way")
        << QStringList{"-o", "%1/config/bin/../DALI2_Access.xml"} << good << 1 << QString();
}

void TestImageBuilder::cli()
{
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, dali2File);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    const QString cli = qEnvironmentVariable("TESSORA_CLI");
    // A missing setting fails the test instead of skipping it, so the program cannot go untested
    // unnoticed.
    QVERIFY2(!cli.isEmpty(), "TESSORA_CLI is not set");
    QTemporaryDir tmp;
    const QString config = tmp.filePath(QStringLiteral("config"));
    QVERIFY(TestSupport::writeFile(config + QStringLiteral("/DALI2_Access.xml"), dali2File));
    QVERIFY(TestSupport::writeFile(config + QStringLiteral("/ParGen.xml"), parGen(element("DALI_ENABLE_DALI_2", "1"))));

    QStringList args{QStringLiteral("image"), config};
    // The rows are made before the temporary folder exists, so its path can be filled in only
    // here.
    for (const QString &a : extra)
        args << QString(a).replace(QLatin1String("%1"), tmp.path());
    QProcess p;
    p.start(cli, args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    const QByteArray err = p.readAllStandardError();
    if (exitCode == 0) {
        QCOMPARE(err, QByteArray());
        // The same inputs are built in this process, so the program's file is held against the
        // library's own result. DALI_Access.xml is absent for both.
        const Result<ConfigurationImage> image =
            ImageBuilder::build(config + QStringLiteral("/ParGen.xml"), config + QStringLiteral("/DALI_Access.xml"),
                                config + QStringLiteral("/DALI2_Access.xml"));
        QVERIFY(image.ok());
        ConfigurationImage copy = image.value();
        const QByteArray written = TestSupport::readAll(tmp.filePath(output));
        COMPARE_IMAGE(written, copy.serialised());
        // Position 6 gives 6 + 1 = 7, and DALI-2, switched on in ParGen.xml, adds 8.
        QCOMPARE(get32(written, Parameters + 0x074), 15u);
    } else {
        // The whole report is a single line that ends with a line break.
        QCOMPARE(err.count('\n'), 1);
        QVERIFY(err.endsWith('\n') && err.size() > 14);
        // A failed run leaves nothing behind, not even an empty bin folder.
        QVERIFY(!QFileInfo::exists(config + QStringLiteral("/bin")));
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("out.bin"))));
        // These two matter most in the rows where the output names an input: the refusal must come
        // before the file is opened for writing.
        QCOMPARE(TestSupport::readAll(config + QStringLiteral("/ParGen.xml")), parGen(element("DALI_ENABLE_DALI_2", "1")));
        QCOMPARE(TestSupport::readAll(config + QStringLiteral("/DALI2_Access.xml")), dali2File);
    }
}

// A folder name that is not valid in the system's encoding is not reported as missing.
void TestImageBuilder::cliSaysWhenANameCannotBeRead()
{
#ifndef Q_OS_UNIX
    QSKIP("names are bytes only on Unix");
#else
    const QString cli = qEnvironmentVariable("TESSORA_CLI");
    QVERIFY2(!cli.isEmpty(), "TESSORA_CLI is not set");
    QTemporaryDir tmp;
    // The bytes go through the shell: a QString argument could not carry them.
    QProcess p;
    p.setWorkingDirectory(tmp.path());
    // printf turns \377 into the single byte 0xff, which never occurs in UTF-8. The program's path
    // follows the script and so becomes $0, and exec puts the program in the shell's place, so the
    // exit code read below is its own.
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                        QStringLiteral("mkdir \"$(printf 'Hall\\377')\" && exec \"$0\" image \"$(printf 'Hall\\377')\""),
                                        cli});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    // The folder does exist, so a message that it is missing would be wrong; the reason has to be
    // the name's encoding.
    QVERIFY2(err.contains("encoding") && !err.contains("does not exist"), err.constData());
#endif
}

QTEST_GUILESS_MAIN(TestImageBuilder)
#include "tst_imagebuilder.moc"
