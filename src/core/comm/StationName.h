#pragma once
#include <QString>

class StringTable;

// Whether a name of station is one that PROFINET accepts. The name reaches the gateway and the GSDML
// file's DNS_CompatibleName; a name PROFINET refuses keeps the engineering tool from finding the device.
namespace StationName {

// The gateway keeps at most this many characters of the name.
inline constexpr int MaxLength = 15;
// A PROFINET label (the text between two dots) holds at most this many characters.
inline constexpr int MaxLabelLength = 63;

// The first rule a name breaks, in the order check() tests them.
enum class Fault {
    None,
    Empty,              // no character at all
    InvalidCharacter,   // anything but a-z, 0-9, "-" and "." (upper case and blanks included)
    EmptyLabel,         // a dot at the start or the end, or two dots together
    HyphenAtLabelEdge,  // a label that begins or ends with "-"
    LabelTooLong,       // a label longer than MaxLabelLength
    TooLong,            // more than MaxLength characters
    AddressForm,        // n.n.n.n with n of one to three digits
    PortForm,           // first label port-xyz or port-xyz-abcde (x..e digits)
};

Fault check(const QString &name);

// The user's text for a fault, from the string table; empty for Fault::None.
QString faultText(Fault fault, const StringTable &strings);

// String-table entries of the warning about a name that PROFINET does not accept.
inline constexpr int WarningIntro = 553;   // states that the name is not accepted
inline constexpr int WarningQuestion = 554; // asks whether to save it all the same

}
