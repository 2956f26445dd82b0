/*
 * Runs the path from a project's configuration files to the written device description. init()
 * gives each case an empty configuration folder, configure() puts the wanted files there, and the
 * case then calls Read_GSDML_Values() or Write_GSDML_File() with the shared g. Successful output
 * is compared with the same stored reference that the document test uses. Failing input must give
 * an error text and leave the target as it was, whether absent or already filled.
 */
#include "core/gsdml/GsdmlWriter.h"
#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"

#include "ProductSettings.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a ParGen.xml text. A null argument leaves its element out, while an empty one writes an
// empty element, so "missing" and "empty" are separate cases. The name goes in as it is, so the
// caller has to pass it already escaped for XML.
QByteArray parGen(const QByteArray &name, const QByteArray &dali2)
{
    QByteArray x = "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
                   "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>";
    if (!name.isNull())
        x += "<PROFINET_NAME_STA>" + name + "</PROFINET_NAME_STA>";
    // The 999 turns up in no expected length, so a reader that took PROFINET_NB_OUT for either of
    // them would be caught.
    x += "<PROFINET_NB_IN>132</PROFINET_NB_IN><PROFINET_NB_OUT>999</PROFINET_NB_OUT>"
         "<DALI_CONSOLE_PORT>10001</DALI_CONSOLE_PORT><DALI_DISABLE_SCAN>0</DALI_DISABLE_SCAN>";
    if (!dali2.isNull())
        x += "<DALI_ENABLE_DALI_2>" + dali2 + "</DALI_ENABLE_DALI_2>";
    return x + "</Par_Gen><!--SW_VERSION = 1.301-->";
}

// Devices 3 and 10 selected; device 5 has its options set but is not selected.
const QByteArray TwoDevices = "<DALI_Access><DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3>"
                              "<DALI_ID_DEVICE_3_MIN_MAN_VALUE>0</DALI_ID_DEVICE_3_MIN_MAN_VALUE>"
                              "<DALI_ID_DEVICE_5>0</DALI_ID_DEVICE_5>"
                              "<DALI_ID_DEVICE_5_MIN_MAN_VALUE>1</DALI_ID_DEVICE_5_MIN_MAN_VALUE>"
                              "<DALI_ID_DEVICE_10>1</DALI_ID_DEVICE_10></DALI_Access><!--SW_VERSION = 1.301-->";

// Wraps rows in the DALI2_SetAccess_Rules section. The empty DALI2_Functions_Rules element beside
// it stays constant, as the cases vary only the access rules.
QByteArray rules(const QByteArray &rows)
{
    return "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>" + rows
        + "</DALI2_SetAccess_Rules></DALI2_Access><!--SW_VERSION = 1.301-->";
}

const QByteArray Absent; // a null array: the file is not there

// Same vendor number replacement as in the document test, since the stored file holds a fixed one.
QByteArray reference()
{
    QByteArray expected = TestSupport::readAll(TestSupport::dataPath("gsdml/devicename1_16.xml"));
    expected.replace("VendorID=\"0x01A7\"", QByteArray("VendorID=\"") + ProductSettings::VendorId + "\"");
    return expected;
}

}

class TestGsdmlWriter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readValues_data();
    void readValues();
    void writesReferenceFileAndLeavesConfigurationAlone();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void replacesExistingFile();

private:
    void configure(const QByteArray &parGenXml, const QByteArray &daliXml, const QByteArray &dali2Xml);

    std::unique_ptr<QTemporaryDir> dir;
    Globals g;
};

// Qt Test calls this before each test function and again before each data row. That matters
// because configure() skips absent files: without a new folder, a file from the previous row would
// still be there and be read. Replacing dir also deletes the previous folder.
void TestGsdmlWriter::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    g = Globals();
    // The folder has to be set before Set_Files() is called, since g is all that call is given to
    // work from. The cases use the file paths in g afterwards.
    g.activeConfigFolder = dir->filePath("PROJECTS/conf");
    QVERIFY(QDir().mkpath(g.activeConfigFolder));
    Workspace::Set_Files(g);
}

// Writes the files whose content is not null. A null argument does not delete anything, so a
// second call within one case leaves the earlier file in place.
void TestGsdmlWriter::configure(const QByteArray &parGenXml, const QByteArray &daliXml, const QByteArray &dali2Xml)
{
    if (!parGenXml.isNull())
        QVERIFY(TestSupport::writeFile(g.parGenPath, parGenXml));
    if (!daliXml.isNull())
        QVERIFY(TestSupport::writeFile(g.daliAccessPath, daliXml));
    if (!dali2Xml.isNull())
        QVERIFY(TestSupport::writeFile(g.dali2AccessPath, dali2Xml));
}

void TestGsdmlWriter::readValues_data()
{
    QTest::addColumn<QByteArray>("parGenXml");
    QTest::addColumn<QByteArray>("daliXml");
    QTest::addColumn<QByteArray>("dali2Xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("input");

    // Two selected devices count 8 each, giving 16. The gap between numbers 3 and 10 adds nothing,
    // and neither does the unselected device 5.
    QTest::newRow("two devices") << parGen("devicename1", "0") << TwoDevices << Absent << "devicename1" << qint64(16);
    // Switching DALI-2 on adds 8 to the 16 of the two devices.
    QTest::newRow("two devices, DALI-2 on") << parGen("devicename1", "1") << TwoDevices << Absent << "devicename1"
                                            << qint64(24);
    QTest::newRow("DALI-2 only exactly 1") << parGen("devicename1", "yes") << TwoDevices << Absent << "devicename1"
                                           << qint64(16);
    QTest::newRow("DALI-2 element missing") << parGen("devicename1", QByteArray()) << TwoDevices << Absent
                                            << "devicename1" << qint64(16);
    // The row at position 63 has no Enable attribute and still counts, while the one at 99 is
    // marked "N" and is left out.
    QTest::newRow("rules up to position 63, DALI-2 on")
        << parGen("gw", "1") << TwoDevices
        << rules(R"(<row Enable="Y" Position="10"/><row Position="63"/><row Enable="N" Position="99"/>)") << "gw"
        << qint64(72);
    // A negative position and a missing one are both passed over without an error, which leaves
    // the 16 of the two devices.
    QTest::newRow("rules without usable position") << parGen("gw", "0") << TwoDevices
                                                   << rules(R"(<row Enable="Y" Position="-5"/><row Enable="Y"/>)")
                                                   << "gw" << qint64(16);
    // Without ParGen.xml the input length is 0, even though devices and a rule are configured.
    QTest::newRow("no ParGen.xml") << Absent << TwoDevices << rules(R"(<row Position="40"/>)") << "SERIAL"
                                   << qint64(0);
    // Both DALI texts are broken, yet reading succeeds, because they are not parsed when
    // ParGen.xml is absent. With ParGen.xml present, the same kind of damage is an error in
    // failureWritesNothing().
    QTest::newRow("no ParGen.xml, broken DALI files unread")
        << Absent << QByteArray("<DALI_Access>") << QByteArray("<DALI2") << "SERIAL" << qint64(0);
    // Absent DALI files are no error; what remains is the 8 for DALI-2.
    QTest::newRow("no DALI files") << parGen("devicename1", "1") << Absent << Absent << "devicename1" << qint64(8);
    // A name of blanks alone is replaced just like an empty or missing one, but blanks around real
    // text are kept, as the " dev " row shows.
    QTest::newRow("three spaces") << parGen("   ", "0") << TwoDevices << Absent << "SERIAL" << qint64(16);
    QTest::newRow("empty name") << parGen("", "0") << Absent << Absent << "SERIAL" << qint64(0);
    QTest::newRow("name missing") << parGen(QByteArray(), "0") << Absent << Absent << "SERIAL" << qint64(0);
    QTest::newRow("surrounding spaces kept") << parGen(" dev ", "0") << Absent << Absent << " dev " << qint64(0);
    QTest::newRow("reserved characters") << parGen("a&amp;b&lt;c\"", "0") << Absent << Absent << "a&b<c\""
                                         << qint64(0);
    // The file does say "dev" and DALI-2 "1", but neither takes effect: the name falls back and
    // the length stays 16 instead of 24.
    QTest::newRow("declaration first: keys read as missing")
        << QByteArray("<?xml version=\"1.0\"?>") + parGen("dev", "1") << TwoDevices << Absent << "SERIAL"
        << qint64(16);
}

void TestGsdmlWriter::readValues()
{
    QFETCH(QByteArray, parGenXml);
    QFETCH(QByteArray, daliXml);
    QFETCH(QByteArray, dali2Xml);
    QFETCH(QString, name);
    QFETCH(qint64, input);
    configure(parGenXml, daliXml, dali2Xml);

    const Result<GsdmlValues> values = Read_GSDML_Values(g);
    QVERIFY2(values.ok(), qPrintable(values.error()));
    QCOMPARE(values->nameOfStation, name);
    QCOMPARE(values->inputLength, input);
    // The output length is the same for every row, including those without ParGen.xml.
    QCOMPARE(values->outputLength, qint64(132));
}

void TestGsdmlWriter::writesReferenceFileAndLeavesConfigurationAlone()
{
    const QByteArray parGenXml = parGen("devicename1", "0");
    configure(parGenXml, TwoDevices, Absent);
    const QString target = dir->filePath("out/" "GSDML-V2.31-Tarvik-GX30517-20130109.xml");
    QVERIFY(QDir().mkpath(dir->filePath("out")));

    const Status written = Write_GSDML_File(g, target);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    QCOMPARE(TestSupport::readAll(target), reference());
    QCOMPARE(TestSupport::readAll(g.parGenPath), parGenXml);
    QCOMPARE(TestSupport::readAll(g.daliAccessPath), TwoDevices);
    QVERIFY(!QFileInfo::exists(g.dali2AccessPath));
    // Hidden entries are counted too, so a temporary file left beside the result would fail the
    // check.
    QCOMPARE(QDir(dir->filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

void TestGsdmlWriter::failureWritesNothing_data()
{
    QTest::addColumn<QByteArray>("parGenXml");
    QTest::addColumn<QByteArray>("daliXml");
    QTest::addColumn<QByteArray>("dali2Xml");
    QTest::addColumn<QString>("target"); // relative to the temporary folder

    // This folder is created by the test for every row, so in the rows using it the failure comes
    // from the configuration and not from the target.
    const QString out = QStringLiteral("out/g.xml");
    QTest::newRow("ParGen.xml not well-formed") << QByteArray("<Par_Gen><PROFINET_NAME_STA>x</Par_Gen>") << TwoDevices
                                                << Absent << out;
    QTest::newRow("DALI_Access.xml not well-formed") << parGen("x", "0") << QByteArray("<DALI_Access><a>")
                                                     << Absent << out;
    QTest::newRow("DALI2_Access.xml not well-formed") << parGen("x", "0") << TwoDevices << QByteArray("<DALI2_Access")
                                                      << out;
    // A well-formed file can still be refused: here DALI2_SetAccess_Rules is missing, and in the
    // next row the root element has another name.
    QTest::newRow("DALI2_Access.xml without rules section")
        << parGen("x", "0") << TwoDevices << QByteArray("<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>") << out;
    QTest::newRow("DALI2_Access.xml without root") << parGen("x", "0") << TwoDevices << QByteArray("<Other/>") << out;
    QTest::newRow("target folder missing") << parGen("x", "0") << TwoDevices << Absent << "missing/g.xml";
}

void TestGsdmlWriter::failureWritesNothing()
{
    QFETCH(QByteArray, parGenXml);
    QFETCH(QByteArray, daliXml);
    QFETCH(QByteArray, dali2Xml);
    QFETCH(QString, target);
    configure(parGenXml, daliXml, dali2Xml);
    QVERIFY(QDir().mkpath(dir->filePath("out")));

    const QString path = dir->filePath(target);
    const Status written = Write_GSDML_File(g, path);
    QVERIFY(!written.ok());
    QVERIFY(!written.error().trimmed().isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    // The target being absent is not enough; the folder must hold no partial or temporary file
    // either.
    QVERIFY(QDir(dir->filePath("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A file already at the target stays as it was.
    if (QFileInfo(path).absoluteDir().exists()) {
        // The same failing configuration is run again over an existing file. The row with the
        // missing folder skips this, as nothing can be placed there.
        QVERIFY(TestSupport::writeFile(path, "old"));
        QVERIFY(!Write_GSDML_File(g, path).ok());
        QCOMPARE(TestSupport::readAll(path), QByteArray("old"));
    }
}

void TestGsdmlWriter::replacesExistingFile()
{
    configure(parGen("devicename1", "0"), TwoDevices, Absent);
    const QString target = dir->filePath("g.xml");
    // The old content is long and unlike the document, so any bytes left over from it would break
    // the comparison with the reference.
    QVERIFY(TestSupport::writeFile(target, QByteArray(20000, 'x')));
    QVERIFY(Write_GSDML_File(g, target).ok());
    QCOMPARE(TestSupport::readAll(target), reference());

    // A change in the configuration shows in the next file written.
    configure(parGen("devicename1", "1"), Absent, Absent);
    // DALI_Access.xml from the first configure() call is still in place, so the length goes from
    // 16 to 16 + 8 = 24.
    QVERIFY(Write_GSDML_File(g, target).ok());
    QVERIFY(TestSupport::readAll(target).contains(R"(Length="24" TextId="IDT_Input_1")"));
}

QTEST_GUILESS_MAIN(TestGsdmlWriter)
#include "tst_gsdmlwriter.moc"
