#pragma once
#include <QStringList>

// tessora-cli: command-line companion over the core, for scripts and batch work.
// Each command lives in its own file and registers itself in the table of CliCommands.cpp.
namespace Cli {

using Command = int (*)(const QStringList &args);

struct Entry {
    const char *name;
    const char *usage;
    Command run;
    // Runs without the application object: looks at no workspace, settings or program folder.
    bool plain = false;
};

int run(const QStringList &args);

// True when the command of args (the arguments after the program's name) is a plain one, or there is
// none: it only prints the usage.
bool runsWithoutApplication(const QStringList &args);

// One line on stderr, as every failing command reports.
int fail(const QString &message, int status = 1);

// Commands
int langTemplate(const QStringList &args);
int image(const QStringList &args);
int outputBytes(const QStringList &args);
int gsdml(const QStringList &args);
int check(const QStringList &args);
int diff(const QStringList &args);
int exportArchive(const QStringList &args);
int importArchive(const QStringList &args);
int discover(const QStringList &args);
int dcp(const QStringList &args);
int site(const QStringList &args);

}
