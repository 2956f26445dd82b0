#pragma once
// The devices the DCP suites put on their test link: a gateway fresh from the factory (no name, no
// address), three configured ones, a controller of another vendor (priority-tagged), and replies that
// are broken in every way the discovery must survive.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTest>

namespace DcpTestDevices {

inline constexpr const char *FreshMac = "00:1b:1e:30:51:00";
inline constexpr const char *Gateway1Mac = "00:1b:1e:30:51:01";
inline constexpr const char *Gateway2Mac = "00:1b:1e:30:51:02";
inline constexpr const char *ControllerMac = "00:0e:8c:00:00:10";
inline constexpr const char *MuteMac = "00:1b:1e:30:51:03"; // does not answer Signal requests

inline QJsonArray standard()
{
    const auto gateway = [](const char *mac, const char *name, const char *ip, const char *mask, const char *gw) {
        return QJsonObject {{"mac", mac}, {"name", name}, {"type", "GX30517"}, {"ip", ip}, {"mask", mask},
                            {"gateway", gw}, {"vendor", 0x01A7}, {"device", 0x0171}, {"role", 1}};
    };
    QJsonObject mute = gateway(MuteMac, "dali-gw-3", "192.168.2.207", "255.255.255.0", "192.168.2.1");
    mute["fault"] = "silent-signal";
    QJsonArray devices {
        gateway(FreshMac, "", "0.0.0.0", "0.0.0.0", "0.0.0.0"),
        gateway(Gateway2Mac, "dali-gw-2", "10.0.0.7", "255.0.0.0", "0.0.0.0"),
        gateway(Gateway1Mac, "dali-gw-1", "192.168.2.205", "255.255.255.0", "192.168.2.1"),
        mute,
        QJsonObject {{"mac", ControllerMac}, {"name", "plc-1"}, {"type", "S7-1500"}, {"ip", "192.168.2.1"},
                     {"mask", "255.255.255.0"}, {"gateway", "192.168.2.1"}, {"vendor", 0x002A},
                     {"device", 0x0A01}, {"role", 2}, {"vlan", true}},
    };
    int n = 0;
    for (const char *fault : {"truncated", "oversized", "block-overrun", "bad-name", "wrong-xid"}) {
        QJsonObject bad = gateway("", "bad", "192.168.2.99", "255.255.255.0", "0.0.0.0");
        bad["mac"] = QStringLiteral("02:00:00:00:0b:%1").arg(++n, 2, 10, QLatin1Char('0'));
        bad["name"] = QStringLiteral("bad-%1").arg(QLatin1String(fault));
        bad["fault"] = fault;
        devices.append(bad);
    }
    return devices;
}

inline constexpr const char *ConflictMac = "00:1b:1e:30:51:04"; // holds an address another device answers for
inline constexpr const char *SilentSetMac = "00:1b:1e:30:51:05";  // takes Set requests without answering
inline constexpr const char *UnsupportedMac = "00:1b:1e:30:51:06"; // answers Set requests: not supported
// Each refuses every Set but the Signal with the block error of its last digit, 1 to 6.
inline QString refusingMac(int blockError)
{
    return QStringLiteral("00:1b:1e:30:52:%1").arg(blockError, 2, 10, QLatin1Char('0'));
}

// The devices of a commissioning: a gateway fresh from the factory, a configured one, one whose address
// is in conflict, one set by DHCP, a controller of another vendor, and gateways that do not take a Set.
inline QJsonArray commissioning()
{
    const auto gateway = [](const QString &mac, const char *name, const char *ip) {
        return QJsonObject {{"mac", mac}, {"name", name}, {"type", "GX30517"}, {"ip", ip}, {"mask", "255.255.255.0"},
                            {"gateway", "0.0.0.0"}, {"vendor", 0x01A7}, {"device", 0x0171}, {"role", 1}};
    };
    QJsonObject conflict = gateway(ConflictMac, "dali-gw-4", "192.168.2.205");
    conflict["ipInfo"] = 0x81;
    QJsonObject dhcp = gateway("00:1b:1e:30:51:07", "dali-gw-7", "192.168.2.70");
    dhcp["ipInfo"] = 2;
    QJsonObject silent = gateway(SilentSetMac, "dali-gw-5", "192.168.2.75");
    silent["fault"] = "silent-set";
    QJsonObject unsupported = gateway(UnsupportedMac, "dali-gw-6", "192.168.2.76");
    unsupported["fault"] = "unsupported-set";
    QJsonArray devices {
        gateway(QLatin1String(FreshMac), "", "0.0.0.0"),
        gateway(QLatin1String(Gateway1Mac), "dali-gw-1", "192.168.2.205"),
        conflict,
        dhcp,
        silent,
        unsupported,
        QJsonObject {{"mac", ControllerMac}, {"name", "plc-1"}, {"type", "S7-1500"}, {"ip", "192.168.2.1"},
                     {"mask", "255.255.255.0"}, {"gateway", "192.168.2.1"}, {"vendor", 0x002A},
                     {"device", 0x0A01}, {"role", 2}},
    };
    for (int e = 1; e <= 6; ++e) {
        QJsonObject refusing = gateway(refusingMac(e), "", "192.168.2.99");
        refusing["name"] = QStringLiteral("refuse-%1").arg(e);
        refusing["refuse"] = e;
        devices.append(refusing);
    }
    return devices;
}

// The rows of a table over the devices of commissioning() that do not carry out a Set: "mac", and
// "text", the string-table entry of what the user is told (each block error, then silence).
inline void refusalRows()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<int>("text");
    for (int e = 1; e <= 6; ++e)
        QTest::addRow("block error %d", e) << refusingMac(e) << 873 + e;
    QTest::newRow("Set not supported") << QString::fromLatin1(UnsupportedMac) << 874; // option not supported
    QTest::newRow("no answer") << QString::fromLatin1(SilentSetMac) << 881;
}

// Devices that are GX30517 gateways or look like one: each has a name of station and an address in
// use, and only the first is ours (vendor 0x01A7, device 0x0171 of the GSDML file).
struct Identity {
    const char *name;
    const char *mac;
    int vendor; // -1: no DeviceID block at all
    int device;
    bool ours;
};
inline QList<Identity> identities()
{
    return {
        {"GX30517", "00:1b:1e:30:53:01", 0x01A7, 0x0171, true},
        {"same vendor, other device", "00:1b:1e:30:53:02", 0x01A7, 0x0172, false},
        {"other vendor, same device id", "00:1b:1e:30:53:03", 0x0493, 0x0171, false},
        {"an open stack's sample device", "00:1b:1e:30:53:04", 0x0493, 0x0002, false},
        {"no DeviceID block", "00:1b:1e:30:53:05", -1, -1, false},
    };
}
// A name of station that none of the identities() takes: each answers it with block error 3.
inline constexpr const char *RefusedName = "hall-0";
inline QJsonArray identityDevices()
{
    QJsonArray devices;
    int n = 0;
    for (const Identity &i : identities()) {
        ++n;
        QJsonObject d {{"mac", i.mac}, {"name", QStringLiteral("look-%1").arg(n)}, {"type", "GX30517"},
                       {"ip", QStringLiteral("192.168.3.%1").arg(10 + n)}, {"mask", "255.255.255.0"},
                       {"gateway", "0.0.0.0"}, {"role", 1}, {"refuseValues", QJsonArray {RefusedName}}};
        if (i.vendor >= 0) {
            d["vendor"] = i.vendor;
            d["device"] = i.device;
        }
        devices.append(d);
    }
    return devices;
}
// The rows of a table over identities(): "mac" and "ours".
inline void identityRows()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<bool>("ours");
    for (const Identity &i : identities())
        QTest::newRow(i.name) << QString::fromLatin1(i.mac) << i.ours;
}

// Replies that claim to answer the search but break the frame rules (the one with another transaction
// id is not counted: it answers somebody else).
inline constexpr int MalformedCount = 4;

}
