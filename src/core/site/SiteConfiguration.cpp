/*
 * Turns configuration folders into the name and address their gateways must hold. readAll() picks
 * the folders and read() loads the settings of each; a missing or unreadable file is recorded in
 * the result instead of ending the reading.
 */
#include "core/site/SiteConfiguration.h"

#include "core/comm/ParGen.h"
#include "core/comm/ParGenRules.h"
#include "core/text/TextRules.h"
#include "core/discovery/DcpFrame.h"
#include "core/shell/Workspace.h"

#include <QDir>

#include <algorithm>

namespace SiteConfigurations {

namespace {

// The first octet ends up in the highest byte: 192, 168, 2, 10 gives 0xC0A8020A. Text that is no
// number counts as 0.
quint32 octets(const std::array<QString, 4> &texts)
{
    quint32 a = 0;
    for (const QString &t : texts)
        a = a << 8 | quint32(TextRules::parseInteger(t).value_or(0) & 0xFF);
    return a;
}

// Only the rules of the three addresses: port and console port do not reach the device by DCP.
int firstOctetFailure(const ParGenFields &fields)
{
    for (int rule : ParGenRules::failures(fields))
        if (rule >= 540 && rule <= 551)
            return rule;
    return 0;
}

}

SiteConfiguration read(const QString &folder, const QString &name)
{
    SiteConfiguration c;
    c.name = name;
    c.folder = folder;
    const Result<ParGen::RawValues> raw = ParGen::readRaw(QDir(folder).filePath(QString::fromLatin1(ParGen::FileName)));
    // Marked as found so that a file that cannot be read is told apart from one that is not there.
    if (!raw) {
        c.settingsFound = true;
        c.readError = raw.error();
        return c;
    }
    c.settingsFound = raw->fileFound;
    if (!c.settingsFound)
        return c;
    const ParGenFields fields = ParGen::dialogValues(raw.value());
    c.nameOfStation = fields.nameOfStation;
    c.octetFailure = firstOctetFailure(fields);
    c.address.ip = octets(fields.ip);
    c.address.mask = octets(fields.subnetMask);
    // A gateway that is switched off may still have stored octets; they are ignored and 0 stands
    // for none.
    c.address.gateway = fields.gatewayInUse ? octets(fields.gateway) : 0;
    return c;
}

QList<SiteConfiguration> readAll(const QString &projectsFolder, const QStringList &only, QStringList *unknown)
{
    QStringList names = Workspace::Load_Existing_Configuration(projectsFolder);
    std::sort(names.begin(), names.end());
    if (!only.isEmpty()) {
        QStringList chosen;
        // The order of the names asked for is kept and repeats are dropped, while an unknown name
        // is noted each time it occurs.
        for (const QString &n : only) {
            if (names.contains(n) && !chosen.contains(n))
                chosen << n;
            else if (!names.contains(n) && unknown)
                *unknown << n;
        }
        names = chosen;
    }
    QList<SiteConfiguration> out;
    for (const QString &n : names)
        out.append(read(QDir(projectsFolder).filePath(n), n));
    return out;
}

QString addressText(const SiteAddress &a)
{
    QString t = Dcp::ipText(a.ip) + QLatin1Char('/') + Dcp::ipText(a.mask);
    if (a.gateway)
        t += QStringLiteral(" gw ") + Dcp::ipText(a.gateway);
    return t;
}

}
