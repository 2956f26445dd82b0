#pragma once
#include "core/discovery/DcpFrame.h"
#include "core/site/SiteConfiguration.h"
#include "core/site/SiteMap.h"

#include <QList>
#include <QString>

#include <optional>

class StringTable;

// Which device each configuration of a site is for, what would be sent to it, and what keeps the
// site from being commissioned.
struct SitePair {
    enum class By { None, Name, Map };
    int configuration = -1; // index into SitePlan::configurations
    std::optional<Dcp::Device> device;
    By by = By::None;
    bool sendName = false;
    bool sendAddress = false;
    bool sends() const { return device && (sendName || sendAddress); }
};

struct SiteProblem {
    QString kind;          // a word that does not change with the language ("duplicate-name")
    QString configuration; // empty when the problem is not one configuration's
    QString text;          // what the user reads
};

struct SitePlan {
    QList<SiteConfiguration> configurations;
    QList<SitePair> pairs; // one per configuration, in the same order
    QList<SiteProblem> problems;
    bool searched = false; // false: the site's own problems kept the search from being made
    int devicesFound = 0;
    bool runnable() const { return problems.isEmpty(); }
};

namespace SitePlanner {

// What the configurations and the map show on their own, before any frame is sent: settings missing or
// unreadable, a name or an address the rules refuse, two configurations with the same name or address,
// map lines that are broken, name an unknown configuration, or name a MAC address or a configuration twice.
// unknownOnly: configurations asked for by name that the workspace does not hold.
QList<SiteProblem> siteProblems(const QList<SiteConfiguration> &configurations, const SiteMap &map,
                                const QStringList &unknownOnly, const StringTable &strings);

// The plan over what the search found (the site's own problems included): a map line pairs first, then
// the device that holds the configuration's name of station.
SitePlan plan(const QList<SiteConfiguration> &configurations, const SiteMap &map, const QStringList &unknownOnly,
              const QList<Dcp::Device> &devices, const StringTable &strings);

// The plan without a search, for a site with problems of its own.
SitePlan unsearched(const QList<SiteConfiguration> &configurations, QList<SiteProblem> problems);

// The rule a configuration's address breaks, as the user reads it; empty when it passes.
QString addressRefusal(const SiteConfiguration &configuration, const StringTable &strings);

// The words for what a pair sends ("name", "address", "both", "nothing"; "none" without a device).
QString sendKeyword(const SitePair &pair);
QString sendText(const SitePair &pair, const StringTable &strings);

}
