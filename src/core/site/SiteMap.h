#pragma once
#include "core/common/Result.h"
#include "core/discovery/DcpFrame.h"

#include <QList>
#include <QString>

class StringTable;

// The installer's list from the cabinet labels: which gateway, by its MAC address, each configuration
// is for. CSV with the header "configuration,mac", one line each; fields may be quoted.
struct SiteMapLine {
    int line = 0; // in the file, from 1 (the header)
    QString configuration;
    QString macText;
    std::optional<MacAddress> mac; // nullopt: not a MAC address of one device
    QString text;                  // the line as it stands
    bool wellFormed = true;        // two fields, and a MAC address of one device
};

struct SiteMap {
    QList<SiteMapLine> lines;
};

namespace SiteMaps {

// The lines of a map; fails when the header is not "configuration,mac" (the message number 988).
Result<SiteMap> parse(const QByteArray &content);
// The file read and parsed; fails with the message to show.
Result<SiteMap> read(const QString &path, const StringTable &strings);

// The fields of one CSV line; quotes around a field, and "" within one.
QStringList csvFields(const QString &line);

}
