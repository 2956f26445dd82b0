#include "core/text/StringTable.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using TestSupport::writeFile;

class TestStringTable : public QObject {
    Q_OBJECT

    static StringTable english()
    {
        StringTable t;
        t.Build_English_Table();
        return t;
    }

private slots:
    void englishTableHasEveryEntry()
    {
        StringTable t;
        t.Build_English_Table();
        QCOMPARE(t.size(), StringTable::StringTableSize);
        QCOMPARE(t.size(), 2700);
        // Empty slots hold one blank, never an empty text.
        for (int n = 0; n < t.size(); ++n)
            QVERIFY2(!t.at(n).isEmpty(), qPrintable(QString::number(n)));
        // Building again replaces the content, it does not append.
        t.set(0, QStringLiteral("changed"));
        t.Build_English_Table();
        QCOMPARE(t.size(), 2700);
        QCOMPARE(t.at(0), QStringLiteral("Begin"));
    }

    void englishTexts_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Begin";
        QTest::newRow("9 trailing blank") << 9 << "None Configuration Opened ";
        QTest::newRow("11") << 11 << "Opened Configuration of the Converter : ";
        QTest::newRow("18") << 18 << "Error! Project not Valid";
        QTest::newRow("29 hidden button") << 29 << " ";
        QTest::newRow("202 spelling kept") << 202 << "List of Avaliable Configurations";
        QTest::newRow("306") << 306 << " / ";
        QTest::newRow("318") << 318 << "?";
        QTest::newRow("529 blanks both ends") << 529 << " PROFINET ";
        QTest::newRow("601 two blanks") << 601 << "Select the DALI Device Present in the  Network";
        QTest::newRow("610 first row") << 610 << "DALI ID Device 0";
        QTest::newRow("673 last row") << 673 << "DALI ID Device 63";
        QTest::newRow("674 unused") << 674 << " ";
        QTest::newRow("680") << 680 << "Select/Unselect the DALI ID Device 0 from the Network";
        QTest::newRow("743") << 743 << "Select/Unselect the DALI ID Device 63 from the Network";
        QTest::newRow("751 three blanks") << 751 << "Num Byte In   :";
        QTest::newRow("756 map header") << 756
                                        << "DALI ID; Status; ADV; Response Received After Commnad; Type and Versione; "
                                           "Min. Settable Value; Max. Settable Value; Group;";
        QTest::newRow("767 before groups") << 767 << " ";
        QTest::newRow("768") << 768 << "DALI Group 1";
        QTest::newRow("783") << 783 << "DALI Group 16";
        QTest::newRow("784") << 784 << "DALI Broadcast";
        QTest::newRow("1290") << 1290 << "Disable DALI Scan";
        QTest::newRow("2535 format") << 2535 << "Set Access - Error Row %d!! Position Must be Between 0 and %d";
        QTest::newRow("2564 inner quotes")
            << 2564 << "Function - Error Row %d!! Condition for this Event / Value must be \"When Equal to Value\"";
        QTest::newRow("2699 last") << 2699 << " ";
    }
    void englishTexts()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        const StringTable t = english();
        QCOMPARE(t.at(number), text);
        QCOMPARE(StringTable::englishText(number), text);
    }

    void readingOutsideTheTable()
    {
        StringTable t = english();
        QCOMPARE(t.at(-1), QString());
        QCOMPARE(t.at(2700), QString());
        t.set(2700, QStringLiteral("x"));
        QCOMPARE(t.size(), 2700);
        // An entry replaced by a text keeps it until the table is rebuilt.
        t.set(5, QStringLiteral("Schritt 5"));
        QCOMPARE(t.at(5), QStringLiteral("Schritt 5"));
        QCOMPARE(StringTable::englishText(5), QStringLiteral("Step 5"));
    }

    void loadLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withGerman");
        QTest::addColumn<bool>("withEnglish");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("entry12");

        QTest::newRow("file of the language") << "German" << true << true << "German" << "Informationen";
        QTest::newRow("missing, no English.lng") << "French" << true << false << "English" << "Information";
        QTest::newRow("missing, English.lng applied") << "French" << true << true << "English" << "Info";
        QTest::newRow("empty name") << "" << true << true << "English" << "Info";
        QTest::newRow("English itself") << "English" << false << true << "English" << "Info";
    }
    void loadLanguage()
    {
        QFETCH(QString, name);
        QFETCH(bool, withGerman);
        QFETCH(bool, withEnglish);
        QFETCH(QString, nameAfter);
        QFETCH(QString, entry12);

        QTemporaryDir dir;
        if (withGerman)
            QVERIFY(writeFile(dir.filePath("German.lng"), "STR12 = Informationen\n"));
        if (withEnglish)
            QVERIFY(writeFile(dir.filePath("English.lng"), "STR12 = Info\n"));
        // Neither file may touch other entries.
        QVERIFY(writeFile(dir.filePath(".lng"), "STR12 = from a nameless file\n"));

        StringTable t;
        QString languageName = name;
        t.Load_Language(dir.path(), languageName);
        QCOMPARE(languageName, nameAfter);
        QCOMPARE(t.size(), 2700);
        QCOMPARE(t.at(12), entry12);
        QCOMPARE(t.at(13), QStringLiteral("Options"));
    }

    void changingLanguageRebuildsEnglish()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("German.lng"), "STR12 = Informationen\nSTR13 = Optionen\n"));
        QVERIFY(writeFile(dir.filePath("Italiano.lng"), "STR13 = Opzioni\n"));
        StringTable t;
        QString name = QStringLiteral("German");
        t.Load_Language(dir.path(), name);
        QCOMPARE(t.at(12), QStringLiteral("Informationen"));
        name = QStringLiteral("Italiano");
        t.Load_Language(dir.path(), name);
        QCOMPARE(t.at(12), QStringLiteral("Information"));
        QCOMPARE(t.at(13), QStringLiteral("Opzioni"));
        QCOMPARE(name, QStringLiteral("Italiano"));
    }

    void languageFileThatIsNoFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("German.lng"));
        QVERIFY(writeFile(dir.filePath("English.lng"), "STR12 = Info\n"));

        StringTable t = english();
        QVERIFY(!t.Load_Language_File(dir.filePath("German.lng")));
        QVERIFY(!t.Load_Language_File(dir.filePath("Missing.lng")));
        QCOMPARE(t.entries(), english().entries());

        // A folder of that name is not a language file: English, as for a missing one.
        QString name = QStringLiteral("German");
        t.Load_Language(dir.path(), name);
        QCOMPARE(name, QStringLiteral("English"));
        QCOMPARE(t.at(12), QStringLiteral("Info"));
    }

    // The language name comes from the settings file; it never loads a file outside the folder.
    void languageNameStaysInsideTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("absolute path") << "%1/x";
        QTest::newRow("parent folder") << "../elsewhere/x";
        QTest::newRow("parent folder, backslashes") << "..\\elsewhere\\x";
        QTest::newRow("dot component") << "./../elsewhere/x";
    }
    void languageNameStaysInsideTheFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir root;
        const QString language = root.filePath("LANGUAGE");
        QVERIFY(QDir().mkpath(language) && QDir().mkpath(root.filePath("elsewhere")));
        QVERIFY(writeFile(root.filePath("elsewhere/x.lng"), "STR12 = outside\n"));
        name.replace(QLatin1String("%1"), root.filePath("elsewhere"));
        StringTable t;
        t.Load_Language(language, name);
        QCOMPARE(name, QStringLiteral("English"));
        QCOMPARE(t.at(12), english().at(12));
    }

    void languageBelowTheFolderIsRead()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("region/Deutsch.lng"), "STR12 = Info\n"));
        StringTable t;
        QString name = QStringLiteral("region/Deutsch");
        t.Load_Language(dir.path(), name);
        QCOMPARE(name, QStringLiteral("region/Deutsch"));
        QCOMPARE(t.at(12), QStringLiteral("Info"));
    }

#ifdef Q_OS_UNIX
    void languageFileThatWouldBlock()
    {
        // A named pipe with no writer would block a plain read for ever.
        QTemporaryDir dir;
        const QString fifo = dir.filePath("German.lng");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        StringTable t = english();
        QVERIFY(!t.Load_Language_File(fifo));
        QCOMPARE(t.entries(), english().entries());
    }
#endif
};

QTEST_GUILESS_MAIN(TestStringTable)
#include "tst_stringtable.moc"
