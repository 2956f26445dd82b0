#include "CliCommands.h"
#include "CliConsole.h"

#include <QTextStream>
#include <cstdio>

namespace Cli {

namespace {
const Entry commands[] = {
    {"lang-template", "lang-template [LANGUAGE_FILE]", langTemplate, true},
    {"image", "image CONFIG_DIR [-o FILE]", image, true},
    {"output-bytes", "output-bytes CONFIG_DIR [--dali2]", outputBytes, true},
    {"gsdml", "gsdml CONFIG_DIR -o FILE", gsdml, true},
    {"check", "check CONFIG_DIR [--json] [--lang FILE]", check},
    {"diff", "diff CONFIG_A CONFIG_B [--lang FILE]", diff},
    {"export", "export CONFIG_DIR -o FILE", exportArchive},
    {"import", "import FILE [--name NAME] [--workspace DIR]", importArchive},
    {"discover", "discover [--interface IF] [--timeout MS] [--name NAME] [--json]", discover},
    {"dcp", "dcp set-name|set-ip|blink|reset MAC ... [--interface IF]", dcp},
};

int usage()
{
    QTextStream err(stderr);
    err << "usage: tessora-cli COMMAND [ARGS]\n";
    for (const Entry &e : commands)
        err << "  tessora-cli " << e.usage << "\n";
    return 2;
}
}

int fail(const QString &message, int status)
{
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    writeText(Stream::Err, "tessora-cli: " + line.toUtf8() + '\n', nullptr);
    return status;
}

bool runsWithoutApplication(const QStringList &args)
{
    for (const Entry &e : commands)
        if (!args.isEmpty() && args.first() == QLatin1String(e.name))
            return e.plain;
    return true;
}

int run(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    for (const Entry &e : commands)
        if (args.first() == QLatin1String(e.name))
            return e.run(args.mid(1));
    return usage();
}

}
