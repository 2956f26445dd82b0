#pragma once
#include <QString>

struct ParGenFields;
class StringTable;

// Whether an IPv4 address, subnet mask and default gateway are ones a PROFINET device takes. The octet
// ranges are the communication settings' own rules; these are what IPv4 and PROFINET add, and what a
// device refuses with a block error (shared by the assign dialog, the command line and the check, so
// that all three refuse the same values with the same words).
namespace AddressRules {

// The first rule the values break, in the order check() tests them.
enum class Fault {
    None,
    MaskNotContiguous, // the ones of the mask do not stand together at the left (255.0.255.0)
    ThisNetwork,       // the address lies in 0.0.0.0/8
    Loopback,          // the address lies in 127.0.0.0/8
    NotUnicast,        // 224.0.0.0 and above: multicast, reserved, 255.255.255.255
    HostPartZero,      // the host part is all zeros (masks up to /30): the subnet itself
    HostPartOnes,      // the host part is all ones (masks up to /30): the subnet's broadcast
    GatewayOutside,    // the gateway is not in the address's subnet
    GatewayIsAddress,  // the gateway is the address itself
};

// Host byte order; a gateway of 0 (0.0.0.0) means none and is not judged.
Fault check(quint32 address, quint32 mask, quint32 gateway);

// The fields of the communication settings as they would be saved. None while an octet rule fails
// (ParGenRules reports that first), and the gateway counts only when it is in use.
Fault check(const ParGenFields &fields);

// The string-table entry that names the rule (563..570); 0 for Fault::None.
int textNumber(Fault fault);
// The user's text for a fault, from the string table; empty for Fault::None.
QString faultText(Fault fault, const StringTable &strings);

// The communication settings' warning about values that a device refuses, before the fault's text, and
// its question whether to save them all the same.
inline constexpr int WarningIntro = 571;
inline constexpr int WarningQuestion = 572;
// Before the fault's text where an address is about to be sent: the assign dialog and the command line.
inline constexpr int CannotAssign = 573;

}
