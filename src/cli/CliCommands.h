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

// The exit status of a command that cannot run as asked: a wrong command line, or a configuration folder
// that is missing or cannot be read.
inline constexpr int CannotRun = 2;

// Empty when the configuration folder can be read; else the one message every command gives for it
// (with the exit status CannotRun).
QString unreadableConfigFolder(const QString &folder);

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
