#include "CliCommands.h"
#include "CliLanguage.h"
#include "CliOutput.h"

#include "core/review/ConfigDiff.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

namespace {
const char *Usage = "usage: tessora-cli diff CONFIG_A CONFIG_B [--lang FILE]";
}

// diff CONFIG_A CONFIG_B [--lang FILE]: what differs, one line each. 0: equal, 1: they differ,
// 2: usage error or a file that cannot be read, 3: the report could not be written.
int diff(const QStringList &args)
{
    QStringList folders;
    QString lang;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--lang")) {
            if (i + 1 >= args.size() || !lang.isEmpty())
                return fail(QString::fromLatin1(Usage), 2);
            lang = args.at(++i);
        } else if (a.startsWith(QLatin1Char('-'))) {
            return fail(QString::fromLatin1(Usage), 2);
        } else {
            folders << a;
        }
    }
    if (folders.size() != 2 || (args.contains(QLatin1String("--lang")) && lang.isEmpty()))
        return fail(QString::fromLatin1(Usage), 2);
    for (const QString &f : folders)
        if (const QString why = unreadableConfigFolder(f); !why.isEmpty())
            return fail(why, CannotRun);
    Result<StringTable> strings = stringsFor(folders.at(0), lang);
    if (!strings)
        return fail(strings.error(), 2);

    Result<QList<ConfigDiff::Difference>> differences = ConfigDiff::compare(folders.at(0), folders.at(1), strings.value());
    if (!differences)
        return fail(differences.error(), 2);
    // Line by line, each difference let go once written: a value may be as large as its file.
    QList<ConfigDiff::Difference> &list = differences.value();
    const bool differ = !list.isEmpty();
    QByteArray report;
    for (ConfigDiff::Difference &d : list) {
        ConfigDiff::appendLine(report, d);
        d = ConfigDiff::Difference();
        if (report.size() >= 64 * 1024 || &d == &list.last()) {
            if (!writeOutput(report))
                return OutputFailed;
            report.clear();
        }
    }
    return differ ? 1 : 0;
}

}
