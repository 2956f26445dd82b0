#include "TestSupport.h"
#include "core/files/FileWriter.h"
#include "core/files/Leftovers.h"
#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"

#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

const QDateTime TwoHoursAgo = QDateTime::currentDateTimeUtc().addSecs(-2 * 60 * 60);

QStringList names(const QString &folder)
{
    QStringList out = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    out.sort();
    return out;
}

QStringList ownItems(const QString &folder)
{
    QStringList out = names(folder);
    out.removeIf([](const QString &name) { return !Leftovers::isOwnName(name); });
    return out;
}

// This suite's program started again as another process that makes a temporary item and holds it
// ("hold FOLDER save|import"), or saves one file over and over ("save FILE"), until it is killed.
int childMain(const QStringList &args)
{
    if (args.size() == 3 && args.at(0) == "hold") {
        QString why;
        const std::unique_ptr<Leftovers::Claim> claim = Leftovers::Claim::make(args.at(1), args.at(2), &why);
        if (!claim)
            return 1;
        const bool made = args.at(2) == "import" ? QDir().mkdir(claim->path()) && TestSupport::writeFile(claim->path() + "/ParGen.xml", "half")
                                                 : TestSupport::writeFile(claim->path(), "half");
        if (!made)
            return 1;
        std::printf("%s\n", qPrintable(claim->path()));
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    if (args.size() == 2 && args.at(0) == "save") {
        std::printf("saving\n");
        std::fflush(stdout);
        for (int i = 0;; ++i)
            if (!FileWriter::writeAtomically(args.at(1), QByteArray(256 * 1024, char('a' + i % 26))).ok())
                return 1;
    }
    return 2;
}

// A child of the kind childMain makes, once it has said it is ready; its first line in *said.
std::unique_ptr<QProcess> startChild(const QStringList &args, QString *said)
{
    auto child = std::make_unique<QProcess>();
    child->start(QCoreApplication::applicationFilePath(), QStringList{"--child"} + args);
    if (!child->waitForStarted(10000) || !child->waitForReadyRead(20000))
        return nullptr;
    *said = QString::fromLocal8Bit(child->readLine()).trimmed();
    return child;
}

void kill(QProcess &child)
{
    child.kill();
    child.waitForFinished(10000);
}

}

// Only what the program named for itself goes, and only once its process is gone.
class TestLeftovers : public QObject {
    Q_OBJECT
private slots:
    void ownNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        QTest::newRow("save") << ".~tessora-save-k2qzwtr8a1bc" << true;
        QTest::newRow("import") << ".~tessora-import-k2qzwtr8a1bc" << true;
        QTest::newRow("a lock") << ".~tessora-import-k2qzwtr8a1bc.lock" << true;
        QTest::newRow("letter case folded") << ".~Tessora-save-x" << true;
        // What an earlier version took for its own by the look of it: a user's copy, every one.
        QTest::newRow("copy of ParGen.xml") << "ParGen.xml.Copy01" << false;
        QTest::newRow("old one") << "DALI_Access.xml.OldOne" << false;
        QTest::newRow("customer's") << "DALI2_Access.xml.kunde1" << false;
        QTest::newRow("revision of the image") << "bank.bin.Rev2a1" << false;
        QTest::newRow("import folder of the old form") << ".tessora-import-kQzWtr" << false;
        QTest::newRow("without the dot") << "~tessora-save-x" << false;
    }
    void ownNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, own);
        QCOMPARE(Leftovers::isOwnName(name), own);
    }

    // However old and however named, a file or folder the program did not name for itself stays, through
    // saves, new configurations and starts.
    void everyOtherNameIsTheUsers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Globals g;
        Workspace::initFolders(g, dir.path());
        const QString conf = g.projectsFolder + "/Plant";
        const QStringList users{"ParGen.xml.Copy01", "DALI_Access.xml.OldOne", "DALI2_Access.xml.kunde1", "bin/bank.bin.Rev2a1",
                                "Tessora.xml.AbCdEf", ".tessora-import-kQzWtr/ParGen.xml", "~tessora-save-x"};
        for (const QString &name : users) {
            QVERIFY(TestSupport::writeFile(conf + "/" + name, "mine"));
            QVERIFY(TestSupport::setModified(conf + "/" + name, TwoHoursAgo));
        }
        QVERIFY(TestSupport::writeFile(g.projectsFolder + "/.tessora-import-kQzWtr/ParGen.xml", "mine"));
        QVERIFY(TestSupport::setModified(g.projectsFolder + "/.tessora-import-kQzWtr", TwoHoursAgo));
        const auto before = names(conf);

        QVERIFY(FileWriter::writeAtomically(conf + "/ParGen.xml", "<Par_Gen/>").ok());
        QVERIFY(FileWriter::writeAtomically(conf + "/bin/bank.bin", "image").ok());
        QCOMPARE(Workspace::createConfiguration(g, "Other"), 0);
        Workspace::initFolders(g, dir.path());
        g.activeConfigName = "Plant";
        Workspace::reopen(g);
        for (const QString &name : users)
            QVERIFY2(QFileInfo::exists(conf + "/" + name), qPrintable(name));
        QVERIFY(QFileInfo::exists(g.projectsFolder + "/.tessora-import-kQzWtr/ParGen.xml"));
        QStringList expected = before + QStringList{"ParGen.xml"};
        expected.sort();
        QCOMPARE(names(conf), expected);
    }

    // The item of a process that runs stays whatever happens beside it; once the process is killed, the
    // next save, import or start in that folder removes it, however young.
    void killedOwnersLeftoversGoAtTheNextUse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("next");
        for (const char *kind : {"save", "import"})
            for (const char *next : {"save", "new configuration", "start"})
                QTest::addRow("%s, then %s", kind, next) << kind << next;
    }
    void killedOwnersLeftoversGoAtTheNextUse()
    {
        QFETCH(QString, kind);
        QFETCH(QString, next);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Globals g;
        Workspace::initFolders(g, dir.path());
        const QString folder = g.projectsFolder;
        QString path;
        std::unique_ptr<QProcess> child = startChild({"hold", folder, kind}, &path);
        QVERIFY(child);
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(QFileInfo(path).isDir(), kind == "import");
        int made = 0;
        const auto use = [&] {
            if (next == "save")
                return FileWriter::writeAtomically(folder + "/Tessora-notes.xml", "<x/>").ok();
            if (next == "new configuration")
                return Workspace::createConfiguration(g, QStringLiteral("Plant%1").arg(++made)) == 0;
            Workspace::initFolders(g, dir.path());
            return true;
        };
        QVERIFY(use());
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(Leftovers::isInUse(path));
        // The Open dialog never lists it, on either system.
        QVERIFY(!Workspace::Load_Existing_Configuration(folder).contains(QFileInfo(path).fileName()));
        kill(*child);
        QVERIFY(!Leftovers::isInUse(path));
        QVERIFY(use());
        QCOMPARE(ownItems(folder), QStringList());
    }

    // A save killed at any moment leaves the old file or the new, whole, and what it left goes with the
    // next save.
    void killedSavesLeaveWholeFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("bank.bin");
        QVERIFY(FileWriter::writeAtomically(file, QByteArray(256 * 1024, 'z')).ok());
        QElapsedTimer timer;
        timer.start();
        for (int round = 0; round < 40 && timer.elapsed() < 20000; ++round) {
            QString said;
            std::unique_ptr<QProcess> child = startChild({"save", file}, &said);
            QVERIFY(child);
            QThread::msleep(QRandomGenerator::global()->bounded(40));
            kill(*child);
            const QByteArray bytes = TestSupport::readAll(file);
            QCOMPARE(bytes.size(), 256 * 1024);
            QCOMPARE(bytes.count(bytes.at(0)), bytes.size());
        }
        QVERIFY(FileWriter::writeAtomically(file, "done").ok());
        QCOMPARE(names(dir.path()), QStringList{"bank.bin"});
    }

    // Saves and the removal of leftovers at the same time, in one folder: no save ever loses its file.
    void removalNeverTakesARunningSave()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::atomic<bool> done{false};
        std::atomic<int> failed{0};
        std::thread saver([&] {
            for (int i = 0; i < 400; ++i)
                if (!FileWriter::writeAtomically(dir.filePath("ParGen.xml"), QByteArray::number(i)).ok())
                    ++failed;
            done = true;
        });
        int sweeps = 0;
        while (!done) {
            Leftovers::removeDead(dir.path());
            ++sweeps;
        }
        saver.join();
        QCOMPARE(failed.load(), 0);
        QVERIFY(sweeps > 0);
        QCOMPARE(names(dir.path()), QStringList{"ParGen.xml"});
        QCOMPARE(TestSupport::readAll(dir.filePath("ParGen.xml")), QByteArray("399"));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return childMain(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    TestLeftovers suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_leftovers.moc"
