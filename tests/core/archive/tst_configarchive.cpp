#include "TestLinks.h"
#include "TestSupport.h"
#include "TestZip.h"
#include "core/archive/ArchiveEntries.h"
#include "core/archive/ArchiveManifest.h"
#include "core/archive/ConfigArchive.h"
#include "core/files/Leftovers.h"
#include "core/image/ImageBuilder.h"

#include <QDirIterator>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using ZipEntry = TestZip::Entry;
using TestZip::make;

const QByteArray Manifest = "<Tessora_Configuration_Archive><ProgramVersion>1.301</ProgramVersion><Name>Plant</Name>"
                            "<Date>2026-12-21T01:00:00Z</Date></Tessora_Configuration_Archive>";

// Every file below a folder with its bytes, by relative path; folders as "name/".
QMap<QString, QByteArray> tree(const QString &folder)
{
    QMap<QString, QByteArray> out;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = base.relativeFilePath(it.filePath());
        out.insert(it.fileInfo().isDir() ? rel + "/" : rel, it.fileInfo().isDir() ? QByteArray() : TestSupport::readAll(it.filePath()));
    }
    return out;
}

ConfigArchive::Manifest manifestFor(const QString &name)
{
    return {QStringLiteral("1.301"), name, QDateTime(QDate(2026, 12, 21), QTime(1, 2, 4), Qt::UTC)};
}

}

class TestConfigArchive : public QObject {
    Q_OBJECT
private slots:
    void init();
    void roundTripIsByteIdentical();
    void manifestNamesTheConfiguration();
    void manifestNamesFollowTheNameRules_data();
    void manifestNamesFollowTheNameRules();
    void importKeepsTheNameRules_data();
    void importKeepsTheNameRules();
    void hostileArchivesWriteNothing_data();
    void hostileArchivesWriteNothing();
    void entryNames_data();
    void entryNames();
    void exportRefusesLinksAndLeavesNoFile();
    void exportNamesEveryUnportableFile();
    void archiveOfVersion1301StillImports();
    void exportCarriesEveryFileOrNamesIt();
    void leftoversAreRemovedAndNeverCarried();
    void manifestListsEveryFile();
    void sizeRefusalsGiveTheFigures();
    void unusualArchivesImport_data();
    void unusualArchivesImport();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString conf;
    QString projects;
    void writeConfiguration();
};

void TestConfigArchive::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    conf = dir->filePath("source/PROJECTS/Plant");
    projects = dir->filePath("target/PROJECTS");
    QVERIFY(QDir().mkpath(projects));
    writeConfiguration();
}

void TestConfigArchive::writeConfiguration()
{
    QVERIFY(TestSupport::writeFile(conf + "/ParGen.xml", "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen><!--SW_VERSION = 1.301-->"));
    QVERIFY(TestSupport::writeFile(conf + "/DALI_Access.xml", "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>"));
    QVERIFY(TestSupport::writeFile(conf + "/DALI2_Access.xml",
                                   "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules/></DALI2_Access>\r\n"));
    QByteArray image(10496, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    QVERIFY(TestSupport::writeFile(conf + "/bin/bank.bin", image));
    QVERIFY(TestSupport::writeFile(conf + QString::fromUtf8("/Notizen über Halle 3.txt"), "\xEF\xBB\xBFhallo\r\n"));
    QVERIFY(TestSupport::writeFile(conf + "/empty.txt", QByteArray("")));
    QVERIFY(QDir().mkpath(conf + "/docs/old"));
}

void TestConfigArchive::roundTripIsByteIdentical()
{
    const QString zip = dir->filePath("Plant.zip");
    const Status s = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY2(s.ok(), qPrintable(s.error()));
    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects, QStringLiteral("Copy"));
    QVERIFY2(r.ok(), qPrintable(r.error + QString::number(r.nameFailure)));
    QCOMPARE(r.folder, projects + "/Copy");
    QCOMPARE(tree(r.folder), tree(conf));
    // Nothing else was left in PROJECTS (the temporary folder is gone).
    QCOMPARE(QDir(projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Copy"});

    // The same folder gives the same archive.
    const Result<QByteArray> again = ConfigArchive::archiveBytes(conf, manifestFor("Plant"));
    QVERIFY(again.ok());
    QCOMPARE(again.value(), TestSupport::readAll(zip));
}

void TestConfigArchive::manifestNamesTheConfiguration()
{
    const QString zip = dir->filePath("Plant.zip");
    QVERIFY(ConfigArchive::exportConfiguration(conf, zip, manifestFor("Halle Nord")).ok());
    const Result<ConfigArchive::Manifest> m = ConfigArchive::readManifest(zip);
    QVERIFY2(m.ok(), qPrintable(m.error()));
    QCOMPARE(m->name, QStringLiteral("Halle Nord"));
    QCOMPARE(m->programVersion, QStringLiteral("1.301"));
    QCOMPARE(m->date, manifestFor("x").date);
    // It lists what the archive holds, which the import then checks.
    QCOMPARE(m->files.value_or(QStringList()),
             (QStringList{"DALI2_Access.xml", "DALI_Access.xml", QString::fromUtf8("Notizen über Halle 3.txt"), "ParGen.xml",
                          "bin/", "bin/bank.bin", "docs/", "docs/old/", "empty.txt"}));

    // Without --name the manifest's name is taken.
    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects);
    QVERIFY(r.ok());
    QCOMPARE(r.name, QStringLiteral("Halle Nord"));
    QVERIFY(QFileInfo(projects + "/Halle Nord/ParGen.xml").isFile());

    // A configuration exported before its image was built still gets its bin folder.
    QVERIFY(QDir(conf + "/bin").removeRecursively());
    QVERIFY(ConfigArchive::exportConfiguration(conf, zip, manifestFor("NoBin")).ok());
    QVERIFY(ConfigArchive::importConfiguration(zip, projects).ok());
    QVERIFY(QFileInfo(projects + "/NoBin/bin").isDir());
}

// The manifest's name is outside input like any other: the rules of a typed name hold for it, and a
// separator in it never puts the import inside an existing configuration's folder.
void TestConfigArchive::manifestNamesFollowTheNameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("failure");
    QTest::newRow("parent folders") << "../../Evil" << 105;
    QTest::newRow("inside a configuration") << "Existing/Sub" << 105;
    QTest::newRow("inside a configuration, backslash") << "Existing\\Sub" << 105;
    QTest::newRow("leading dot") << ".Plant" << 111;
    QTest::newRow("leading blank") << " Plant" << 111;
    QTest::newRow("trailing blank") << "Plant " << 111;
    QTest::newRow("trailing no-break space") << QString::fromUtf8("Plant\u00A0") << 111;
    QTest::newRow("line break") << "Plant\nHall 3" << 111;
    QTest::newRow("tab") << "Plant\tHall" << 111;
    QTest::newRow("line separator") << QString::fromUtf8("Plant\u2028Hall") << 111;
    QTest::newRow("right-to-left override") << QString::fromUtf8("Plant\u202Efdp.exe") << 111;
    QTest::newRow("first strong isolate") << QString::fromUtf8("Plant\u2068") << 111;
    QTest::newRow("right-to-left mark") << QString::fromUtf8("Halle\u200F-3") << 111;
    QTest::newRow("left-to-right mark") << QString::fromUtf8("Halle\u200E-3") << 111;
    QTest::newRow("Arabic letter mark") << QString::fromUtf8("Halle-3\u061C") << 111;
    // What Windows cannot hold is refused on every system.
    QTest::newRow("a colon") << "a:b" << 105;
    QTest::newRow("a drive") << "C:x" << 105;
    QTest::newRow("device") << "CON" << 111;
    QTest::newRow("device with an extension") << "aux.txt" << 111;
    QTest::newRow("device with two extensions") << "nul.tar.gz" << 111;
    QTest::newRow("port") << "COM1" << 111;
    QTest::newRow("port with a superscript digit") << QString::fromUtf8("COM\u00B9") << 111;
    QTest::newRow("printer port with a superscript digit") << QString::fromUtf8("lpt\u00B3.txt") << 111;
    QTest::newRow("console input") << "CONIN$" << 111;
    QTest::newRow("console output") << "conout$.log" << 111;
    QTest::newRow("trailing dot") << "Plant." << 111;
    QTest::newRow("question mark") << "a?b" << 111;
    QTest::newRow("bar") << "a|b" << 111;
    QTest::newRow("angle brackets") << "a<b>" << 111;
    QTest::newRow("double quotes") << "say \"hi\"" << 111;
    QTest::newRow("asterisk") << "a*b" << 111;
    QTest::newRow("the program's own marking") << ".~tessora-import-x" << 111;
}

void TestConfigArchive::manifestNamesFollowTheNameRules()
{
    QFETCH(QString, name);
    QFETCH(int, failure);
    QVERIFY(TestSupport::writeFile(projects + "/Existing/ParGen.xml", "mine"));
    QString escaped = name.toHtmlEscaped();
    const QByteArray manifest = "<Tessora_Configuration_Archive><Name>" + escaped.toUtf8() + "</Name></Tessora_Configuration_Archive>";
    const QString zip = dir->filePath("named.zip");
    QVERIFY(TestSupport::writeFile(zip, make({{"manifest.xml", manifest}, {"configuration/ParGen.xml", "<Par_Gen/>"}})));
    const auto before = tree(dir->path());
    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects);
    QCOMPARE(r.name, name);
    QCOMPARE(r.nameFailure, failure);
    QCOMPARE(tree(dir->path()), before);
    QVERIFY(!QFileInfo::exists(dir->filePath("Evil")));

    // Export names its archive after the configuration: a name the import refuses is not exported.
    {
        const Status s = ConfigArchive::exportConfiguration(conf, dir->filePath("out.zip"), manifestFor(name));
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains(name), qPrintable(s.error()));
        QVERIFY(!QFileInfo::exists(dir->filePath("out.zip")));
    }
}

void TestConfigArchive::importKeepsTheNameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("failure");
    QTest::newRow("existing configuration") << "Existing" << 106;
    QTest::newRow("empty name") << "" << 107;
    QTest::newRow("parent folder") << "../Outside" << 105;
    QTest::newRow("absolute path") << "/tmp/Outside" << 105;
    QTest::newRow("below a missing configuration") << "Missing/Sub" << 105;
    QTest::newRow("hidden folder") << ".Copy" << 111;
    QTest::newRow("hidden folder below a configuration") << "Existing/.Copy" << 111;
}

void TestConfigArchive::importKeepsTheNameRules()
{
    QFETCH(QString, name);
    QFETCH(int, failure);
    const QString zip = dir->filePath("Plant.zip");
    QVERIFY(ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant")).ok());
    QVERIFY(TestSupport::writeFile(projects + "/Existing/ParGen.xml", "mine"));
    const auto before = tree(dir->filePath("target"));

    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects, name);
    QCOMPARE(r.nameFailure, failure);
    QCOMPARE(tree(dir->filePath("target")), before);
    QVERIFY(!QFileInfo::exists(dir->filePath("Outside")));
}

void TestConfigArchive::hostileArchivesWriteNothing_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("reason");
    const ZipEntry manifest{"manifest.xml", Manifest};
    const ZipEntry good{"configuration/ParGen.xml", "<Par_Gen/>"};
    QTest::newRow("parent in entry name")
        << make({manifest, good, {"configuration/../../../evil.txt", "x"}}) << QString("outside");
    QTest::newRow("parent inside the folder") << make({manifest, good, {"configuration/bin/../../evil.txt", "x"}}) << QString("outside");
    QTest::newRow("absolute path") << make({manifest, good, {"/tmp/tessora-evil.txt", "x"}}) << QString("outside");
    QTest::newRow("entry outside the files folder") << make({manifest, good, {"evil.txt", "x"}}) << QString("outside");
    QTest::newRow("backslash") << make({manifest, good, {"configuration\\..\\..\\evil.txt", "x"}}) << QString("outside");
    QTest::newRow("drive letter") << make({manifest, good, {"configuration/C:evil.txt", "x"}}) << QString("outside");
    QTest::newRow("symbolic link") << make({manifest, good, {"configuration/link", "/etc", 0120777}}) << QString("symbolic link");
    QTest::newRow("same name twice") << make({manifest, good, {"configuration/PARGEN.xml", "x"}}) << QString("twice");
    QTest::newRow("no manifest") << make({good}) << QString("no manifest.xml");
    QTest::newRow("zip bomb") << make({manifest, good, {"configuration/bomb.bin", QByteArray(1 << 20, '\0'), 0, 40}}) << QString("larger than");
    QList<ZipEntry> many{manifest};
    for (int i = 0; i < ConfigArchive::MaxEntries + 1; ++i)
        many.append({QStringLiteral("configuration/f%1").arg(i), "x"});
    QTest::newRow("too many entries") << make(many) << QString("more than 512 entries");

    // A bomb that declares a small size: the sizes are patched in both headers.
    QByteArray lying = make({manifest, good, {"configuration/bomb.bin", QByteArray(1 << 20, '\0'), 0, 20}});
    const auto patchSize = [&](const QByteArray &signature, int sizeOffset, int nameOffset) {
        for (qsizetype at = lying.indexOf(signature); at >= 0; at = lying.indexOf(signature, at + 1))
            if (lying.mid(at + nameOffset, 22) == "configuration/bomb.bin")
                qToLittleEndian(quint32(100), lying.data() + at + sizeOffset);
    };
    patchSize("PK\x03\x04", 22, 30); // local header
    patchSize("PK\x01\x02", 24, 46); // central directory
    QTest::newRow("zip bomb with false sizes") << lying << QString("damaged");

    // An empty entry whose CRC says it holds something, in both headers.
    QByteArray emptyWrongCrc = make({manifest, good, {"configuration/empty.txt", QByteArray()}});
    for (const auto &[signature, crcOffset, nameOffset] : {std::tuple{QByteArray("PK\x03\x04"), 14, 30}, std::tuple{QByteArray("PK\x01\x02"), 16, 46}})
        for (qsizetype at = emptyWrongCrc.indexOf(signature); at >= 0; at = emptyWrongCrc.indexOf(signature, at + 1))
            if (emptyWrongCrc.mid(at + nameOffset, 23) == "configuration/empty.txt")
                qToLittleEndian(quint32(0x12345678), emptyWrongCrc.data() + at + crcOffset);
    QTest::newRow("empty entry with a wrong CRC") << emptyWrongCrc << QString("\"configuration/empty.txt\" is damaged");

    const QByteArray whole = make({manifest, good, {"configuration/DALI_Access.xml", QByteArray(5000, 'a')}});
    QTest::newRow("truncated file") << whole.left(whole.size() / 2) << QString("not a zip file");
    QTest::newRow("truncated at the end") << whole.left(whole.size() - 10) << QString("damaged");
    QByteArray flipped = whole;
    flipped[whole.indexOf("configuration/DALI_Access.xml") + 40] ^= 0x55;
    QTest::newRow("altered data") << flipped << QString("damaged");
    QTest::newRow("not a zip file") << QByteArray("<Par_Gen/>") << QString("not a zip file");
    QTest::newRow("empty file") << QByteArray("") << QString("not a zip file");

    // The end record says how many entries the central directory holds and how long it is; a record that
    // hides entries must not give an incomplete configuration.
    const QByteArray five = make({manifest, good, {"configuration/bin/", {}}, {"configuration/bin/bank.bin", "x"},
                                  {"configuration/DALI_Access.xml", "<DALI_Access/>"}});
    const TestZip::Layout l = TestZip::layout(five);
    QCOMPARE(l.recordSizes.size(), 5);
    QTest::newRow("end record counts 2 of 5") << TestZip::withEndRecord(five, 2, l.directorySize) << QString("damaged");
    QTest::newRow("end record counts 1 of 5") << TestZip::withEndRecord(five, 1, l.directorySize) << QString("damaged");
    QTest::newRow("count and directory size lowered together")
        << TestZip::withEndRecord(five, 2, l.recordSizes[0] + l.recordSizes[1]) << QString("damaged");
    QTest::newRow("directory size one byte short") << TestZip::withEndRecord(five, 5, l.directorySize - 1) << QString("damaged");
    QTest::newRow("directory size one byte long") << TestZip::withEndRecord(five, 5, l.directorySize + 1) << QString("damaged");
    // A manifest that lists the configuration's files is the list the archive must hold, no more, no less.
    const QByteArray listing = "<Tessora_Configuration_Archive><Name>Plant</Name><Files><File>ParGen.xml</File>"
                               "<File>bin/</File></Files></Tessora_Configuration_Archive>";
    QTest::newRow("listed file missing") << make({{"manifest.xml", listing}, good}) << QString("\"bin/\", which its manifest lists, is missing");
    QTest::newRow("entry not listed")
        << make({{"manifest.xml", listing}, good, {"configuration/bin/", {}}, {"configuration/extra.txt", "x"}})
        << QString("\"configuration/extra.txt\" is not listed in its manifest");

    // Stepping into one top folder, and backslashes, change nothing of what is refused.
    QTest::newRow("top folder, parent in entry name")
        << make({{"Plant/manifest.xml", Manifest}, {"Plant/configuration/ParGen.xml", "x"}, {"Plant/../../evil.txt", "x"}})
        << QString("outside");
    QTest::newRow("two top folders") << make({{"Plant/manifest.xml", Manifest}, {"Other/configuration/ParGen.xml", "x"}})
                                     << QString("\"Plant/manifest.xml\" lies outside the configuration");
    QTest::newRow("backslash to the parent, top folder")
        << make({{"Plant\\manifest.xml", Manifest}, {"Plant\\configuration\\..\\..\\evil.txt", "x"}}) << QString("outside");
    QTest::newRow("empty listed folder missing")
        << make({{"manifest.xml", "<Tessora_Configuration_Archive><Name>Plant</Name><Files><File>ParGen.xml</File><File>docs/</File>"
                                  "</Files></Tessora_Configuration_Archive>"},
                 good})
        << QString("\"docs/\", which its manifest lists, is missing");

    // Names that cannot all be written as one tree are refused before anything is written.
    QTest::newRow("a file and a folder of one name")
        << make({manifest, good, {"configuration/docs", "x"}, {"configuration/docs/notes.txt", "y"}})
        << QString("\"configuration/docs\" is a file where \"configuration/docs/notes.txt\" needs a folder");
    QTest::newRow("a file and a folder entry of one name")
        << make({manifest, good, {"configuration/docs/", {}}, {"configuration/docs", "x"}}) << QString("is a file where");
    QTest::newRow("a file and a folder, case twins")
        << make({manifest, good, {"configuration/Docs", "x"}, {"configuration/docs/notes.txt", "y"}}) << QString("is a file where");
    QTest::newRow("bin as a file") << make({manifest, good, {"configuration/bin", "x"}}) << QString("\"configuration/bin\" is a file where a configuration keeps its bin folder");
    QTest::newRow("backslash twins")
        << make({manifest, good, {"configuration/bin/bank.bin", "x"}, {"configuration\\bin\\bank.bin", "y"}}) << QString("twice");
    QStringList deepParts;
    for (int i = 0; i < 140; ++i)
        deepParts << QString(240, QLatin1Char('d'));
    QTest::newRow("a path longer than the system holds")
        << make({manifest, good, {"configuration/" + deepParts.join('/') + "/notes.txt", "x"}})
        << QString("would make a path longer than the system holds");
    QTest::newRow("a name longer than the system holds")
        << make({manifest, good, {"configuration/" + QString(300, QLatin1Char('n')) + ".txt", "x"}})
        << QString("has a name longer than the system holds (304 of at most 255)");

    // What the library cannot unpack is named for what it is.
    const TestZip::RawEntry rawManifest{"manifest.xml", Manifest};
    QTest::newRow("LZMA entry") << TestZip::raw({rawManifest, {"configuration/ParGen.xml", "]\0\0\x80\0", 14}})
                                << QString("\"configuration/ParGen.xml\" is compressed with an unsupported method");
    QTest::newRow("bzip2 entry") << TestZip::raw({rawManifest, {"configuration/ParGen.xml", "BZh91AY&SY", 12}})
                                 << QString("compressed with an unsupported method");
    const QByteArray aesExtra("\x01\x99\x07\x00\x02\x00" "AE\x03\x08\x00", 11);
    QTest::newRow("AES entry") << TestZip::raw({rawManifest, {"configuration/ParGen.xml", QByteArray(40, 'e'), 99, 1, aesExtra}})
                               << QString("\"configuration/ParGen.xml\" is encrypted");
    QTest::newRow("password entry") << TestZip::raw({rawManifest, {"configuration/ParGen.xml", QByteArray(40, 'e'), 8, 1}})
                                    << QString("\"configuration/ParGen.xml\" is encrypted");
}

void TestConfigArchive::hostileArchivesWriteNothing()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);
    const QString zip = dir->filePath("hostile.zip");
    QVERIFY(TestSupport::writeFile(zip, archive));
    const auto before = tree(dir->path());

    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects, QStringLiteral("Imported"));
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(reason), qPrintable(r.error));
    // The entry is named, never the folder the import builds in.
    QVERIFY2(!r.error.contains(Leftovers::Marker), qPrintable(r.error));
    QCOMPARE(tree(dir->path()), before);
    QVERIFY(!QFileInfo::exists("/tmp/tessora-evil.txt"));
}

void TestConfigArchive::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("relative");
    QTest::newRow("manifest") << "manifest.xml" << true << "";
    QTest::newRow("file") << "configuration/ParGen.xml" << true << "ParGen.xml";
    QTest::newRow("nested file") << "configuration/bin/bank.bin" << true << "bin/bank.bin";
    QTest::newRow("folder") << "configuration/bin/" << true << "bin";
    QTest::newRow("files folder itself") << "configuration/" << true << "";
    QTest::newRow("dot") << "configuration/./ParGen.xml" << false << "";
    QTest::newRow("double slash") << "configuration//ParGen.xml" << false << "";
    QTest::newRow("control character") << "configuration/a\nb" << false << "";
    QTest::newRow("manifest as folder") << "manifest.xml/" << false << "";
    QTest::newRow("files folder as file") << "configuration" << false << "";
    // Names Windows maps onto another file or onto a device.
    QTest::newRow("trailing dot") << "configuration/ParGen.xml." << false << "";
    QTest::newRow("trailing blank") << "configuration/bin /bank.bin" << false << "";
    QTest::newRow("device name") << "configuration/con" << false << "";
    QTest::newRow("device name with extension") << "configuration/bin/COM1.xml" << false << "";
    QTest::newRow("device name as folder") << "configuration/Lpt9/" << false << "";
    QTest::newRow("device-like name") << "configuration/CONSOLE.xml" << true << "CONSOLE.xml";
    QTest::newRow("console device") << "configuration/CONOUT$" << false << "";
    QTest::newRow("port with a superscript digit") << QString::fromUtf8("configuration/COM\u00B2.txt") << false << "";
    for (const char *c : {"?", "*", ":", "|", "<", ">", "\""})
        QTest::addRow("%s inside a name", c) << QStringLiteral("configuration/a%1b.txt").arg(QLatin1String(c)) << false << "";
    QTest::newRow("the program's own marking") << "configuration/.~tessora-save-abc" << false << "";
    QTest::newRow("hidden file") << "configuration/.gitignore" << true << ".gitignore";
    // Older Windows tools write backslashes: they are separators, and the checks run after.
    QTest::newRow("backslashes") << "configuration\\bin\\bank.bin" << true << "bin/bank.bin";
    QTest::newRow("backslash folder") << "configuration\\docs\\" << true << "docs";
    QTest::newRow("backslash to the parent") << "configuration\\..\\evil.txt" << false << "";
    // The zip format gives a name 65,535 bytes; the "configuration/" prefix counts.
    const QString longest = QString(65535 - 14 - 4, QLatin1Char('n')) + ".pdf";
    QTest::newRow("longest name") << "configuration/" + longest << true << longest;
    QTest::newRow("name one byte too long") << "configuration/n" + longest << false << "";
}

void TestConfigArchive::entryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(QString, relative);
    bool folder = false;
    const std::optional<QString> r = ConfigArchive::ArchiveEntries::relativePath(name, &folder);
    QCOMPARE(r.has_value(), accepted);
    if (accepted)
        QCOMPARE(*r, relative);
}

// What Windows cannot hold is refused on Linux too, each file by name, rather than failing there on import.
void TestConfigArchive::exportNamesEveryUnportableFile()
{
#ifdef Q_OS_WIN
    QSKIP("Windows itself holds no such names: there is nothing to export");
#else
    const QStringList unfit{"a?b.txt", "docs/CON.txt", "trailing.", "x|y", "say \"hi\".txt", "a\\b", "docs/old/nul.tar.gz",
                            "C:x"};
    for (const QString &name : unfit)
        QVERIFY(TestSupport::writeFile(conf + "/" + name, "x"));
    const QString zip = dir->filePath("Plant.zip");
    const Status s = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY(!s.ok());
    for (const QString &name : unfit)
        QVERIFY2(s.error().contains("\"" + conf + "/" + name + "\" has a name that not every system can hold"), qPrintable(s.error()));
    QVERIFY(!QFileInfo::exists(zip));
#endif
}

void TestConfigArchive::exportRefusesLinksAndLeavesNoFile()
{
    const QString zip = dir->filePath("Plant.zip");
    // Never written over a file of the configuration it holds.
    const QByteArray parGen = TestSupport::readAll(conf + "/ParGen.xml");
    const Status over = ConfigArchive::exportConfiguration(conf, conf + "/ParGen.xml", manifestFor("Plant"));
    QVERIFY(!over.ok());
    QCOMPARE(TestSupport::readAll(conf + "/ParGen.xml"), parGen);

    // A folder the import would refuse is not exported either: the archive would be of no use. Windows
    // cannot hold such names (a colon, a backslash, two names equal but for case) in the first place.
#ifndef Q_OS_WIN
    for (const QString &name : {QStringLiteral("Halle 3: Notizen.txt"), QStringLiteral("a\\b.txt"), QStringLiteral("PARGEN.XML")}) {
        QVERIFY(TestSupport::writeFile(conf + "/" + name, "x"));
        const Status refused = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
        QVERIFY2(!refused.ok(), qPrintable(name));
        QVERIFY2(refused.error().contains(name), qPrintable(refused.error()));
        QVERIFY(!QFileInfo::exists(zip));
        QVERIFY(QFile::remove(conf + "/" + name));
    }
#endif

    const Status missing = ConfigArchive::exportConfiguration(dir->filePath("nowhere"), zip, manifestFor("x"));
    QVERIFY(!missing.ok());
    QVERIFY(!QFileInfo::exists(zip));

    QVERIFY(TestSupport::writeFile(dir->filePath("outside.txt"), "not of the configuration"));
    TESSORA_MAKE(TestSupport::makeSymlink(dir->filePath("outside.txt"), conf + "/link.txt"));
    const Status s = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY(!s.ok());
    QVERIFY(s.error().contains("link.txt"));
    QVERIFY(!QFileInfo::exists(zip));
    QVERIFY(QFile::remove(conf + "/link.txt"));
}

// Exported by tessora-cli 1.301 (its local headers say "version needed 63", its central directory 20): what
// users keep from that version must go on importing.
void TestConfigArchive::archiveOfVersion1301StillImports()
{
    const QString zip = TestSupport::dataPath("archive/Halle_3_v1.301.zip");
    const Result<ConfigArchive::Manifest> m = ConfigArchive::readManifest(zip);
    QVERIFY2(m.ok(), qPrintable(m.error()));
    QCOMPARE(m->name, QStringLiteral("Halle_3"));
    QCOMPARE(m->programVersion, QStringLiteral("1.301"));

    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects);
    QVERIFY2(r.ok(), qPrintable(r.error + QString::number(r.nameFailure)));
    const QMap<QString, QByteArray> got = tree(r.folder);
    QCOMPARE(got.keys(), (QStringList{"DALI2_Access.xml", "DALI_Access.xml", "ParGen.xml", "bin/", "bin/bank.bin", "docs/",
                                      QString::fromUtf8("docs/Notizen über Halle 3.txt"), "docs/empty/"}));
    QCOMPARE(got.value("ParGen.xml"), TestSupport::readAll(TestSupport::dataPath("comm/ParGen_written.xml")));
    QCOMPARE(got.value("DALI_Access.xml"), TestSupport::readAll(TestSupport::dataPath("dali/DALI_Access_written.xml")));
    QCOMPARE(got.value("DALI2_Access.xml"), TestSupport::readAll(TestSupport::dataPath("dali/DALI2_Access_image.xml")));
    QCOMPARE(got.value(QString::fromUtf8("docs/Notizen über Halle 3.txt")), QByteArray("Inbetriebnahme Halle 3\r\n"));
    // The image is the one those files give.
    QVERIFY(ImageBuilder::writeImage(r.folder, dir->filePath("rebuilt.bin")).ok());
    QCOMPARE(got.value("bin/bank.bin"), TestSupport::readAll(dir->filePath("rebuilt.bin")));
}

// Every file and folder below the configuration is either in the archive or named in the failure.
void TestConfigArchive::exportCarriesEveryFileOrNamesIt()
{
    // Names past the 256 characters of an entry that other zip code stops at: what export writes, import reads.
    const QString pdf = QStringLiteral("Documents/Commissioning_2024/") + QString(220, QLatin1Char('p')) + ".pdf";
    const QString deep = QStringLiteral("sub/") + QString(238, QLatin1Char('n'));
    QVERIFY(TestSupport::writeFile(conf + "/" + pdf, "%PDF-1.7"));
    QVERIFY(TestSupport::writeFile(conf + "/" + deep, "notes"));
    const QString zip = dir->filePath("Plant.zip");
    const Status s = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY2(s.ok(), qPrintable(s.error()));
    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects, QStringLiteral("Copy"));
    QVERIFY2(r.ok(), qPrintable(r.error + QString::number(r.nameFailure)));
    QCOMPARE(tree(r.folder), tree(conf));
    QVERIFY(QFile::remove(zip));

#ifdef Q_OS_WIN
    QSKIP("Windows keeps every name in UTF-16: there is no name the system's encoding cannot read");
#else
    // A name in Latin-1, as copied from an old disk: Qt's iterator would pass over it without a word.
    const QByteArray latin1 = QFile::encodeName(conf + "/docs/") + "\xDC" "bersicht.txt";
    const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    const Status refused = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().contains(QDir::toNativeSeparators(conf + "/docs/\\xdcbersicht.txt") + "\" has a name that is not "
                                      "valid in the system's encoding"),
             qPrintable(refused.error()));
    QVERIFY(refused.error().endsWith("The configuration is not exported."));
    QVERIFY(!QFileInfo::exists(zip));

    // Many such names: the first ten are named, and how many more there are.
    for (int i = 0; i < 11; ++i) {
        const int more = ::open((latin1 + QByteArray::number(i)).constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(more >= 0);
        ::close(more);
    }
    const Status many = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QCOMPARE(many.error().count("not valid in the system's encoding"), 10);
    QVERIFY2(many.error().contains("(and 2 more)"), qPrintable(many.error()));
#endif
}

// The program's own temporary items are never carried: those of a save or an import that was stopped are
// removed, however young; one that still runs refuses the export. Every other name is carried, however it
// looks and however old.
void TestConfigArchive::leftoversAreRemovedAndNeverCarried()
{
    const QDateTime twoHoursAgo = QDateTime::currentDateTimeUtc().addSecs(-2 * 60 * 60);
    const QStringList dead{"bin/.~tessora-save-k2qzwtr8a1bc", "bin/.~tessora-save-k2qzwtr8a1bc.lock",
                           ".~tessora-save-0123456789ab", ".~tessora-import-0123456789ab/ParGen.xml"};
    const QStringList users{"ParGen.xml.Copy01", "DALI_Access.xml.OldOne", "DALI2_Access.xml.kunde1", "bin/bank.bin.Rev2a1",
                            "docs/notes.txt.AbCdEf", ".tessora-import-kQzWtr/ParGen.xml"};
    for (const QString &name : dead + users)
        QVERIFY(TestSupport::writeFile(conf + "/" + name, "half"));
    for (const QString &name : users)
        QVERIFY(TestSupport::setModified(conf + "/" + name, twoHoursAgo));
    const QString zip = dir->filePath("Plant.zip");
    const Status s = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY2(s.ok(), qPrintable(s.error()));
    for (const QString &name : dead + QStringList{".~tessora-import-0123456789ab"})
        QVERIFY2(!QFileInfo::exists(conf + "/" + name), qPrintable(name));
    QVERIFY(ConfigArchive::importConfiguration(zip, projects, QStringLiteral("Copy")).ok());
    QCOMPARE(tree(projects + "/Copy"), tree(conf));
    for (const QString &name : users)
        QVERIFY2(QFileInfo::exists(projects + "/Copy/" + name), qPrintable(name));

    // A failed export removes nothing of the user's either.
    QVERIFY(TestSupport::writeFile(conf + "/big.bin", QByteArray(ConfigArchive::MaxEntryBytes + 1, 'x')));
    QVERIFY(!ConfigArchive::exportConfiguration(conf, dir->filePath("failed.zip"), manifestFor("Plant")).ok());
    for (const QString &name : users)
        QVERIFY2(QFileInfo::exists(conf + "/" + name), qPrintable(name));
    QVERIFY(QFile::remove(conf + "/big.bin"));

    // One of a save that runs is not carried: the export waits for it to end.
    QString why;
    const std::unique_ptr<Leftovers::Claim> running = Leftovers::Claim::make(conf, "save", &why);
    QVERIFY2(running, qPrintable(why));
    QVERIFY(TestSupport::writeFile(running->path(), "half"));
    const Status refused = ConfigArchive::exportConfiguration(conf, dir->filePath("second.zip"), manifestFor("Plant"));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().contains(QFileInfo(running->path()).fileName()), qPrintable(refused.error()));
    QVERIFY(QFileInfo::exists(running->path()));
    QVERIFY(!QFileInfo::exists(dir->filePath("second.zip")));

    // A killed import leaves its folder in PROJECTS: the next import removes it, never one that runs.
    QVERIFY(TestSupport::writeFile(projects + "/.~tessora-import-deaddeaddead/ParGen.xml", "half"));
    const std::unique_ptr<Leftovers::Claim> importing = Leftovers::Claim::make(projects, "import", &why);
    QVERIFY(importing);
    QVERIFY(TestSupport::writeFile(importing->path() + "/ParGen.xml", "half"));
    QVERIFY(ConfigArchive::importConfiguration(zip, projects, QStringLiteral("Third")).ok());
    QVERIFY(!QFileInfo::exists(projects + "/.~tessora-import-deaddeaddead"));
    QVERIFY(QFileInfo::exists(importing->path() + "/ParGen.xml"));
}

// However many and however long the names, the manifest lists them all, so that an archive with a file
// cut out is refused; a name XML cannot hold is refused at export by name.
void TestConfigArchive::manifestListsEveryFile()
{
    for (int i = 0; i < 300; ++i)
        QVERIFY(TestSupport::writeFile(conf + QStringLiteral("/docs/%1-").arg(i, 3, 10, QLatin1Char('0')) + QString(200, 'n') + ".txt",
                                       "x"));
    const QString zip = dir->filePath("Plant.zip");
    const Status s = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY2(s.ok(), qPrintable(s.error()));
    const Result<ConfigArchive::Manifest> m = ConfigArchive::readManifest(zip);
    QVERIFY2(m.ok(), qPrintable(m.error()));
    QVERIFY(m->files);
    QCOMPARE(m->files->size(), tree(conf).size());
    QVERIFY(m->files->contains("ParGen.xml"));

    // The same archive without ParGen.xml.
    QList<ZipEntry> entries{{"manifest.xml", ConfigArchive::manifestBytes(m.value()).value()}};
    for (const QString &file : *m->files)
        if (file != "ParGen.xml")
            entries.append({"configuration/" + file, file.endsWith('/') ? QByteArray() : QByteArray("x")});
    const QString cut = dir->filePath("cut.zip");
    QVERIFY(TestSupport::writeFile(cut, make(entries)));
    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(cut, projects, QStringLiteral("Cut"));
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains("\"ParGen.xml\", which its manifest lists, is missing"), qPrintable(r.error));
    QVERIFY(!QFileInfo::exists(projects + "/Cut"));

    for (const char16_t c : {u'\xFFFE', u'\xFFFF'}) {
        const QString odd = conf + "/docs/odd" + QChar(c) + ".txt";
        QVERIFY(TestSupport::writeFile(odd, "x"));
        const Status refused = ConfigArchive::exportConfiguration(conf, dir->filePath("odd.zip"), manifestFor("Plant"));
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().contains(QDir::toNativeSeparators(odd)), qPrintable(refused.error()));
        QVERIFY(!QFileInfo::exists(dir->filePath("odd.zip")));
        QVERIFY(QFile::remove(odd));
    }
}

void TestConfigArchive::sizeRefusalsGiveTheFigures()
{
    const QString zip = dir->filePath("Plant.zip");
    QVERIFY(TestSupport::writeFile(conf + "/big.bin", QByteArray(ConfigArchive::MaxEntryBytes + 1, 'x')));
    const Status big = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY2(big.error().contains("big.bin\" is larger than a configuration file can be (16.0 MB (16777217 bytes), at most "
                                  "16.0 MB (16777216 bytes))"),
             qPrintable(big.error()));
    QVERIFY(QFile::remove(conf + "/big.bin"));
    for (int i = 0; i < ConfigArchive::MaxEntries; ++i)
        QVERIFY(TestSupport::writeFile(conf + QStringLiteral("/many/%1").arg(i), "x"));
    const Status many = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
    QVERIFY2(many.error().endsWith("holds more than an archive may: more than 511 files and folders (at most 511, beside the "
                                   "manifest)"),
             qPrintable(many.error()));
    QVERIFY(!QFileInfo::exists(zip));
}

void TestConfigArchive::unusualArchivesImport_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("file"); // one file of the configuration it gives
    QTest::addColumn<QByteArray>("bytes");
    const QString longName = QStringLiteral("Documents/Commissioning_2024/") + QString(224, QLatin1Char('p')) + ".pdf";
    QTest::newRow("longest comment") << TestZip::withComment(make({{"manifest.xml", Manifest}, {"configuration/ParGen.xml", "<Par_Gen/>"}}), QByteArray(65535, 'c'))
                                     << "ParGen.xml" << QByteArray("<Par_Gen/>");
    QTest::newRow("stored, no data descriptors") << TestZip::raw({{"manifest.xml", Manifest}, {"configuration/ParGen.xml", "<Par_Gen/>"}})
                                                 << "ParGen.xml" << QByteArray("<Par_Gen/>");
    QTest::newRow("name over 256 characters") << make({{"manifest.xml", Manifest}, {"configuration/" + longName, "%PDF"}})
                                              << longName << QByteArray("%PDF");

    // An export unpacked and packed again by other tools.
    const QByteArray listing = "<Tessora_Configuration_Archive><Name>Plant</Name><Files><File>ParGen.xml</File><File>bin/</File>"
                               "<File>bin/bank.bin</File></Files></Tessora_Configuration_Archive>";
    const QList<ZipEntry> plain{{"manifest.xml", listing}, {"configuration/ParGen.xml", "<Par_Gen/>"},
                                {"configuration/bin/bank.bin", "image"}};
    QTest::newRow("no folder entries") << make(plain) << "bin/bank.bin" << QByteArray("image");
    QTest::newRow("one top folder") << make({{"Plant/", {}}, {"Plant/manifest.xml", listing}, {"Plant/configuration/", {}},
                                             {"Plant/configuration/ParGen.xml", "<Par_Gen/>"},
                                             {"Plant/configuration/bin/bank.bin", "image"}})
                                    << "bin/bank.bin" << QByteArray("image");
    QTest::newRow("backslashes") << make({{"manifest.xml", listing}, {"configuration\\ParGen.xml", "<Par_Gen/>"},
                                          {"configuration\\bin\\", {}}, {"configuration\\bin\\bank.bin", "image"}})
                                 << "bin/bank.bin" << QByteArray("image");
    QTest::newRow("one top folder and backslashes")
        << make({{"Plant\\manifest.xml", listing}, {"Plant\\configuration\\ParGen.xml", "<Par_Gen/>"},
                 {"Plant\\configuration\\bin\\bank.bin", "image"}})
        << "bin/bank.bin" << QByteArray("image");
    QTest::newRow("a stub before the archive") << QByteArray("MZ\x90\0 a program glued before the archive ") + make(plain)
                                               << "bin/bank.bin" << QByteArray("image");
    // Windows Explorer on a Western European PC: code page 850, no UTF-8 flag. Without a list of files the
    // name is read as the zip format says.
    const QByteArray oem("configuration/\x9A" "bersicht-\x9B.txt");
    const QByteArray oemListing = "<Tessora_Configuration_Archive><Name>Plant</Name><Files><File>"
                                  + QString::fromUtf8("Übersicht-ø.txt").toUtf8() + "</File></Files></Tessora_Configuration_Archive>";
    QTest::newRow("code page 850 without the UTF-8 flag") << TestZip::raw({{"manifest.xml", oemListing}, {oem, "notes"}})
                                                          << QString::fromUtf8("Übersicht-ø.txt") << QByteArray("notes");
    QTest::newRow("IBM437 without the UTF-8 flag or a list") << TestZip::raw({{"manifest.xml", Manifest}, {oem, "notes"}})
                                                             << QString::fromUtf8("Übersicht-¢.txt") << QByteArray("notes");
}

void TestConfigArchive::unusualArchivesImport()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    const QString zip = dir->filePath("unusual.zip");
    QVERIFY(TestSupport::writeFile(zip, archive));
    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects, QStringLiteral("Imported"));
    QVERIFY2(r.ok(), qPrintable(r.error + QString::number(r.nameFailure)));
    QCOMPARE(TestSupport::readAll(r.folder + "/" + file), bytes);
}

QTEST_GUILESS_MAIN(TestConfigArchive)
#include "tst_configarchive.moc"
