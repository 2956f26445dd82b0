#include "CliCommands.h"
#include "CliConsole.h"
#include "CliNetwork.h"
#include "CliPrompt.h"
#include "core/comm/AddressRules.h"
#include "core/comm/ParGenRules.h"
#include "core/comm/StationName.h"
#include "core/fields/FieldHelpers.h"
#include "core/text/StringTable.h"
#include "core/text/TextRules.h"
#include "core/discovery/DcpDiscovery.h"
#include "core/discovery/DcpTexts.h"

#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace Cli {

namespace {

const QString Usage = QStringLiteral(
    "usage: tessora-cli dcp set-name MAC NAME [--temporary] [--interface IF]\n"
    "       tessora-cli dcp set-ip MAC ADDRESS MASK [GATEWAY] [--temporary] [--interface IF]\n"
    "       tessora-cli dcp blink MAC [--interface IF]\n"
    "       tessora-cli dcp reset MAC [--yes] [--interface IF]");

int usage()
{
    writeText(Stream::Err, Usage.toUtf8() + '\n', nullptr);
    return 2;
}

bool stdinIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return ::isatty(STDIN_FILENO) != 0;
#endif
}

struct Request {
    QString action;
    QStringList values; // after the MAC address
    MacAddress mac {};
    QString interfaceName;
    bool temporary = false;
    bool yes = false;
};

// The value rules of the communication settings, then the address rules, over the three addresses as
// typed: the reason on stderr, empty when they pass.
QString addressFailure(const QString &address, const QString &mask, const QString &gateway, bool gatewayInUse,
                       const StringTable &english)
{
    ParGenFields fields;
    fields.ip = Split_IPv4(address).octets;
    fields.subnetMask = Split_IPv4(mask).octets;
    fields.gatewayInUse = gatewayInUse;
    if (gatewayInUse)
        fields.gateway = Split_IPv4(gateway).octets;
    if (const int rule = ParGenRules::firstFailure(fields))
        return english.at(rule);
    if (const AddressRules::Fault fault = AddressRules::check(fields); fault != AddressRules::Fault::None)
        return english.at(AddressRules::CannotAssign) + QLatin1Char(' ') + AddressRules::faultText(fault, english);
    return QString();
}

quint32 address(const QString &text)
{
    const Ipv4Split split = Split_IPv4(text);
    quint32 a = 0;
    for (const QString &octet : split.octets)
        a = a << 8 | quint32(TextRules::parseInteger(octet).value_or(0) & 0xFF);
    return a;
}

// The device's answer, as the exit status and a line on stderr.
int outcome(const DcpDiscovery::SetResult &r, const StringTable &english)
{
    if (!r.error.ok())
        return linkFailure(r.error);
    switch (r.outcome) {
    case DcpDiscovery::SetResult::Outcome::Done: return 0;
    case DcpDiscovery::SetResult::Outcome::Refused: return fail(DcpTexts::blockError(r.blockError, english));
    case DcpDiscovery::SetResult::Outcome::NoAnswer: return fail(english.at(DcpTexts::NoAnswer));
    case DcpDiscovery::SetResult::Outcome::Invalid: break;
    }
    return fail(english.at(DcpTexts::NameRefused));
}

// Resetting takes the device off the network: asked on a terminal, confirmed with --yes in a script.
bool confirmReset(const Request &r, const std::optional<Dcp::Device> &device, const StringTable &english,
                  int &status)
{
    if (r.yes)
        return true;
    if (!device) {
        status = fail(english.at(DcpTexts::NoAnswer));
        return false;
    }
    QString question = english.at(DcpTexts::ResetQuestion).arg(Dcp::macText(r.mac), DcpTexts::currentName(*device, english));
    if (const QString foreign = DcpTexts::notOurGateway(*device, english); !foreign.isEmpty())
        question += QLatin1Char(' ') + foreign;
    if (confirmed(question))
        return true;
    status = 1;
    return false;
}

}

// dcp set-name|set-ip|blink|reset MAC ...: DCP Set requests to one device, found by its MAC address.
// Exit status 0 when the device carried out the request, 1 when it refused, did not answer or the
// value breaks the rules (the reason on stderr), 2 for a wrong command line.
int dcp(const QStringList &args)
{
    Request r;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--temporary"))
            r.temporary = true;
        else if (a == QLatin1String("--yes"))
            r.yes = true;
        else if (a == QLatin1String("--interface") && i + 1 < args.size())
            r.interfaceName = args[++i];
        else if (a.startsWith(QLatin1String("--")))
            return usage();
        else
            positional << a;
    }
    if (positional.size() < 2)
        return usage();
    r.action = positional.takeFirst();
    const QString macText = positional.takeFirst();
    const std::optional<MacAddress> mac = Dcp::parseMac(macText);
    r.values = positional;
    const int wanted = r.action == QLatin1String("set-name") ? 1 : r.action == QLatin1String("set-ip") ? 2 : 0;
    const bool known = QStringList {"set-name", "set-ip", "blink", "reset"}.contains(r.action);
    const bool countOk = r.action == QLatin1String("set-ip") ? (r.values.size() == 2 || r.values.size() == 3)
                                                             : r.values.size() == wanted;
    if (!known || !countOk || (r.temporary && wanted == 0) || (r.yes && r.action != QLatin1String("reset")))
        return usage();
    if (!mac)
        return fail(QStringLiteral("\"%1\" is not a MAC address (six pairs of hexadecimal digits: 00:1b:1e:30:51:01)")
                        .arg(macText),
                    2);
    // A group address (broadcast, the DCP multicast) reaches every device that listens to it, and a
    // Set or a reset is for one device.
    if ((*mac)[0] & 0x01)
        return fail(QStringLiteral("\"%1\" is a group address: give the MAC address of one device").arg(macText), 2);
    r.mac = *mac;

    StringTable english;
    english.Build_English_Table();
    // The values are judged before anything is sent.
    if (r.action == QLatin1String("set-name")) {
        const StationName::Fault fault = StationName::check(r.values[0]);
        if (fault != StationName::Fault::None)
            return fail(english.at(DcpTexts::NameRefused) + QLatin1Char(' ') + StationName::faultText(fault, english));
    } else if (r.action == QLatin1String("set-ip")) {
        const bool gateway = r.values.size() == 3;
        const QString failure =
            addressFailure(r.values[0], r.values[1], gateway ? r.values[2] : QString(), gateway, english);
        if (!failure.isEmpty())
            return fail(failure);
    }

    if (r.action == QLatin1String("reset") && !r.yes && !stdinIsTerminal())
        return fail(QStringLiteral("dcp reset asks before it resets a device: confirm with --yes"), 2);

    const std::unique_ptr<EthernetLink> link = createPlatformEthernetLink();
    int status = 0;
    if (!chooseInterface(*link, r.interfaceName, status))
        return status;
    DcpDiscovery discovery(*link);
    // The device is asked who it is first: a Set or a reset to a device that is not one of our gateways
    // is said as the window says it, and then made all the same (its answer gives the exit status).
    std::optional<Dcp::Device> device;
    if (r.action != QLatin1String("blink")) {
        const DcpDiscovery::Found found = discovery.identifyOne(r.interfaceName, r.mac, QString());
        if (!found.error.ok())
            return linkFailure(found.error);
        device = found.device;
    }
    const bool askFirst = r.action == QLatin1String("reset") && !r.yes;
    if (device && !askFirst) {
        if (const QString foreign = DcpTexts::notOurGateway(*device, english); !foreign.isEmpty())
            fail(foreign, 0);
    }
    const Dcp::Storage storage = r.temporary ? Dcp::Storage::Temporary : Dcp::Storage::Permanent;
    if (r.action == QLatin1String("set-name"))
        return outcome(discovery.setNameOfStation(r.interfaceName, r.mac, r.values[0], storage), english);
    if (r.action == QLatin1String("set-ip"))
        return outcome(discovery.setIpParameters(r.interfaceName, r.mac, address(r.values[0]), address(r.values[1]),
                                                 r.values.size() == 3 ? address(r.values[2]) : 0, storage),
                       english);
    if (r.action == QLatin1String("blink"))
        return outcome(discovery.signal(r.interfaceName, r.mac), english);
    if (!confirmReset(r, device, english, status))
        return status;
    return outcome(discovery.resetToFactory(r.interfaceName, r.mac), english);
}

}
