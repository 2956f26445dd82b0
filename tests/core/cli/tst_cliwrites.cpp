// What tessora-cli says when what it writes does not get out: a file past a file-size limit, a report
// to a full disk or to a pipe nobody reads any more. Each run is the real program in a child process.
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

const QByteArray ParGen = "<Par_Gen><PROFINET_NAME_STA>hall-1</PROFINET_NAME_STA><DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2>"
                          "</Par_Gen><!--SW_VERSION = 1.301-->";
const QByteArray Devices = "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>";
const QByteArray Rules = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules/></DALI2_Access>";

struct Outcome {
    bool normalExit = false;
    int exitCode = -1;
    QByteArray err;
};

Outcome finish(QProcess &p)
{
    Outcome o;
    if (!p.waitForFinished(60000))
        return o;
    o.normalExit = p.exitStatus() == QProcess::NormalExit;
    o.exitCode = p.exitCode();
    o.err = p.readAllStandardError();
    return o;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}

class TestCliWrites : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_config;   // every problem-free file, one device
    QString m_other;    // the same with a second device: one difference
    QString m_problems; // without its files: problems to report

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("TESSORA_CLI"));
        QVERIFY(m_dir.isValid());
        m_config = m_dir.filePath("Plant");
        m_other = m_dir.filePath("Plant-old");
        m_problems = m_dir.filePath("Empty");
        for (const QString &f : {m_config, m_other}) {
            QVERIFY(TestSupport::writeFile(f + "/ParGen.xml", ParGen));
            QVERIFY(TestSupport::writeFile(f + "/DALI2_Access.xml", Rules));
        }
        QVERIFY(TestSupport::writeFile(m_config + "/DALI_Access.xml", Devices));
        QByteArray two = Devices;
        two.replace("</DALI_Access>", "<DALI_ID_DEVICE_1>1</DALI_ID_DEVICE_1></DALI_Access>");
        QVERIFY(TestSupport::writeFile(m_other + "/DALI_Access.xml", two));
        QVERIFY(QDir().mkpath(m_problems));
    }

    // Past the limit the write fails with the system's reason, the earlier file stays, and no temporary
    // file is left behind. The limit's signal is left at its default in the child: the program itself
    // must not be ended by it.
    void fileSizeLimit_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output"); // relative to the configuration
        QTest::newRow("image -o") << QStringList{"image", "@", "-o", "@/out.bin"} << "out.bin";
        QTest::newRow("image") << QStringList{"image", "@"} << "bin/bank.bin";
        QTest::newRow("gsdml -o") << QStringList{"gsdml", "@", "-o", "@/GSDML.xml"} << "GSDML.xml";
    }
    void fileSizeLimit()
    {
#ifndef Q_OS_UNIX
        QSKIP("file-size limits are a Unix facility");
#else
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        args.replaceInStrings("@", m_config);
        const QString target = m_config + "/" + output;
        QVERIFY(TestSupport::writeFile(target, "the good old file"));

        QProcess p;
        p.setChildProcessModifier([] {
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start(qEnvironmentVariable("TESSORA_CLI"), args);
        const Outcome o = finish(p);
        QVERIFY2(o.normalExit, "ended by a signal");
        QCOMPARE(o.exitCode, 1);
        QVERIFY2(o.err.contains(systemReason(EFBIG).toLocal8Bit()), o.err.constData());
        QVERIFY2(!o.err.contains("Unknown error"), o.err.constData());
        QCOMPARE(TestSupport::readAll(target), QByteArray("the good old file"));
        const QFileInfo info(target);
        // Neither the save's temporary file nor its lock is left.
        QCOMPARE(info.dir().entryList(QDir::Files | QDir::Hidden).filter(".~tessora-"), QStringList());
        QVERIFY(QFile::remove(target));
#endif
    }

    // A report that cannot be written is neither "no problems" nor "problems found".
    void reportToFullDisk_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("check") << QStringList{"check", "@empty"};
        QTest::newRow("check --json") << QStringList{"check", "@empty", "--json"};
        QTest::newRow("diff") << QStringList{"diff", "@a", "@b"};
        QTest::newRow("output-bytes") << QStringList{"output-bytes", "@a"};
        QTest::newRow("lang-template") << QStringList{"lang-template"};
    }
    void reportToFullDisk()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        QFETCH(QStringList, args);
        QProcess p;
        p.setStandardOutputFile("/dev/full");
        p.start(qEnvironmentVariable("TESSORA_CLI"), expanded(args));
        const Outcome o = finish(p);
        QVERIFY2(o.normalExit, "ended by a signal");
        QCOMPARE(o.exitCode, 3);
        QVERIFY2(o.err.contains("cannot write the report to standard output: " + systemReason(ENOSPC).toLocal8Bit()),
                 o.err.constData());
    }

    // Import and discover print what a script goes on with (the imported folder, the devices found): a
    // line that does not get out is said too, though the configuration was imported.
    void importedFolderToFullDisk()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        const QString archive = m_dir.filePath("Plant.zip");
        QProcess exporting;
        exporting.start(qEnvironmentVariable("TESSORA_CLI"), {"export", m_config, "-o", archive});
        QCOMPARE(finish(exporting).exitCode, 0);
        const QString workspace = m_dir.filePath("workspace");
        QVERIFY(QDir().mkpath(workspace));
        QProcess p;
        p.setStandardOutputFile("/dev/full");
        p.start(qEnvironmentVariable("TESSORA_CLI"), {"import", archive, "--name", "Plant-2", "--workspace", workspace});
        const Outcome o = finish(p);
        QVERIFY2(o.normalExit, "ended by a signal");
        QCOMPARE(o.exitCode, 3);
        QVERIFY2(o.err.contains("cannot write the report to standard output: " + systemReason(ENOSPC).toLocal8Bit()),
                 o.err.constData());
        QVERIFY(QFileInfo(workspace + "/PROJECTS/Plant-2/ParGen.xml").isFile());
    }

    // A reader that has gone (`| head -0`, a closed terminal) ends no command by a signal.
    void reportToClosedPipe_data() { reportToFullDisk_data(); }
    void reportToClosedPipe()
    {
#ifndef Q_OS_UNIX
        QSKIP("pipes without a reader end with a signal on Unix only");
#else
        QFETCH(QStringList, args);
        int ends[2];
        QVERIFY(::pipe(ends) == 0);
        ::close(ends[0]);
        const int writeEnd = ends[1];
        QProcess p;
        p.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
        p.start(qEnvironmentVariable("TESSORA_CLI"), expanded(args));
        ::close(writeEnd);
        const Outcome o = finish(p);
        QVERIFY2(o.normalExit, "ended by a signal");
        QCOMPARE(o.exitCode, 3);
        QVERIFY2(o.err.contains("cannot write the report to standard output: " + systemReason(EPIPE).toLocal8Bit()),
                 o.err.constData());
#endif
    }

private:
    QStringList expanded(QStringList args) const
    {
        args.replaceInStrings("@empty", m_problems);
        args.replaceInStrings("@a", m_config);
        args.replaceInStrings("@b", m_other);
        return args;
    }
};

QTEST_GUILESS_MAIN(TestCliWrites)
#include "tst_cliwrites.moc"
