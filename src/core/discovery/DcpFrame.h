#pragma once
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// PROFINET DCP (Discovery and basic Configuration Protocol) frames over raw Ethernet: the requests we
// send and the one pure parser of what comes back. Nothing that arrives on the wire is trusted: a frame
// that is cut short, too long or inconsistent in any length is dropped whole.

using MacAddress = std::array<quint8, 6>;

namespace Dcp {

inline constexpr quint16 EtherType = 0x8892;
inline constexpr quint16 VlanEtherType = 0x8100;
inline constexpr MacAddress IdentifyMulticast = {0x01, 0x0E, 0xCF, 0x00, 0x00, 0x00};

inline constexpr quint16 FrameIdGetSet = 0xFEFD;
inline constexpr quint16 FrameIdIdentifyRequest = 0xFEFE;
inline constexpr quint16 FrameIdIdentifyResponse = 0xFEFF;

inline constexpr quint8 ServiceSet = 0x04;
inline constexpr quint8 ServiceIdentify = 0x05;
inline constexpr quint8 ServiceRequest = 0x00;
inline constexpr quint8 ServiceResponseSuccess = 0x01;

// The longest frame a device may send: an Ethernet frame with a VLAN tag, without the checksum.
inline constexpr int MaxFrameSize = 1518;
// Ethernet's shortest frame without the checksum; requests are padded to it.
inline constexpr int MinFrameSize = 60;
// Name of station and type of station are at most 240 characters.
inline constexpr int MaxStationText = 240;
// The block info of the IP block: how the device got its address (the low bits), and whether it saw
// another device answer for the same address.
inline constexpr quint16 IpNotSet = 0x0000;
inline constexpr quint16 IpSet = 0x0001;
inline constexpr quint16 IpSetByDhcp = 0x0002;
inline constexpr quint16 IpConflict = 0x0080;
// The response delay factor counts 10 ms steps; the protocol allows 1 to 0x1900.
inline constexpr int MaxResponseDelayFactor = 0x1900;

// One device as its Identify response describes it. Blocks the device did not send stay unset.
struct Device {
    MacAddress mac {};
    QString nameOfStation;
    QString typeOfStation;
    bool hasIp = false;
    quint32 ip = 0; // host byte order
    quint32 mask = 0;
    quint32 gateway = 0;
    quint16 ipInfo = IpNotSet; // the IP block's block info
    bool hasDeviceId = false;
    quint16 vendorId = 0;
    quint16 deviceId = 0;
    bool hasRole = false;
    quint8 role = 0;

    bool operator==(const Device &) const = default;
};

enum class AddressState { NotSet, Set, SetByDhcp, Unknown };
// How the device got its address, the conflict bit left out; NotSet for a device without an IP block.
AddressState addressState(const Device &device);
bool addressConflict(const Device &device);
// Whether an update sent to the device's address reaches this device: an address that is set (by a Set
// or by DHCP; a state the protocol does not define is not taken on trust), not 0.0.0.0, and that no other
// device answers for.
bool addressUsable(const Device &device);
// Whether the device answers on that address now: usable, and the device has a name of station. A
// device may keep an address set before its name inactive until it is named, and answer the Set with
// success all the same.
bool addressActive(const Device &device);

// The Identify All request to the DCP multicast address. responseDelayFactor: the devices spread their
// answers over this many 10 ms steps (clamped to 1..0x1900).
QByteArray identifyAllRequest(const MacAddress &source, quint32 xid, int responseDelayFactor);

// The Identify request that only the devices of this name of station answer (at most MaxStationText
// bytes; the caller checks).
QByteArray identifyNameRequest(const MacAddress &source, quint32 xid, int responseDelayFactor, const QByteArray &name);

// What a Set request asks the device to do with the value: use it until it restarts, or keep it.
enum class Storage : quint16 { Temporary = 0x0000, Permanent = 0x0001 };

// The block a Set request carries, which its answer names again.
struct SetOption {
    quint8 option;
    quint8 suboption;
    bool operator==(const SetOption &) const = default;
};
inline constexpr SetOption IpParameterOption {0x01, 0x02};
inline constexpr SetOption NameOfStationOption {0x02, 0x02};
inline constexpr SetOption SignalOption {0x05, 0x03};
inline constexpr SetOption ResetToFactoryOption {0x05, 0x06};

// The Set request with the Control/Signal block: the device flashes its signal LED.
QByteArray signalRequest(const MacAddress &source, const MacAddress &device, quint32 xid);
// The Set request with the name of station (at most MaxStationText bytes; the caller checks).
QByteArray setNameRequest(const MacAddress &source, const MacAddress &device, quint32 xid, const QByteArray &name,
                          Storage storage);
// The Set request with address, subnet mask and default gateway (0.0.0.0: none), host byte order.
QByteArray setIpRequest(const MacAddress &source, const MacAddress &device, quint32 xid, quint32 ip, quint32 mask,
                        quint32 gateway, Storage storage);
// The Set request with the Control/ResetToFactory block in the mode that resets the communication
// parameters: the device forgets its name of station and its IP parameters.
QByteArray resetToFactoryRequest(const MacAddress &source, const MacAddress &device, quint32 xid);

enum class Verdict {
    Accepted,  // a well-formed answer to our request
    Unrelated, // other traffic (another protocol, service or transaction): not for us, ignored
    Malformed, // claims to answer us but breaks the frame rules: dropped
};

struct IdentifyReply {
    Verdict verdict = Verdict::Unrelated;
    Device device;
};

// A frame as captured (destination, source, optional 802.1Q tag, EtherType, DCP). Accepted only when
// it is an Identify response to `ourMac` with the given transaction id.
IdentifyReply parseIdentifyResponse(const QByteArray &frame, const MacAddress &ourMac, quint32 xid);

// The block errors a device answers a Set with.
inline constexpr quint8 NoError = 0x00;
inline constexpr quint8 ErrorOptionNotSupported = 0x01;
inline constexpr quint8 ErrorSuboptionNotSupported = 0x02;
inline constexpr quint8 ErrorSuboptionNotSet = 0x03;
inline constexpr quint8 ErrorResource = 0x04;
inline constexpr quint8 ErrorLocalReasons = 0x05;
inline constexpr quint8 ErrorInOperation = 0x06;

struct SetReply {
    Verdict verdict = Verdict::Unrelated;
    quint8 blockError = NoError; // NoError: the device carried out the request
};

// The answer of `device` to our Set request with the given transaction id and block.
SetReply parseSetResponse(const QByteArray &frame, const MacAddress &ourMac, const MacAddress &device, quint32 xid,
                          SetOption option);

QString macText(const MacAddress &mac); // "00:1b:1e:00:00:01"
std::optional<MacAddress> parseMac(const QString &text);
QString ipText(quint32 address); // dotted decimal of a host-order address

}
