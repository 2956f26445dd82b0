#include "TestSupport.h"
#include "core/comm/OutputBytes.h"
#include "core/image/ImageBuilder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

namespace {

const QByteArray NoFile;

QByteArray daliAccess(const QList<int> &selected, const QByteArray &extra = {})
{
    QByteArray xml = "<DALI_Access>";
    for (int n = 0; n < 64; ++n)
        xml += QStringLiteral("<DALI_ID_DEVICE_%1>%2</DALI_ID_DEVICE_%1>")
                   .arg(n)
                   .arg(selected.contains(n) ? 1 : 0)
                   .toUtf8();
    return xml + extra + "</DALI_Access><!--SW_VERSION = 1.301-->";
}

QByteArray dali2(const QByteArray &rows, const QByteArray &before = {})
{
    return before + "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>" + rows
        + "</DALI2_SetAccess_Rules></DALI2_Access><!--SW_VERSION = 1.301-->";
}

QByteArray rule(const char *enable, const char *position)
{
    QByteArray r = "<row";
    if (enable)
        r += QByteArray(" Enable=\"") + enable + "\"";
    r += " DeviceSensor=\"Sensor\"";
    if (position)
        r += QByteArray(" Position=\"") + position + "\"";
    return r + "/>";
}

}

class TestOutputBytes : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    void place(const char *name, const QByteArray &content)
    {
        QFile::remove(path(name));
        if (!content.isNull())
            QVERIFY(writeFile(path(name), content));
    }

    QByteArray positionsRules() const
    {
        return rule("Y", "0") + rule("Y", "7") + rule("N", "99") + rule("Y", "40");
    }

private slots:
    void count_data()
    {
        QTest::addColumn<QByteArray>("devices");
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<int>("plain");    // DALI-2 off
        QTest::addColumn<int>("withDali2"); // DALI-2 on

        const QByteArray three = daliAccess({3, 10, 63});
        QTest::newRow("no files") << NoFile << NoFile << 0 << 8;
        QTest::newRow("three devices") << three << NoFile << 24 << 32;
        QTest::newRow("all devices") << daliAccess({}).replace(">0<", ">1<") << NoFile << 512 << 520;
        QTest::newRow("options of unselected devices add nothing")
            << daliAccess({3, 10, 63},
                          "<DALI_ID_DEVICE_5_MIN_MAN_VALUE>1</DALI_ID_DEVICE_5_MIN_MAN_VALUE>"
                          "<DALI_ID_DEVICE_6_RECALL_LEVEL>1</DALI_ID_DEVICE_6_RECALL_LEVEL>"
                          "<DALI_ID_DEVICE_64>1</DALI_ID_DEVICE_64><DALI_ID_DEVICE_07>1</DALI_ID_DEVICE_07>")
            << NoFile << 24 << 32;
        QTest::newRow("exact text only")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_0> 1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_1>Y</DALI_ID_DEVICE_1>"
                          "<DALI_ID_DEVICE_2>1</DALI_ID_DEVICE_2></DALI_Access>")
            << NoFile << 8 << 16;
        QTest::newRow("first element of a device wins")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_4>0</DALI_ID_DEVICE_4><DALI_ID_DEVICE_4>1</DALI_ID_DEVICE_4>"
                          "</DALI_Access>")
            << NoFile << 0 << 8;
        QTest::newRow("device file with a declaration first has no devices")
            << daliAccess({1, 2}).prepend("<?xml version=\"1.0\"?>") << NoFile << 0 << 8;

        QTest::newRow("rule positions 0, 7, 40 and a disabled 99") << three << dali2(positionsRules()) << 41 << 49;
        QTest::newRow("rule positions, no device file") << NoFile << dali2(positionsRules()) << 41 << 49;
        QTest::newRow("rule without Enable counts") << three << dali2(rule(nullptr, "5")) << 6 << 14;
        QTest::newRow("Enable in lower case does not") << three << dali2(rule("y", "5")) << 24 << 32;
        QTest::newRow("positions missing, negative or not numbers")
            << three << dali2(rule("Y", nullptr) + rule("Y", "-3") + rule("Y", "abc") + rule("Y", "4 0")) << 24 << 32;
        // As the window's check and the image builder read it.
        QTest::newRow("blanks before a position") << three << dali2(rule("Y", " 4")) << 5 << 13;
        QTest::newRow("blanks after a position") << three << dali2(rule("Y", "4 ")) << 5 << 13;
        QTest::newRow("empty rule section") << three << dali2("") << 24 << 32;
        QTest::newRow("rule root not the first node")
            << three << dali2(rule("Y", "1"), "<?xml version=\"1.0\"?><!--c-->") << 2 << 10;
        // A position counts as the image's record keeps it, by its low 16 bits.
        QTest::newRow("position past 16 bits") << three << dali2(rule("Y", "65537") + rule("Y", "3")) << 4 << 12;
        QTest::newRow("position 2147483646") << three << dali2(rule("Y", "2147483646")) << 65535 << 65543;
        QTest::newRow("largest position") << three << dali2(rule("Y", "9223372036854775807")) << 65536 << 65544;
        QTest::newRow("functions section missing")
            << three << QByteArray("<DALI2_Access><DALI2_SetAccess_Rules>" + rule("Y", "2") + "</DALI2_SetAccess_Rules></DALI2_Access>")
            << 3 << 11;
    }

    void count()
    {
        QFETCH(QByteArray, devices);
        QFETCH(QByteArray, rules);
        QFETCH(int, plain);
        QFETCH(int, withDali2);
        place("DALI_Access.xml", devices);
        place("DALI2_Access.xml", rules);
        const Result<int> off = Count_Output_Bytes(path("DALI_Access.xml"), path("DALI2_Access.xml"), false);
        const Result<int> on = Count_Output_Bytes(path("DALI_Access.xml"), path("DALI2_Access.xml"), true);
        QVERIFY2(off.ok(), qPrintable(off.error()));
        QVERIFY2(on.ok(), qPrintable(on.error()));
        QCOMPARE(off.value(), plain);
        QCOMPARE(on.value(), withDali2);
    }

    // The size declared to the controller is the size the image tells the gateway to send.
    void sameRuleAsTheImage_data()
    {
        QTest::addColumn<QByteArray>("position");
        for (const char *p : {"0", "1440", "65535", "65536", "70000", "2147483646", "9223372036854775807"})
            QTest::newRow(p) << QByteArray(p);
    }
    void sameRuleAsTheImage()
    {
        QFETCH(QByteArray, position);
        place("DALI_Access.xml", daliAccess({1, 2, 3}));
        place("DALI2_Access.xml", dali2("<row Enable=\"Y\" DeviceSensor=\"Device\" Position=\"" + position
                                        + "\"/><row Enable=\"Y\" DeviceSensor=\"Device\" Position=\"2\"/>"));
        place("ParGen.xml", NoFile);
        const Result<int> count = Count_Output_Bytes(path("DALI_Access.xml"), path("DALI2_Access.xml"), false);
        QVERIFY2(count.ok(), qPrintable(count.error()));
        const Result<ConfigurationImage> image
            = ImageBuilder::build(path("ParGen.xml"), path("DALI_Access.xml"), path("DALI2_Access.xml"));
        QVERIFY2(image.ok(), qPrintable(image.error()));
        QCOMPARE(quint32(count.value()), image->parameters.u32(ParameterBlock::SendLength));
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("devices");
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QString>("mentions");

        const QByteArray three = daliAccess({1, 2, 3});
        QTest::newRow("rules not well-formed") << three << QByteArray("<DALI2_Access><row></DALI2_Access>")
                                               << "DALI2_Access.xml";
        QTest::newRow("rules truncated") << three << dali2(rule("Y", "3")).left(60) << "DALI2_Access.xml";
        QTest::newRow("no DALI2_Access root")
            << three << QByteArray("<DALI2_Other><DALI2_SetAccess_Rules/></DALI2_Other>") << "DALI2_Access";
        QTest::newRow("no DALI2_SetAccess_Rules")
            << three << QByteArray("<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>") << "DALI2_SetAccess_Rules";
        QTest::newRow("nested section is not the section")
            << three << QByteArray("<DALI2_Access><x><DALI2_SetAccess_Rules/></x></DALI2_Access>")
            << "DALI2_SetAccess_Rules";
        QTest::newRow("devices not well-formed, no counting rule")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_0>1</DALI_Access>") << dali2(rule("N", "3"))
            << "DALI_Access.xml";
        QTest::newRow("devices not well-formed, rules decide")
            << QByteArray("<DALI_Access>") << dali2(rule("Y", "9")) << "DALI_Access.xml";
    }

    void errors()
    {
        QFETCH(QByteArray, devices);
        QFETCH(QByteArray, rules);
        QFETCH(QString, mentions);
        place("DALI_Access.xml", devices);
        place("DALI2_Access.xml", rules);
        const Result<int> r = Count_Output_Bytes(path("DALI_Access.xml"), path("DALI2_Access.xml"), true);
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(mentions), qPrintable(r.error()));
    }

    void cli_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");

        const QString dir = m_dir.path();
        QTest::newRow("devices") << NoFile << QStringList{dir} << 0 << QByteArray("24\n");
        QTest::newRow("devices, DALI-2") << NoFile << QStringList{dir, "--dali2"} << 0 << QByteArray("32\n");
        QTest::newRow("flag first") << dali2(positionsRules()) << QStringList{"--dali2", dir} << 0 << QByteArray("49\n");
        QTest::newRow("broken rules file") << QByteArray("<DALI2_Access>") << QStringList{dir} << 1 << QByteArray();
        QTest::newRow("no such folder") << NoFile << QStringList{dir + "/none"} << 2 << QByteArray();
        QTest::newRow("no folder given") << NoFile << QStringList{} << 2 << QByteArray();
        QTest::newRow("unknown option") << NoFile << QStringList{dir, "--dali3"} << 2 << QByteArray();
    }

    void cli()
    {
        QFETCH(QByteArray, rules);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        const QString cli = qEnvironmentVariable("TESSORA_CLI");
        if (cli.isEmpty())
            QSKIP("TESSORA_CLI is not set");
        place("DALI_Access.xml", daliAccess({0, 1, 2}));
        place("DALI2_Access.xml", rules);

        QProcess p;
        p.start(cli, QStringList{"output-bytes"} + args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        QCOMPARE(p.readAllStandardOutput(), out);
        const QByteArray err = p.readAllStandardError();
        if (exitCode == 0) {
            QVERIFY(err.isEmpty());
        } else {
            QVERIFY(err.startsWith("tessora-cli: "));
            QVERIFY(err.endsWith('\n'));
            QCOMPARE(err.count('\n'), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestOutputBytes)
#include "tst_outputbytes.moc"
