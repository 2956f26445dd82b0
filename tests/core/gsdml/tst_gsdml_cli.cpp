#include "ProductSettings.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = TestSupport::ProgramRun;
using TestSupport::runCli;

const QByteArray ParGenXml = "<Par_Gen><PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
                             "<DALI_ENABLE_DALI_2>0</DALI_ENABLE_DALI_2></Par_Gen><!--SW_VERSION = 1.301-->";
const QByteArray DaliXml = "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>"
                           "<DALI_ID_DEVICE_63>1</DALI_ID_DEVICE_63></DALI_Access>";

}

class TestGsdmlCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writesTheFile();
    void failsWithoutFile_data();
    void failsWithoutFile();

private:
    QTemporaryDir dir;
    QString conf;
};

void TestGsdmlCli::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("TESSORA_CLI"));
    QVERIFY(dir.isValid());
    conf = dir.filePath("conf");
    QVERIFY(TestSupport::writeFile(conf + "/ParGen.xml", ParGenXml));
    QVERIFY(TestSupport::writeFile(conf + "/DALI_Access.xml", DaliXml));
    QVERIFY(TestSupport::writeFile(dir.filePath("broken/ParGen.xml"), "<Par_Gen>"));
}

void TestGsdmlCli::writesTheFile()
{
    const QString out = dir.filePath("g.xml");
    const Run r = runCli({"gsdml", conf, "-o", out});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    QByteArray expected = TestSupport::readAll(TestSupport::dataPath("gsdml/devicename1_16.xml"));
    expected.replace("VendorID=\"0x01A7\"", QByteArray("VendorID=\"") + ProductSettings::VendorId + "\"");
    QCOMPARE(TestSupport::readAll(out), expected);
}

void TestGsdmlCli::failsWithoutFile_data()
{
    QTest::addColumn<QStringList>("args"); // CONF, BROKEN, OUT stand for the folders of the test
    QTest::newRow("ParGen.xml not well-formed") << QStringList{"gsdml", "BROKEN", "-o", "OUT"};
    QTest::newRow("no configuration folder") << QStringList{"gsdml", "NOWHERE", "-o", "OUT"};
    QTest::newRow("output folder missing") << QStringList{"gsdml", "CONF", "-o", "MISSING"};
    QTest::newRow("no -o") << QStringList{"gsdml", "CONF"};
    QTest::newRow("-o without file") << QStringList{"gsdml", "CONF", "-o"};
    QTest::newRow("two folders") << QStringList{"gsdml", "CONF", "BROKEN", "-o", "OUT"};
    QTest::newRow("output is the configuration's ParGen.xml") << QStringList{"gsdml", "CONF", "-o", "CONF/ParGen.xml"};
    QTest::newRow("output is its DALI_Access.xml") << QStringList{"gsdml", "CONF", "-o", "CONF/../conf/DALI_Access.xml"};
}

void TestGsdmlCli::failsWithoutFile()
{
    QFETCH(QStringList, args);
    const QString out = dir.filePath("fail.xml");
    for (QString &a : args) {
        if (a == "CONF")
            a = conf;
        else if (a == "BROKEN")
            a = dir.filePath("broken");
        else if (a == "NOWHERE")
            a = dir.filePath("nowhere");
        else if (a == "OUT")
            a = out;
        else if (a == "MISSING")
            a = dir.filePath("missing/fail.xml");
        else if (a.startsWith("CONF/"))
            a = conf + a.mid(4);
    }
    const Run r = runCli(args);
    QVERIFY(r.exitCode > 0);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.err.startsWith("tessora-cli: ") && r.err.endsWith('\n'));
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    QCOMPARE(TestSupport::readAll(conf + "/ParGen.xml"), ParGenXml);
    QCOMPARE(TestSupport::readAll(conf + "/DALI_Access.xml"), DaliXml);
}

QTEST_GUILESS_MAIN(TestGsdmlCli)
#include "tst_gsdml_cli.moc"
