// The DALI map from the DALI Access window: the save dialog, the file name, the overwrite question and
// the bytes written from the device table as it is shown.
#include "DaliWindowDriver.h"

#include <QStringEncoder>

class TestDaliMaps : public QObject {
    Q_OBJECT
private slots:
    void cancelledDialogWritesNothing();
    void fileNameGetsTheCsvExtension_data();
    void fileNameGetsTheCsvExtension();
    void existingFileIsReplacedOnlyOnYes_data();
    void existingFileIsReplacedOnlyOnYes();
    void mapOfTheUnconfirmedTable();
    void allDevicesInAnotherLanguage();
    void writeFailureIsShown();
};

void TestDaliMaps::cancelledDialogWritesNothing()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.click(&w, "Btn_DALI_Maps");
    QCOMPARE(d.prompts.shown.size(), 1);
    QCOMPARE(d.prompts.shown.first().kind, QStringLiteral("save"));
    QCOMPARE(d.prompts.lastSaveFolder, d.dir.path());
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // The dialog's folder is the configuration's at every opening.
    QTemporaryDir other;
    w.hide();
    d.useFolder(other.path());
    w.show();
    d.click(&w, "Btn_DALI_Maps");
    QCOMPARE(d.prompts.lastSaveFolder, other.path());
}

void TestDaliMaps::fileNameGetsTheCsvExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "map" << "map.csv";
    QTest::newRow("another extension") << "map.txt" << "map.txt.csv";
    QTest::newRow("csv in mixed case") << "Map.Csv" << "Map.Csv";
}

void TestDaliMaps::fileNameGetsTheCsvExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.prompts.saveAnswers = {d.dir.filePath(chosen)};
    d.click(&w, "Btn_DALI_Maps");
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::Files), QStringList{written});
    QVERIFY(d.prompts.errors().isEmpty());
}

void TestDaliMaps::existingFileIsReplacedOnlyOnYes_data()
{
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::newRow("yes") << Prompts::Answer::Yes;
    QTest::newRow("no") << Prompts::Answer::No;
    QTest::newRow("cancel") << Prompts::Answer::Cancel;
}

void TestDaliMaps::existingFileIsReplacedOnlyOnYes()
{
    QFETCH(Prompts::Answer, answer);
    DaliWindowDriver d;
    const QString path = d.dir.filePath("map.csv");
    QVERIFY(TestSupport::writeFile(path, "old"));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.prompts.saveAnswers = {d.dir.filePath("map")};
    d.prompts.answers = {answer};
    d.click(&w, "Btn_DALI_Maps");
    QCOMPARE(d.prompts.shown.size(), 2);
    QCOMPARE(d.prompts.shown.last().kind, QStringLiteral("confirm3"));
    QCOMPARE(d.prompts.shown.last().text, QStringLiteral("The File is already present. Overwrite the file?"));
    QCOMPARE(TestSupport::readAll(path) == "old", answer != Prompts::Answer::Yes);
}

void TestDaliMaps::mapOfTheUnconfirmedTable()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    const QString path = d.dir.filePath("map.csv");
    d.prompts.saveAnswers = {path};
    d.click(&w, "Btn_DALI_Maps");
    QCOMPARE(TestSupport::readAll(path),
             QByteArray("DALI ID; Status; ADV; Response Received After Commnad; Type and Versione; Min. Settable Value; "
                        "Max. Settable Value; Group;\r\n"));

    auto *devices = d.find<GridView>(&w, "ACG_DALI_Device");
    d.toggle(devices, 1, 1);
    d.toggle(devices, 6, 1);
    d.prompts.saveAnswers = {path};
    d.prompts.answers = {Prompts::Answer::Yes};
    d.click(&w, "Btn_DALI_Maps");
    QCOMPARE(TestSupport::readAll(path),
             QByteArray("DALI ID; Status; ADV; Response Received After Commnad; Type and Versione; Min. Settable Value; "
                        "Max. Settable Value; Group;\r\n"
                        "1; 0; 1; 2; 3; 4; 5; 6, 7;\r\n"
                        "6; 8; 9; 10; 11; 12; 13; 14, 15;\r\n"));
    QVERIFY(!QFileInfo::exists(d.g.daliAccessPath)); // the configuration is not touched
    QVERIFY(w.isVisible());
}

void TestDaliMaps::allDevicesInAnotherLanguage()
{
    DaliWindowDriver d;
    d.g.strings.set(756, QStringLiteral("DALI ID; Stato; Gruppo; \u00e8;"));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.click(&w, "Btn_SelectAll");
    const QString path = d.dir.filePath("all.csv");
    d.prompts.saveAnswers = {path};
    d.click(&w, "Btn_DALI_Maps");
    const QList<QByteArray> lines = TestSupport::readAll(path).split('\n');
    QCOMPARE(lines.size(), 66); // 65 lines and the empty rest after the last CR LF
    // The language's header, in the system's code page.
    QStringEncoder system(QStringConverter::System);
    QCOMPARE(lines.first(), QByteArray(system.encode(QStringLiteral("DALI ID; Stato; Gruppo; \u00e8;\r"))));
    QCOMPARE(lines.at(1), QByteArray("1; 0; 1; 2; 3; 4; 5; 6, 7;\r"));
    QCOMPARE(lines.at(64), QByteArray("64; 504; 505; 506; 507; 508; 509; 510, 511;\r"));
    QCOMPARE(lines.last(), QByteArray());
}

void TestDaliMaps::writeFailureIsShown()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.click(&w, "Btn_SelectAll");
    d.prompts.saveAnswers = {d.dir.filePath("missing/map.csv")};
    d.click(&w, "Btn_DALI_Maps");
    QCOMPARE(d.prompts.errors().size(), 1);
    QVERIFY2(d.prompts.errors().first().contains("map.csv"), qPrintable(d.prompts.errors().first()));
    QVERIFY(w.isVisible());
    QCOMPARE(w.deviceModel()->text(64, 1), QStringLiteral("Y"));
    QVERIFY(!QFileInfo::exists(d.dir.filePath("missing")));
}

QTEST_MAIN(TestDaliMaps)
#include "tst_dali_maps.moc"
