#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <array>

// The configuration image the gateway takes from a configuration: bank.bin, 10496 bytes, written into the
// device from address 0x66000. Four sections back to back, little-endian, fixed record sizes, no header.

// One Set Access rule as the device reads it. The parts of the packed word are kept apart in memory and
// only combined when the record is written.
struct RuleRecord {
    static constexpr int Size = 20;

    quint8 instance = 0;
    quint8 channelNumber = 0;
    quint8 typeCode = 0;
    quint8 kind = 0; // 1 = input device, 0 = device
    quint16 eventCode = 0;
    quint8 extraFlags = 0; // 1 = two-byte value
    qint32 timeSend = 0;
    qint32 timeOut = 0;
    quint16 position = 0;
    quint8 command = 0;
    qint32 functionNumber = 0; // first function rule to run, 0 = none

    // The parts are added as they stand: the firmware reads the word the same way, so a part wider than
    // its field carries into the fields above it rather than being cut.
    quint32 packedWord() const;
    void writeTo(char *out) const;
};

// One step of a function chain. Record 0 of the table means "no function" and stays zero.
struct FunctionRecord {
    static constexpr int Size = 12;

    quint8 nextFunction = 0;
    quint8 functionCode = 0;
    quint8 conditionCode = 0;
    float value = 0.0f; // event or comparison value
    quint8 channelCode = 0; // 0-63 short address, 64-79 groups 1 to 16, 80 broadcast
    quint8 brightness = 0;

    void writeTo(char *out) const;
};

// The 2048-byte parameter block, held as its own byte image so that every reserved field keeps exactly
// the value the device expects. Fields are reached by offset, stored little-endian.
class ParameterBlock {
public:
    static constexpr int Size = 2048;

    enum Offset : int {
        IpAddress = 0x028, // 4 bytes, first byte first
        SubnetMask = 0x02C,
        Gateway = 0x030,
        ApplicationPort = 0x034, // uint16
        DaliConsolePort = 0x038, // uint16
        NameOfStation = 0x050, // 16 bytes, zero-filled
        SendLength = 0x074, // uint32: bytes the gateway sends to the PROFINET controller
        ReceiveLength = 0x078, // uint32: bytes the PROFINET controller sends to the gateway
        ChannelTableAddress = 0x5FC,
        RuleCount = 0x628,
        RuleTableAddress = 0x62C,
        FunctionTableAddress = 0x640,
        OptionFlags = 0x764,
        Checksum = 0x7FC,
    };
    static constexpr int NameOfStationSize = 16;
    static constexpr quint32 DisableScanFlag = 0x10000;
    static constexpr quint32 EnableDali2Flag = 0x20000;

    ParameterBlock() { reset(); }

    // Every field back to its reset value (the device's defaults for the reserved fields).
    void reset();

    quint8 u8(int offset) const;
    quint16 u16(int offset) const;
    quint32 u32(int offset) const;
    void setU8(int offset, quint8 value);
    void setU16(int offset, quint16 value);
    void setU32(int offset, quint32 value);

    // Sum of bytes 0x000..0x7FB as unsigned bytes.
    quint32 computeChecksum() const;
    void updateChecksum() { setU32(Checksum, computeChecksum()); }

    const std::array<quint8, Size> &bytes() const { return m_bytes; }

private:
    std::array<quint8, Size> m_bytes {};
};

// Per-target flags: entries 0-63 are the DALI short addresses, 64-80 the groups and broadcast (unused).
struct ChannelTable {
    static constexpr int Size = 256;
    static constexpr int EntryCount = 81;

    static constexpr quint16 Selected = 0x8000;
    static constexpr quint16 StartBreak = 0x0001;
    static constexpr quint16 MinMaxValue = 0x0004;
    static constexpr quint16 RecallMinMax = 0x0008;
    static constexpr quint16 RecallOldValue = 0x0010;

    std::array<quint16, EntryCount> flags {};

    void writeTo(char *out) const;
};

class ConfigurationImage {
public:
    static constexpr int RuleCount = 256;
    static constexpr int FunctionCount = 256; // record 0 included
    static constexpr int RuleTableOffset = 0;
    static constexpr int FunctionTableOffset = RuleTableOffset + RuleCount * RuleRecord::Size; // 0x1400
    static constexpr int ParameterBlockOffset = FunctionTableOffset + FunctionCount * FunctionRecord::Size; // 0x2000
    static constexpr int ChannelTableOffset = ParameterBlockOffset + ParameterBlock::Size; // 0x2800
    static constexpr int Size = ChannelTableOffset + ChannelTable::Size; // 10496

    // Where the update program writes the image, and so where each section lands in the device.
    static constexpr quint32 DeviceBaseAddress = 0x66000;
    static constexpr quint32 RuleTableDeviceAddress = DeviceBaseAddress + RuleTableOffset;
    static constexpr quint32 FunctionTableDeviceAddress = DeviceBaseAddress + FunctionTableOffset;
    static constexpr quint32 ChannelTableDeviceAddress = DeviceBaseAddress + ChannelTableOffset;

    std::array<RuleRecord, RuleCount> rules {};
    std::array<FunctionRecord, FunctionCount> functions {};
    ParameterBlock parameters;
    ChannelTable channels;

    void reset();

    // Computes the checksum, then writes the four sections in file order into buffer (resized to Size).
    // Returns the number of bytes written, always Size.
    qsizetype serialise(QByteArray &buffer);
    QByteArray serialised();
};
