#include "CliCommands.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same per-user data folder as the configurator's, where an installed one keeps its workspace.
    QCoreApplication::setApplicationName(QStringLiteral("Tessora"));
    QStringList args = app.arguments();
    args.removeFirst();
    return Cli::run(args);
}
