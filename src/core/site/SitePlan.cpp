/*
 * Decides which found device belongs to which configuration, what has to be sent to it, and what
 * stands against doing so. siteProblems() checks what is known without a search, unsearched() lays
 * out one empty pair per configuration, and plan() builds on both: it pairs by map line, then by
 * name of station, and compares each pair with the device. Problems are collected rather than
 * ending the work, so one pass shows them all. sendKeyword() and sendText() put a finished pair
 * into words.
 */
#include "core/site/SitePlan.h"

#include "core/comm/AddressRules.h"
#include "core/comm/StationName.h"
#include "core/text/StringTable.h"
#include "core/discovery/GatewayIdentity.h"
#include "core/site/SiteTexts.h"

#include <QHash>
#include <QSet>

namespace SitePlanner {

namespace {

// Packs the octets into one number that can serve as a hash key; the six octets of a MAC address
// fit without loss, so different addresses never share a key.
quint64 macKey(const MacAddress &mac)
{
    quint64 key = 0;
    for (quint8 b : mac)
        key = key << 8 | b;
    return key;
}

SiteProblem problem(const char *kind, const QString &configuration, const QString &text)
{
    return {QString::fromLatin1(kind), configuration, text};
}

// An address whose state is not Set counts as different even when its numbers match, so it is sent
// again.
bool addressRight(const Dcp::Device &d, const SiteAddress &a)
{
    return d.hasIp && Dcp::addressState(d) == Dcp::AddressState::Set && d.ip == a.ip && d.mask == a.mask
           && d.gateway == a.gateway;
}

}

// An empty text means the address can be used. The octet fault goes first because the numbers no
// longer show it: an octet parsed as 300 has become 44 in them.
QString addressRefusal(const SiteConfiguration &c, const StringTable &strings)
{
    if (c.octetFailure)
        return strings.at(c.octetFailure);
    return AddressRules::faultText(AddressRules::check(c.address.ip, c.address.mask, c.address.gateway), strings);
}

// Reports in a fixed order: names asked for but not found, then the configurations, then the map
// lines.
QList<SiteProblem> siteProblems(const QList<SiteConfiguration> &configurations, const SiteMap &map,
                                const QStringList &unknownOnly, const StringTable &strings)
{
    QList<SiteProblem> out;
    for (const QString &name : unknownOnly)
        out << problem("unknown-configuration", name, strings.at(SiteTexts::UnknownOnly).arg(name));
    QHash<QString, QString> byName;  // name of station -> first configuration
    QHash<quint32, QString> byAddress;
    QSet<QString> names;
    for (const SiteConfiguration &c : configurations) {
        // Entered before the settings are judged, so that a map line for a configuration without
        // usable settings is not called unknown.
        names.insert(c.name);
        if (!c.settingsFound) {
            out << problem("no-settings", c.name, strings.at(SiteTexts::NoSettings).arg(c.name));
            continue;
        }
        if (!c.readError.isEmpty()) {
            out << problem("unreadable", c.name, strings.at(SiteTexts::ConfigurationUnreadable).arg(c.name, c.readError));
            continue;
        }
        const StationName::Fault fault = StationName::check(c.nameOfStation);
        if (fault != StationName::Fault::None)
            out << problem("name-refused", c.name,
                           strings.at(SiteTexts::NameRefused)
                               .arg(c.name, c.nameOfStation, StationName::faultText(fault, strings)));
        const QString refusal = addressRefusal(c, strings);
        if (!refusal.isEmpty())
            out << problem("address-refused", c.name, strings.at(SiteTexts::AddressRefused).arg(c.name, refusal));
        // The first holder stays in the table, so a third configuration with the same name is also
        // reported against the first.
        if (byName.contains(c.nameOfStation))
            out << problem("duplicate-name", c.name,
                           strings.at(SiteTexts::DuplicateName).arg(byName.value(c.nameOfStation), c.name, c.nameOfStation));
        else
            byName.insert(c.nameOfStation, c.name);
        // A refused address is left out of the comparison: its numbers may be cut or zero and
        // would give false duplicates.
        if (refusal.isEmpty()) {
            if (byAddress.contains(c.address.ip))
                out << problem("duplicate-address", c.name,
                               strings.at(SiteTexts::DuplicateAddress)
                                   .arg(byAddress.value(c.address.ip), c.name, Dcp::ipText(c.address.ip)));
            else
                byAddress.insert(c.address.ip, c.name);
        }
    }
    QHash<QString, int> configurationLine;
    QHash<quint64, int> macLine;
    for (const SiteMapLine &l : map.lines) {
        if (!l.wellFormed) {
            out << problem("map-bad-line", QString(), strings.at(SiteTexts::MapBadLine).arg(l.line).arg(l.text));
            continue;
        }
        // An unknown configuration does not end the checks of the line; repeats of it and of its
        // MAC address are still reported.
        if (!names.contains(l.configuration))
            out << problem("map-unknown-configuration", l.configuration,
                           strings.at(SiteTexts::MapUnknownConfiguration).arg(l.line).arg(l.configuration));
        if (configurationLine.contains(l.configuration))
            out << problem("map-configuration-twice", l.configuration,
                           strings.at(SiteTexts::MapConfigurationTwice)
                               .arg(l.line)
                               .arg(l.configuration)
                               .arg(configurationLine.value(l.configuration)));
        else
            configurationLine.insert(l.configuration, l.line);
        // Reading the MAC address needs no test here: a well-formed line has one.
        const quint64 key = macKey(*l.mac);
        if (macLine.contains(key))
            out << problem("map-mac-twice", l.configuration,
                           strings.at(SiteTexts::MapMacTwice).arg(l.line).arg(Dcp::macText(*l.mac)).arg(macLine.value(key)));
        else
            macLine.insert(key, l.line);
    }
    return out;
}

// The pair at index i belongs to configuration i. plan() relies on this when it reaches a pair by
// the index of its configuration.
SitePlan unsearched(const QList<SiteConfiguration> &configurations, QList<SiteProblem> problems)
{
    SitePlan p;
    p.configurations = configurations;
    p.problems = std::move(problems);
    for (int i = 0; i < configurations.size(); ++i) {
        SitePair pair;
        pair.configuration = i;
        p.pairs << pair;
    }
    return p;
}

// The order matters: the map claims its devices first, names then choose among the rest, and only
// finished pairs are compared for sends and conflicts.
SitePlan plan(const QList<SiteConfiguration> &configurations, const SiteMap &map, const QStringList &unknownOnly,
              const QList<Dcp::Device> &found, const StringTable &strings)
{
    SitePlan p = unsearched(configurations, siteProblems(configurations, map, unknownOnly, strings));
    p.searched = true;
    // Counts every answer, including those from group addresses that are left out below.
    p.devicesFound = int(found.size());
    // A frame from a group address is no one device's: such an answer pairs nothing, so that no Set
    // can go to a group address.
    QList<Dcp::Device> devices;
    for (const Dcp::Device &d : found)
        if (!(d.mac[0] & 0x01))
            devices << d;
    // Holds positions in the filtered list, not in found. Should a MAC address occur twice, the
    // later entry wins.
    QHash<quint64, int> deviceAt;
    for (int i = 0; i < devices.size(); ++i)
        deviceAt.insert(macKey(devices[i].mac), i);
    QHash<QString, int> configurationAt;
    for (int i = 0; i < configurations.size(); ++i)
        configurationAt.insert(configurations[i].name, i);

    // Map lines first: they beat a name. A broken or repeated line pairs nothing.
    QSet<int> taken;
    // Holds configuration indexes, while taken holds device indexes.
    QSet<int> mapped;
    QSet<quint64> seenMacs;
    for (const SiteMapLine &l : map.lines) {
        // Skipped before its MAC address is noted, so a later line with a known configuration can
        // still claim that device.
        if (!l.wellFormed || !configurationAt.contains(l.configuration))
            continue;
        const int c = configurationAt.value(l.configuration);
        const quint64 key = macKey(*l.mac);
        if (mapped.contains(c) || seenMacs.contains(key))
            continue;
        // Noted before the device is looked up: a configuration whose mapped device did not answer
        // stays without one, instead of falling back to a device that merely has its name.
        seenMacs.insert(key);
        mapped.insert(c);
        if (!deviceAt.contains(key)) {
            p.problems << problem("map-unknown-mac", l.configuration,
                                  strings.at(SiteTexts::MapUnknownMac).arg(l.line).arg(Dcp::macText(*l.mac)));
            continue;
        }
        p.pairs[c].device = devices[deviceAt.value(key)];
        p.pairs[c].by = SitePair::By::Map;
        taken.insert(deviceAt.value(key));
    }
    for (int c = 0; c < configurations.size(); ++c) {
        const SiteConfiguration &conf = configurations[c];
        // An empty name would match every device that has no name yet.
        if (mapped.contains(c) || !conf.readable() || conf.nameOfStation.isEmpty())
            continue;
        // Devices claimed by the map no longer count: of two with the same name, one of them
        // mapped, the other is a clear match.
        QList<int> holders;
        for (int d = 0; d < devices.size(); ++d)
            if (!taken.contains(d) && devices[d].nameOfStation == conf.nameOfStation)
                holders << d;
        // Nothing tells which of several holders is meant, so none is paired.
        if (holders.size() > 1) {
            QStringList macs;
            for (int d : holders)
                macs << Dcp::macText(devices[d].mac);
            p.problems << problem("name-on-several-devices", conf.name,
                                  strings.at(SiteTexts::NameOnSeveral).arg(conf.name, conf.nameOfStation,
                                                                          macs.join(QStringLiteral(", "))));
        } else if (holders.size() == 1) {
            p.pairs[c].device = devices[holders.first()];
            p.pairs[c].by = SitePair::By::Name;
            // Keeps a second configuration with the same name from being paired with this device
            // too.
            taken.insert(holders.first());
        }
    }

    // Runs after all pairing. A pair with problems keeps its device and its send flags; the
    // problem list is what speaks against it.
    for (SitePair &pair : p.pairs) {
        if (!pair.device)
            continue;
        const SiteConfiguration &conf = configurations[pair.configuration];
        const Dcp::Device &d = *pair.device;
        pair.sendName = d.nameOfStation != conf.nameOfStation;
        pair.sendAddress = !addressRight(d, conf.address);
        const QString mac = Dcp::macText(d.mac);
        if (!GatewayIdentity::isGateway(d))
            p.problems << problem("not-gx30517", conf.name,
                                  strings.at(SiteTexts::NotGateway)
                                      .arg(conf.name, mac,
                                           d.hasDeviceId ? GatewayIdentity::idText(d.vendorId) : QStringLiteral("-"),
                                           d.hasDeviceId ? GatewayIdentity::idText(d.deviceId) : QStringLiteral("-")));
        // Looks for values that a Set would put on the link a second time. It goes by what the
        // others hold now: two devices that are to swap names are both reported, although each
        // would give its name up.
        for (const Dcp::Device &other : devices) {
            // Compared by MAC address, so a device that is listed twice is not in conflict with
            // itself.
            if (other.mac == d.mac)
                continue;
            if (pair.sendName && other.nameOfStation == conf.nameOfStation)
                p.problems << problem("name-on-link", conf.name,
                                      strings.at(SiteTexts::NameOnLink)
                                          .arg(conf.name, mac, conf.nameOfStation, Dcp::macText(other.mac)));
            // Address 0 means none, and several devices may show it at once without a conflict.
            if (pair.sendAddress && other.hasIp && other.ip == conf.address.ip && conf.address.ip != 0)
                p.problems << problem("address-on-link", conf.name,
                                      strings.at(SiteTexts::AddressOnLink)
                                          .arg(conf.name, mac, Dcp::ipText(conf.address.ip), Dcp::macText(other.mac)));
        }
    }
    return p;
}

// A pair without a device has both flags false, just like one that is already right, so the device
// has to be tested first.
QString sendKeyword(const SitePair &pair)
{
    if (!pair.device)
        return QStringLiteral("none");
    if (pair.sendName && pair.sendAddress)
        return QStringLiteral("both");
    if (pair.sendName)
        return QStringLiteral("name");
    if (pair.sendAddress)
        return QStringLiteral("address");
    return QStringLiteral("nothing");
}

// Must test in the same order as sendKeyword(), with both before either single value, so that text
// and keyword agree.
QString sendText(const SitePair &pair, const StringTable &strings)
{
    if (!pair.device)
        return strings.at(SiteTexts::NoDevice);
    if (pair.sendName && pair.sendAddress)
        return strings.at(SiteTexts::SendBoth);
    if (pair.sendName)
        return strings.at(SiteTexts::SendName);
    if (pair.sendAddress)
        return strings.at(SiteTexts::SendAddress);
    return strings.at(SiteTexts::SendNothing);
}

}
