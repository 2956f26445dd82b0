#include "TestSupport.h"
#include "TestZip.h"

#include <QProcess>
#include <QtEndian>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

namespace {

using TestSupport::ProgramRun;

const QByteArray Manifest = "<Tessora_Configuration_Archive><Name>Plant</Name></Tessora_Configuration_Archive>";

}

// tessora-cli export and import as a user meets them: what cannot be carried is named, every failure is
// one line on stderr with the system's reason, and nothing is written then.
class TestArchiveCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void unreadableIsNamed_data();
    void unreadableIsNamed();
    void writeFailureNamesTheReason();
    void workspaceThatIsAFile();
    void refusalIsOneLine_data();
    void refusalIsOneLine();
    void withoutTheZipLibrary();
    void nameTooLongIsOneLine();
    void unfitManifestNameAsksForAName_data();
    void unfitManifestNameAsksForAName();
    void projectsNotWritable();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString conf;
};

void TestArchiveCli::init()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("TESSORA_CLI"));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    conf = dir->filePath("PROJECTS/Plant");
    QVERIFY(TestSupport::writeFile(conf + "/ParGen.xml", "<Par_Gen/>"));
    QVERIFY(TestSupport::writeFile(conf + "/docs/manual.pdf", "%PDF"));
    QVERIFY(TestSupport::writeFile(conf + "/docs/old/notes.txt", "notes"));
}

void TestArchiveCli::unreadableIsNamed_data()
{
    QTest::addColumn<QString>("path");        // made unreadable, below the configuration
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("named");       // what the message names
    QTest::newRow("folder without access") << "docs" << 0000 << "docs";
    QTest::newRow("folder that cannot be searched") << "docs" << 0444 << "docs/manual.pdf";
    QTest::newRow("folder below") << "docs/old" << 0000 << "docs/old";
    QTest::newRow("file") << "docs/manual.pdf" << 0000 << "docs/manual.pdf";
}

// As an ordinary user: root reads everything, so the suite, which CI runs as root, drops to nobody.
void TestArchiveCli::unreadableIsNamed()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows grants access by ACLs, which the test cannot set up the same way");
#else
    QFETCH(QString, path);
    QFETCH(int, mode);
    QFETCH(QString, named);
    const QString out = dir->filePath("out");
    QVERIFY(QDir().mkpath(out));
    const auto chmod = [](const QString &p, int m) { return ::chmod(QFile::encodeName(p).constData(), mode_t(m)) == 0; };
    // The ordinary user must reach the configuration and write the archive.
    for (const QString &p : {dir->path(), dir->filePath("PROJECTS"), conf, conf + "/docs", conf + "/docs/old"})
        QVERIFY(chmod(p, 0755));
    QVERIFY(chmod(out, 0777));
    QVERIFY(chmod(conf + "/" + path, mode));
    QStringList command{qEnvironmentVariable("TESSORA_CLI"), "export", conf, "-o", out + "/Plant.zip"};
    if (::geteuid() == 0)
        command = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} + command;
    const ProgramRun r = TestSupport::runProgram(command.takeFirst(), command);
    chmod(conf + "/" + path, 0755);
    if (r.exitCode == -1)
        QSKIP("setpriv is not available to run as another user");
    QCOMPARE(r.exitCode, 1);
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QDir::toNativeSeparators(conf + "/" + named) + "\"") && err.contains(qt_error_string(EACCES)),
             qPrintable(err));
    QVERIFY(!QFileInfo::exists(out + "/Plant.zip"));
#endif
}

// Past a file-size limit (a full disk behaves alike) the message says why, and the old archive stays.
void TestArchiveCli::writeFailureNamesTheReason()
{
#ifndef Q_OS_UNIX
    QSKIP("file-size limits are a Unix facility");
#else
    QVERIFY(TestSupport::writeFile(conf + "/bin/bank.bin", QByteArray(10496, '\x5A')));
    const QString zip = dir->filePath("Plant.zip");
    QVERIFY(TestSupport::writeFile(zip, "the archive of yesterday"));
    QProcess child;
    child.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.start(qEnvironmentVariable("TESSORA_CLI"), {"export", conf, "-o", zip});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 1);
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(err.contains("Plant.zip") && err.contains(qt_error_string(EFBIG)), qPrintable(err));
    QCOMPARE(TestSupport::readAll(zip), QByteArray("the archive of yesterday"));
#endif
}

void TestArchiveCli::workspaceThatIsAFile()
{
    const QString zip = dir->filePath("Plant.zip");
    QCOMPARE(TestSupport::runCli({"export", conf, "-o", zip}).exitCode, 0);
    QVERIFY(TestSupport::writeFile(dir->filePath("notes.txt"), "x"));
    const ProgramRun r = TestSupport::runCli({"import", zip, "--workspace", dir->filePath("notes.txt")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("tessora-cli: The workspace \"%1\" is not a folder\n").arg(QDir::toNativeSeparators(dir->filePath("notes.txt"))));
}

void TestArchiveCli::refusalIsOneLine_data()
{
    QTest::addColumn<QByteArray>("archive");
    const QByteArray good = TestZip::make({{"manifest.xml", Manifest}, {"configuration/ParGen.xml", QByteArray(3000, 'x')},
                                           {"configuration/bin/", {}}});
    QTest::newRow("cut in the middle") << good.left(good.size() / 2);
    QTest::newRow("cut at the end") << good.left(good.size() - 10);
    QTest::newRow("end record counts fewer") << TestZip::withEndRecord(good, 1, TestZip::layout(good).directorySize);
    QTest::newRow("end record past the end") << TestZip::withEndRecord(good, 3, 100000);
    QTest::newRow("not a zip file") << QByteArray("PK\x03\x04 not really");
    // The second entry's data said to lie far beyond the end of the file.
    QByteArray farOff = good;
    const TestZip::Layout l = TestZip::layout(good);
    qToLittleEndian(quint32(0x7FFFFFF0), farOff.data() + l.directoryOffset + l.recordSizes.at(0) + 42);
    QTest::newRow("data past the end") << farOff;
}

// Qt's own warnings (a seek past the end, a failed stat()) are not the user's business.
void TestArchiveCli::refusalIsOneLine()
{
    QFETCH(QByteArray, archive);
    const QString zip = dir->filePath("hostile.zip");
    QVERIFY(TestSupport::writeFile(zip, archive));
    QVERIFY(QDir().mkpath(dir->filePath("ws")));
    const ProgramRun r = TestSupport::runCli({"import", zip, "--workspace", dir->filePath("ws")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith("tessora-cli: The archive ") && r.err.count('\n') == 1 && r.err.endsWith('\n'), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

void TestArchiveCli::unfitManifestNameAsksForAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a drive") << "C:x";
    QTest::newRow("a colon") << "a:b";
    QTest::newRow("a backslash") << "a\\b";
    QTest::newRow("a device") << "CON";
    QTest::newRow("a question mark") << "a?b";
}

// The archive's own name cannot be used: the message says how to import it all the same.
void TestArchiveCli::unfitManifestNameAsksForAName()
{
    QFETCH(QString, name);
    const QByteArray manifest = "<Tessora_Configuration_Archive><Name>" + name.toUtf8() + "</Name></Tessora_Configuration_Archive>";
    const QString zip = dir->filePath("named.zip");
    QVERIFY(TestSupport::writeFile(zip, TestZip::make({{"manifest.xml", manifest}, {"configuration/ParGen.xml", "<Par_Gen/>"}})));
    QVERIFY(QDir().mkpath(dir->filePath("ws")));
    const ProgramRun r = TestSupport::runCli({"import", zip, "--workspace", dir->filePath("ws")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("(\"" + name.toUtf8() + "\"); give the configuration another name with --name NAME\n"), r.err.constData());
    const ProgramRun named = TestSupport::runCli({"import", zip, "--name", "Plant", "--workspace", dir->filePath("ws")});
    QCOMPARE(named.exitCode, 0);
}

// A name longer than the file system holds fails where the folder is put in place; Qt's note of the
// failed stat() stays off stderr.
void TestArchiveCli::nameTooLongIsOneLine()
{
    const QString zip = dir->filePath("Plant.zip");
    QCOMPARE(TestSupport::runCli({"export", conf, "-o", zip}).exitCode, 0);
    QVERIFY(QDir().mkpath(dir->filePath("ws")));
    const ProgramRun r = TestSupport::runCli({"import", zip, "--name", QString(300, 'P'), "--workspace", dir->filePath("ws")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith("tessora-cli: Error! Name project is not valid") && r.err.count('\n') == 1, r.err.constData());
    QVERIFY(QDir(dir->filePath("ws/PROJECTS")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A PROJECTS folder the user may not write into: the message gives the system's reason.
void TestArchiveCli::projectsNotWritable()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows grants access by ACLs, which the test cannot set up the same way");
#else
    const QString zip = dir->filePath("Plant.zip");
    QCOMPARE(TestSupport::runCli({"export", conf, "-o", zip}).exitCode, 0);
    const QString projects = dir->filePath("ws/PROJECTS");
    QVERIFY(QDir().mkpath(projects));
    for (const QString &p : {dir->path(), dir->filePath("ws")})
        QVERIFY(::chmod(QFile::encodeName(p).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(zip).constData(), 0644) == 0);
    QVERIFY(::chmod(QFile::encodeName(projects).constData(), 0555) == 0);
    QStringList command{qEnvironmentVariable("TESSORA_CLI"), "import", zip, "--workspace", dir->filePath("ws")};
    if (::geteuid() == 0)
        command = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} + command;
    const ProgramRun r = TestSupport::runProgram(command.takeFirst(), command);
    ::chmod(QFile::encodeName(projects).constData(), 0755);
    if (r.exitCode == -1)
        QSKIP("setpriv is not available to run as another user");
    QCOMPARE(r.exitCode, 1);
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QDir::toNativeSeparators(projects)) && err.contains(qt_error_string(EACCES)), qPrintable(err));
#endif
}

// A system without libzip: export and import say that the library is missing, not that the archive is
// damaged or the memory short. The library's file is hidden by an empty one in a mount namespace of
// the program's own.
void TestArchiveCli::withoutTheZipLibrary()
{
#ifndef Q_OS_LINUX
    QSKIP("the Windows build links libzip; the library is loaded on first use on Linux only");
#else
    if (::geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
        QSKIP("hiding the library takes root and unshare");
    QLibrary zip("zip", 4);
    QVERIFY2(zip.load(), qPrintable(zip.errorString()));
    Dl_info info{};
    QVERIFY(dladdr(reinterpret_cast<void *>(zip.resolve("zip_open")), &info) != 0 && info.dli_fname);
    const QString library = QString::fromLocal8Bit(info.dli_fname);
    const QString good = dir->filePath("Plant.zip");
    QCOMPARE(TestSupport::runCli({"export", conf, "-o", good}).exitCode, 0);
    QVERIFY(QDir().mkpath(dir->filePath("ws")));
    const auto hidden = [&](const QStringList &args) {
        return TestSupport::runProgram("unshare", QStringList{"--mount", "sh", "-c", "mount --bind /dev/null \"$0\" && exec \"$@\"",
                                                              library, qEnvironmentVariable("TESSORA_CLI")}
                                                      + args);
    };
    const QString zipPath = dir->filePath("new.zip");
    const ProgramRun exported = hidden({"export", conf, "-o", zipPath});
    if (exported.err.contains("mount"))
        QSKIP("this system does not let the test make a mount namespace");
    QCOMPARE(exported.exitCode, 1);
    QVERIFY2(exported.err.contains("libzip.so.4 cannot be loaded"), exported.err.constData());
    QVERIFY(!QFileInfo::exists(zipPath));
    const ProgramRun imported = hidden({"import", good, "--workspace", dir->filePath("ws")});
    QCOMPARE(imported.exitCode, 1);
    QVERIFY2(imported.err.contains("libzip.so.4 cannot be loaded") && !imported.err.contains("damaged"), imported.err.constData());
    QVERIFY(QDir(dir->filePath("ws/PROJECTS")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
#endif
}

QTEST_GUILESS_MAIN(TestArchiveCli)
#include "tst_archive_cli.moc"
