#include "ConfigurationImage.h"

#include <QtEndian>
#include <cstring>

namespace {

void put8(char *out, int offset, quint8 v)
{
    out[offset] = char(v);
}

void put16(char *out, int offset, quint16 v)
{
    qToLittleEndian<quint16>(v, out + offset);
}

void put32(char *out, int offset, quint32 v)
{
    qToLittleEndian<quint32>(v, out + offset);
}

}

quint32 RuleRecord::packedWord() const
{
    // Unsigned 32-bit arithmetic gives the sum modulo 2^32.
    return quint32(instance) + (quint32(channelNumber) << 8) + (quint32(typeCode) << 14) + (quint32(kind) << 18)
        + (quint32(eventCode) << 19) + (quint32(extraFlags) << 29);
}

void RuleRecord::writeTo(char *out) const
{
    put32(out, 0, packedWord());
    put32(out, 4, quint32(timeSend));
    put32(out, 8, quint32(timeOut));
    put16(out, 12, position);
    put8(out, 14, command);
    put8(out, 15, 0);
    put32(out, 16, quint32(functionNumber));
}

void FunctionRecord::writeTo(char *out) const
{
    put8(out, 0, nextFunction);
    put8(out, 1, functionCode);
    put8(out, 2, conditionCode);
    put8(out, 3, 0);
    quint32 bits;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof bits);
    put32(out, 4, bits);
    put8(out, 8, channelCode);
    put8(out, 9, brightness);
    put8(out, 10, 0);
    put8(out, 11, 0);
}

void ParameterBlock::reset()
{
    m_bytes.fill(0);
    // The device's defaults for the fields that are not zero after a reset.
    setU32(0x000, 125000);
    setU32(0x004, 125000);
    setU32(0x00C, 9600);
    setU16(0x010, 8);
    const quint8 ip[4] = {192, 168, 2, 205};
    const quint8 mask[4] = {255, 255, 255, 0};
    for (int i = 0; i < 4; ++i) {
        setU8(IpAddress + i, ip[i]);
        setU8(SubnetMask + i, mask[i]);
        setU8(Gateway + i, 255);
    }
    setU16(ApplicationPort, 10000);
    setU16(0x036, 10001);
    setU16(DaliConsolePort, 10001);
    setU32(0x194, 38400);
    setU8(0x1AF, 1);
    for (int i = 0; i < 8; ++i)
        setU8(0x1B4 + i, 8);
    setU16(0x1CC, 3671);
    setU16(0x1D4, 50000);
    setU16(0x1D6, 50001);
    setU16(0x1D8, 50002);
    setU16(0x1DE, 512);
    setU32(0x768, 6000);
    setU32(0x76C, 100);
}

quint8 ParameterBlock::u8(int offset) const
{
    return m_bytes.at(offset);
}

quint16 ParameterBlock::u16(int offset) const
{
    return qFromLittleEndian<quint16>(m_bytes.data() + offset);
}

quint32 ParameterBlock::u32(int offset) const
{
    return qFromLittleEndian<quint32>(m_bytes.data() + offset);
}

void ParameterBlock::setU8(int offset, quint8 value)
{
    m_bytes.at(offset) = value;
}

void ParameterBlock::setU16(int offset, quint16 value)
{
    Q_ASSERT(offset >= 0 && offset + 2 <= Size);
    qToLittleEndian<quint16>(value, m_bytes.data() + offset);
}

void ParameterBlock::setU32(int offset, quint32 value)
{
    Q_ASSERT(offset >= 0 && offset + 4 <= Size);
    qToLittleEndian<quint32>(value, m_bytes.data() + offset);
}

quint32 ParameterBlock::computeChecksum() const
{
    quint32 sum = 0;
    for (int i = 0; i < Checksum; ++i)
        sum += m_bytes[i];
    return sum;
}

void ChannelTable::writeTo(char *out) const
{
    std::memset(out, 0, Size);
    for (int c = 0; c < EntryCount; ++c)
        put16(out, 4 + 2 * c, flags[c]);
}

void ConfigurationImage::reset()
{
    rules.fill(RuleRecord {});
    functions.fill(FunctionRecord {});
    parameters.reset();
    channels.flags.fill(0);
}

qsizetype ConfigurationImage::serialise(QByteArray &buffer)
{
    buffer.resize(Size);
    char *out = buffer.data();
    for (int k = 0; k < RuleCount; ++k)
        rules[k].writeTo(out + RuleTableOffset + k * RuleRecord::Size);
    for (int n = 0; n < FunctionCount; ++n)
        functions[n].writeTo(out + FunctionTableOffset + n * FunctionRecord::Size);
    parameters.updateChecksum();
    std::memcpy(out + ParameterBlockOffset, parameters.bytes().data(), ParameterBlock::Size);
    channels.writeTo(out + ChannelTableOffset);
    return Size;
}

QByteArray ConfigurationImage::serialised()
{
    QByteArray buffer;
    serialise(buffer);
    return buffer;
}
