#include "BinaryStdio.h"
#include "CliCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

// Qt's own warnings (a failed stat() deep inside a file check or a rename, which Qt gives as critical,
// a seek past the end) are notes for a developer, not for the user or a script reading stderr: what
// failed is reported by the command itself. Only what ends the program is passed on.
QtMessageHandler standardHandler = nullptr;

void keepQtNotesOut(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && standardHandler)
        standardHandler(type, context, message);
}

}

int main(int argc, char *argv[])
{
    standardHandler = qInstallMessageHandler(keepQtNotesOut);
    Cli::useBinaryStandardStreams();
    // The same per-user data folder as the configurator's, where an installed one keeps its workspace.
    QCoreApplication::setApplicationName(QStringLiteral("Tessora"));
#ifdef Q_OS_UNIX
    // Past a file-size limit a write fails and is reported, and its temporary file removed, instead of
    // the signal ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    // A name whose bytes the system's encoding cannot read would be taken for another name, and a folder
    // that exists be reported missing.
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QString decoded = QFile::decodeName(argv[i]);
        if (QFile::encodeName(decoded) != QByteArray(argv[i]))
            return Cli::fail(QStringLiteral("the argument \"%1\" is not valid in this system's encoding").arg(decoded));
        args << decoded;
    }
    // Making the application object is a good part of a short command's start; the commands that look
    // at no workspace or settings do without it. Its arguments would be the same: argv decoded as above.
    std::optional<QCoreApplication> app;
    if (!Cli::runsWithoutApplication(args))
        app.emplace(argc, argv);
#else
    // Windows gives the arguments in full only to the application object.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
#endif
    return Cli::run(args);
}
