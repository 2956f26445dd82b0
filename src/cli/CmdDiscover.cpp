#include "CliCommands.h"
#include "core/common/StringTable.h"
#include "core/discovery/DcpDiscovery.h"
#include "core/discovery/GatewayIdentity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("usage: tessora-cli discover [--interface IF] [--timeout MS] [--json]");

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
        {"vendorId", orNull(d.hasDeviceId, GatewayIdentity::idText(d.vendorId))},
        {"deviceId", orNull(d.hasDeviceId, GatewayIdentity::idText(d.deviceId))},
        {"role", orNull(d.hasRole, int(d.role))},
        {"gx30517", GatewayIdentity::isGateway(d)},
    };
}

void printTable(const QString &interfaceName, const QList<Dcp::Device> &devices)
{
    QTextStream out(stdout);
    out << "Interface " << interfaceName << ": " << devices.size() << (devices.size() == 1 ? " device" : " devices")
        << "\n";
    if (devices.isEmpty())
        return;
    const QStringList heads = {"NAME OF STATION", "IP ADDRESS", "MASK", "MAC ADDRESS", "VENDOR", "DEVICE", "GX30517"};
    QList<QStringList> rows;
    for (const Dcp::Device &d : devices)
        rows.append({d.nameOfStation.isEmpty() ? QStringLiteral("-") : d.nameOfStation,
                     d.hasIp ? Dcp::ipText(d.ip) : QStringLiteral("-"), d.hasIp ? Dcp::ipText(d.mask) : QStringLiteral("-"),
                     Dcp::macText(d.mac), d.hasDeviceId ? GatewayIdentity::idText(d.vendorId) : QStringLiteral("-"),
                     d.hasDeviceId ? GatewayIdentity::idText(d.deviceId) : QStringLiteral("-"),
                     GatewayIdentity::isGateway(d) ? QStringLiteral("yes") : QStringLiteral("no")});
    QList<int> widths;
    for (int c = 0; c < heads.size(); ++c) {
        int w = int(heads[c].size());
        for (const QStringList &r : rows)
            w = qMax(w, int(r[c].size()));
        widths << w;
    }
    const auto line = [&](const QStringList &cells) {
        QString text;
        for (int c = 0; c < cells.size(); ++c)
            text += c + 1 < cells.size() ? cells[c].leftJustified(widths[c] + 2) : cells[c];
        out << text << "\n";
    };
    line(heads);
    for (const QStringList &r : rows)
        line(r);
}

}

// discover [--interface IF] [--timeout MS] [--json]: the PROFINET devices that answer a DCP Identify
// request on one network interface.
int discover(const QStringList &args)
{
    QString interfaceName;
    int timeout = DcpDiscovery::DefaultResponseDelayMs;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--interface") && i + 1 < args.size()) {
            interfaceName = args[++i];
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
    const auto failure = [](const EthernetLink::Error &e) {
        if (e.kind == EthernetLink::Error::Kind::NoPermission || e.kind == EthernetLink::Error::Kind::NoCaptureDriver)
            return fail(StringTable::englishText(830));
        if (e.kind == EthernetLink::Error::Kind::IncompleteCaptureDriver)
            return fail(StringTable::englishText(853).arg(e.detail));
        return fail(e.detail);
    };
    if (interfaceName.isEmpty()) {
        EthernetLink::Error error;
        const QList<EthernetLink::Interface> all = link->interfaces(error);
        if (!error.ok())
            return failure(error);
        if (all.isEmpty())
            return fail(QStringLiteral("no Ethernet interface to search on"));
        interfaceName = all.first().name;
    }

    DcpDiscovery discovery(*link);
    const DcpDiscovery::Search found = discovery.identifyAll(interfaceName, timeout);
    if (!found.error.ok())
        return failure(found.error);

    if (json) {
        QJsonArray devices;
        for (const Dcp::Device &d : found.devices)
            devices.append(toJson(d));
        const QJsonObject doc {{"interface", interfaceName}, {"devices", devices}, {"dropped", found.dropped}};
        QTextStream(stdout) << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    } else {
        printTable(interfaceName, found.devices);
    }
    return 0;
}

}
