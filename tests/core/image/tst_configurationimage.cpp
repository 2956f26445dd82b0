/*
 * Checks how ConfigurationImage turns its records into the flat byte image. Each case fills
 * records or parameters, serialises, and compares with bytes that are spelled out or built by the
 * ExpectedImage helpers. Together the cases cover the reset content, the bit packing of the first
 * rule word, the offsets of first and last records, and the checksum. Cases that skip reset() rely
 * on a newly made image already holding the reset values.
 */
#include "ExpectedImage.h"
#include "core/image/ConfigurationImage.h"

#include <QtTest>

class TestConfigurationImage : public QObject {
    Q_OBJECT

private slots:
    void resetImageHoldsOnlyResetValues();
    void resetClearsEverythingOfEarlierContent();
    void packedRuleWord_data();
    void packedRuleWord();
    void recordsLandAtTheirOffsets();
    void checksumFollowsTheFinalBlock();
};

void TestConfigurationImage::resetImageHoldsOnlyResetValues()
{
    ConfigurationImage image;
    image.reset();
    QByteArray buffer;
    QCOMPARE(image.serialise(buffer), qsizetype(10496));
    QCOMPARE(buffer.size(), 10496);

    // The checksum sits at 0x2000 + 0x7FC = 10236. It is given here as a literal, so the check
    // does not lean on ExpectedImage::checksum(), which the comparison below uses.
    QCOMPARE(buffer.mid(10236, 4), QByteArray::fromHex("4b120000")); // 4683
    QByteArray expected = ExpectedImage::resetImage();
    ExpectedImage::checksum(expected);
    COMPARE_IMAGE(buffer, expected);
}

void TestConfigurationImage::resetClearsEverythingOfEarlierContent()
{
    ConfigurationImage image;
    // Puts non-zero values into all four sections, so that a section forgotten by reset() would
    // show up in the comparison.
    for (RuleRecord &r : image.rules) {
        r.instance = 1;
        r.eventCode = 9;
        r.timeOut = -1;
        r.functionNumber = 3;
    }
    for (FunctionRecord &f : image.functions) {
        f.value = 1.0f;
        f.brightness = 200;
    }
    image.channels.flags.fill(0xFFFF);
    for (int i = 0; i < ParameterBlock::Size; ++i)
        image.parameters.setU8(i, 0xAA);
    image.reset();

    QByteArray expected = ExpectedImage::resetImage();
    ExpectedImage::checksum(expected);
    COMPARE_IMAGE(image.serialised(), expected);
}

void TestConfigurationImage::packedRuleWord_data()
{
    QTest::addColumn<int>("instance");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("bytes");

    // The parts start at bits 0, 8, 14, 18, 19 and 29. Here 5 << 8, 1 << 14, 1 << 18, 2 << 19 and
    // 1 << 29 add up to 0x20144500, stored low byte first.
    QTest::newRow("input device, two-byte") << 0 << 5 << 1 << 1 << 2 << 1 << QByteArray::fromHex("00451420");
    // With every part at its largest fitting value, bits 0 to 29 are all set and the word is
    // 0x3FFFFFFF.
    QTest::newRow("every field at its width") << 255 << 63 << 15 << 1 << 1023 << 1 << QByteArray::fromHex("ffffff3f");
    QTest::newRow("device, nothing set") << 0 << 0 << 0 << 0 << 0 << 0 << QByteArray::fromHex("00000000");
    // Parts wider than their field carry upwards instead of being cut.
    QTest::newRow("channel 64 carries into type") << 0 << 64 << 0 << 0 << 0 << 0 << QByteArray::fromHex("00400000");
    QTest::newRow("channel 255 reaches kind") << 0 << 255 << 0 << 0 << 0 << 0 << QByteArray::fromHex("00ff0000");
    QTest::newRow("type 15 plus kind carries") << 0 << 0 << 15 << 1 << 0 << 0 << QByteArray::fromHex("00c00700");
    // 65535 << 19 needs 35 bits. The low 32 that remain are 0xFFF80000.
    QTest::newRow("event 65535 wraps past bit 31") << 0 << 0 << 0 << 0 << 65535 << 0 << QByteArray::fromHex("0000f8ff");
    QTest::newRow("extra flags 7 wrap") << 0 << 0 << 0 << 0 << 0 << 7 << QByteArray::fromHex("000000e0");
}

void TestConfigurationImage::packedRuleWord()
{
    QFETCH(int, instance);
    QFETCH(int, channel);
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(int, event);
    QFETCH(int, flags);
    QFETCH(QByteArray, bytes);

    ConfigurationImage image;
    RuleRecord &r = image.rules[0];
    r.instance = quint8(instance);
    r.channelNumber = quint8(channel);
    r.typeCode = quint8(type);
    r.kind = quint8(kind);
    r.eventCode = quint16(event);
    r.extraFlags = quint8(flags);
    // Rules come first in the image, so the leading four bytes are the packed word of rules[0].
    QCOMPARE(image.serialised().left(4), bytes);
}

void TestConfigurationImage::recordsLandAtTheirOffsets()
{
    ConfigurationImage image;
    // Uses the last rule and function and both the first and last channel, so a wrong record size
    // or section start would move the bytes away from where they are expected.
    RuleRecord &r = image.rules[255];
    r.instance = 7;
    r.channelNumber = 12;
    r.typeCode = 6;
    r.timeSend = 100000000;
    r.timeOut = -2;
    r.position = 1440;
    r.command = 0xA0;
    r.functionNumber = 250;

    FunctionRecord &f = image.functions[255];
    f.nextFunction = 3;
    f.functionCode = 17;
    f.conditionCode = 8;
    f.value = 12.5f;
    f.channelCode = 80;
    f.brightness = 254;
    image.functions[1].value = -1.0f;

    image.channels.flags[0] = 0x8001;
    image.channels.flags[63] = 0x801C;

    // Four different bytes make a wrong byte order visible.
    image.parameters.setU32(ParameterBlock::SendLength, 0x01020304);

    QByteArray expected = ExpectedImage::resetImage();
    // Kind, event and extra flags were left at zero, so the packed word consists of these three
    // parts, 0x18C07.
    ExpectedImage::rule(expected, 255, 7 + (12 << 8) + (6 << 14), 100000000, -2, 1440, 0xA0, 250);
    ExpectedImage::function(expected, 255, 3, 17, 8, 12.5f, 80, 254);
    ExpectedImage::function(expected, 1, 0, 0, 0, -1.0f, 0, 0);
    ExpectedImage::channel(expected, 0, 0x8001);
    ExpectedImage::channel(expected, 63, 0x801C);
    ExpectedImage::param32(expected, 0x074, 0x01020304);
    ExpectedImage::checksum(expected);
    const QByteArray actual = image.serialised();
    COMPARE_IMAGE(actual, expected);
    // The float is its IEEE single-precision bytes, little-endian.
    QCOMPARE(actual.mid(0x1400 + 255 * 12 + 4, 4), QByteArray::fromHex("00004841"));
}

void TestConfigurationImage::checksumFollowsTheFinalBlock()
{
    ConfigurationImage image;
    image.parameters.setU32(ParameterBlock::Checksum, 0xDEADBEEF); // a stale value is replaced, not summed
    // These bytes are zero after a reset, so filling all 16 with 0xFF raises the sum by 16 * 255,
    // from 4683 to 8763.
    for (int i = 0; i < ParameterBlock::NameOfStationSize; ++i)
        image.parameters.setU8(ParameterBlock::NameOfStation + i, 0xFF);
    const QByteArray bytes = image.serialised();
    QCOMPARE(ExpectedImage::get32(bytes, 0x2000 + 0x7FC), quint32(4683 + 16 * 255));
    // Serialising also stores the new sum in the image's own parameter block, replacing the stale
    // value set above. This has to be read after serialised().
    QCOMPARE(image.parameters.u32(ParameterBlock::Checksum), quint32(4683 + 16 * 255));
}

QTEST_GUILESS_MAIN(TestConfigurationImage)
#include "tst_configurationimage.moc"
