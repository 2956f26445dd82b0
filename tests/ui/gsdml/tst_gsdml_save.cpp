#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"
#include "ui/gsdml/SaveGsdml.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString Name = QStringLiteral("GSDML-V2.31-Tarvik-GX30517_GW-20130109.xml");
const QByteArray ParGenXml = "<Par_Gen><PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
                             "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2></Par_Gen>";
}

class TestGsdmlSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cancelWritesNothing();
    void writesChosenFolderWithGivenName();
    void overwriteAsked_data();
    void overwriteAsked();
    void errorsShown_data();
    void errorsShown();
    void noInputDataAsksFirst_data();
    void noInputDataAsksFirst();
    void inputPastTheLimitAsksFirst_data();
    void inputPastTheLimitAsksFirst();

private:
    std::unique_ptr<QTemporaryDir> dir;
    Globals g;
    ScriptedPrompts prompts;
    QString outFolder;
};

void TestGsdmlSave::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    g = Globals();
    g.strings.Build_English_Table();
    g.activeConfigFolder = dir->filePath("PROJECTS/conf");
    QVERIFY(QDir().mkpath(g.activeConfigFolder));
    Workspace::Set_Files(g);
    QVERIFY(TestSupport::writeFile(g.parGenPath, ParGenXml));
    prompts = ScriptedPrompts();
    outFolder = dir->filePath("out");
    QVERIFY(QDir().mkpath(outFolder));
}

void TestGsdmlSave::cancelWritesNothing()
{
    Save_GSDML_File(nullptr, g, prompts, Name);
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown.first().kind, QStringLiteral("save"));
    QCOMPARE(prompts.lastSaveFolder, g.activeConfigFolder);
    QCOMPARE(prompts.lastSaveFileName, Name);
    QVERIFY(QDir(outFolder).isEmpty());
    QCOMPARE(QDir(g.activeConfigFolder).entryList(QDir::Files), QStringList{"ParGen.xml"});
}

void TestGsdmlSave::writesChosenFolderWithGivenName()
{
    // The name typed in the save dialog only tells the folder.
    const QString other = QDir(outFolder).filePath("other.xml");
    QVERIFY(TestSupport::writeFile(other, "keep"));
    prompts.saveAnswers << other;
    Save_GSDML_File(nullptr, g, prompts, Name);

    QCOMPARE(prompts.errors(), QStringList());
    QCOMPARE(prompts.shown.size(), 1); // no overwrite question: the target did not exist
    QCOMPARE(TestSupport::readAll(other), QByteArray("keep"));
    const QByteArray written = TestSupport::readAll(QDir(outFolder).filePath(Name));
    QVERIFY(written.startsWith("\xEF\xBB\xBF<?xml"));
    QVERIFY(written.contains(R"(ImplementationType="devicename1" DNS_CompatibleName="devicename1")"));
    QVERIFY(written.contains(R"(Length="8" TextId="IDT_Input_1")"));
    QCOMPARE(QDir(outFolder).entryList(QDir::Files).size(), 2);
}

void TestGsdmlSave::overwriteAsked_data()
{
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("yes") << Prompts::Answer::Yes << true;
    QTest::newRow("no") << Prompts::Answer::No << false;
}

void TestGsdmlSave::overwriteAsked()
{
    QFETCH(Prompts::Answer, answer);
    QFETCH(bool, overwritten);
    const QString target = QDir(outFolder).filePath(Name);
    QVERIFY(TestSupport::writeFile(target, "old"));
    prompts.saveAnswers << QDir(outFolder).filePath("x.xml");
    prompts.answers << answer;
    Save_GSDML_File(nullptr, g, prompts, Name);

    QCOMPARE(prompts.shown.size(), 2);
    QCOMPARE(prompts.shown.at(1).kind, QStringLiteral("confirm"));
    QCOMPARE(prompts.shown.at(1).text, QStringLiteral("File already exists! Do you want to overwrite the file?"));
    QCOMPARE(TestSupport::readAll(target) != "old", overwritten);
    QCOMPARE(QDir(outFolder).entryList(QDir::Files), QStringList{Name});
}

void TestGsdmlSave::errorsShown_data()
{
    QTest::addColumn<QByteArray>("parGenXml");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("ParGen.xml not well-formed") << QByteArray("<Par_Gen>") << Name;
    QTest::newRow("user part names a missing sub-folder") << ParGenXml << "GSDML_a/b-20130109.xml";
}

void TestGsdmlSave::errorsShown()
{
    QFETCH(QByteArray, parGenXml);
    QFETCH(QString, fileName);
    QVERIFY(TestSupport::writeFile(g.parGenPath, parGenXml));
    prompts.saveAnswers << QDir(outFolder).filePath("x.xml");
    Save_GSDML_File(nullptr, g, prompts, fileName);

    QCOMPARE(prompts.errors().size(), 1);
    QVERIFY(!prompts.errors().first().trimmed().isEmpty());
    QVERIFY(QDir(outFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestGsdmlSave::noInputDataAsksFirst_data()
{
    QTest::addColumn<QByteArray>("parGenXml"); // empty: no ParGen.xml
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("language"); // a language file's text, empty: English
    QTest::addColumn<QString>("question");
    const QByteArray daliTwoOff = "<Par_Gen><PROFINET_NAME_STA>gw</PROFINET_NAME_STA>"
                                  "<DALI_ENABLE_DALI_2>0</DALI_ENABLE_DALI_2></Par_Gen>";
    const QString english = QStringLiteral(
        "The PROFINET input data of this configuration, shown as Number Byte Out in the communication settings, "
        "is 0 bytes (no DALI device selected and no input-device rule): engineering tools refuse such a GSDML "
        "file. Write it anyway?");
    QTest::newRow("nothing selected, written anyway")
        << daliTwoOff << Prompts::Answer::Yes << true << QString() << english;
    QTest::newRow("nothing selected, not written")
        << daliTwoOff << Prompts::Answer::No << false << QString() << english;
    QTest::newRow("no ParGen.xml, not written") << QByteArray() << Prompts::Answer::No << false << QString() << english;
    QTest::newRow("asked in the language in use")
        << daliTwoOff << Prompts::Answer::No << false
        << QStringLiteral("STR1012 = Keine Eingangsdaten. Trotzdem schreiben?")
        << QStringLiteral("Keine Eingangsdaten. Trotzdem schreiben?");
}

void TestGsdmlSave::noInputDataAsksFirst()
{
    QFETCH(QByteArray, parGenXml);
    QFETCH(Prompts::Answer, answer);
    QFETCH(bool, written);
    QFETCH(QString, language);
    QFETCH(QString, question);
    g.strings.applyLanguageText(language);
    if (parGenXml.isEmpty())
        QVERIFY(QFile::remove(g.parGenPath));
    else
        QVERIFY(TestSupport::writeFile(g.parGenPath, parGenXml));
    prompts.saveAnswers << QDir(outFolder).filePath("x.xml");
    prompts.answers << answer;
    Save_GSDML_File(nullptr, g, prompts, Name);

    QCOMPARE(prompts.shown.size(), 2);
    QCOMPARE(prompts.shown.at(1).kind, QStringLiteral("confirm"));
    QCOMPARE(prompts.shown.at(1).text, question);
    const QString target = QDir(outFolder).filePath(Name);
    QCOMPARE(QFile::exists(target), written);
    if (written)
        QVERIFY(TestSupport::readAll(target).contains(R"(Length="0" TextId="IDT_Input_1")"));
}

void TestGsdmlSave::inputPastTheLimitAsksFirst_data()
{
    QTest::addColumn<QString>("position"); // of the one enabled input-device rule
    QTest::addColumn<bool>("dali2");
    QTest::addColumn<Prompts::Answer>("answer");
    QTest::addColumn<QString>("language"); // a language file's text, empty: English
    QTest::addColumn<QString>("question"); // empty: none asked
    const QString english = QStringLiteral(
        "The PROFINET input data of this configuration, shown as Number Byte Out in the communication settings, "
        "is %1 bytes, more than the 1440 bytes a PROFINET device can send in one connection: engineering tools "
        "refuse such a GSDML file. Write it anyway?");
    QTest::newRow("1440 bytes: written without a question")
        << "1439" << false << Prompts::Answer::No << QString() << QString();
    QTest::newRow("1441 bytes, written anyway") << "1440" << false << Prompts::Answer::Yes << QString() << english.arg(1441);
    QTest::newRow("1441 bytes, not written") << "1440" << false << Prompts::Answer::No << QString() << english.arg(1441);
    QTest::newRow("1449 bytes with DALI 2") << "1440" << true << Prompts::Answer::No << QString() << english.arg(1449);
    QTest::newRow("asked in the language in use")
        << "2000" << false << Prompts::Answer::No
        << QStringLiteral("STR1013 = %1 Bytes, mehr als %2. Trotzdem schreiben?")
        << QStringLiteral("2001 Bytes, mehr als 1440. Trotzdem schreiben?");
}

void TestGsdmlSave::inputPastTheLimitAsksFirst()
{
    QFETCH(QString, position);
    QFETCH(bool, dali2);
    QFETCH(Prompts::Answer, answer);
    QFETCH(QString, language);
    QFETCH(QString, question);
    g.strings.applyLanguageText(language);
    QVERIFY(TestSupport::writeFile(g.parGenPath, "<Par_Gen><PROFINET_NAME_STA>gw</PROFINET_NAME_STA><DALI_ENABLE_DALI_2>"
                                                     + QByteArray(dali2 ? "1" : "0") + "</DALI_ENABLE_DALI_2></Par_Gen>"));
    QVERIFY(TestSupport::writeFile(g.dali2AccessPath, "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
                                                          "<row Enable=\"Y\" Position=\"" + position.toUtf8()
                                                          + "\"/></DALI2_SetAccess_Rules></DALI2_Access>"));
    prompts.saveAnswers << QDir(outFolder).filePath("x.xml");
    prompts.answers << answer;
    Save_GSDML_File(nullptr, g, prompts, Name);

    const QString target = QDir(outFolder).filePath(Name);
    if (question.isEmpty()) {
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(QFile::exists(target));
        return;
    }
    QCOMPARE(prompts.shown.size(), 2);
    QCOMPARE(prompts.shown.at(1).kind, QStringLiteral("confirm"));
    QCOMPARE(prompts.shown.at(1).text, question);
    QCOMPARE(QFile::exists(target), answer == Prompts::Answer::Yes);
    // Written as it always was: the length the configuration gives, the limit the file declares.
    if (answer == Prompts::Answer::Yes) {
        const QByteArray written = TestSupport::readAll(target);
        QVERIFY(written.contains(R"(Length="1441" TextId="IDT_Input_1")"));
        QVERIFY(written.contains(R"(<IOConfigData MaxInputLength="1440" MaxOutputLength="1440" MaxDataLength="2880"/>)"));
    }
}

QTEST_MAIN(TestGsdmlSave)
#include "tst_gsdml_save.moc"
