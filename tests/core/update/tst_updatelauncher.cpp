#include "core/update/ProgramLauncher.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

// The launcher against real child processes: small shell scripts in a temporary folder.
class TestUpdateLauncher : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The pid files of the scripts that outlive their test, so that cleanup() ends them also when the
    // test failed before it did.
    QStringList m_pidFiles;

    QString script(const QString &name, const QByteArray &body, bool executable = true)
    {
        const QString path = m_dir.filePath(name);
        TestSupport::writeFile(path, "#!/bin/sh\n" + body);
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup);
        return path;
    }

    static bool processAlive(qint64 pid) { return pid > 1 && ::kill(pid_t(pid), 0) == 0; }

    // A script that writes its pid and then sleeps for longer than any test runs.
    QString lingeringScript(const QString &name, QString *pidFile)
    {
        *pidFile = m_dir.filePath(name + ".pid");
        m_pidFiles << *pidFile;
        return script(name, "echo $$ > \"" + pidFile->toUtf8() + "\"\nexec sleep 30\n");
    }

    // The pid a script wrote, once it is there; 0 when it never came.
    static qint64 scriptPid(const QString &pidFile)
    {
        qint64 pid = 0;
        const bool written =
            QTest::qWaitFor([&] { return (pid = TestSupport::readAll(pidFile).trimmed().toLongLong()) > 1; }, 5000);
        return written ? pid : 0;
    }

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("the child programs here are shell scripts");
#endif
        QVERIFY(m_dir.isValid());
    }

    // A child left running would keep the suite's output open, and so the suite itself, for its 30 s.
    void cleanup()
    {
        for (const QString &pidFile : std::as_const(m_pidFiles)) {
            if (const qint64 pid = scriptPid(pidFile); processAlive(pid))
                ::kill(pid_t(pid), SIGKILL);
            QFile::remove(pidFile);
        }
        m_pidFiles.clear();
    }

    void programThatEndsAtOnceReturnsAtOnce()
    {
        const QString program = script("quick.sh", "echo \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit 3\n");
        ProgramLauncher launcher;
        QElapsedTimer t;
        t.start();
        QCOMPARE(launcher.Start_Program(program, "--job \"a b\"", false), ProgramLauncher::Outcome::Ended);
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(TestSupport::readAll(m_dir.filePath("args.txt")), QByteArray("--job a b\n"));
    }

    void programThatCannotStartMeansNoWait_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("not executable") << true;
    }
    void programThatCannotStartMeansNoWait()
    {
        QFETCH(bool, exists);
        const QString program = exists ? script("plain.sh", "sleep 30\n", false) : m_dir.filePath("Ethernet_Update");
        ProgramLauncher launcher;
        qint64 clockReads = 0;
        launcher.setClock([&] { return ++clockReads; });
        QCOMPARE(launcher.Start_Program(program, QString(), false), ProgramLauncher::Outcome::NotStarted);
        QCOMPARE(clockReads, 0);
    }

    // A program still running at the limit is left running; the wait handles no events meanwhile.
    void limitReachedLeavesProgramRunning()
    {
        QString pidFile;
        const QString program = lingeringScript("slow.sh", &pidFile);
        bool timerFired = false;
        QTimer::singleShot(0, this, [&] { timerFired = true; });

        constexpr qint64 limit = 300;
        ProgramLauncher launcher;
        launcher.setWaitLimit(limit);
        QElapsedTimer t;
        t.start();
        QCOMPARE(launcher.Start_Program(program, QString(), false), ProgramLauncher::Outcome::StillRunning);
        const qint64 waited = t.elapsed();
        // Both clocks count whole milliseconds, each cut off at its own moment: the launcher's two
        // readings 300 apart can lie only just over 299 ms apart in real time, which this clock, started
        // earlier, may still read as 299. One millisecond less is what the two clocks guarantee.
        QVERIFY2(waited >= limit - 1 && waited < 10000, qPrintable(QString::number(waited)));
        QVERIFY(!timerFired);

        const qint64 pid = scriptPid(pidFile);
        QVERIFY(processAlive(pid));
        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY(timerFired);
    }

    // The default limit of 150 s, on a clock that runs fast.
    void defaultLimitOnInjectedClock()
    {
        QString pidFile;
        const QString program = lingeringScript("slow2.sh", &pidFile);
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
        const qint64 pid = scriptPid(pidFile);
        QVERIFY(processAlive(pid));
        ::kill(pid_t(pid), SIGTERM);
    }
};

QTEST_GUILESS_MAIN(TestUpdateLauncher)
#include "tst_updatelauncher.moc"
