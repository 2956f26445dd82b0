#include "core/update/UpdateJob.h"
#include "core/xml/XmlTree.h"

#include "ProductSettings.h"
#include "TestLinks.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestUpdateJob : public QObject {
    Q_OBJECT

    static std::optional<QString> textOf(const XmlTree::Element *parent, const char *name)
    {
        // A null parent and a missing child both end as nullopt, so callers can chain lookups and
        // let value_or() supply a visible placeholder.
        const XmlTree::Element *e = parent ? parent->child(QLatin1String(name)) : nullptr;
        return e ? e->plainText() : std::nullopt;
    }

    // Counts at any depth below the parent, but not the parent itself.
    static int countNamed(const XmlTree::Element &parent, const QString &name)
    {
        int n = 0;
        for (const XmlTree::Element &e : parent.children())
            n += (e.name() == name ? 1 : 0) + countNamed(e, name);
        return n;
    }

    static UpdateJob jobIn(const QTemporaryDir &dir, int option, bool readBack)
    {
        UpdateJob job;
        job.deviceAddress = QStringLiteral("192.168.2.205");
        job.updateOption = option;
        job.readBack = readBack;
        // Neither image file is created by these tests. Writing a job only records the paths and
        // succeeds without the files.
        job.firmwareImagePath = UpdateJob::firmwareImageFor(dir.filePath("MASTER"));
        job.configurationImagePath = UpdateJob::configurationImageFor(dir.filePath("PROJECTS/Hall A"));
        return job;
    }

private slots:
    void wholeFile_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("readBack");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("firmware + configuration") << 0 << true << "job_both.xml";
        QTest::newRow("firmware + configuration, no read back") << 0 << false << "job_both_no_read_back.xml";
        QTest::newRow("firmware") << 1 << true << "job_firmware.xml";
        QTest::newRow("configuration") << 2 << true << "job_configuration.xml";
    }
    void wholeFile()
    {
        QFETCH(int, option);
        QFETCH(bool, readBack);
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        const Status s = Compile_XML_Parameter(jobIn(dir, option, readBack), dir.path());
        QVERIFY2(s.ok(), qPrintable(s.error()));

        QByteArray expected = TestSupport::readAll(TestSupport::dataPath("update/" + fixture));
        // Stops on an empty fixture, which would otherwise show up only as a confusing difference
        // further down.
        QVERIFY(!expected.isEmpty());
        // The fixtures hold placeholders for what differs between builds and runs: the product's
        // constants and the temporary paths. The comparison is byte by byte, so the paths need the
        // system's separators and UTF-8, as in the job file.
        expected.replace("@PROTECTION@", ProductSettings::ProtectionCode);
        expected.replace("@CSS@", ProductSettings::CssCommandCode);
        expected.replace("@FIRMWARE@", QDir::toNativeSeparators(dir.path() + "/MASTER/Sim30517.sim").toUtf8());
        expected.replace("@CONFIGURATION@",
                         QDir::toNativeSeparators(dir.path() + "/PROJECTS/Hall A/bin/bank.bin").toUtf8());
        QCOMPARE(TestSupport::readAll(dir.filePath("Ethernet_Update.xml")), expected);
    }

    void deviceAddressAsTyped_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "192.168.2.205";
        // The address is neither trimmed nor corrected: the outer blanks, the inner blank and the
        // zeros of "002" must all come back.
        QTest::newRow("blanks and leading zeros") << " 192.168.002 .205 ";
        // Written without escaping, these characters would break the XML or change the text.
        // Loading the file turns the escapes back, so the result can be compared with the typed
        // address.
        QTest::newRow("markup characters") << "10.0.0.1<&>";
    }
    void deviceAddressAsTyped()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        UpdateJob job = jobIn(dir, 0, true);
        job.deviceAddress = address;
        QVERIFY(Compile_XML_Parameter(job, dir.path()).ok());

        const auto doc = XmlTree::load(dir.filePath("Ethernet_Update.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        const XmlTree::Element *root = doc->firstTopLevelElement();
        QVERIFY(root);
        QCOMPARE(root->name(), QStringLiteral("Ethernet_Update"));
        // "<missing>" equals none of the addresses in the table, so an absent element fails with a
        // readable message.
        QCOMPARE(textOf(root, "IP_Address_Dev").value_or("<missing>"), address);
    }

    void replacesEarlierJob()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Ethernet_Update.xml");
        QVERIFY(Compile_XML_Parameter(jobIn(dir, 0, true), dir.path()).ok());
        // Differs from the first job in both option and read back, so the file's content tells
        // which of the two it came from.
        QVERIFY(Compile_XML_Parameter(jobIn(dir, 2, false), dir.path()).ok());

        const auto doc = XmlTree::load(path);
        QVERIFY(doc.ok());
        const XmlTree::Element *root = doc->firstTopLevelElement();
        QVERIFY(root);
        const XmlTree::Element *operations = root->child(QLatin1String("Operations"));
        QVERIFY(operations);
        // Had the second job been added to the first, there would be two. The count goes through
        // all depths, so a nested one would be found as well.
        QCOMPARE(countNamed(*operations, "Operation"), 1);
        // The root is the file's only node: nothing before it (checked above), nothing after it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Trimming allows a final line break but no further node after the root's end tag.
        QVERIFY(file.readAll().trimmed().endsWith("</Ethernet_Update>"));
        QVERIFY(!operations->children().empty());
        // The first job asked for read back and the second did not, so "0" shows that the second
        // job's values are in the file. The check above keeps front() from being called on an
        // empty list.
        QCOMPARE(textOf(&operations->children().front(), "Ope_Read_Back").value_or(""), QStringLiteral("0"));
    }

    void unwritableFolderReportsTheError()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("no such folder");
        const Status s = Compile_XML_Parameter(jobIn(dir, 0, true), missing);
        QVERIFY(!s.ok());
        QVERIFY(s.error().contains("Ethernet_Update.xml"));
        // The missing folder must not be made on the way, nor the file in it.
        QVERIFY(!QFile::exists(missing + "/Ethernet_Update.xml"));
    }

    // The job file is never written through a link that leads out of the program folder.
    void linkOutOfTheProgramFolderIsRefused()
    {
        QTemporaryDir program;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("victim.xml");
        QVERIFY(TestSupport::writeFile(victim, "keep me"));
        // The link bears the job file's own name, so simply opening that name for writing would
        // follow it and overwrite victim.xml.
        TESSORA_MAKE(TestSupport::makeSymlink(victim, program.filePath("Ethernet_Update.xml")));
        const Status s = Compile_XML_Parameter(jobIn(program, 0, true), program.path());
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains("link"), qPrintable(s.error()));
        QCOMPARE(TestSupport::readAll(victim), QByteArray("keep me"));
    }

    void deviceConstantsHaveTheirForms()
    {
        // Only the form is checked, not the value: "0x" with exactly three hex digits here and two
        // below, in either letter case.
        QVERIFY(QRegularExpression("^0x[0-9A-Fa-f]{3}$").match(ProductSettings::ProtectionCode).hasMatch());
        QVERIFY(QRegularExpression("^0x[0-9A-Fa-f]{2}$").match(ProductSettings::CssCommandCode).hasMatch());
    }

    void updateProgramBesideTheConfigurator()
    {
        // Nothing needs to exist at this path; only the composed name is compared.
        const QString program = UpdateJob::updateProgramPath("/opt/tessora");
#ifdef Q_OS_WIN
        // Windows adds ".exe" and expects backslashes, which gives
        // \opt\tessora\Ethernet_Update.exe.
        QCOMPARE(program, QDir::toNativeSeparators("/opt/tessora/Ethernet_Update.exe"));
#else
        QCOMPARE(program, QStringLiteral("/opt/tessora/Ethernet_Update"));
#endif
    }
};

QTEST_GUILESS_MAIN(TestUpdateJob)
#include "tst_updatejob.moc"
