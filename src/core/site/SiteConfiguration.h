#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One configuration of a site, as its communication settings name the gateway it is for: the name of
// station and the address the gateway must hold.
struct SiteAddress {
    quint32 ip = 0; // host byte order
    quint32 mask = 0;
    quint32 gateway = 0; // 0: none
    bool operator==(const SiteAddress &) const = default;
};

struct SiteConfiguration {
    QString name;   // the configuration's folder name
    QString folder;
    bool settingsFound = false; // ParGen.xml is there
    QString readError;          // ParGen.xml is there but cannot be read
    QString nameOfStation;
    // The message number of the first octet rule the stored address breaks (540..551), 0 when none.
    int octetFailure = 0;
    SiteAddress address;
    // Usable for the plan: settings found and readable.
    bool readable() const { return settingsFound && readError.isEmpty(); }
};

namespace SiteConfigurations {

// The configuration of one folder.
SiteConfiguration read(const QString &folder, const QString &name);

// Every configuration of the projects folder, by name; with `only` just those (names not found go to
// `unknown`, in the order given).
QList<SiteConfiguration> readAll(const QString &projectsFolder, const QStringList &only, QStringList *unknown);

QString addressText(const SiteAddress &address); // "192.168.2.10/255.255.255.0 gw 192.168.2.1"

}
