#include "CliCommands.h"
#include "CliNetwork.h"
#include "CliOutput.h"
#include "CliTable.h"
#include "core/text/StringTable.h"
#include "core/text/TextRules.h"
#include "core/discovery/DcpDiscovery.h"
#include "core/discovery/DcpTexts.h"
#include "core/discovery/GatewayIdentity.h"
#include "core/review/ReviewText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("usage: tessora-cli discover [--interface IF] [--timeout MS] [--name NAME] [--json]");

// For scripts: words that do not change with the language.
QJsonValue addressStateJson(const Dcp::Device &d)
{
    if (!d.hasIp)
        return QJsonValue::Null;
    switch (Dcp::addressState(d)) {
    case Dcp::AddressState::NotSet: return QStringLiteral("not-set");
    case Dcp::AddressState::Set: return QStringLiteral("set");
    case Dcp::AddressState::SetByDhcp: return QStringLiteral("dhcp");
    case Dcp::AddressState::Unknown: break;
    }
    return QStringLiteral("unknown");
}

QJsonValue orNull(bool present, const QJsonValue &value)
{
    return present ? value : QJsonValue(QJsonValue::Null);
}

QJsonObject toJson(const Dcp::Device &d)
{
    return QJsonObject {
        {"nameOfStation", d.nameOfStation},
        {"typeOfStation", d.typeOfStation},
        {"mac", Dcp::macText(d.mac)},
        {"ip", orNull(d.hasIp, Dcp::ipText(d.ip))},
        {"mask", orNull(d.hasIp, Dcp::ipText(d.mask))},
        {"gateway", orNull(d.hasIp, Dcp::ipText(d.gateway))},
        {"addressState", addressStateJson(d)},
        {"addressConflict", orNull(d.hasIp, Dcp::addressConflict(d))},
        {"ipBlockInfo", orNull(d.hasIp, int(d.ipInfo))},
        {"vendorId", orNull(d.hasDeviceId, GatewayIdentity::idText(d.vendorId))},
        {"deviceId", orNull(d.hasDeviceId, GatewayIdentity::idText(d.deviceId))},
        {"role", orNull(d.hasRole, int(d.role))},
        {"gx30517", GatewayIdentity::isGateway(d)},
    };
}

QString table(const QString &interfaceName, const QList<Dcp::Device> &devices)
{
    StringTable english;
    english.Build_English_Table();
    QString text;
    QTextStream out(&text);
    out << "Interface " << interfaceName << ": " << devices.size() << (devices.size() == 1 ? " device" : " devices")
        << "\n";
    if (devices.isEmpty()) {
        out.flush();
        return text;
    }
    const QStringList heads = {"NAME OF STATION", "TYPE OF STATION", "IP ADDRESS", "MASK", "GATEWAY", "ADDRESS STATE",
                               "MAC ADDRESS", "VENDOR", "DEVICE", "GX30517"};
    const QString none = QStringLiteral("-");
    QList<QStringList> rows;
    for (const Dcp::Device &d : devices) {
        // The type of station is the device's own text: what would break or reorder the line is escaped.
        const QString type = ReviewText::escapedValue(d.typeOfStation);
        rows.append({d.nameOfStation.isEmpty() ? none : d.nameOfStation, type.isEmpty() ? none : type,
                     d.hasIp ? Dcp::ipText(d.ip) : none, d.hasIp ? Dcp::ipText(d.mask) : none,
                     d.hasIp ? Dcp::ipText(d.gateway) : none, d.hasIp ? DcpTexts::addressState(d, english) : none,
                     Dcp::macText(d.mac), d.hasDeviceId ? GatewayIdentity::idText(d.vendorId) : none,
                     d.hasDeviceId ? GatewayIdentity::idText(d.deviceId) : none,
                     GatewayIdentity::isGateway(d) ? QStringLiteral("yes") : QStringLiteral("no")});
    }
    out << Cli::columns(heads, rows);
    out.flush();
    return text;
}

}

// discover [--interface IF] [--timeout MS] [--name NAME] [--json]: the PROFINET devices that answer a
// DCP Identify request on one network interface, or those of one name of station.
int discover(const QStringList &args)
{
    QString interfaceName;
    QString name;
    int timeout = DcpDiscovery::DefaultResponseDelayMs;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--interface") && i + 1 < args.size()) {
            interfaceName = args[++i];
        } else if (a == QLatin1String("--name") && i + 1 < args.size()) {
            name = args[++i];
            if (name.isEmpty() || name.toUtf8().size() > Dcp::MaxStationText)
                return fail(QStringLiteral("--name takes a name of station of 1 to %1 characters").arg(Dcp::MaxStationText), 2);
        } else if (a == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool ok = false;
            timeout = args[++i].toInt(&ok);
            if (!ok || timeout < DcpDiscovery::MinResponseDelayMs || timeout > DcpDiscovery::MaxResponseDelayMs)
                return fail(QStringLiteral("--timeout takes milliseconds from %1 to %2")
                                .arg(DcpDiscovery::MinResponseDelayMs)
                                .arg(DcpDiscovery::MaxResponseDelayMs),
                            2);
        } else {
            return fail(Usage, 2);
        }
    }

    const std::unique_ptr<EthernetLink> link = createPlatformEthernetLink();
    int status = 0;
    if (!chooseInterface(*link, interfaceName, status))
        return status;

    DcpDiscovery discovery(*link);
    const DcpDiscovery::Search found = discovery.identifyAll(interfaceName, timeout, name);
    if (!found.error.ok())
        return linkFailure(found.error);

    if (json) {
        QJsonArray devices;
        for (const Dcp::Device &d : found.devices)
            devices.append(toJson(d));
        const QJsonObject doc {{"interface", interfaceName}, {"devices", devices}, {"dropped", found.dropped},
                               {"deviceLimit", DcpDiscovery::MaxDevices}, {"limitReached", found.limitReached}};
        if (!writeOutput(QJsonDocument(doc).toJson(QJsonDocument::Indented)))
            return OutputFailed;
    } else {
        if (!writeOutput(table(interfaceName, found.devices).toUtf8()))
            return OutputFailed;
    }
    if (found.limitReached && !json)
        fail(StringTable::englishText(DcpTexts::LimitReached).arg(DcpDiscovery::MaxDevices), 0);
    return 0;
}

}
