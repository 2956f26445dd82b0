/*
 * Runs the command-line program as a child process on small configurations written to a temporary
 * folder, and checks its exit code, standard output and standard error. initTestCase lays out one
 * accepted and one faulty configuration in a shared workspace; later tests read them, change them
 * and leave archives beside them. Qt Test runs the slots in declaration order, so what one slot
 * changes in that workspace is seen by those declared after it. Across the tests exit code 0 means
 * success, 1 means problems, differences or a failed import, and 2 means unusable arguments or
 * input.
 */
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

using TestSupport::ProgramRun;
using Run = ProgramRun;

// The real tessora-cli, started in the given folder so that relative paths are what a user types.
Run runCli(const QString &workingFolder, const QStringList &args)
{
    return TestSupport::runCli(args, workingFolder);
}

const QByteArray CleanParGen = "<Par_Gen><PROFINET_NAME_STA>hall-1</PROFINET_NAME_STA><DALI_ENABLE_DALI_2>0</DALI_ENABLE_DALI_2>"
                               "</Par_Gen><!--SW_VERSION = 1.301-->";
const QByteArray Devices = "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>";
// Both groups are present but have no rows, so a check finds nothing here and a diff shows an
// empty old value for a row that exists only on the other side.
const QByteArray Rules = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules/></DALI2_Access>";

}

class TestReviewCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checkClean();
    void checkListsEveryProblem();
    void checkInTheWorkspaceLanguage();
    void checkReportsInputPastTheLimit();
    void diffExitCodes();
    void exportImportRoundTrip();
    void importIntoTheProgramsOwnWorkspace();
    void usageErrors_data();
    void usageErrors();

private:
    // Deleted with its content when the test object is destroyed. The workspace is a subfolder of
    // it, so that a second workspace, a broken configuration and a program copy can stand outside
    // the workspace and still be cleaned up.
    QTemporaryDir dir;
    QString ws;
    void place(const QString &name, const QByteArray &parGen);
};

// Writes the three files a configuration needs, replacing those already there. A failing QVERIFY
// returns from this method only: the test is marked as failed, but the caller runs on.
void TestReviewCli::place(const QString &name, const QByteArray &parGen)
{
    const QString folder = ws + "/PROJECTS/" + name;
    QVERIFY(TestSupport::writeFile(folder + "/ParGen.xml", parGen));
    QVERIFY(TestSupport::writeFile(folder + "/DALI_Access.xml", Devices));
    QVERIFY(TestSupport::writeFile(folder + "/DALI2_Access.xml", Rules));
}

void TestReviewCli::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("TESSORA_CLI"));
    QVERIFY(dir.isValid());
    ws = dir.filePath("ws");
    place("Clean", CleanParGen);
    QByteArray bad = CleanParGen;
    // The match ends before the closing tag, which therefore still closes the new name. This
    // plants two problems in ParGen.xml: 256 is one above the highest address part, and "Hall 1"
    // is not an accepted station name.
    bad.replace("<PROFINET_NAME_STA>hall-1", "<PROFINET_IP2>256</PROFINET_IP2><PROFINET_NAME_STA>Hall 1");
    place("Bad", bad);
    // Must come after place(), which writes the rules file without rows. Channel 64 is one above
    // the highest allowed, 63, and gives the third problem.
    QVERIFY(TestSupport::writeFile(ws + "/PROJECTS/Bad/DALI2_Access.xml",
                                   "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
                                   "<row Enable=\"Y\" DeviceSensor=\"Device\" Type=\"Led Lamp\" ChannelNumber=\"64\" Instance=\"0\" "
                                   "Command=\"1\" TimeSend=\"1\" TimeOut=\"1\" Function=\"\" Position=\"0\" NumBytes=\"\"/>"
                                   "</DALI2_SetAccess_Rules></DALI2_Access>"));
}

void TestReviewCli::checkClean()
{
    const Run r = runCli(ws, {"check", "PROJECTS/Clean"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.exitCode, 0);
    const Run j = runCli(ws, {"check", "PROJECTS/Clean", "--json"});
    QCOMPARE(j.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(j.out).array(), QJsonArray());
}

void TestReviewCli::checkListsEveryProblem()
{
    const Run r = runCli(ws, {"check", "PROJECTS/Bad"});
    QCOMPARE(r.exitCode, 1);
    // Trimming drops the last line break; without it the split would yield a fourth, empty entry
    // for three problems.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QByteArray("ParGen.xml: Error PROFINET!! IP Address 2 must be between 0 and 255"));
    QVERIFY(lines.at(1).startsWith("ParGen.xml: Warning PROFINET!! The Name of Station is not accepted"));
    QCOMPARE(lines.at(2), QByteArray("DALI2_Access.xml: Set Access - Error Row 1!! Channel Number Must be Between 0 and 63"));

    // The option stands before the folder here and after it in checkClean, so both orders have to
    // be accepted.
    const Run j = runCli(ws, {"check", "--json", "PROJECTS/Bad"});
    QCOMPARE(j.exitCode, 1);
    const QJsonArray list = QJsonDocument::fromJson(j.out).array();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(2).toObject().value("kind").toString(), QString("rule-check"));
    // Rows are counted from 1, as in the text output: the only row of the file is row 1.
    QCOMPARE(list.at(2).toObject().value("row").toInt(), 1);
    QCOMPARE(list.at(2).toObject().value("string").toInt(), 2531);
}

void TestReviewCli::checkInTheWorkspaceLanguage()
{
    QTemporaryDir other;
    const QString w = other.filePath("w");
    // The language name stored in the workspace settings selects LANGUAGE/Deutsch.lng; its STR541
    // text then replaces the English message.
    QVERIFY(TestSupport::writeFile(w + "/Tessora.xml", "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>"));
    QVERIFY(TestSupport::writeFile(w + "/LANGUAGE/Deutsch.lng", "STR541 = Fehler PROFINET!! IP-Adresse 2\n"));
    QVERIFY(TestSupport::writeFile(w + "/PROJECTS/Bad/ParGen.xml", "<Par_Gen><PROFINET_IP2>256</PROFINET_IP2></Par_Gen>"));
    QVERIFY(TestSupport::writeFile(w + "/PROJECTS/Bad/DALI_Access.xml", Devices));
    QVERIFY(TestSupport::writeFile(w + "/PROJECTS/Bad/DALI2_Access.xml", Rules));
    // The workspace has to be found from each spelling of the folder, including a trailing slash
    // and a path through "..", or the message would not come out in German.
    for (const QString &folder : {"PROJECTS/Bad", "PROJECTS/Bad/", "./PROJECTS/../PROJECTS/Bad"}) {
        const Run r = runCli(w, {"check", folder});
        QCOMPARE(r.out, QByteArray("ParGen.xml: Fehler PROFINET!! IP-Adresse 2\n"));
    }
    // --lang chooses another file.
    QVERIFY(TestSupport::writeFile(w + "/fr.lng", "STR541 = Erreur IP 2\n"));
    // The relative file name is resolved against the working folder, and the option wins over the
    // language in the workspace settings.
    const Run f = runCli(w, {"check", "PROJECTS/Bad", "--lang", "fr.lng"});
    QCOMPARE(f.out, QByteArray("ParGen.xml: Erreur IP 2\n"));
    QCOMPARE(f.exitCode, 1);
}

// A hand-edited position far past what the window allows: the GSDML file would declare what no
// engineering tool takes.
void TestReviewCli::checkReportsInputPastTheLimit()
{
    place("Long", CleanParGen);
    QVERIFY(TestSupport::writeFile(ws + "/PROJECTS/Long/DALI2_Access.xml",
                                   "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
                                   "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Push Button\" ChannelNumber=\"5\" "
                                   "Instance=\"0\" Command=\"140\" TimeSend=\"500\" TimeOut=\"3000\" Function=\"\" "
                                   "Position=\"65535\" NumBytes=\"1\"/></DALI2_SetAccess_Rules></DALI2_Access>"));
    const Run r = runCli(ws, {"check", "PROJECTS/Long"});
    QCOMPARE(r.exitCode, 1);
    // Positions count from 0, so one byte at position 65535 needs 65535 + 1 = 65536 bytes, far
    // above the limit of 1440.
    QVERIFY2(r.out.contains("DALI2_Access.xml: The GSDML file would declare 65536 bytes of input data"), r.out.constData());
    QVERIFY2(r.out.contains("more than the 1440 bytes"), r.out.constData());
    const Run j = runCli(ws, {"check", "PROJECTS/Long", "--json"});
    bool reported = false;
    // Searches the whole list, so the test does not depend on where this entry stands among other
    // reported problems.
    for (const QJsonValue &v : QJsonDocument::fromJson(j.out).array())
        reported = reported || v.toObject().value("kind").toString() == "input-past-limit";
    QVERIFY2(reported, j.out.constData());
}

void TestReviewCli::diffExitCodes()
{
    const Run same = runCli(ws, {"diff", "PROJECTS/Clean", "PROJECTS/Clean"});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.out, QByteArray());
    const Run differ = runCli(ws, {"diff", "PROJECTS/Clean", "PROJECTS/Bad"});
    QCOMPARE(differ.exitCode, 1);
    // Only the second part differs: the clean side falls back to 168, while the bad side has 256.
    // The diff shows the value as it stands, although the check rejects it.
    QVERIFY2(differ.out.startsWith("ParGen.xml: IP ADDRESS: \"192.168.0.5\" -> \"192.256.0.5\"\n"), differ.out.constData());
    QVERIFY(differ.out.contains("DALI2_Access.xml: Set Access row 1, Ch. Number: \"\" -> \"64\"\n"));
    // The root element is never closed, so the file cannot be parsed. That has to give 2, to keep
    // an unreadable side apart from a real difference, which gives 1.
    QVERIFY(TestSupport::writeFile(dir.filePath("broken/ParGen.xml"), "<Par_Gen>"));
    const Run broken = runCli(ws, {"diff", "PROJECTS/Clean", dir.filePath("broken")});
    QCOMPARE(broken.exitCode, 2);
    QVERIFY(broken.err.startsWith("tessora-cli: "));
}

void TestReviewCli::exportImportRoundTrip()
{
    // A binary file in a subfolder shows that the archive carries more than the three XML files.
    // It stays in the clean configuration for the tests that follow.
    QVERIFY(TestSupport::writeFile(ws + "/PROJECTS/Clean/bin/bank.bin", QByteArray(10496, '\x5A')));
    const Run e = runCli(ws, {"export", "PROJECTS/Clean", "-o", "clean.zip"});
    QCOMPARE(e.err, QByteArray());
    QCOMPARE(e.exitCode, 0);

    const QString other = dir.filePath("other");
    // The target workspace has to exist, since an import into a missing one fails; its PROJECTS
    // folder is left for the import to create.
    QVERIFY(QDir().mkpath(other));
    const Run i = runCli(ws, {"import", "clean.zip", "--workspace", other});
    QCOMPARE(i.err, QByteArray());
    QCOMPARE(i.exitCode, 0);
    QCOMPARE(i.out, QDir::toNativeSeparators(other + "/PROJECTS/Clean").toUtf8() + "\n");
    for (const char *f : {"ParGen.xml", "DALI_Access.xml", "DALI2_Access.xml", "bin/bank.bin"})
        QCOMPARE(TestSupport::readAll(other + "/PROJECTS/Clean/" + f), TestSupport::readAll(ws + "/PROJECTS/Clean/" + f));
    QCOMPARE(runCli(ws, {"diff", "PROJECTS/Clean", other + "/PROJECTS/Clean"}).exitCode, 0);

    // Never over an existing configuration: STR106, and the existing one is left as it was.
    QVERIFY(TestSupport::writeFile(other + "/PROJECTS/Clean/ParGen.xml", "changed"));
    const Run again = runCli(ws, {"import", "clean.zip", "--workspace", other});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains("Error! Name project is not valid because directory already exists"), again.err.constData());
    QCOMPARE(TestSupport::readAll(other + "/PROJECTS/Clean/ParGen.xml"), QByteArray("changed"));
    // The same archive goes in under another name, which avoids the clash with the existing
    // folder.
    const Run named = runCli(ws, {"import", "clean.zip", "--workspace", other, "--name", "Second"});
    QCOMPARE(named.exitCode, 0);
    QVERIFY(QFileInfo(other + "/PROJECTS/Second/bin/bank.bin").isFile());
    // Hidden entries are listed too, so anything the refused import left behind, such as a
    // temporary folder, would make this fail.
    QCOMPARE(QDir(other + "/PROJECTS").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"Clean", "Second"}));
}

// A program folder of its own, as a portable configurator keeps it: the import lands beside the program.
void TestReviewCli::importIntoTheProgramsOwnWorkspace()
{
    const QString program = TestSupport::copyProgram(qEnvironmentVariable("TESSORA_CLI"), dir.filePath("portable"));
    QVERIFY(!program.isEmpty());
    QVERIFY(runCli(ws, {"export", "PROJECTS/Clean", "-o", "own.zip"}).exitCode == 0);
    // Started directly because runCli has no parameter for the program, and here the copy must
    // run.
    QProcess p;
    // The working folder is deliberately not the program's folder: without --workspace the import
    // must go by where the program lies. The shared workspace already has a Clean configuration.
    p.setWorkingDirectory(ws);
    p.start(program, {"import", "own.zip"});
    // Waiting comes first, because the exit code and the complete error output are available only
    // once the process has ended. It gives up after 60 seconds.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(TestSupport::readAll(dir.filePath("portable/PROJECTS/Clean/ParGen.xml")), CleanParGen);
}

void TestReviewCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("check without folder") << QStringList{"check"} << 2;
    QTest::newRow("check two folders") << QStringList{"check", "PROJECTS/Clean", "PROJECTS/Bad"} << 2;
    QTest::newRow("check unknown option") << QStringList{"check", "PROJECTS/Clean", "--xml"} << 2;
    QTest::newRow("check missing folder") << QStringList{"check", "PROJECTS/Nowhere"} << 2;
    QTest::newRow("check --lang without file") << QStringList{"check", "PROJECTS/Clean", "--lang"} << 2;
    QTest::newRow("check --lang unreadable") << QStringList{"check", "PROJECTS/Clean", "--lang", "nowhere.lng"} << 2;
    QTest::newRow("diff one folder") << QStringList{"diff", "PROJECTS/Clean"} << 2;
    QTest::newRow("export without -o") << QStringList{"export", "PROJECTS/Clean"} << 2;
    QTest::newRow("export missing folder") << QStringList{"export", "PROJECTS/Nowhere", "-o", "x.zip"} << 2;
    QTest::newRow("import without file") << QStringList{"import", "--name", "x"} << 2;
    // The arguments of this row and the next are well formed and the import itself fails, hence 1
    // instead of 2.
    QTest::newRow("import missing file") << QStringList{"import", "nowhere.zip", "--workspace", "."} << 1;
    // Uses the archive that exportImportRoundTrip leaves in the workspace; run alone, this row
    // would lack that file as well as the target.
    QTest::newRow("import into a missing workspace") << QStringList{"import", "clean.zip", "--workspace", "nowhere"} << 1;
}

void TestReviewCli::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const Run r = runCli(ws, args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.err.startsWith("tessora-cli: ") || r.err.startsWith("usage: "));
    QCOMPARE(r.out, QByteArray());
    // A failed command must leave nothing behind: neither the archive of the failed export nor the
    // workspace folder named in the failed import.
    QVERIFY(!QFileInfo::exists(ws + "/x.zip"));
    QVERIFY(!QFileInfo::exists(ws + "/nowhere"));
}

QTEST_GUILESS_MAIN(TestReviewCli)
#include "tst_review_cli.moc"
