#pragma once
#include "core/comm/AddressRules.h"

#include <QList>
#include <QString>

// Addresses that IPv4 and PROFINET forbid, each with the rule it breaks, and a few that pass at the
// edges of those rules. Every entry point that sends or saves an address runs over the same table.
struct AddressCase {
    const char *name;
    QString address;
    QString mask;
    QString gateway; // empty: none
    AddressRules::Fault fault;
};

inline QList<AddressCase> addressCases()
{
    using F = AddressRules::Fault;
    return {
        {"usual", "192.0.2.10", "255.255.255.0", "192.0.2.1", F::None},
        {"without gateway", "10.1.2.3", "255.0.0.0", "", F::None},
        {"/30 first host", "192.0.2.1", "255.255.255.252", "192.0.2.2", F::None},
        {"/31 both ends usable", "192.0.2.0", "255.255.255.254", "", F::None},
        {"/32", "192.0.2.255", "255.255.255.255", "", F::None},
        {"last below multicast", "223.255.255.1", "255.255.255.0", "", F::None},
        {"mask with a hole", "192.0.2.10", "255.0.255.0", "", F::MaskNotContiguous},
        {"mask of one stray bit", "192.0.2.10", "255.255.255.1", "", F::MaskNotContiguous},
        {"this network", "0.1.2.3", "255.0.0.0", "", F::ThisNetwork},
        {"all zeros", "0.0.0.0", "255.255.255.0", "", F::ThisNetwork},
        {"loopback", "127.0.0.5", "255.0.0.0", "", F::Loopback},
        {"multicast", "224.0.0.5", "255.255.255.0", "", F::NotUnicast},
        {"reserved", "240.1.2.3", "255.255.255.0", "", F::NotUnicast},
        {"limited broadcast", "255.255.255.255", "255.255.255.0", "", F::NotUnicast},
        {"host part zeros", "192.0.2.0", "255.255.255.0", "", F::HostPartZero},
        {"host part ones", "192.0.2.255", "255.255.255.0", "", F::HostPartOnes},
        {"host part ones /30", "192.0.2.3", "255.255.255.252", "", F::HostPartOnes},
        {"host part zeros /16", "172.16.0.0", "255.255.0.0", "", F::HostPartZero},
        {"gateway outside", "192.0.2.10", "255.255.255.0", "192.0.3.1", F::GatewayOutside},
        {"gateway is the address", "192.0.2.10", "255.255.255.0", "192.0.2.10", F::GatewayIsAddress},
    };
}
