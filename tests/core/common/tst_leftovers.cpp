#include "TestSupport.h"
#include "core/common/FileWriter.h"
#include "core/common/Leftovers.h"
#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"

#include <QtTest>

namespace {

const QDateTime TwoHoursAgo = QDateTime::currentDateTimeUtc().addSecs(-2 * 60 * 60);

QStringList names(const QString &folder)
{
    QStringList out = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    out.sort();
    return out;
}

}

// What a stopped save or import left, and nothing else, goes the next time its folder is used.
class TestLeftovers : public QObject {
    Q_OBJECT
private slots:
    void ownNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("own");
        QTest::newRow("import folder") << ".tessora-import-kQzWtr" << true << true;
        QTest::newRow("import folder, older Qt") << ".tessora-import-a12345" << true << true;
        QTest::newRow("import folder, one letter case") << ".tessora-import-abcdef" << true << true;
        QTest::newRow("save of the image") << "bank.bin.kQzWtr" << false << true;
        QTest::newRow("save of the settings") << "Tessora.xml.AbCdEf" << false << true;
        QTest::newRow("save of ParGen.xml") << "ParGen.xml.AbCdEf" << false << true;
        QTest::newRow("a user's file of that form") << "notes.txt.AbCdEf" << false << false;
        QTest::newRow("seven letters") << "ParGen.xml.backups" << false << false;
        QTest::newRow("five letters") << "ParGen.xml.backu" << false << false;
        QTest::newRow("not letters") << "bank.bin.ab-def" << false << false;
        QTest::newRow("the file itself") << "bank.bin" << false << false;
        QTest::newRow("import folder, long") << ".tessora-import-kQzWtrX" << true << false;
        QTest::newRow("letter case of the file") << "BANK.BIN.kQzWtr" << false << false;
        // A copy the user keeps beside the file, named with a word.
        QTest::newRow("a word") << "ParGen.xml.backup" << false << false;
        QTest::newRow("a word in capitals") << "bank.bin.BACKUP" << false << false;
        QTest::newRow("a capitalised word") << "DALI_Access.xml.Before" << false << false;
        // Each kind has its own form: a save leaves a file, an import a folder.
        QTest::newRow("folder named like a save") << "bank.bin.kQzWtr" << true << false;
        QTest::newRow("file named like an import") << ".tessora-import-kQzWtr" << false << false;
    }
    void ownNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(bool, own);
        QCOMPARE(Leftovers::isOwnTemporary(name, folder), own);
    }

    // A killed import leaves its folder in PROJECTS: the next configuration made there removes it once it
    // is older than any import could run, and leaves everything else.
    void newConfigurationRemovesStaleImports()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Globals g;
        Workspace::initFolders(g, dir.path());
        const QString stale = g.projectsFolder + "/.tessora-import-OldOne";
        const QString fresh = g.projectsFolder + "/.tessora-import-NewOne";
        QVERIFY(TestSupport::writeFile(stale + "/ParGen.xml", "<Par_Gen/>"));
        QVERIFY(TestSupport::writeFile(fresh + "/ParGen.xml", "<Par_Gen/>"));
        QVERIFY(TestSupport::writeFile(g.projectsFolder + "/.hidden-notes/a.txt", "x"));
        // A configuration whose name has the form of a save's temporary file is a folder, never one.
        const QString likeASave = g.projectsFolder + "/Tessora.xml.OldOne";
        QVERIFY(TestSupport::writeFile(likeASave + "/ParGen.xml", "<Par_Gen/>"));
        for (const QString &path : {stale, g.projectsFolder + "/.hidden-notes", likeASave})
            QVERIFY(TestSupport::setModified(path, TwoHoursAgo));

        QCOMPARE(Workspace::createConfiguration(g, "Plant"), 0);
        QCOMPARE(names(g.projectsFolder), (QStringList{".hidden-notes", ".tessora-import-NewOne", "Plant", "Tessora.xml.OldOne"}));
        QVERIFY(QFileInfo::exists(likeASave + "/ParGen.xml"));
    }

    // A killed save leaves its temporary file beside the file; the next save of that file removes the
    // stale ones of its own name only.
    void saveRemovesItsStaleTemporaries()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList stale{"Tessora.xml.AbCdEf", "Tessora.xml.GhIjKl"};
        const QStringList kept{"Tessora.xml.Fresh1", "ParGen.xml.AbCdEf", "notes.txt.AbCdEf", "Tessora.xml.backups",
                               "Tessora.xml.backup", "Tessora.xml.BEFORE"};
        for (const QString &name : stale + kept) {
            QVERIFY(TestSupport::writeFile(dir.filePath(name), "half"));
            if (name != "Tessora.xml.Fresh1")
                QVERIFY(TestSupport::setModified(dir.filePath(name), TwoHoursAgo));
        }
        QVERIFY(FileWriter::writeAtomically(dir.filePath("Tessora.xml"), "<settings/>").ok());
        QStringList expected = kept + QStringList{"Tessora.xml"};
        expected.sort();
        QCOMPARE(names(dir.path()), expected);
        // A save of a file of another name leaves them all.
        QVERIFY(TestSupport::writeFile(dir.filePath("bank.bin.AbCdEf"), "half"));
        QVERIFY(TestSupport::setModified(dir.filePath("bank.bin.AbCdEf"), TwoHoursAgo));
        QVERIFY(FileWriter::writeAtomically(dir.filePath("other.bin"), "x").ok());
        QVERIFY(QFileInfo::exists(dir.filePath("bank.bin.AbCdEf")));
        QVERIFY(QFileInfo::exists(dir.filePath("ParGen.xml.AbCdEf")));
    }
};

QTEST_GUILESS_MAIN(TestLeftovers)
#include "tst_leftovers.moc"
