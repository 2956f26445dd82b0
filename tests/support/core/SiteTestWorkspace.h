#pragma once
// A workspace of a site for the site suites: configurations whose communication settings name a
// gateway each, and the fresh gateways of the test link they are for.
#include "core/comm/ParGen.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace SiteTestWorkspace {

// Fresh gateways with consecutive MAC addresses from this one.
inline QString freshMac(int i)
{
    return QStringLiteral("00:1b:1e:60:00:%1").arg(i, 2, 16, QLatin1Char('0'));
}

inline QJsonObject gateway(const QString &mac, const QString &name = QString(), const QString &ip = "0.0.0.0",
                           const QString &mask = "0.0.0.0")
{
    return QJsonObject {{"mac", mac}, {"name", name}, {"type", "GX30517"}, {"ip", ip}, {"mask", mask},
                        {"gateway", "0.0.0.0"}, {"vendor", 0x01A7}, {"device", 0x0171}, {"role", 1}};
}

// n fresh gateways.
inline QJsonArray freshGateways(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(gateway(freshMac(i)));
    return out;
}

class Site {
public:
    QString workspace() const { return m_dir.path(); }
    QString projects() const { return QDir(m_dir.path()).filePath(QStringLiteral("PROJECTS")); }

    // A configuration for the gateway of this name of station and address (mask 255.255.255.0).
    bool add(const QString &configuration, const QString &nameOfStation, const QString &ip, bool gateway = false)
    {
        const QString folder = QDir(projects()).filePath(configuration);
        if (!QDir().mkpath(folder + QStringLiteral("/bin")))
            return false;
        ParGenFields fields;
        const QStringList octets = ip.split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i)
            fields.ip[size_t(i)] = octets.value(i);
        fields.nameOfStation = nameOfStation;
        fields.gatewayInUse = gateway;
        if (gateway)
            fields.gateway = {octets.value(0), octets.value(1), octets.value(2), QStringLiteral("1")};
        return ParGen::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), fields).ok();
    }

    // n configurations site-NN for the fresh gateways, with the map that pairs them; its path.
    QString addFresh(int n, const QString &prefix = QStringLiteral("site"))
    {
        QByteArray map = "configuration,mac\r\n";
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("%1-%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
            if (!add(name, QStringLiteral("gw-%1").arg(i), QStringLiteral("10.1.%1.%2").arg(i / 200).arg(10 + i % 200)))
                return QString();
            map += name.toUtf8() + ',' + freshMac(i).toUtf8() + "\r\n";
        }
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("cabinet.csv"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(map) != map.size())
            return QString();
        return path;
    }

private:
    QTemporaryDir m_dir;
};

}
