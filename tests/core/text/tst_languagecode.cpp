/*
 * Checks how entry 39 of a string table becomes a QLocale, and how Qt's own texts then follow a
 * chosen language. The data-driven test lays one language line over the built-in English table and
 * reads the locale back. The other tests apply a QtTranslations object and watch the single word
 * "Cancel" change. Translators act on the whole application, so a QtTranslations object left alive
 * would show up in the next test that looks at that word.
 */
#include "TestSupport.h"

#include "core/text/LanguageCode.h"
#include "core/text/QtTranslations.h"
#include "core/text/StringTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

// The language code a language file gives its table, and Qt's own texts in that language.
class TestLanguageCode : public QObject {
    Q_OBJECT

    static QString qtCancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

private slots:
    void codeOfTheTable_data()
    {
        QTest::addColumn<QString>("line"); // empty: the built-in table as it is
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("territory"); // AnyTerritory: not compared
        QTest::newRow("built-in English") << QString() << int(QLocale::English) << int(QLocale::AnyTerritory);
        QTest::newRow("German") << "STR39 = de" << int(QLocale::German) << int(QLocale::AnyTerritory);
        QTest::newRow("Italian in capitals") << "STR39 = IT" << int(QLocale::Italian) << int(QLocale::AnyTerritory);
        QTest::newRow("with a region") << "STR39 = pt_BR" << int(QLocale::Portuguese) << int(QLocale::Brazil);
        QTest::newRow("region after a hyphen") << "STR39 = de-AT" << int(QLocale::German) << int(QLocale::Austria);
        // The escapes are the UTF-8 bytes of two pilcrows, the form that empties an entry; an
        // empty code counts as English.
        QTest::newRow("emptied entry") << "STR39 = \xC2\xB6\xC2\xB6" << int(QLocale::English) << int(QLocale::AnyTerritory);
        QTest::newRow("unknown language") << "STR39 = zq" << int(QLocale::English) << int(QLocale::AnyTerritory);
        QTest::newRow("a word, not a code") << "STR39 = Deutsch" << int(QLocale::English) << int(QLocale::AnyTerritory);
        QTest::newRow("a path") << "STR39 = ../de" << int(QLocale::English) << int(QLocale::AnyTerritory);
        // QLocale itself knows "C" as a locale whose language is not English, so the name cannot
        // simply be passed through.
        QTest::newRow("the C locale") << "STR39 = C" << int(QLocale::English) << int(QLocale::AnyTerritory);
    }
    void codeOfTheTable()
    {
        QFETCH(QString, line);
        QFETCH(int, language);
        QFETCH(int, territory);
        StringTable table;
        table.Build_English_Table();
        table.applyLanguageText(line);
        const QLocale locale = LanguageCode::locale(table);
        QCOMPARE(int(locale.language()), language);
        // QLocale fills in a usual territory for a bare language code, so rows without a region
        // leave it out of the comparison.
        if (territory != QLocale::AnyTerritory)
            QCOMPARE(int(locale.territory()), territory);
    }

    // Against the translations the build placed beside the program.
    void qtTextsFollowTheLanguage()
    {
        const QString shipped = QStringLiteral(TESSORA_BUILD_TRANSLATIONS);
        QTemporaryDir empty;
        QtTranslations qt;
        QCOMPARE(qtCancel(), QString("Cancel"));

        // The empty folder stands first, so this passes only if the search goes on to the second
        // one.
        QVERIFY(qt.apply(LanguageCode::fromCode("de"), {empty.path(), shipped}));
        QCOMPARE(qtCancel(), QString("Abbrechen"));
        QVERIFY(qt.installedFile().endsWith("qtbase_de.qm"));

        // A region without a file of its own takes the language's.
        QVERIFY(qt.apply(LanguageCode::fromCode("it_CH"), {shipped}));
        QCOMPARE(qtCancel(), QString("Annulla"));

        // English needs no file; a language without one falls back to English, never keeps the last.
        QVERIFY(!qt.apply(LanguageCode::fromCode("en"), {shipped}));
        QCOMPARE(qtCancel(), QString("Cancel"));
        QVERIFY(qt.installedFile().isEmpty());
        QVERIFY(qt.apply(LanguageCode::fromCode("de"), {shipped}));
        // German is still installed here, so "Cancel" below proves that a failed apply also
        // removes the previous translation. The row needs a build folder without a French file.
        QVERIFY(!qt.apply(LanguageCode::fromCode("fr"), {empty.path(), shipped}));
        QCOMPARE(qtCancel(), QString("Cancel"));
    }

    void aTranslationEndsWithItsOwner()
    {
        {
            // The inner block ends the object's life before the last comparison, which then sees
            // its destructor's effect.
            QtTranslations qt;
            QVERIFY(qt.apply(LanguageCode::fromCode("de"), {QStringLiteral(TESSORA_BUILD_TRANSLATIONS)}));
            QCOMPARE(qtCancel(), QString("Abbrechen"));
        }
        QCOMPARE(qtCancel(), QString("Cancel"));
    }
};

QTEST_GUILESS_MAIN(TestLanguageCode)
#include "tst_languagecode.moc"
