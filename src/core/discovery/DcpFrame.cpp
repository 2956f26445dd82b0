#include "core/discovery/DcpFrame.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace Dcp {

namespace {

constexpr int EthernetHeaderSize = 14;
constexpr int VlanTagSize = 4;
constexpr int DcpHeaderSize = 12; // frame id, service id and type, xid, response delay, data length
constexpr int BlockHeaderSize = 4;
constexpr int BlockInfoSize = 2;

constexpr quint8 OptionIp = 0x01;
constexpr quint8 SubIpParameter = 0x02;
constexpr quint8 OptionDeviceProperties = 0x02;
constexpr quint8 SubTypeOfStation = 0x01;
constexpr quint8 SubNameOfStation = 0x02;
constexpr quint8 SubDeviceId = 0x03;
constexpr quint8 SubDeviceRole = 0x04;
constexpr quint8 OptionControl = 0x05;
constexpr quint8 SubResponse = 0x04;
constexpr quint8 ServiceResponseNotSupported = 0x05;
constexpr quint16 IpStateBits = 0x007F;

// A byte view with bounds; every read is checked by its caller through size().
struct Bytes {
    const uchar *p;
    int n;
    quint16 u16(int at) const { return quint16(p[at] << 8 | p[at + 1]); }
    quint32 u32(int at) const { return quint32(u16(at)) << 16 | u16(at + 2); }
    MacAddress mac(int at) const
    {
        MacAddress m;
        std::copy(p + at, p + at + 6, m.begin());
        return m;
    }
};

// Where the DCP part of an Ethernet frame of our EtherType starts, past an optional 802.1Q tag.
std::optional<int> dcpOffset(const Bytes &b)
{
    if (b.n < EthernetHeaderSize)
        return std::nullopt;
    int offset = 12;
    if (b.u16(offset) == VlanEtherType) {
        offset += VlanTagSize;
        if (b.n < offset + 2)
            return std::nullopt;
    }
    if (b.u16(offset) != EtherType)
        return std::nullopt;
    return offset + 2;
}

// Station names are visible ASCII; anything else is not what a device may send.
std::optional<QString> stationText(const uchar *p, int n)
{
    if (n > MaxStationText)
        return std::nullopt;
    for (int i = 0; i < n; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E)
            return std::nullopt;
    return QString::fromLatin1(reinterpret_cast<const char *>(p), n);
}

// The type of station is only shown. Devices put signs such as (R) or a trademark sign beyond ASCII
// into it: a text that is valid UTF-8 is read as UTF-8, any other as Latin-1. One longer than the
// protocol allows is cut, not refused: the device is still listed. What would not show (control
// characters) becomes a replacement character.
QString typeText(const uchar *p, int n)
{
    const QByteArrayView all(p, n);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(all);
    int cut = qMin(n, MaxStationText);
    if (utf8.hasError()) {
        text = QString::fromLatin1(all.first(cut));
    } else if (cut < n) {
        // Never inside a character: back to the first byte of the one the cut falls in.
        while (cut > 0 && (p[cut] & 0xC0) == 0x80)
            --cut;
        text = QString::fromUtf8(all.first(cut));
    }
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar(QChar::ReplacementCharacter);
    return text;
}

struct Header {
    int blocks = 0; // offset of the first block
    int end = 0;    // offset after the last block
    quint8 serviceType = 0;
};

// The common checks of a response: right EtherType, frame id, service, receiver and transaction, and
// a data length that fits in the frame. nullopt with the verdict when the frame goes no further.
std::optional<Header> responseHeader(const Bytes &b, quint16 frameId, quint8 service, const MacAddress &ourMac,
                                     quint32 xid, Verdict &verdict)
{
    verdict = Verdict::Unrelated;
    const std::optional<int> o = dcpOffset(b);
    if (!o || b.n < *o + 2 || b.u16(*o) != frameId)
        return std::nullopt;
    if (b.mac(0) != ourMac)
        return std::nullopt;
    if (b.n < *o + DcpHeaderSize) {
        verdict = Verdict::Malformed;
        return std::nullopt;
    }
    const quint8 serviceId = b.p[*o + 2];
    const quint8 serviceType = b.p[*o + 3];
    if (serviceId != service || b.u32(*o + 4) != xid || (serviceType & 0x01) == 0)
        return std::nullopt;
    verdict = Verdict::Malformed;
    if (b.n > MaxFrameSize)
        return std::nullopt;
    if (b.p[6] & 0x01) // a group address cannot be the sender of an answer
        return std::nullopt;
    const int dataLength = b.u16(*o + 10);
    const int blocks = *o + DcpHeaderSize;
    if (dataLength > b.n - blocks)
        return std::nullopt;
    verdict = Verdict::Accepted;
    return Header {blocks, blocks + dataLength, serviceType};
}

struct Block {
    quint8 option;
    quint8 suboption;
    const uchar *data; // after the block header
    int length;
};

// Walks the blocks between from and end; false when one of them does not fit.
template <class F>
bool forEachBlock(const Bytes &b, int from, int end, F &&visit)
{
    int pos = from;
    while (pos < end) {
        if (end - pos < BlockHeaderSize)
            return false;
        const int length = b.u16(pos + 2);
        if (length > end - pos - BlockHeaderSize)
            return false;
        if (!visit(Block {b.p[pos], b.p[pos + 1], b.p + pos + BlockHeaderSize, length}))
            return false;
        // Blocks of odd length are followed by one padding byte; a missing one after the last block
        // loses nothing.
        pos += BlockHeaderSize + length + (length & 1);
    }
    return true;
}

}

AddressState addressState(const Device &d)
{
    if (!d.hasIp)
        return AddressState::NotSet;
    switch (d.ipInfo & IpStateBits) {
    case IpNotSet: return AddressState::NotSet;
    case IpSet: return AddressState::Set;
    case IpSetByDhcp: return AddressState::SetByDhcp;
    default: return AddressState::Unknown;
    }
}

bool addressConflict(const Device &d)
{
    return d.hasIp && (d.ipInfo & IpConflict) != 0;
}

bool addressUsable(const Device &d)
{
    const AddressState state = addressState(d);
    return d.hasIp && d.ip != 0 && (state == AddressState::Set || state == AddressState::SetByDhcp)
        && !addressConflict(d);
}

bool addressActive(const Device &d)
{
    return addressUsable(d) && !d.nameOfStation.isEmpty();
}

IdentifyReply parseIdentifyResponse(const QByteArray &frame, const MacAddress &ourMac, quint32 xid)
{
    const Bytes b {reinterpret_cast<const uchar *>(frame.constData()), int(frame.size())};
    IdentifyReply reply;
    const std::optional<Header> h =
        responseHeader(b, FrameIdIdentifyResponse, ServiceIdentify, ourMac, xid, reply.verdict);
    if (!h)
        return reply;
    if (h->serviceType != ServiceResponseSuccess)
        return {Verdict::Unrelated, {}};

    Device d;
    d.mac = b.mac(6);
    bool hasName = false;
    bool hasType = false;
    const bool wellFormed = forEachBlock(b, h->blocks, h->end, [&](const Block &blk) {
        const bool read = (blk.option == OptionIp && blk.suboption == SubIpParameter)
                          || (blk.option == OptionDeviceProperties && blk.suboption >= SubTypeOfStation
                              && blk.suboption <= SubDeviceRole);
        // Other blocks (options, alias, instance, manufacturer-specific ones, which carry no block
        // info) are skipped by their length.
        if (!read)
            return true;
        // The blocks read here start with their block info.
        if (blk.length < BlockInfoSize)
            return false;
        const uchar *v = blk.data + BlockInfoSize;
        const int n = blk.length - BlockInfoSize;
        const Bytes value {v, n};
        if (blk.option == OptionIp && blk.suboption == SubIpParameter) {
            if (n != 12 || d.hasIp)
                return false;
            d.hasIp = true;
            d.ipInfo = Bytes {blk.data, BlockInfoSize}.u16(0);
            d.ip = value.u32(0);
            d.mask = value.u32(4);
            d.gateway = value.u32(8);
        } else if (blk.option == OptionDeviceProperties && blk.suboption == SubNameOfStation) {
            const std::optional<QString> text = stationText(v, n);
            if (!text || hasName)
                return false;
            hasName = true;
            d.nameOfStation = *text;
        } else if (blk.option == OptionDeviceProperties && blk.suboption == SubTypeOfStation) {
            if (hasType)
                return false;
            hasType = true;
            d.typeOfStation = typeText(v, n);
        } else if (blk.option == OptionDeviceProperties && blk.suboption == SubDeviceId) {
            if (n != 4 || d.hasDeviceId)
                return false;
            d.hasDeviceId = true;
            d.vendorId = value.u16(0);
            d.deviceId = value.u16(2);
        } else if (blk.option == OptionDeviceProperties && blk.suboption == SubDeviceRole) {
            if (n != 2 || d.hasRole)
                return false;
            d.hasRole = true;
            d.role = v[0];
        }
        return true;
    });
    if (!wellFormed)
        return {Verdict::Malformed, {}};
    return {Verdict::Accepted, d};
}

SetReply parseSetResponse(const QByteArray &frame, const MacAddress &ourMac, const MacAddress &device, quint32 xid,
                          SetOption option)
{
    const Bytes b {reinterpret_cast<const uchar *>(frame.constData()), int(frame.size())};
    SetReply reply;
    const std::optional<Header> h = responseHeader(b, FrameIdGetSet, ServiceSet, ourMac, xid, reply.verdict);
    if (!h)
        return reply;
    if (b.mac(6) != device)
        return {Verdict::Unrelated, NoError};
    if (h->serviceType == ServiceResponseNotSupported)
        return {Verdict::Accepted, ErrorOptionNotSupported};
    if (h->serviceType != ServiceResponseSuccess)
        return {Verdict::Unrelated, NoError};

    // One response block per block of the request: the one that names our block says how it went.
    bool answered = false;
    quint8 error = NoError;
    const bool wellFormed = forEachBlock(b, h->blocks, h->end, [&](const Block &blk) {
        if (blk.option != OptionControl || blk.suboption != SubResponse)
            return true;
        if (blk.length != 3)
            return false;
        if (SetOption {blk.data[0], blk.data[1]} != option)
            return true;
        if (answered)
            return false;
        answered = true;
        error = blk.data[2];
        return true;
    });
    if (!wellFormed || !answered)
        return {Verdict::Malformed, NoError};
    return {Verdict::Accepted, error};
}

QString macText(const MacAddress &mac)
{
    QStringList parts;
    for (quint8 b : mac)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(':'));
}

std::optional<MacAddress> parseMac(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return std::nullopt;
    MacAddress mac;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        if (parts[i].size() != 2)
            return std::nullopt;
        const uint v = parts[i].toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        mac[size_t(i)] = quint8(v);
    }
    return mac;
}

QString ipText(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

}
