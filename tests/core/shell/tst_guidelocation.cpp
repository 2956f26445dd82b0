/*
 * Checks how headings become anchors and which guide page is chosen for a program folder, using
 * empty files in temporary folders because only paths are compared.
 */
#include "core/shell/GuideLocation.h"
#include "InstallPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the program finds its guide, and the anchors its sections are opened by.
class TestGuideLocation : public QObject {
    Q_OBJECT

    static void touch(const QString &path)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void anchorOf_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("words") << "The device search" << "the-device-search";
        QTest::newRow("step and colon") << "Step 2: communication settings" << "step-2-communication-settings";
        QTest::newRow("commas and capitals") << "Check, compare, export and import" << "check-compare-export-and-import";
        // Each run of blanks and punctuation becomes one hyphen, and none is left at the ends: "
        // -- " gives "-", while "!  " vanishes.
        QTest::newRow("runs and ends") << "  DALI -- Access!  " << "dali-access";
        QTest::newRow("letters beyond ASCII") << "Geräte & Straße" << "geräte-straße";
    }
    void anchorOf()
    {
        QFETCH(QString, heading);
        QFETCH(QString, anchor);
        QCOMPARE(GuideLocation::anchorOf(heading), anchor);
    }

    void pageBesideTheProgramWins()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath("bin");
        // The macro is a string literal joined to its neighbours at compile time; cleanPath
        // resolves any ".." so that the strings can match.
        const QString installed = QDir::cleanPath(bin + "/" TESSORA_INSTALL_DATA_FROM_BIN "/guide/guide.html");
        touch(installed);
        QCOMPARE(GuideLocation::page(bin), installed);
        const QString beside = bin + "/guide/guide.html";
        // Created only after the first lookup, so that the installed page is seen to be found
        // alone before both exist.
        touch(beside);
        QCOMPARE(GuideLocation::page(bin), beside);
    }

    void missingPageNamesThePlaceBesideTheProgram()
    {
        QTemporaryDir dir;
        // A path comes back although no file exists, so a non-empty result does not prove there is
        // a page.
        QCOMPARE(GuideLocation::page(dir.path()), dir.filePath("guide/guide.html"));
    }
};

QTEST_GUILESS_MAIN(TestGuideLocation)
#include "tst_guidelocation.moc"
