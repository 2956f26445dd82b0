#include "TestSupport.h"

#include "core/text/LanguageCode.h"
#include "core/text/LanguageFile.h"
#include "core/text/StringTable.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The language files shipped with the program: complete, loadable as they stand, and faithful to the
// parts of each English text that the program composes or looks up.
class TestShippedLanguages : public QObject {
    Q_OBJECT

    static QString shipped(const QString &name)
    {
        return TestSupport::dataPath(QStringLiteral("../../packaging/language/%1.lng").arg(name));
    }

    // Texts that read the same in the language as in English.
    static QSet<int> sameAsEnglish(const QString &language)
    {
        QSet<int> same{103, 203, 312, 402, 602, 1002, 2500, 2539, 27, 306, 463, 529, 532, 816};
        if (language == "Deutsch")
            same += {12, 318, 533, 2509, 208, 209};
        else
            same += {318};
        return same;
    }

    static StringTable loaded(const QString &language)
    {
        StringTable table;
        table.Build_English_Table();
        const Result<QString> text = LanguageFile::read(shipped(language));
        if (!text.ok())
            qFatal("%s", qPrintable(text.error()));
        table.applyLanguageText(*text);
        return table;
    }

private slots:
    void files_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "Deutsch";
        QTest::newRow("Italian") << "Italiano";
    }

    void everyTextIsTranslated_data() { files_data(); }
    void everyTextIsTranslated()
    {
        QFETCH(QString, language);
        const Result<QString> text = LanguageFile::read(shipped(language));
        QVERIFY2(text.ok(), qPrintable(text.error()));
        StringTable table;
        table.Build_English_Table();
        table.applyLanguageText(*text);

        const QSet<int> same = sameAsEnglish(language);
        static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
        for (int n = 0; n < StringTable::StringTableSize; ++n) {
            const QString english = StringTable::englishText(n);
            const QString translated = table.at(n);
            if (english == QLatin1String(" ")) {
                QCOMPARE(translated, english);
                continue;
            }
            const QByteArray where = "STR" + QByteArray::number(n) + " = " + translated.toUtf8();
            QVERIFY2(!translated.trimmed().isEmpty(), where.constData());
            QVERIFY2((translated != english) != same.contains(n), where.constData());
            // Composed into messages by position or by number: the placeholders stay, in number.
            QVERIFY2(translated.count(QLatin1String("%d")) == english.count(QLatin1String("%d")), where.constData());
            for (int k = 1; k <= 9; ++k) {
                const QString numbered = QLatin1Char('%') + QString::number(k);
                QVERIFY2(translated.count(numbered) == english.count(numbered), where.constData());
            }
            // The DALI map's heading line keeps one field per column.
            QVERIFY2(translated.count(u';') == english.count(u';'), where.constData());
            // So do the device list's column headings, one text split at "|".
            QVERIFY2(translated.count(u'|') == english.count(u'|'), where.constData());
            // Blanks at either end join the text to what follows or precedes it.
            QVERIFY2(english.startsWith(u' ') == translated.startsWith(u' '), where.constData());
            QVERIFY2(english.endsWith(u' ') == translated.endsWith(u' '), where.constData());
            // Product names stay as they are.
            if (english.contains(QLatin1String("DALI Console")))
                QVERIFY2(translated.contains(QLatin1String("DALI Console")), where.constData());
            // Quoted texts name choices of the rule tables, which are not translated.
            auto m = quoted.globalMatch(english);
            while (m.hasNext())
                QVERIFY2(translated.contains(m.next().captured()), where.constData());
        }
    }

    // A word the language uses for one thing only, or not at all (a term the other texts do not use).
    void termsMeanOneThing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QList<int>>("allowedIn");
        // "beenden" quits the program; a window is closed ("schließen") without saving.
        QTest::newRow("German: quit") << "Deutsch" << "beenden" << QList<int>{14};
        QTest::newRow("German: configuration") << "Deutsch" << "Projekt" << QList<int>{};
        QTest::newRow("German: device name") << "Deutsch" << "Stationsname" << QList<int>{};
        QTest::newRow("German: raw frames") << "Deutsch" << "rohe" << QList<int>{};
        QTest::newRow("Italian: click") << "Italiano" << "Clicca" << QList<int>{};
        QTest::newRow("Italian: subnet mask") << "Italiano" << "Maschera di sottorete" << QList<int>{};
        QTest::newRow("Italian: configuration") << "Italiano" << "progetto" << QList<int>{};
        QTest::newRow("Italian: raw frames") << "Italiano" << "grezzi" << QList<int>{};
    }
    void termsMeanOneThing()
    {
        QFETCH(QString, language);
        QFETCH(QString, word);
        QFETCH(QList<int>, allowedIn);
        const StringTable table = loaded(language);
        for (int n = 0; n < StringTable::StringTableSize; ++n) {
            const QByteArray where = "STR" + QByteArray::number(n) + " = " + table.at(n).toUtf8();
            QVERIFY2(allowedIn.contains(n) || !table.at(n).contains(word, Qt::CaseInsensitive), where.constData());
        }
    }

    // Texts that name something another text of the same language shows.
    void textsNameWhatTheWindowsShow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("German") << "Deutsch";
        QTest::newRow("Italian") << "Italiano";
    }
    void textsNameWhatTheWindowsShow()
    {
        QFETCH(QString, language);
        const StringTable table = loaded(language);
        // The GSDML questions name the input data as the communication settings show it.
        for (int n : {1012, 1013})
            QVERIFY2(table.at(n).contains(table.at(536)), qPrintable(table.at(n)));
        // The address checks name a byte of the address, the hints of the fields name the same byte.
        for (int n = 540; n <= 551; ++n) {
            const QString byte = QStringLiteral("yte %1 ").arg((n - 540) % 4 + 1);
            QVERIFY2(language == "English" || table.at(n).contains(byte), qPrintable(table.at(n)));
        }
    }

    // Each file names its own language, which Qt's own texts then follow.
    void fileNamesItsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("locale");
        QTest::newRow("English") << "English" << int(QLocale::English);
        QTest::newRow("German") << "Deutsch" << int(QLocale::German);
        QTest::newRow("Italian") << "Italiano" << int(QLocale::Italian);
    }
    void fileNamesItsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, locale);
        const Result<QString> text = LanguageFile::read(shipped(language));
        QVERIFY2(text.ok(), qPrintable(text.error()));
        StringTable table;
        table.Build_English_Table();
        table.applyLanguageText(*text);
        QCOMPARE(int(LanguageCode::locale(table).language()), locale);
    }

    // English is the built-in table: its file only lets it be chosen, and must not freeze old texts.
    void englishFileKeepsTheBuiltInTexts()
    {
        const Result<QString> text = LanguageFile::read(shipped(QStringLiteral("English")));
        QVERIFY2(text.ok(), qPrintable(text.error()));
        StringTable table;
        table.Build_English_Table();
        table.set(LanguageCode::Entry, QStringLiteral("xx"));
        table.applyLanguageText(*text);
        StringTable builtIn;
        builtIn.Build_English_Table();
        QCOMPARE(table.entries(), builtIn.entries());
    }

    // The file is exactly what the template maker writes for its table, so no line is lost to the line
    // rules and a translator can regenerate it.
    void fileIsItsOwnTemplate_data() { files_data(); }
    void fileIsItsOwnTemplate()
    {
        QFETCH(QString, language);
        const QByteArray bytes = TestSupport::readAll(shipped(language));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        StringTable table;
        table.Build_English_Table();
        table.applyLanguageText(LanguageFile::decode(bytes));
        const LanguageFile::Template made = LanguageFile::makeTemplate(table);
        QVERIFY(made.unwritable.isEmpty());
        QCOMPARE(made.text, bytes);
    }
};

QTEST_MAIN(TestShippedLanguages)
#include "tst_shippedlanguages.moc"
