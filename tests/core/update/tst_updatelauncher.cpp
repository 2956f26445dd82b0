#include "core/update/ProgramLauncher.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The launcher against real child processes: the suites' stand-in program of this build.
class TestUpdateLauncher : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The stand-in program records into the test's folder and runs for sleepMs before it ends.
    QString child(qint64 sleepMs = 0)
    {
        qputenv("TESSORA_CHILD_OUT", QDir::toNativeSeparators(m_dir.path()).toLocal8Bit());
        qputenv("TESSORA_CHILD_SLEEP_MS", QByteArray::number(sleepMs));
        QFile::remove(m_dir.filePath("pid"));
        return QDir::toNativeSeparators(QFileInfo(qEnvironmentVariable("TESSORA_CHILD_PROGRAM")).absoluteFilePath());
    }

    // The pid the program wrote, once it is there; 0 when it never came.
    qint64 childPid()
    {
        const QString pidFile = m_dir.filePath("pid");
        qint64 pid = 0;
        const bool written =
            QTest::qWaitFor([&] { return (pid = TestSupport::readAll(pidFile).trimmed().toLongLong()) > 1; }, 5000);
        return written ? pid : 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFileInfo(qEnvironmentVariable("TESSORA_CHILD_PROGRAM")).isFile());
    }

    // A child left running would keep the suite's output open, and so the suite itself, for its 30 s:
    // it is ended here, also when its test failed before it did.
    void cleanup()
    {
        const qint64 pid = TestSupport::readAll(m_dir.filePath("pid")).trimmed().toLongLong();
        if (pid > 1 && TestSupport::processAlive(pid))
            TestSupport::endProcess(pid);
        QFile::remove(m_dir.filePath("pid"));
    }

    void programThatEndsAtOnceReturnsAtOnce()
    {
        const QString program = child();
        ProgramLauncher launcher;
        QElapsedTimer t;
        t.start();
        QCOMPARE(launcher.Start_Program(program, "--job \"a b\"", false), ProgramLauncher::Outcome::Ended);
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(TestSupport::readAll(m_dir.filePath("args.txt")), QByteArray("--job a b\n"));
        QVERIFY(launcher.startError().isEmpty());
    }

    // The job's path reaches the program as one argument whatever it holds, and the program runs in the
    // folder it was given.
    void oneArgumentInTheGivenFolder_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("blanks and umlauts") << QStringLiteral("C:\\Users\\J\u00f6rg M\u00fcller\\Tessora Test\\Ethernet_Update.xml");
        QTest::newRow("slashes") << QStringLiteral("/home/j\u00f6rg/Tessora Test/Ethernet_Update.xml");
        QTest::newRow("quotes") << QStringLiteral("say \"a b\" \"");
        QTest::newRow("backslashes before a quote and at the end") << QStringLiteral("a\\\\\"b c\\\\");
    }
    void oneArgumentInTheGivenFolder()
    {
        QFETCH(QString, argument);
        const QString program = child();
        const QString folder = m_dir.filePath(QStringLiteral("J\u00f6rg M\u00fcller/Tessora Test"));
        QVERIFY(QDir().mkpath(folder));
        ProgramLauncher launcher;
        launcher.setWorkingFolder(folder);
        QCOMPARE(launcher.Start_Program(program, ProgramLauncher::argumentText(argument), false),
                 ProgramLauncher::Outcome::Ended);
        QCOMPARE(QString::fromUtf8(TestSupport::readAll(m_dir.filePath("argv.txt"))), argument + '\n');
        const QString cwd = QString::fromUtf8(TestSupport::readAll(m_dir.filePath("cwd.txt"))).trimmed();
        QCOMPARE(QFileInfo(QDir::fromNativeSeparators(cwd)).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    }

    // Neither a missing program nor a file that is no program starts anything (on Windows: a file that
    // no program is associated with).
    void programThatCannotStartMeansNoWait_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("not a program") << true;
    }
    void programThatCannotStartMeansNoWait()
    {
        QFETCH(bool, exists);
        const QString program = m_dir.filePath(exists ? "plain.tessora-none" : "Ethernet_Update");
        if (exists)
            QVERIFY(TestSupport::writeFile(program, "sleep 30\n"));
        ProgramLauncher launcher;
        qint64 clockReads = 0;
        launcher.setClock([&] { return ++clockReads; });
        QCOMPARE(launcher.Start_Program(QDir::toNativeSeparators(program), QString(), false),
                 ProgramLauncher::Outcome::NotStarted);
        QCOMPARE(clockReads, 0);
        QVERIFY(!launcher.startError().isEmpty());
    }

    // A program still running at the limit is left running; the wait handles no events meanwhile.
    void limitReachedLeavesProgramRunning()
    {
        const QString program = child(30000);
        bool timerFired = false;
        QTimer::singleShot(0, this, [&] { timerFired = true; });

        ProgramLauncher launcher;
        launcher.setWaitLimit(300);
        QElapsedTimer t;
        t.start();
        QCOMPARE(launcher.Start_Program(program, QString(), false), ProgramLauncher::Outcome::StillRunning);
        const qint64 waited = t.elapsed();
        // Both clocks count whole milliseconds, each cut off at its own moment: the launcher's two
        // readings 300 apart can lie only just over 299 ms apart in real time, which this clock, started
        // earlier, may still read as 299. One millisecond less is what the two clocks guarantee.
        QVERIFY2(waited >= 300 - 1 && waited < 10000, qPrintable(QString::number(waited)));
        QVERIFY(!timerFired);

        const qint64 pid = childPid();
        QVERIFY(TestSupport::processAlive(pid));
        TestSupport::endProcess(pid);
        QTRY_VERIFY(timerFired);
    }

    // The default limit of 150 s, on a clock that runs fast.
    void defaultLimitOnInjectedClock()
    {
        const QString program = child(30000);
        ProgramLauncher launcher;
        QCOMPARE(launcher.waitLimit(), qint64(150000));
        qint64 now = 0;
        QList<qint64> seen;
        launcher.setClock([&] {
            seen << now;
            now += 10000;
            return seen.last();
        });
        QCOMPARE(launcher.Start_Program(program, QString(), false), ProgramLauncher::Outcome::StillRunning);
        // Start time, then one reading per poll until 150000 ms have passed.
        QCOMPARE(seen.size(), 1 + 15);
        QCOMPARE(seen.last() - seen.first(), qint64(150000));
        const qint64 pid = childPid();
        QVERIFY(TestSupport::processAlive(pid));
        TestSupport::endProcess(pid);
    }
};

QTEST_GUILESS_MAIN(TestUpdateLauncher)
#include "tst_updatelauncher.moc"
