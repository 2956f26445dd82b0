/*
 * Tests that a file write either replaces its target whole or fails with a reason and leaves the
 * old content in place. The cases on real files work in a fresh temporary folder and check its
 * listing as well as the content, so a stray temporary file shows up too. FailDevice plays a full
 * disk in memory, while the size-limit test starts this same program again as a child and reads
 * its exit status. main() chooses between the two roles by its arguments, so ChildFlag,
 * writeInChild() and the child's argument list must stay in step.
 */
#include "core/files/FileWriter.h"
#include "TestLinks.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Accepts the first bytes it is given, then refuses every further write, as a full disk does.
class FailDevice : public QIODevice {
public:
    // QIODevice::write() refuses a device that is not open, and writeData() would then never run.
    explicit FailDevice(qint64 accepted) : m_left(accepted) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Takes what still fits and returns the short count; the next call fails. With 8192 accepted
    // and one block of 10496 offered, the first call returns 8192, so a caller that ignored the
    // count would lose 2304 bytes unnoticed.
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_left <= 0) {
            // Set before -1 is returned, because the test looks for this reason in the status of
            // writeAll().
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = qMin(size, m_left);
        written.append(data, n);
        m_left -= n;
        return n;
    }

private:
    qint64 m_left;
};

constexpr const char *ChildFlag = "--write-child";

// The child's part: one write of size bytes, its outcome as the exit status.
int writeInChild(const char *path, const char *size)
{
    // The content is the letter n repeated, which the parent compares with after a write that
    // fits.
    const Status s = FileWriter::writeAtomically(QFile::decodeName(path), QByteArray(atoi(size), 'n'));
    if (!s.ok())
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
    // A plain 1 for a reported failure lets the parent tell it from a crash, which is no normal
    // exit.
    return s.ok() ? 0 : 1;
}

}

class TestFileWriter : public QObject {
    Q_OBJECT
private slots:
    void writesAndReplaces()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("out.bin");
        QVERIFY(FileWriter::writeAtomically(path, "first").ok());
        QVERIFY(FileWriter::writeAtomically(path, "second").ok());
        QCOMPARE(TestSupport::readAll(path), QByteArray("second"));
        // Hidden entries are listed as well, since a temporary file may have a name that starts
        // with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.bin"});
    }

    void deviceThatFailsPartWay_data()
    {
        QTest::addColumn<qint64>("accepted");
        QTest::newRow("nothing accepted") << qint64(0);
        QTest::newRow("after 8192 bytes") << qint64(8192);
        // One less than the 10496 bytes offered, so only the last byte is refused.
        QTest::newRow("one byte short") << qint64(10495);
    }
    void deviceThatFailsPartWay()
    {
        QFETCH(qint64, accepted);
        FailDevice device(accepted);
        const Status s = FileWriter::writeAll(device, QByteArray(10496, 'x'), QStringLiteral("/x/bank.bin"));
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains(QStringLiteral("bank.bin")) && s.error().contains(QStringLiteral("No space")),
                 qPrintable(s.error()));
        // Shows that the writer went on after a short count until the device refused.
        QCOMPARE(device.written.size(), accepted);
    }

    // A write that fails when the buffer goes out (a full disk, a file-size limit) must leave the old
    // file as it was and say so. Shown without root: a child process under a small RLIMIT_FSIZE, with
    // SIGXFSZ ignored so that the write fails instead of ending the child.
    void writeBeyondFileSizeLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("image size, buffered whole") << 10496;
        // One byte above the limit of 8192, the smallest write that has to fail.
        QTest::newRow("just past the limit") << 8193;
        QTest::newRow("larger than the buffer") << 100000;
    }
    void writeBeyondFileSizeLimit()
    {
#ifndef Q_OS_UNIX
        QSKIP("file-size limits are a Unix facility");
#else
        QFETCH(int, size);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("bank.bin");
        QVERIFY(TestSupport::writeFile(path, "the good old file"));

        QProcess child;
        // Runs in the child between fork and exec. An ignored signal and a resource limit both
        // survive exec, so they hold in the restarted program and leave this process alone.
        child.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{8192, 8192};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        child.start(QCoreApplication::applicationFilePath(), {ChildFlag, path, QString::number(size)});
        QVERIFY(child.waitForFinished(30000));
        // Checked before the exit code, which means something only after a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 1, "the failed write was reported as success");
        // The system's own reason, not a short write without one.
        const QByteArray err = child.readAllStandardError();
        QVERIFY(err.contains("bank.bin"));
        QVERIFY2(err.contains(std::strerror(EFBIG)), err.constData());
        QCOMPARE(TestSupport::readAll(path), QByteArray("the good old file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bank.bin"});

        // Within the limit the same child writes the file.
        QProcess small;
        small.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{8192, 8192};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        // Exactly the limit, the largest size that fits. It shows that the failure above comes
        // from the size and not from the way the child is started.
        small.start(QCoreApplication::applicationFilePath(), {ChildFlag, path, QStringLiteral("8192")});
        QVERIFY(small.waitForFinished(30000));
        QCOMPARE(small.exitCode(), 0);
        QCOMPARE(TestSupport::readAll(path), QByteArray(8192, 'n'));
#endif
    }

    // An existing path that is not a regular file is never replaced by one.
    void nonRegularTargetIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "link";
        QTest::newRow("folder") << "folder";
    }
    void nonRegularTargetIsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fifo = dir.filePath("fifo");
        QString path = fifo;
        if (kind == QLatin1String("folder")) {
            path = dir.filePath("folder");
            QVERIFY(QDir().mkdir(path));
        } else {
            TESSORA_MAKE(TestSupport::makeFifo(fifo));
            if (kind == QLatin1String("link")) {
                path = dir.filePath("out.xml");
                TESSORA_MAKE(TestSupport::makeSymlink(fifo, path));
            }
        }
        // Opening a FIFO for writing normally waits for a reader, and there is none here, so a
        // write that went ahead could hang instead of failing.
        const Status s = FileWriter::writeAtomically(path, "data");
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains(QStringLiteral("not a regular file")), qPrintable(s.error()));
        // QFileInfo follows links, so for the link kind this looks at the FIFO behind it.
        const QFileInfo after(path);
        QVERIFY(!after.isFile());
        if (kind != QLatin1String("folder"))
            QVERIFY(!QFileInfo(fifo).isFile() && QFileInfo::exists(fifo));
    }

    // Inside a folder of ours a link may lead anywhere within it, never out of it.
    void linksInsideTheFolder_data()
    {
        QTest::addColumn<QString>("link");   // relative to the folder
        QTest::addColumn<QString>("target"); // absolute when it starts with '@' (the outside folder)
        QTest::addColumn<QString>("write");  // the path written, relative to the folder
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("junction"); // the folder link is a junction (Windows)
        QTest::newRow("plain file") << QString() << QString() << "bin/bank.bin" << true << false;
        // real.bin does not exist yet: a link that dangles inside the folder is allowed, and the
        // write creates its target.
        QTest::newRow("file links inside") << "bin/bank.bin" << "bin/real.bin" << "bin/bank.bin" << true << false;
        QTest::newRow("folder links inside") << "bin" << "store" << "bin/bank.bin" << true << false;
        QTest::newRow("file links out") << "bin/bank.bin" << "@victim.bin" << "bin/bank.bin" << false << false;
        QTest::newRow("dangling link out") << "bin/bank.bin" << "@new.bin" << "bin/bank.bin" << false << false;
        QTest::newRow("folder links out") << "bin" << "@" << "bin/bank.bin" << false << false;
        // Two steps up from config/bin is the base folder, so the target lies beside config and
        // not in it.
        QTest::newRow("relative link climbing out") << "bin/bank.bin" << "../../outside.bin" << "bin/bank.bin" << false
                                                    << false;
        QTest::newRow("looping link") << "bin/bank.bin" << "bin/bank.bin" << "bin/bank.bin" << false << false;
#ifdef Q_OS_WIN
        QTest::newRow("folder junction inside") << "bin" << "store" << "bin/bank.bin" << true << true;
        QTest::newRow("folder junction out") << "bin" << "@" << "bin/bank.bin" << false << true;
#endif
    }
    void linksInsideTheFolder()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, write);
        QFETCH(bool, allowed);
        QFETCH(bool, junction);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString folder = base.filePath("config");
        const QString outside = base.filePath("outside");
        QVERIFY(QDir().mkpath(folder + "/store") && QDir().mkpath(outside));
        QVERIFY(TestSupport::writeFile(outside + "/victim.bin", "victim"));
        // When bin is itself the link, its name must still be free for it.
        if (link != QLatin1String("bin"))
            QVERIFY(QDir().mkpath(folder + "/bin"));
        if (!link.isEmpty()) {
            // "@victim.bin" becomes outside/victim.bin, a target that starts with ".." goes into
            // the link unchanged, and "bin/real.bin" becomes a full path inside config.
            const QString to = target.startsWith('@') ? outside + '/' + target.mid(1)
                               : target.startsWith("..") ? target
                                                         : folder + '/' + target;
            TESSORA_MAKE(junction ? TestSupport::makeJunction(to, folder + '/' + link)
                                  : TestSupport::makeSymlink(to, folder + '/' + link));
        }
        const Status s = FileWriter::writeInside(folder, folder + '/' + write, "image");
        QVERIFY2(s.ok() == allowed, qPrintable(s.error()));
        QCOMPARE(TestSupport::readAll(outside + "/victim.bin"), QByteArray("victim"));
        // A write through a dangling link or a linked folder would leave victim.bin alone but add
        // a new name here.
        QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList{"victim.bin"});
        if (allowed)
            QCOMPARE(TestSupport::readAll(folder + '/' + write), QByteArray("image"));
    }

    void sameTarget()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(TestSupport::writeFile(dir.filePath("ParGen.xml"), "<ParGen/>"));
        // The folder bin is never created, so the comparison has to hold without it.
        QVERIFY(FileWriter::sameTarget(dir.filePath("./bin/../ParGen.xml"), dir.filePath("ParGen.xml")));
        // Neither path exists yet, and they still count as one target.
        QVERIFY(FileWriter::sameTarget(dir.filePath("new.xml"), dir.filePath("new.xml")));
        QVERIFY(!FileWriter::sameTarget(dir.filePath("bank.bin"), dir.filePath("ParGen.xml")));
        TESSORA_MAKE(TestSupport::makeSymlink(dir.filePath("ParGen.xml"), dir.filePath("alias.xml")));
        QVERIFY(FileWriter::sameTarget(dir.filePath("alias.xml"), dir.filePath("ParGen.xml")));
    }
};

int main(int argc, char *argv[])
{
    // Decided before Qt Test sees the arguments, since it would not know the flag. The four are
    // program, flag, path and size.
    if (argc == 4 && std::strcmp(argv[1], ChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return writeInChild(argv[2], argv[3]);
    }
    QCoreApplication app(argc, argv);
    TestFileWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filewriter.moc"
