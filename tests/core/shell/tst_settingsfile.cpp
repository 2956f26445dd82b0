#include "core/shell/SettingsFile.h"
#include "TestLinks.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray InitialFile =
    "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
    "</lastipadd><lastlang><language>English</language></lastlang><lastinternet><enable_internet>0"
    "</enable_internet><enable_update>0</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// The four options as "0"/"1" characters, in file order.
QString flagsOf(const Globals &g)
{
    QString s;
    for (bool b : {g.enableInternet, g.checkUpdateAtStart, g.enterJumpsToNextField, g.doubleClickAutoSize})
        s += b ? u'1' : u'0';
    return s;
}

void setFlags(Globals &g, const QString &flags)
{
    g.enableInternet = flags.at(0) == u'1';
    g.checkUpdateAtStart = flags.at(1) == u'1';
    g.enterJumpsToNextField = flags.at(2) == u'1';
    g.doubleClickAutoSize = flags.at(3) == u'1';
}

// Globals far from every default, so a read that leaves a value alone shows.
void spoil(Globals &g)
{
    g.activeConfigName = QStringLiteral("stale");
    g.activeConfigFolder = QStringLiteral("/somewhere/stale");
    g.lastDeviceAddress = QStringLiteral("1.1.1.1");
    g.languageName = QStringLiteral("Klingon");
    setFlags(g, QStringLiteral("1111"));
}

// Reads the settings of a program folder into globals that start far from every default.
Globals readIn(const QString &programFolder)
{
    Globals g;
    g.programFolder = programFolder;
    spoil(g);
    SettingsFile::read(g);
    return g;
}

// Reads a settings file of the given content, in a program folder of its own.
Globals readFile(const QByteArray &content)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !TestSupport::writeFile(dir.filePath("Tessora.xml"), content))
        qFatal("cannot place a settings file in a temporary folder");
    return readIn(dir.path());
}

QByteArray settings(const QByteArray &groups)
{
    return "<Conf_Settings>" + groups + "</Conf_Settings>";
}

}

class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void path()
    {
        QCOMPARE(SettingsFile::path(QStringLiteral("/opt/tessora")), QStringLiteral("/opt/tessora/Tessora.xml"));
    }

    void composeInitialState()
    {
        Globals g;
        QCOMPARE(SettingsFile::compose(g), InitialFile);
    }

    void writeThenRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("initial") << QString() << "192.168.2.205" << "English" << "0000" << InitialFile;
        QTest::newRow("set values")
            << QString::fromUtf16(u"B\u00fcro & <Lab>") << "10.0.0.7" << "Deutsch" << "1010"
            << QByteArray("<Conf_Settings><lastproj><projectname>B\xc3\xbcro &amp; &lt;Lab></projectname></lastproj>"
                          "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd><lastlang><language>Deutsch</language>"
                          "</lastlang><lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
                          "<enable_jump_field_tables>1</enable_jump_field_tables><Double_Click_Auto_Size>0"
                          "</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
        QTest::newRow("blanks kept, empty values")
            << " Lab 2 " << QString() << "  " << "0101"
            << QByteArray("<Conf_Settings><lastproj><projectname> Lab 2 </projectname></lastproj>"
                          "<lastipadd><ipaddress/></lastipadd><lastlang><language>  </language></lastlang>"
                          "<lastinternet><enable_internet>0</enable_internet><enable_update>1</enable_update>"
                          "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>1"
                          "</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
    }
    void writeThenRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, language);
        QFETCH(QString, flags);
        QFETCH(QByteArray, bytes);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Globals g;
        g.programFolder = dir.path();
        g.activeConfigName = name;
        g.lastDeviceAddress = address;
        g.languageName = language;
        setFlags(g, flags);
        QVERIFY(SettingsFile::write(g).ok());
        QCOMPARE(TestSupport::readAll(dir.filePath("Tessora.xml")), bytes);

        Globals back;
        back.programFolder = dir.path();
        spoil(back);
        SettingsFile::read(back);
        QCOMPARE(back.activeConfigName, name);
        QCOMPARE(back.lastDeviceAddress, address);
        QCOMPARE(back.languageName, language);
        QCOMPARE(flagsOf(back), flags);

        // A run that changes nothing rewrites the same bytes.
        QVERIFY(SettingsFile::write(back).ok());
        QCOMPARE(TestSupport::readAll(dir.filePath("Tessora.xml")), bytes);
    }

    // Files that are read value by value.
    void readValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("flags");

        QTest::newRow("only lastproj")
            << settings("<lastproj><projectname>Hall A</projectname></lastproj>")
            << "Hall A" << "192.168.2.205" << "English" << "0000";
        QTest::newRow("only the jump option")
            << settings("<lastinternet><enable_jump_field_tables>1</enable_jump_field_tables></lastinternet>")
            << "" << "192.168.2.205" << "English" << "0010";
        QTest::newRow("flags other than exactly 1")
            << settings("<lastinternet><enable_internet>yes</enable_internet><enable_update>true</enable_update>"
                        "<enable_jump_field_tables> 1</enable_jump_field_tables>"
                        "<Double_Click_Auto_Size/></lastinternet>")
            << "" << "192.168.2.205" << "English" << "0000";
        QTest::newRow("empty values are empty, not defaults")
            << settings("<lastproj><projectname></projectname></lastproj><lastipadd><ipaddress/></lastipadd>"
                        "<lastlang><language></language></lastlang>")
            << "" << "" << "" << "0000";
        QTest::newRow("texts as they stand")
            << settings("<lastipadd><ipaddress> 10.1.2.3 \n</ipaddress></lastipadd>"
                        "<lastlang><language>   </language></lastlang>")
            << "" << " 10.1.2.3 \n" << "   " << "0000";
        QTest::newRow("value holding elements takes its default")
            << settings("<lastproj><projectname>A<b>B</b></projectname></lastproj>"
                        "<lastipadd><ipaddress><x/></ipaddress></lastipadd>"
                        "<lastinternet><enable_internet>1<y/></enable_internet><enable_update>1</enable_update>"
                        "</lastinternet>")
            << "" << "192.168.2.205" << "English" << "0100";
        QTest::newRow("root of any name, attributes ignored")
            << QByteArray("<Other a=\"1\"><lastlang x=\"y\"><language>Italiano</language></lastlang></Other>")
            << "" << "192.168.2.205" << "Italiano" << "0000";
        QTest::newRow("first group and first value of a name")
            << settings("<lastproj><other>x</other></lastproj><lastproj><projectname>second</projectname></lastproj>"
                        "<lastlang><language>one</language><language>two</language></lastlang>")
            << "" << "192.168.2.205" << "one" << "0000";
        QTest::newRow("names are case-sensitive")
            << settings("<LastLang><language>Francais</language></LastLang><lastinternet>"
                        "<double_click_auto_size>1</double_click_auto_size><Enable_Update>1</Enable_Update>"
                        "</lastinternet>")
            << "" << "192.168.2.205" << "English" << "0000";
        QTest::newRow("values only inside their group")
            << settings("<projectname>loose</projectname><lastproj><g><projectname>deep</projectname></g></lastproj>")
            << "" << "192.168.2.205" << "English" << "0000";
        QTest::newRow("entities, CDATA and comments")
            << settings("<lastproj><projectname>R&amp;D<![CDATA[ <1> ]]><!-- note -->&#x42;</projectname></lastproj>")
            << "R&D <1> B" << "192.168.2.205" << "English" << "0000";
        QTest::newRow("byte-order mark")
            << QByteArray("\xef\xbb\xbf") + settings("<lastlang><language>Dansk</language></lastlang>")
            << "" << "192.168.2.205" << "Dansk" << "0000";
        // The root is the document's element whatever stands before it.
        QTest::newRow("declaration before the root")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
                   + settings("<lastlang><language>Dansk</language></lastlang>")
            << "" << "192.168.2.205" << "Dansk" << "0000";
        QTest::newRow("comment before the root")
            << QByteArray("<!-- c -->") + settings("<lastlang><language>Dansk</language></lastlang>")
            << "" << "192.168.2.205" << "Dansk" << "0000";
        QTest::newRow("instruction before the root")
            << QByteArray("<?xml version=\"1.0\"?><?app x?><!-- c -->")
                   + settings("<lastproj><projectname>Hall A</projectname></lastproj>")
            << "Hall A" << "192.168.2.205" << "English" << "0000";
        // The settings carry no document type: one declared is not the program's file, and gives the defaults.
        QTest::newRow("document type before the root")
            << QByteArray("<!DOCTYPE Conf_Settings [<!ATTLIST projectname x CDATA \"y\">]>")
                   + settings("<lastproj><projectname>Hall A</projectname></lastproj>")
            << "" << "192.168.2.205" << "English" << "0000";
        QTest::newRow("non-ASCII text")
            << settings("<lastproj><projectname>\xe6\x98\x8e\xc3\xa9</projectname></lastproj>")
            << QString::fromUtf16(u"\u660e\u00e9") << "192.168.2.205" << "English" << "0000";
    }
    void readValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, language);
        QFETCH(QString, flags);

        const Globals g = readFile(file);
        QCOMPARE(g.activeConfigName, name);
        QCOMPARE(g.lastDeviceAddress, address);
        QCOMPARE(g.languageName, language);
        QCOMPARE(flagsOf(g), flags);
    }

    // A file read with missing or odd values is written back complete, with the values in force.
    void readThenCompose()
    {
        const Globals g = readFile(settings("<lastproj><projectname>Gone</projectname></lastproj>"
                                            "<lastinternet><enable_internet>yes</enable_internet></lastinternet>"));
        QByteArray expected = InitialFile;
        expected.replace("<projectname/>", "<projectname>Gone</projectname>");
        QCOMPARE(SettingsFile::compose(g), expected);
    }

    // Anything that is not a well-formed document gives every default and no open configuration.
    void unreadableFileGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = settings("<lastproj><projectname>Hall A</projectname></lastproj>"
                                         "<lastlang><language>Dansk</language></lastlang>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks only") << QByteArray(" \r\n\t");
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\x7f\x80PK\x03\x04", 12);
        QTest::newRow("not well-formed") << settings("<lastproj><projectname>Hall A</lastproj>");
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("bad value after good ones") << good.left(good.size() - 16) + "<x></Conf_Settings>";
        QTest::newRow("second root") << good + "<Conf_Settings/>";
        QTest::newRow("Latin-1 bytes") << settings("<lastlang><language>Fran\xe7" "ais</language></lastlang>");
        QTest::newRow("undefined entity") << settings("<lastproj><projectname>&nbsp;</projectname></lastproj>");
        QTest::newRow("10 MB of junk") << QByteArray(10 * 1024 * 1024, 'x');
        QTest::newRow("10 MB of open elements") << QByteArray("<a>").repeated(10 * 1024 * 1024 / 3);
        // The reader's duplicate check costs the square of a tag's attributes: such a tag is refused
        // before it is parsed.
        QByteArray attributes;
        for (int i = 0; i < 60000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        QTest::newRow("60,000 attributes on the root")
            << "<Conf_Settings" + attributes + ">" + good.mid(int(qstrlen("<Conf_Settings>")));
        QTest::newRow("past the size bound")
            << good.left(good.size() - 16) + QByteArray(17 * 1024 * 1024, ' ') + good.right(16);
    }
    void unreadableFileGivesDefaults()
    {
        QFETCH(QByteArray, file);
        const Globals g = readFile(file);
        QCOMPARE(g.activeConfigName, QString());
        QCOMPARE(g.activeConfigFolder, QString());
        QCOMPARE(g.lastDeviceAddress, QStringLiteral("192.168.2.205"));
        QCOMPARE(g.languageName, QStringLiteral("English"));
        QCOMPARE(flagsOf(g), QStringLiteral("0000"));
    }

    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &folder : {dir.path(), dir.filePath("no-such-folder")}) {
            const Globals g = readIn(folder);
            QCOMPARE(SettingsFile::compose(g), InitialFile);
            QCOMPARE(g.activeConfigFolder, QString());
        }
        // A folder where the file should be reads like a missing file.
        QVERIFY(QDir(dir.path()).mkdir("Tessora.xml"));
        QCOMPARE(SettingsFile::compose(readIn(dir.path())), InitialFile);
    }

    // Something that is not a regular file would block the start or fill the memory: every default.
    void nonRegularFileGivesDefaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a device") << "device";
    }
    void nonRegularFileGivesDefaults()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = SettingsFile::path(dir.path());
        if (kind == QLatin1String("fifo"))
            TESSORA_MAKE(TestSupport::makeFifo(file));
        else
            TESSORA_MAKE(TestSupport::makeSymlink(TestSupport::deviceFile(), file));
        QCOMPARE(SettingsFile::compose(readIn(dir.path())), InitialFile);
    }

    // A value the file cannot keep goes back to its default; the file stays readable and keeps the rest.
    void unstorableValueIsNotWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("nameBack");
        QTest::addColumn<QString>("addressBack");
        QTest::addColumn<QString>("languageBack");
        QTest::newRow("control character in the name")
            << QString::fromUtf16(u"HallA") << "10.0.0.7" << "Deutsch" << "" << "10.0.0.7" << "Deutsch";
        QTest::newRow("escape in the address, lone surrogate in the language")
            << "Hall A" << QString::fromUtf16(u"10.0.0.7") << QString(QChar(0xD800)) << "Hall A"
            << "192.168.2.205" << "English";
    }
    void unstorableValueIsNotWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, language);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Globals g;
        g.programFolder = dir.path();
        g.activeConfigName = name;
        g.lastDeviceAddress = address;
        g.languageName = language;
        setFlags(g, QStringLiteral("1001"));
        QVERIFY(SettingsFile::write(g).ok());

        const Globals back = readIn(dir.path());
        QTEST(back.activeConfigName, "nameBack");
        QTEST(back.lastDeviceAddress, "addressBack");
        QTEST(back.languageName, "languageBack");
        QCOMPARE(flagsOf(back), QStringLiteral("1001"));
    }

    // The settings file is never written through a link that leads out of the program folder.
    void linkOutOfTheProgramFolderIsRefused()
    {
        QTemporaryDir program;
        QTemporaryDir elsewhere;
        QVERIFY(program.isValid() && elsewhere.isValid());
        const QString victim = elsewhere.filePath("victim.txt");
        QVERIFY(TestSupport::writeFile(victim, "keep me"));
        TESSORA_MAKE(TestSupport::makeSymlink(victim, SettingsFile::path(program.path())));
        Globals g;
        g.programFolder = program.path();
        const Status s = SettingsFile::write(g);
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains(QStringLiteral("link")), qPrintable(s.error()));
        QCOMPARE(TestSupport::readAll(victim), QByteArray("keep me"));
    }

    // Deep nesting inside one value spoils that value only, and is read without delay.
    void hugeWellFormedValue()
    {
        const int depth = 1000000;
        QByteArray file = "<Conf_Settings><lastproj><projectname>" + QByteArray("<a>").repeated(depth)
                          + QByteArray("</a>").repeated(depth) + "</projectname></lastproj>"
                          + "<lastlang><language>Dansk</language></lastlang></Conf_Settings>";
        const Globals g = readFile(file);
        QCOMPARE(g.activeConfigName, QString());
        QCOMPARE(g.languageName, QStringLiteral("Dansk"));
        QCOMPARE(g.activeConfigFolder, QStringLiteral("/somewhere/stale"));
    }

    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Globals g;
        g.programFolder = dir.filePath("no-such-folder");
        QVERIFY(!SettingsFile::write(g).ok());

        // The old file stays as it was when the new one cannot be put in its place.
        g.programFolder = dir.path();
        g.languageName = QStringLiteral("Dansk");
        QVERIFY(SettingsFile::write(g).ok());
        const QByteArray before = TestSupport::readAll(SettingsFile::path(dir.path()));
        g.languageName = QStringLiteral("Svenska");
        Status s;
        {
            const TestSupport::UnwritableFolder readOnly(dir.path());
            if (!readOnly.made())
                QSKIP(qPrintable(readOnly.why()));
            s = SettingsFile::write(g);
        }
        QVERIFY(!s.ok());
        QVERIFY(!s.error().isEmpty());
        QCOMPARE(TestSupport::readAll(SettingsFile::path(dir.path())), before);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
