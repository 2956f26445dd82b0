/*
 * Pairs the configurations of a workspace with the devices found on a network interface and shows
 * the resulting plan. The command line is parsed into Options, makePlan reads the configurations
 * and the optional map, searches the link and builds the plan, and table or json renders it. The
 * same Options object goes through all of these steps, so that defaults filled in on the way reach
 * the output. The plan command stops after rendering; commission is passed on with the remaining
 * arguments.
 */
#include "CliCommands.h"
#include "CliLanguage.h"
#include "CliNetwork.h"
#include "CliOutput.h"
#include "CliTable.h"
#include "SiteCli.h"

#include "core/text/StringTable.h"
#include "core/discovery/DcpDiscovery.h"
#include "core/discovery/GatewayIdentity.h"
#include "core/site/SiteCommissioner.h"
#include "core/site/SiteTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace Cli {

namespace Site {

namespace {

const QString PlanUsage = QStringLiteral(
    "usage: tessora-cli site plan [--workspace DIR] [--map FILE] [--interface IF] [--timeout MS] [--only NAME...] "
    "[--json]");
const QString CommissionUsage = QStringLiteral(
    "usage: tessora-cli site commission [--workspace DIR] [--map FILE] [--interface IF] [--timeout MS] "
    "[--only NAME...] [--json] [--yes] [--temporary] [--record FILE] [--parallel N]");

// For table cells: an empty one would be hard to tell from the gap between columns.
QString dash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// A dash stands for a device whose hasIp is false, so its address fields are not formatted.
QString deviceAddress(const Dcp::Device &d)
{
    if (!d.hasIp)
        return QStringLiteral("-");
    return SiteConfigurations::addressText({d.ip, d.mask, d.gateway});
}

// Used both for the address in a configuration and for the one a device has now, so the two have
// the same shape and can be compared field by field.
QJsonValue addressJson(const SiteAddress &a)
{
    return QJsonObject {{"ip", Dcp::ipText(a.ip)}, {"mask", Dcp::ipText(a.mask)}, {"gateway", Dcp::ipText(a.gateway)}};
}

}

// Takes a descriptor number, not a stream: commission asks about 0 before it puts a question and
// about 2 before it draws a progress bar.
bool terminal(int fd)
{
#ifdef Q_OS_WIN
    return _isatty(fd) != 0;
#else
    return ::isatty(fd) != 0;
#endif
}

// On success o.workspace is set and holds a PROJECTS folder. On false the reason has been reported
// and o may be partly filled, so callers leave with 2 and do not use it.
bool parse(const QStringList &args, bool commission, Options &o)
{
    const QString &usage = commission ? CommissionUsage : PlanUsage;
    bool onlyGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An empty value counts as a missing one, so --map "" ends at the usage line instead of
        // passing for no map.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].isEmpty();
        if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--workspace") && hasValue) {
            o.workspace = args[++i];
        } else if (a == QLatin1String("--map") && hasValue) {
            o.mapFile = args[++i];
        } else if (a == QLatin1String("--interface") && hasValue) {
            o.interfaceName = args[++i];
        } else if (a == QLatin1String("--timeout") && hasValue) {
            bool ok = false;
            o.timeoutMs = args[++i].toInt(&ok);
            if (!ok || o.timeoutMs < DcpDiscovery::MinResponseDelayMs || o.timeoutMs > DcpDiscovery::MaxResponseDelayMs) {
                fail(QStringLiteral("--timeout takes milliseconds from %1 to %2")
                         .arg(DcpDiscovery::MinResponseDelayMs)
                         .arg(DcpDiscovery::MaxResponseDelayMs),
                     2);
                return false;
            }
        } else if (a == QLatin1String("--only")) {
            // Remembered apart from the list, since an empty list means that no selection was
            // made.
            onlyGiven = true;
            // Takes names up to the next argument that begins with two dashes: in "--only A B
            // --json" the list becomes A and B, and --json is read by the next turn of the loop. A
            // repeated --only adds to the list.
            while (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
                o.only << args[++i];
        } else if (commission && a == QLatin1String("--yes")) {
            o.yes = true;
        } else if (commission && a == QLatin1String("--temporary")) {
            o.temporary = true;
        } else if (commission && a == QLatin1String("--record") && hasValue) {
            o.record = args[++i];
        } else if (commission && a == QLatin1String("--parallel") && hasValue) {
            bool ok = false;
            o.parallel = args[++i].toInt(&ok);
            if (!ok || o.parallel < 1 || o.parallel > SiteCommissioner::MaxParallel) {
                fail(QStringLiteral("--parallel takes 1 to %1 devices").arg(SiteCommissioner::MaxParallel), 2);
                return false;
            }
        } else {
            fail(usage, 2);
            return false;
        }
    }
    // Without this check a bare --only would run on as if no selection had been asked for.
    if (onlyGiven && o.only.isEmpty()) {
        fail(usage, 2);
        return false;
    }
    // The default is filled in before the folder check, so that both a given and a default
    // workspace are tested, and the message names the one in use.
    if (o.workspace.isEmpty())
        o.workspace = ownLayout().workspaceFolder;
    const QString projects = QDir(o.workspace).filePath(QStringLiteral("PROJECTS"));
    if (!QFileInfo(projects).isDir()) {
        fail(QStringLiteral("The workspace \"%1\" has no folder PROJECTS").arg(QDir::toNativeSeparators(o.workspace)), 2);
        return false;
    }
    return true;
}

SitePlan makePlan(Options &o, int &status)
{
    status = 0;
    StringTable english;
    english.Build_English_Table();
    QStringList unknown;
    // Names from --only that match no configuration are gathered in unknown and become part of the
    // plan's problems instead of ending the command here.
    const QList<SiteConfiguration> configurations =
        SiteConfigurations::readAll(QDir(o.workspace).filePath(QStringLiteral("PROJECTS")), o.only, &unknown);
    SiteMap map;
    if (!o.mapFile.isEmpty()) {
        Result<SiteMap> read = SiteMaps::read(o.mapFile, english);
        if (!read) {
            status = fail(read.error());
            return {};
        }
        map = read.value();
    }
    // Checked before a link is created: problems that can be known from the files alone give a
    // plan without a search. Status stays 0 then, and the caller learns of them through the plan.
    QList<SiteProblem> own = SitePlanner::siteProblems(configurations, map, unknown, english);
    if (!own.isEmpty())
        return SitePlanner::unsearched(configurations, own);

    const std::unique_ptr<EthernetLink> link = createPlatformEthernetLink();
    // The name is passed straight from o, not as a copy, because the callers show o.interfaceName
    // after the plan is made.
    if (!chooseInterface(*link, o.interfaceName, status))
        return {};
    DcpDiscovery discovery(*link);
    const DcpDiscovery::Search found = discovery.identifyAll(o.interfaceName, o.timeoutMs);
    if (!found.error.ok()) {
        status = linkFailure(found.error);
        return {};
    }
    // Reported with status 0 because the plan is still made, from the devices that were found.
    if (found.limitReached)
        fail(english.at(890).arg(DcpDiscovery::MaxDevices), 0);
    return SitePlanner::plan(configurations, map, unknown, found.devices, english);
}

// Problems come first, so that they are read before the pairs. A plan that was not searched has no
// interface line, and its SEND column holds dashes.
QByteArray table(const SitePlan &plan, const QString &interfaceName)
{
    QString text;
    QTextStream out(&text);
    StringTable english;
    english.Build_English_Table();
    for (const SiteProblem &p : plan.problems)
        out << "problem: " << p.text << "\n";
    if (!plan.problems.isEmpty())
        out << english.at(SiteTexts::HasProblems) << "\n";
    if (plan.searched)
        out << "Interface " << interfaceName << ": " << plan.devicesFound
            << (plan.devicesFound == 1 ? " device" : " devices") << ", " << plan.configurations.size()
            << (plan.configurations.size() == 1 ? " configuration" : " configurations") << "\n";
    const QStringList heads = {"CONFIGURATION", "NAME OF STATION", "ADDRESS", "DEVICE MAC", "BY", "NAME NOW",
                               "ADDRESS NOW", "SEND"};
    QList<QStringList> rows;
    for (const SitePair &pair : plan.pairs) {
        // A pair holds an index into plan.configurations, not the configuration itself, so that
        // list must keep its order once the pairs are made.
        const SiteConfiguration &c = plan.configurations[pair.configuration];
        // Guards each use of pair.device in the row: a configuration without a device still gets
        // its row, with dashes in the device columns.
        const bool d = pair.device.has_value();
        rows.append({c.name, c.readable() ? dash(c.nameOfStation) : QStringLiteral("-"),
                     c.readable() ? SiteConfigurations::addressText(c.address) : QStringLiteral("-"),
                     d ? Dcp::macText(pair.device->mac) : QStringLiteral("-"),
                     pair.by == SitePair::By::Map ? QStringLiteral("map") : pair.by == SitePair::By::Name ? QStringLiteral("name") : QStringLiteral("-"),
                     d ? dash(pair.device->nameOfStation) : QStringLiteral("-"), d ? deviceAddress(*pair.device) : QStringLiteral("-"),
                     plan.searched ? SitePlanner::sendText(pair, english) : QStringLiteral("-")});
    }
    if (!rows.isEmpty())
        out << Cli::columns(heads, rows);
    out.flush();
    return text.toUtf8();
}

// Gives the facts of the table in fixed keywords, with null where the table has a dash. The
// problem texts are in English.
QByteArray json(const SitePlan &plan, const Options &o)
{
    StringTable english;
    english.Build_English_Table();
    QJsonArray problems;
    for (const SiteProblem &p : plan.problems)
        problems.append(QJsonObject {{"kind", p.kind}, {"configuration", p.configuration}, {"text", p.text}});
    QJsonArray pairs;
    for (const SitePair &pair : plan.pairs) {
        const SiteConfiguration &c = plan.configurations[pair.configuration];
        // A default QJsonValue is null, so these keys are present in each pair. An unreadable
        // configuration gives its name, with null for its name of station and address.
        QJsonObject p {
            {"configuration", c.name},
            {"nameOfStation", c.readable() ? QJsonValue(c.nameOfStation) : QJsonValue()},
            {"address", c.readable() ? addressJson(c.address) : QJsonValue()},
            {"mac", pair.device ? QJsonValue(Dcp::macText(pair.device->mac)) : QJsonValue()},
            {"pairedBy", pair.by == SitePair::By::Map    ? QJsonValue("map")
                         : pair.by == SitePair::By::Name ? QJsonValue("name")
                                                         : QJsonValue()},
            {"send", plan.searched ? QJsonValue(SitePlanner::sendKeyword(pair)) : QJsonValue()},
        };
        // Unlike the keys above, these four are left out altogether when the pair has no device,
        // so a reader must test for them.
        if (pair.device) {
            const Dcp::Device &d = *pair.device;
            p.insert("nameNow", d.nameOfStation);
            p.insert("addressNow", d.hasIp ? addressJson({d.ip, d.mask, d.gateway}) : QJsonValue());
            p.insert("typeOfStation", d.typeOfStation);
            p.insert("gx30517", GatewayIdentity::isGateway(d));
        }
        pairs.append(p);
    }
    // The interface is null for an unsearched plan, even if one was named on the command line.
    const QJsonObject doc {{"workspace", QDir::toNativeSeparators(o.workspace)},
                           {"interface", plan.searched ? QJsonValue(o.interfaceName) : QJsonValue()},
                           {"searched", plan.searched},
                           {"devicesFound", plan.devicesFound},
                           {"runnable", plan.runnable()},
                           {"problems", problems},
                           {"pairs", pairs}};
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

}

// Defined in the source file of the commission command and declared here because site passes
// control to it.
int commissionSite(const QStringList &args);

// site plan|commission ...: the configurations of a workspace paired with the devices on the link,
// and what would be sent to each; commission sends it. Plan: 0 the plan can run, 1 problems, 2 usage.
int site(const QStringList &args)
{
    if (args.isEmpty())
        return fail(Site::PlanUsage + QLatin1Char('\n') + Site::CommissionUsage, 2);
    // mid(1) drops the subcommand word, so parse sees options alone.
    if (args.first() == QLatin1String("commission"))
        return commissionSite(args.mid(1));
    if (args.first() != QLatin1String("plan"))
        return fail(Site::PlanUsage, 2);
    Site::Options o;
    if (!Site::parse(args.mid(1), false, o))
        return 2;
    int status = 0;
    const SitePlan plan = Site::makePlan(o, status);
    // Not 0 means that no plan was made and the reason is already reported, so there is nothing to
    // print.
    if (status)
        return status;
    if (!writeOutput(o.json ? Site::json(plan, o) : Site::table(plan, o.interfaceName)))
        return OutputFailed;
    // The plan is printed in both cases; the status alone tells a script whether commission would
    // go on.
    return plan.runnable() ? 0 : 1;
}

}
