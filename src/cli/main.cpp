#include "BinaryStdio.h"
#include "CliCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    Cli::useBinaryStandardStreams();
    QCoreApplication app(argc, argv);
    // The same per-user data folder as the configurator's, where an installed one keeps its workspace.
    QCoreApplication::setApplicationName(QStringLiteral("Tessora"));
#ifdef Q_OS_UNIX
    // A name whose bytes the system's encoding cannot read would be taken for another name, and a folder
    // that exists be reported missing.
    for (int i = 1; i < argc; ++i) {
        const QString decoded = QFile::decodeName(argv[i]);
        if (QFile::encodeName(decoded) != QByteArray(argv[i]))
            return Cli::fail(QStringLiteral("the argument \"%1\" is not valid in this system's encoding").arg(decoded));
    }
#endif
    QStringList args = app.arguments();
    args.removeFirst();
    return Cli::run(args);
}
