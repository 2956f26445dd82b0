#include "core/discovery/DcpFrame.h"
#include "core/text/StringTable.h"
#include "core/discovery/DcpTexts.h"
#include "core/discovery/GatewayIdentity.h"
#include "DcpTestBytes.h"

#include <QTest>

// Frames are written out byte by byte here, apart from the code under test, so that a fault in the
// layout cannot hide behind a builder that shares it.
namespace {

const MacAddress Ours = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
const MacAddress Gateway = {0x00, 0x1b, 0x1e, 0x30, 0x51, 0x07};
constexpr quint32 Xid = 0x12345678;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray mac(const MacAddress &m)
{
    return QByteArray(reinterpret_cast<const char *>(m.data()), 6);
}

using DcpTestBytes::u16;

using DcpTestBytes::block;

QByteArray nameBlock(const QByteArray &name) { return block(2, 2, hex("0000") + name); }
QByteArray ipBlock() { return block(1, 2, hex("0001 c0a802cd ffffff00 c0a80201")); }
QByteArray idBlock() { return block(2, 3, hex("0000 01a7 0171")); }
QByteArray roleBlock() { return block(2, 4, hex("0000 0100")); }
QByteArray typeBlock() { return block(2, 1, hex("0000") + "GX30517"); }

struct Frame {
    QByteArray dst = mac(Ours);
    QByteArray src = mac(Gateway);
    QByteArray vlan;
    int etherType = 0x8892;
    int frameId = 0xFEFF;
    int service = 0x05;
    int serviceType = 0x01;
    quint32 xid = Xid;
    QByteArray blocks;
    int dataLengthDelta = 0;
    int padTo = 60;

    QByteArray bytes() const
    {
        QByteArray f = dst + src + vlan + u16(etherType) + u16(frameId);
        f += char(service);
        f += char(serviceType);
        f += u16(int(xid >> 16)) + u16(int(xid & 0xFFFF));
        f += u16(0);
        f += u16(int(blocks.size()) + dataLengthDelta);
        f += blocks;
        if (f.size() < padTo)
            f += QByteArray(padTo - f.size(), '\0');
        return f;
    }
};

Frame gatewayReply()
{
    Frame f;
    f.blocks = ipBlock() + typeBlock() + nameBlock("dali-gw-1") + idBlock() + roleBlock();
    return f;
}

}

Q_DECLARE_METATYPE(Dcp::Verdict)

class TestDcpFrame : public QObject {
    Q_OBJECT

private slots:
    void requestsAreTheExactBytes()
    {
        QCOMPARE(Dcp::identifyAllRequest(Ours, Xid, 100).toHex(' '),
                 (hex("010ecf000000 020000000001 8892 fefe 05 00 12345678 0064 0004 ffff0000")
                  + QByteArray(60 - 30, '\0'))
                     .toHex(' '));
        // The factor is kept within what the protocol allows.
        QCOMPARE(Dcp::identifyAllRequest(Ours, Xid, 0).mid(22, 2), hex("0001"));
        QCOMPARE(Dcp::identifyAllRequest(Ours, Xid, 100000).mid(22, 2), hex("1900"));
        QCOMPARE(Dcp::signalRequest(Ours, Gateway, Xid).toHex(' '),
                 (hex("001b1e305107 020000000001 8892 fefd 04 00 12345678 0000 0008 0503 0004 0000 0100")
                  + QByteArray(60 - 34, '\0'))
                     .toHex(' '));
    }

    void setRequestsAreTheExactBytes_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray toGateway = hex("001b1e305107 020000000001 8892 fefd 04 00 12345678 0000");
        // An odd value is followed by a padding byte, which the data length counts.
        QTest::newRow("name, permanent")
            << Dcp::setNameRequest(Ours, Gateway, Xid, "dali-gw-1", Dcp::Storage::Permanent)
            << toGateway + hex("0010 0202 000b 0001") + "dali-gw-1" + hex("00");
        QTest::newRow("name, temporary, even length")
            << Dcp::setNameRequest(Ours, Gateway, Xid, "gw-10", Dcp::Storage::Temporary)
            << toGateway + hex("000c 0202 0007 0000") + "gw-10" + hex("00");
        QTest::newRow("IP parameters, permanent")
            << Dcp::setIpRequest(Ours, Gateway, Xid, 0xC0A8020A, 0xFFFFFF00, 0xC0A80201, Dcp::Storage::Permanent)
            << toGateway + hex("0012 0102 000e 0001 c0a8020a ffffff00 c0a80201");
        QTest::newRow("IP parameters, temporary, no gateway")
            << Dcp::setIpRequest(Ours, Gateway, Xid, 0x0A000007, 0xFF000000, 0, Dcp::Storage::Temporary)
            << toGateway + hex("0012 0102 000e 0000 0a000007 ff000000 00000000");
        // Mode 2 of the reset, in the bits above bit 0: the communication parameters.
        QTest::newRow("reset to factory settings")
            << Dcp::resetToFactoryRequest(Ours, Gateway, Xid) << toGateway + hex("0006 0506 0002 0004");
        QTest::newRow("identify by name")
            << Dcp::identifyNameRequest(Ours, Xid, 1, "dali-gw-1")
            << hex("010ecf000000 020000000001 8892 fefe 05 00 12345678 0001 000e 0202 0009") + "dali-gw-1" + hex("00");
    }

    void setRequestsAreTheExactBytes()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        if (expected.size() < 60)
            expected += QByteArray(60 - expected.size(), '\0');
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void identifyResponse_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<Dcp::Verdict>("verdict");
        using V = Dcp::Verdict;

        QTest::newRow("gateway, every block") << gatewayReply().bytes() << V::Accepted;
        Frame f = gatewayReply();
        f.vlan = hex("8100 c000");
        QTest::newRow("priority-tagged") << f.bytes() << V::Accepted;
        f = gatewayReply();
        f.blocks = block(2, 5, hex("0000 0202 0203")) + nameBlock("odd") + ipBlock() + block(0x81, 1, hex("0000 99"));
        QTest::newRow("unknown blocks skipped, odd name padded") << f.bytes() << V::Accepted;
        f.blocks = block(0x81, 1, hex("01")) + block(0x82, 2, QByteArray()) + nameBlock("gw");
        QTest::newRow("manufacturer blocks without block info") << f.bytes() << V::Accepted;
        f.blocks = ipBlock() + nameBlock("odd").chopped(1);
        QTest::newRow("last odd block without padding") << f.bytes() << V::Accepted;
        f.blocks.clear();
        QTest::newRow("no blocks at all") << f.bytes() << V::Accepted;
        f.blocks = nameBlock(QByteArray(240, 'a'));
        f.padTo = 0;
        QTest::newRow("name of 240 characters") << f.bytes() << V::Accepted;

        f = gatewayReply();
        f.etherType = 0x0800;
        QTest::newRow("other EtherType") << f.bytes() << V::Unrelated;
        f = gatewayReply();
        f.frameId = 0xFEFE;
        QTest::newRow("an Identify request") << f.bytes() << V::Unrelated;
        f = gatewayReply();
        f.xid = Xid + 1;
        QTest::newRow("other transaction") << f.bytes() << V::Unrelated;
        f = gatewayReply();
        f.dst = hex("020000000099");
        QTest::newRow("for somebody else") << f.bytes() << V::Unrelated;
        f = gatewayReply();
        f.serviceType = 0x05;
        QTest::newRow("request not supported") << f.bytes() << V::Unrelated;
        QTest::newRow("shorter than an Ethernet header") << hex("020000000001 001b1e") << V::Unrelated;

        f = gatewayReply();
        f.padTo = 0;
        QTest::newRow("cut inside the DCP header") << f.bytes().left(14 + 8) << V::Malformed;
        QTest::newRow("cut inside the blocks") << f.bytes().chopped(3) << V::Malformed;
        f.dataLengthDelta = 1;
        QTest::newRow("data length past the frame") << f.bytes() << V::Malformed;
        f = gatewayReply();
        f.blocks = nameBlock("gw") + hex("0202 00ff 0000 6777");
        QTest::newRow("block length past the data") << f.bytes() << V::Malformed;
        f.blocks = nameBlock("gw") + hex("0202 00");
        QTest::newRow("block header cut short") << f.bytes() << V::Malformed;
        f.blocks = block(2, 3, hex("00"));
        QTest::newRow("block shorter than its block info") << f.bytes() << V::Malformed;
        f.blocks = block(1, 2, hex("0001 c0a802cd ffffff00"));
        QTest::newRow("IP block without gateway") << f.bytes() << V::Malformed;
        f.blocks = block(2, 3, hex("0000 01a7 0171 00"));
        QTest::newRow("device id block too long") << f.bytes() << V::Malformed;
        f.blocks = block(2, 4, hex("0000 01"));
        QTest::newRow("role block too short") << f.bytes() << V::Malformed;
        f.blocks = nameBlock(QByteArray("gw\nx"));
        QTest::newRow("control character in the name") << f.bytes() << V::Malformed;
        f.blocks = block(2, 1, hex("0000") + "ET 200\xae" + hex("01"));
        QTest::newRow("type of station beyond ASCII") << f.bytes() << V::Accepted;
        f.blocks = nameBlock(QByteArray(241, 'a'));
        QTest::newRow("name of 241 characters") << f.bytes() << V::Malformed;
        f.blocks = nameBlock("one") + nameBlock("two");
        QTest::newRow("two names") << f.bytes() << V::Malformed;
        f.blocks = ipBlock() + ipBlock();
        QTest::newRow("two IP blocks") << f.bytes() << V::Malformed;
        f = gatewayReply();
        f.padTo = 1519;
        QTest::newRow("longer than an Ethernet frame") << f.bytes() << V::Malformed;
        f.padTo = 1518;
        QTest::newRow("as long as an Ethernet frame may be") << f.bytes() << V::Accepted;
        f = gatewayReply();
        f.src = hex("030000000001");
        QTest::newRow("sent from a group address") << f.bytes() << V::Malformed;
    }

    void identifyResponse()
    {
        QFETCH(QByteArray, frame);
        QFETCH(Dcp::Verdict, verdict);
        const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(frame, Ours, Xid);
        QCOMPARE(reply.verdict, verdict);
        if (verdict != Dcp::Verdict::Accepted)
            QCOMPARE(reply.device, Dcp::Device());
        else
            QCOMPARE(reply.device.mac, Gateway);
    }

    void identifyResponseFields()
    {
        const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(gatewayReply().bytes(), Ours, Xid);
        QCOMPARE(reply.verdict, Dcp::Verdict::Accepted);
        const Dcp::Device &d = reply.device;
        QCOMPARE(Dcp::macText(d.mac), QStringLiteral("00:1b:1e:30:51:07"));
        QCOMPARE(d.nameOfStation, QStringLiteral("dali-gw-1"));
        QCOMPARE(d.typeOfStation, QStringLiteral("GX30517"));
        QVERIFY(d.hasIp);
        QCOMPARE(Dcp::ipText(d.ip), QStringLiteral("192.168.2.205"));
        QCOMPARE(Dcp::ipText(d.mask), QStringLiteral("255.255.255.0"));
        QCOMPARE(Dcp::ipText(d.gateway), QStringLiteral("192.168.2.1"));
        QVERIFY(d.hasDeviceId);
        QCOMPARE(d.vendorId, quint16(0x01A7));
        QCOMPARE(d.deviceId, quint16(0x0171));
        QVERIFY(d.hasRole);
        QCOMPARE(d.role, quint8(1));
        QVERIFY(GatewayIdentity::isGateway(d));

        Frame other = gatewayReply();
        other.blocks = nameBlock("plc") + block(2, 3, hex("0000 002a 0171"));
        const Dcp::Device plc = Dcp::parseIdentifyResponse(other.bytes(), Ours, Xid).device;
        QCOMPARE(plc.nameOfStation, QStringLiteral("plc"));
        QVERIFY(!plc.hasIp);
        QVERIFY(!plc.hasRole);
        QVERIFY(!GatewayIdentity::isGateway(plc));
        // The type of station is only shown: a sign beyond ASCII, as devices send it, is kept, a control
        // character shows as a replacement.
        other.blocks = nameBlock("io") + block(2, 1, hex("0000") + "ET 200\xae" + hex("01"));
        QCOMPARE(Dcp::parseIdentifyResponse(other.bytes(), Ours, Xid).device.typeOfStation,
                 QStringLiteral("ET 200\u00ae\ufffd"));
        other.blocks = nameBlock("gw");
        QVERIFY(!GatewayIdentity::isGateway(Dcp::parseIdentifyResponse(other.bytes(), Ours, Xid).device));
    }

    void setResponse_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<Dcp::Verdict>("verdict");
        QTest::addColumn<int>("blockError");
        using V = Dcp::Verdict;
        Frame f;
        f.frameId = 0xFEFD;
        f.service = 0x04;
        f.blocks = block(5, 4, hex("0503 00"));
        QTest::newRow("done") << f.bytes() << V::Accepted << 0;
        f.blocks = block(5, 4, hex("0503 03"));
        QTest::newRow("refused by the device") << f.bytes() << V::Accepted << 3;
        f.blocks.clear();
        f.serviceType = 0x05;
        QTest::newRow("service not supported") << f.bytes() << V::Accepted << 1;
        f.serviceType = 0x01;
        QTest::newRow("no response block") << f.bytes() << V::Malformed << 0;
        f.blocks = block(5, 4, hex("0503"));
        QTest::newRow("response block too short") << f.bytes() << V::Malformed << 0;
        f.blocks = block(5, 4, hex("0202 00"));
        QTest::newRow("answers another block only") << f.bytes() << V::Malformed << 0;
        f.blocks = block(5, 4, hex("0202 00")) + block(5, 4, hex("0503 06"));
        QTest::newRow("one answer per block, ours second") << f.bytes() << V::Accepted << 6;
        f.blocks = block(5, 4, hex("0503 00")) + block(5, 4, hex("0503 00"));
        QTest::newRow("our block answered twice") << f.bytes() << V::Malformed << 0;
        f.blocks = block(5, 4, hex("0503 00"));
        f.src = hex("001b1e305108");
        QTest::newRow("from another device") << f.bytes() << V::Unrelated << 0;
        f.src = mac(Gateway);
        f.xid = 1;
        QTest::newRow("other transaction") << f.bytes() << V::Unrelated << 0;
        f.xid = Xid;
        f.frameId = 0xFEFF;
        QTest::newRow("an Identify response") << f.bytes() << V::Unrelated << 0;
    }

    void setResponse()
    {
        QFETCH(QByteArray, frame);
        QFETCH(Dcp::Verdict, verdict);
        QFETCH(int, blockError);
        const Dcp::SetReply reply = Dcp::parseSetResponse(frame, Ours, Gateway, Xid, Dcp::SignalOption);
        QCOMPARE(reply.verdict, verdict);
        QCOMPARE(int(reply.blockError), blockError);
    }

    // The answer to each kind of Set names its own block, with every block error a device may send.
    void setResponseForEachRequest_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("suboption");
        QTest::addColumn<int>("blockError");
        for (const auto &[name, o] : {std::pair {"name", Dcp::NameOfStationOption}, std::pair {"ip", Dcp::IpParameterOption},
                                      std::pair {"reset", Dcp::ResetToFactoryOption}})
            for (int e = 0; e <= 6; ++e)
                QTest::addRow("%s, error %d", name, e) << int(o.option) << int(o.suboption) << e;
    }

    void setResponseForEachRequest()
    {
        QFETCH(int, option);
        QFETCH(int, suboption);
        QFETCH(int, blockError);
        Frame f;
        f.frameId = 0xFEFD;
        f.service = 0x04;
        QByteArray answer;
        answer += char(option);
        answer += char(suboption);
        answer += char(blockError);
        f.blocks = block(5, 4, answer);
        const Dcp::SetOption asked {quint8(option), quint8(suboption)};
        const Dcp::SetReply reply = Dcp::parseSetResponse(f.bytes(), Ours, Gateway, Xid, asked);
        QCOMPARE(reply.verdict, Dcp::Verdict::Accepted);
        QCOMPARE(int(reply.blockError), blockError);
        // The same answer does not answer a request for another block.
        QCOMPARE(Dcp::parseSetResponse(f.bytes(), Ours, Gateway, Xid, Dcp::SignalOption).verdict, Dcp::Verdict::Malformed);
    }

    void addressState_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("conflict");
        QTest::addColumn<bool>("usable");
        using S = Dcp::AddressState;
        QTest::newRow("not set") << hex("0000") << hex("00000000") << int(S::NotSet) << false << false;
        QTest::newRow("set") << hex("0001") << hex("c0a802cd") << int(S::Set) << false << true;
        QTest::newRow("set by DHCP") << hex("0002") << hex("c0a802cd") << int(S::SetByDhcp) << false << true;
        QTest::newRow("set, in conflict") << hex("0081") << hex("c0a802cd") << int(S::Set) << true << false;
        QTest::newRow("by DHCP, in conflict") << hex("0082") << hex("c0a802cd") << int(S::SetByDhcp) << true << false;
        QTest::newRow("not set but an address") << hex("0000") << hex("c0a802cd") << int(S::NotSet) << false << false;
        QTest::newRow("set to 0.0.0.0") << hex("0001") << hex("00000000") << int(S::Set) << false << false;
        // A state the protocol does not define is not taken for an address the device uses.
        QTest::newRow("a reserved value") << hex("0003") << hex("c0a802cd") << int(S::Unknown) << false << false;
        QTest::newRow("the highest reserved value") << hex("007f") << hex("c0a802cd") << int(S::Unknown) << false << false;
    }

    void addressState()
    {
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, address);
        QFETCH(int, state);
        QFETCH(bool, conflict);
        QFETCH(bool, usable);
        Frame f = gatewayReply();
        f.blocks = block(1, 2, info + address + hex("ffffff00 00000000")) + nameBlock("gw");
        const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(f.bytes(), Ours, Xid);
        QCOMPARE(reply.verdict, Dcp::Verdict::Accepted);
        QCOMPARE(int(Dcp::addressState(reply.device)), state);
        QCOMPARE(Dcp::addressConflict(reply.device), conflict);
        QCOMPARE(Dcp::addressUsable(reply.device), usable);
    }

    // Shown as the device sent it: UTF-8 when the bytes are valid UTF-8, else Latin-1; longer than the
    // protocol allows is cut, never inside a character, and the device kept.
    void typeOfStationText_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("Ger\xc3\xa4t\xe2\x84\xa2") << QStringLiteral("Ger\u00e4t\u2122");
        QTest::newRow("Latin-1") << QByteArray("ET 200\xae") << QStringLiteral("ET 200\u00ae");
        QTest::newRow("UTF-8 with a control character")
            << QByteArray("Ger\xc3\xa4t\x01\xc2\x85") << QStringLiteral("Ger\u00e4t\ufffd\ufffd");
        QTest::newRow("300 bytes") << QByteArray(300, 'a') << QString(240, QLatin1Char('a'));
        QTest::newRow("cut inside a UTF-8 character")
            << QByteArray(239, 'a') + "\xc3\xa4" << QString(239, QLatin1Char('a'));
        QTest::newRow("Latin-1, 241 bytes") << QByteArray(240, 'a') + "\xae" << QString(240, QLatin1Char('a'));
        QTest::newRow("Latin-1 cut after 240") << QByteArray(239, 'a') + "\xae\xae" << QString(239, QLatin1Char('a')) + QChar(0xAE);
    }

    void typeOfStationText()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, shown);
        Frame f = gatewayReply();
        f.blocks = nameBlock("io") + block(2, 1, hex("0000") + type);
        const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(f.bytes(), Ours, Xid);
        QCOMPARE(reply.verdict, Dcp::Verdict::Accepted);
        QCOMPARE(reply.device.nameOfStation, QStringLiteral("io"));
        QCOMPARE(reply.device.typeOfStation, shown);
    }

    // Each block error a device may answer with has its own text; any other code is named by its number.
    void blockErrorTexts()
    {
        StringTable english;
        english.Build_English_Table();
        QStringList texts;
        for (quint8 e = Dcp::ErrorOptionNotSupported; e <= Dcp::ErrorInOperation; ++e)
            texts << DcpTexts::blockError(e, english);
        QCOMPARE(texts.first(), QStringLiteral("The device does not support this request (option not supported)."));
        QVERIFY(texts.last().contains(QStringLiteral("in operation")));
        QCOMPARE(QSet<QString>(texts.cbegin(), texts.cend()).size(), 6);
        for (const QString &t : texts)
            QVERIFY(!t.trimmed().isEmpty() && !t.contains(QLatin1Char('%')));
        QCOMPARE(DcpTexts::blockError(7, english), QStringLiteral("The device refused the request with the error code 7."));
        Dcp::Device d;
        QCOMPARE(DcpTexts::addressState(d, english), QString());
        d.hasIp = true;
        d.ipInfo = 0x81;
        QCOMPARE(DcpTexts::addressState(d, english), QStringLiteral("set, address conflict"));
        d.ipInfo = 0x05;
        QCOMPARE(DcpTexts::addressState(d, english), QStringLiteral("unknown (0x05)"));
    }

    void addressTexts()
    {
        QCOMPARE(Dcp::parseMac(QStringLiteral("00:1b:1E:30:51:07")), std::optional<MacAddress>(Gateway));
        QCOMPARE(Dcp::parseMac(QStringLiteral("00:1b:1e:30:51")), std::nullopt);
        QCOMPARE(Dcp::parseMac(QStringLiteral("00:1b:1e:30:51:7")), std::nullopt);
        QCOMPARE(Dcp::parseMac(QStringLiteral("00:1b:1e:30:51:zz")), std::nullopt);
        QCOMPARE(GatewayIdentity::idText(0x1a7), QStringLiteral("0x01A7"));
    }
};

QTEST_APPLESS_MAIN(TestDcpFrame)
#include "tst_dcpframe.moc"
