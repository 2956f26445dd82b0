#include "CliCommands.h"
#include "CliLanguage.h"
#include "CliOutput.h"

#include "core/review/ConfigCheck.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Cli {

namespace {
const char *Usage = "usage: tessora-cli check CONFIG_DIR [--json] [--lang FILE]";
}

// check CONFIG_DIR [--json] [--lang FILE]: every problem of a configuration, one line each (or a JSON
// list). 0: none, 1: problems, 2: usage error or a folder or language file that cannot be read (with
// --json also {"error": ...}), 3: the report could not be written.
int check(const QStringList &args)
{
    QString folder;
    QString lang;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--lang")) {
            if (i + 1 >= args.size() || !lang.isEmpty())
                return fail(QString::fromLatin1(Usage), 2);
            lang = args.at(++i);
        } else if (a.startsWith(QLatin1Char('-')) || !folder.isEmpty()) {
            return fail(QString::fromLatin1(Usage), 2);
        } else {
            folder = a;
        }
    }
    if (folder.isEmpty() || (args.contains(QLatin1String("--lang")) && lang.isEmpty()))
        return fail(QString::fromLatin1(Usage), 2);
    // What keeps the check from running: with --json also as a JSON object on standard output, so that a
    // script reading it learns why there is no list.
    const auto cannotCheck = [json](const QString &why) {
        if (json && !writeOutput(QJsonDocument(QJsonObject{{QStringLiteral("error"), why}}).toJson(QJsonDocument::Indented)))
            return OutputFailed;
        return fail(why, CannotRun);
    };
    if (const QString why = unreadableConfigFolder(folder); !why.isEmpty())
        return cannotCheck(why);
    Result<StringTable> strings = stringsFor(folder, lang);
    if (!strings)
        return cannotCheck(strings.error());

    const QList<ConfigCheck::Problem> problems = ConfigCheck::check(folder, strings.value());
    QByteArray report;
    if (json) {
        report = ConfigCheck::toJson(problems);
    } else {
        for (const ConfigCheck::Problem &p : problems)
            report += ConfigCheck::line(p).toUtf8() + '\n';
    }
    if (!writeOutput(report))
        return OutputFailed;
    return problems.isEmpty() ? 0 : 1;
}

}
