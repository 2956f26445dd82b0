#pragma once
#include "core/site/SitePlan.h"

#include <QString>
#include <QStringList>

// What the two site commands share: their command line, the plan they make, and how it is shown.
namespace Cli::Site {

struct Options {
    QString workspace;
    QString mapFile;
    QString interfaceName;
    QStringList only;
    int timeoutMs = 1000;
    bool json = false;
    // commission only
    bool yes = false;
    bool temporary = false;
    QString record;
    int parallel = 16;
};

// Reads the command line; false (after a line on stderr) for a wrong one.
bool parse(const QStringList &args, bool commission, Options &options);

// The site's own problems first: with any of them no frame is sent. Otherwise the search and the plan.
// status: 0 a plan made (with or without problems), else the exit status of a failure already reported.
SitePlan makePlan(Options &options, int &status);

// The plan as a table, or as JSON.
QByteArray table(const SitePlan &plan, const QString &interfaceName);
QByteArray json(const SitePlan &plan, const Options &options);

bool terminal(int fd);

}
