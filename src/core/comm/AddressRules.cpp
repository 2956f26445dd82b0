#include "AddressRules.h"

#include "core/comm/ParGen.h"
#include "core/comm/ParGenRules.h"
#include "core/text/StringTable.h"

namespace AddressRules {

namespace {

constexpr int FirstText = 563; // the faults' texts, in the order of the enumeration

bool contiguous(quint32 mask)
{
    // The ones at the left and the zeros at the right: the inverted mask plus one is a power of two.
    const quint32 hostBits = ~mask;
    return (hostBits & (hostBits + 1)) == 0;
}

}

Fault check(quint32 address, quint32 mask, quint32 gateway)
{
    if (!contiguous(mask))
        return Fault::MaskNotContiguous;
    const quint32 firstOctet = address >> 24;
    if (firstOctet == 0)
        return Fault::ThisNetwork;
    if (firstOctet == 127)
        return Fault::Loopback;
    if (firstOctet >= 224)
        return Fault::NotUnicast;
    // A /31 or /32 has no subnet and broadcast addresses of its own (RFC 3021).
    const quint32 host = address & ~mask;
    if (~mask > 1) {
        if (host == 0)
            return Fault::HostPartZero;
        if (host == ~mask)
            return Fault::HostPartOnes;
    }
    if (gateway != 0) {
        if ((gateway & mask) != (address & mask))
            return Fault::GatewayOutside;
        if (gateway == address)
            return Fault::GatewayIsAddress;
    }
    return Fault::None;
}

Fault check(const ParGenFields &f)
{
    for (int failure : ParGenRules::failures(f))
        if (failure >= ParGenRules::FirstOctetText && failure <= ParGenRules::LastOctetText)
            return Fault::None;
    return check(ParGenRules::address(f.ip), ParGenRules::address(f.subnetMask),
                 f.gatewayInUse ? ParGenRules::address(f.gateway) : 0);
}

int textNumber(Fault fault)
{
    return fault == Fault::None ? 0 : FirstText + int(fault) - int(Fault::MaskNotContiguous);
}

QString faultText(Fault fault, const StringTable &strings)
{
    return fault == Fault::None ? QString() : strings.at(textNumber(fault));
}

}
