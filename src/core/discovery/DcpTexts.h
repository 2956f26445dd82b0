#pragma once
#include "core/discovery/DcpFrame.h"

class StringTable;

// What the user reads about a device and the answers to a Set: texts from the string table.
namespace DcpTexts {

// The string-table entries of the DCP Set from the device search (860 to 894).
inline constexpr int AssignName = 860;
inline constexpr int AssignAddress = 861;
inline constexpr int FactoryReset = 862;
inline constexpr int AssignNameTitle = 863;
inline constexpr int AssignAddressTitle = 864;
inline constexpr int Permanent = 865;
inline constexpr int PermanentHint = 866;
inline constexpr int NameQuestion = 867;   // %1 new name, %2 MAC address, %3 the device's name now
inline constexpr int WithoutName = 868;
inline constexpr int AddressQuestion = 869; // %1 address, %2 mask, %3 gateway, %4 MAC address, %5 name now
inline constexpr int NoGateway = 870;
inline constexpr int TemporaryNote = 871;
inline constexpr int NotOurGateway = 872;
inline constexpr int ResetQuestion = 873; // %1 MAC address, %2 the device's name now
inline constexpr int OtherBlockError = 880;
inline constexpr int NoAnswer = 881;
inline constexpr int NotFoundAfterSet = 882;
inline constexpr int SetDone = 883;
inline constexpr int AddressStateHeading = 884;
inline constexpr int LimitReached = 890; // %1 the limit
inline constexpr int NameRefused = 891;
inline constexpr int ResetDone = 892;
inline constexpr int NameHeldByAnother = 893;    // %1 the MAC addresses of the other devices
inline constexpr int AddressHeldByAnother = 894; // %1 the MAC addresses of the other devices
inline constexpr int UseHint = 854;
inline constexpr int UseForeignQuestion = 856; // %1 the device's address
inline constexpr int AssignNameAndAddress = 895;
inline constexpr int AssignNameAndAddressTitle = 896;
inline constexpr int NameAndAddressQuestion = 897; // %1 name, %2 address, %3 mask, %4 gateway, %5 MAC, %6 name now
inline constexpr int UseNeedsName = 898;
inline constexpr int UseNeedsAddress = 899;

// What a block error of a Set answer means; every code a device may send has its own text.
QString blockError(quint8 code, const StringTable &strings);

// The state of the device's address as the search window shows it ("set", "set, address conflict");
// empty for a device without an IP block.
QString addressState(const Dcp::Device &device, const StringTable &strings);

// The sentence that a question or the command line adds for a device that is not one of our gateways
// (GatewayIdentity::isGateway); empty for one of ours.
QString notOurGateway(const Dcp::Device &device, const StringTable &strings);

// How a question names the device's present name of station: quoted, or "without a name of station".
QString currentName(const Dcp::Device &device, const StringTable &strings);

}
