#include "CliCommands.h"
#include "CliConsole.h"

#include <QDir>
#include <QFileInfo>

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
    {"site", "site plan|commission [--workspace DIR] [--map FILE] [--interface IF] [--json] ...", site},
};

QByteArray usageText()
{
    QByteArray text = "usage: tessora-cli COMMAND [ARGS]\n";
    for (const Entry &e : commands)
        text += QByteArray("  tessora-cli ") + e.usage + '\n';
    return text;
}

// Asked for (--help, -h): on standard output, a success. Otherwise a wrong command line.
int usage(bool asked)
{
    if (asked)
        return writeText(Stream::Out, usageText(), nullptr) ? 0 : 3;
    writeText(Stream::Err, usageText(), nullptr);
    return CannotRun;
}

bool asksForHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}
}

QString unreadableConfigFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir() && info.isReadable() && info.isExecutable())
        return QString();
    return QStringLiteral("the configuration folder \"%1\" does not exist or cannot be read")
        .arg(QDir::toNativeSeparators(folder));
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
        return usage(false);
    // tessora-cli --help, and tessora-cli COMMAND --help.
    if (asksForHelp(args.first()) || (args.size() > 1 && asksForHelp(args.at(1))))
        return usage(true);
    for (const Entry &e : commands)
        if (args.first() == QLatin1String(e.name))
            return e.run(args.mid(1));
    return usage(false);
}

}
