// The rules every tessora-cli command follows: the usage asked for goes to standard output with success,
// a wrong command line to standard error with status 2, and a configuration folder that is missing or
// cannot be read is one message with status 2 for every command (check --json also says it in JSON).
#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::ProgramRun;

// Each case is judged by the exit status and by both output streams, the one that has to carry the
// text and the one that has to stay empty. The test folder holds one folder that exists and one
// plain file. The unreadable cases are built from that file and from a name that is never created.
class TestCliUsage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("TESSORA_CLI"));
        QVERIFY(m_dir.isValid());
        // The good side of the diff rows, so that only the other folder can cause the failure. The
        // language file check needs it too, to get past the configuration folder.
        QVERIFY(QDir().mkpath(m_dir.filePath("Plant")));
        // A path that exists but is no folder has to give the same message as a missing one.
        QVERIFY(TestSupport::writeFile(m_dir.filePath("notes.txt"), "not a folder"));
    }

    // The asked column decides the rest: true expects status 0 and the text on standard output,
    // false expects status 2 and the text on standard error.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("asked");
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("-h") << QStringList{"-h"} << true;
        // Help asked of a single command is held to the same general usage, beginning with COMMAND
        // [ARGS].
        QTest::newRow("a command's --help") << QStringList{"check", "--help"} << true;
        QTest::newRow("a command's -h") << QStringList{"dcp", "-h"} << true;
        QTest::newRow("nothing") << QStringList{} << false;
        QTest::newRow("an unknown command") << QStringList{"compile"} << false;
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, asked);
        const ProgramRun r = TestSupport::runCli(args);
        QCOMPARE(r.exitCode, asked ? 0 : 2);
        const QByteArray &shown = asked ? r.out : r.err;
        QVERIFY2(shown.startsWith("usage: tessora-cli COMMAND [ARGS]\n"), shown.constData());
        QVERIFY(shown.contains("  tessora-cli check CONFIG_DIR [--json] [--lang FILE]\n"));
        // The other stream must be empty, so a script that captures standard output gets nothing
        // from a wrong command line.
        QCOMPARE(asked ? r.err : r.out, QByteArray());
    }

    // Seven command lines, each with a missing folder and with a plain file, give 14 rows. diff
    // appears twice because either of its folders can be the bad one.
    void unreadableConfigurationFolder_data()
    {
        QTest::addColumn<QStringList>("args"); // %1: the folder
        QTest::addColumn<QString>("folder");
        const QString missing = m_dir.filePath("Nowhere");
        const QString file = m_dir.filePath("notes.txt");
        // Shared by the commands that write a file, export adding .zip, so the test can look for
        // leftovers in two places.
        const QString out = m_dir.filePath("out");
        for (const auto &[what, folder] : {std::pair{"missing", missing}, std::pair{"a file", file}}) {
            QTest::addRow("image, %s", what) << QStringList{"image", "%1", "-o", out} << folder;
            QTest::addRow("output-bytes, %s", what) << QStringList{"output-bytes", "%1"} << folder;
            QTest::addRow("gsdml, %s", what) << QStringList{"gsdml", "%1", "-o", out} << folder;
            QTest::addRow("export, %s", what) << QStringList{"export", "%1", "-o", out + ".zip"} << folder;
            QTest::addRow("check, %s", what) << QStringList{"check", "%1"} << folder;
            QTest::addRow("diff, first %s", what) << QStringList{"diff", "%1", m_dir.filePath("Plant")} << folder;
            QTest::addRow("diff, second %s", what) << QStringList{"diff", m_dir.filePath("Plant"), "%1"} << folder;
        }
    }
    void unreadableConfigurationFolder()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, folder);
        // Only the placeholder changes. In the row for diff's second folder, the path of Plant
        // stays as it is.
        args.replaceInStrings("%1", folder);
        const ProgramRun r = TestSupport::runCli(args);
        QCOMPARE(r.exitCode, 2);
        // Comparing the whole stream proves that the message comes once and alone. The path is
        // converted because the program shows native separators, backslashes on Windows.
        QCOMPARE(QString::fromUtf8(r.err),
                 QStringLiteral("tessora-cli: the configuration folder \"%1\" does not exist or cannot be read\n")
                     .arg(QDir::toNativeSeparators(folder)));
        QCOMPARE(r.out, QByteArray());
        // A command that fails on its input must not have created its output file.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("out")) && !QFileInfo::exists(m_dir.filePath("out.zip")));
    }

    // A script that reads the JSON report learns why there is none.
    void checkSaysItInJsonToo()
    {
        const QString folder = m_dir.filePath("Nowhere");
        const ProgramRun r = TestSupport::runCli({"check", folder, "--json"});
        QCOMPARE(r.exitCode, 2);
        const QString message = QStringLiteral("the configuration folder \"%1\" does not exist or cannot be read")
                                    .arg(QDir::toNativeSeparators(folder));
        // Standard error stays the same as without --json; the JSON comes in addition.
        QCOMPARE(QString::fromUtf8(r.err), "tessora-cli: " + message + "\n");
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(r.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(json.isObject());
        // Equality of whole objects also fails on an extra member, so error has to be the only
        // one.
        QCOMPARE(json.object(), (QJsonObject{{"error", message}}));

        // The same for a language file that cannot be read.
        const ProgramRun lang = TestSupport::runCli({"check", m_dir.filePath("Plant"), "--json", "--lang", folder});
        QCOMPARE(lang.exitCode, 2);
        // Output that is no JSON, or has no error member, gives an empty string here and fails.
        // The wording is left open.
        QVERIFY(QJsonDocument::fromJson(lang.out).object().value("error").toString().size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestCliUsage)
#include "tst_cliusage.moc"
