// The DCP requests the configurator sends, byte for byte. Every field is big-endian.
#include "core/discovery/DcpFrame.h"

#include <algorithm>

namespace Dcp {

namespace {

constexpr int BlockHeaderSize = 4;
constexpr int QualifierSize = 2;

constexpr quint8 OptionAll = 0xFF;
constexpr quint8 SubAll = 0xFF;
constexpr quint16 SignalFlashOnce = 0x0100;
// The ResetToFactory mode sits above bit 0 of the block qualifier; mode 2 resets the communication
// parameters, the one mode every device that knows the request must support.
constexpr quint16 ResetCommunicationParameters = 2 << 1;

void putMac(QByteArray &out, const MacAddress &mac)
{
    for (quint8 b : mac)
        out.append(char(b));
}

void put16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xFFFF));
}

// Ethernet and DCP header up to the data length, which block() keeps up to date.
QByteArray header(const MacAddress &to, const MacAddress &from, quint16 frameId, quint8 service, quint32 xid,
                  quint16 delay)
{
    QByteArray f;
    f.reserve(MinFrameSize);
    putMac(f, to);
    putMac(f, from);
    put16(f, EtherType);
    put16(f, frameId);
    f.append(char(service));
    f.append(char(ServiceRequest));
    put32(f, xid);
    put16(f, delay);
    put16(f, 0);
    return f;
}

// Appends one block and counts it into the data length; a value of odd length is followed by a
// padding byte, which the data length counts too.
void block(QByteArray &f, SetOption o, const QByteArray &value)
{
    f.append(char(o.option));
    f.append(char(o.suboption));
    put16(f, quint16(value.size()));
    f.append(value);
    if (value.size() & 1)
        f.append('\0');
    constexpr int DataLengthAt = 14 + 10;
    const int dataLength = int(f.size()) - DataLengthAt - 2;
    f[DataLengthAt] = char(dataLength >> 8);
    f[DataLengthAt + 1] = char(dataLength & 0xFF);
}

QByteArray padded(QByteArray f)
{
    if (f.size() < MinFrameSize)
        f.append(QByteArray(MinFrameSize - f.size(), '\0'));
    return f;
}

QByteArray qualified(Storage storage, const QByteArray &value)
{
    QByteArray v;
    v.reserve(QualifierSize + value.size());
    put16(v, quint16(storage));
    return v + value;
}

QByteArray setRequest(const MacAddress &source, const MacAddress &device, quint32 xid, SetOption o,
                      const QByteArray &value)
{
    QByteArray f = header(device, source, FrameIdGetSet, ServiceSet, xid, 0);
    block(f, o, value);
    return padded(f);
}

quint16 delayFactor(int responseDelayFactor)
{
    return quint16(std::clamp(responseDelayFactor, 1, MaxResponseDelayFactor));
}

}

QByteArray identifyAllRequest(const MacAddress &source, quint32 xid, int responseDelayFactor)
{
    QByteArray f = header(IdentifyMulticast, source, FrameIdIdentifyRequest, ServiceIdentify, xid,
                          delayFactor(responseDelayFactor));
    block(f, {OptionAll, SubAll}, QByteArray());
    return padded(f);
}

QByteArray identifyNameRequest(const MacAddress &source, quint32 xid, int responseDelayFactor, const QByteArray &name)
{
    QByteArray f = header(IdentifyMulticast, source, FrameIdIdentifyRequest, ServiceIdentify, xid,
                          delayFactor(responseDelayFactor));
    // A filter block carries the bare value: no block info, no qualifier.
    block(f, NameOfStationOption, name.left(MaxStationText));
    return padded(f);
}

QByteArray signalRequest(const MacAddress &source, const MacAddress &device, quint32 xid)
{
    QByteArray value;
    put16(value, 0x0000); // block qualifier: none for a signal
    put16(value, SignalFlashOnce);
    return setRequest(source, device, xid, SignalOption, value);
}

QByteArray setNameRequest(const MacAddress &source, const MacAddress &device, quint32 xid, const QByteArray &name,
                          Storage storage)
{
    return setRequest(source, device, xid, NameOfStationOption, qualified(storage, name.left(MaxStationText)));
}

QByteArray setIpRequest(const MacAddress &source, const MacAddress &device, quint32 xid, quint32 ip, quint32 mask,
                        quint32 gateway, Storage storage)
{
    QByteArray value;
    put32(value, ip);
    put32(value, mask);
    put32(value, gateway);
    return setRequest(source, device, xid, IpParameterOption, qualified(storage, value));
}

QByteArray resetToFactoryRequest(const MacAddress &source, const MacAddress &device, quint32 xid)
{
    QByteArray value;
    put16(value, ResetCommunicationParameters);
    return setRequest(source, device, xid, ResetToFactoryOption, value);
}

}
