/*
 * Checks the two steps that build the name of the exported file. datePart() turns a date into the
 * ending, and Name_File_XML() joins the fixed front, an optional user text and that ending. The
 * dates are fixed, so results do not depend on the day of the run.
 */
#include "core/gsdml/GsdmlFileName.h"

#include <QtTest>

class TestGsdmlFileName : public QObject {
    Q_OBJECT
private slots:
    void datePart_data();
    void datePart();
    void composedName_data();
    void composedName();
};

void TestGsdmlFileName::datePart_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("month and day padded") << QDate(2013, 1, 9) << "-20130109.xml";
    QTest::newRow("two-digit month and day") << QDate(2026, 12, 31) << "-20261231.xml";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "-20240229.xml";
}

void TestGsdmlFileName::datePart()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(GsdmlFileName::datePart(date), expected);
}

void TestGsdmlFileName::composedName_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected");
    // Spelled out instead of taken from FixedPart, so that a change to that constant shows up as a
    // failure.
    const QString front = QStringLiteral("GSDML-V2.31-Tarvik-GX30517");
    const QString date = QStringLiteral("-20130109.xml");
    QTest::newRow("empty") << "" << front + date;
    QTest::newRow("spaces only") << "   " << front + date;
    QTest::newRow("tab and blanks") << " \t " << front + date;
    QTest::newRow("plain") << "Gateway1" << front + "_Gateway1" + date;
    QTest::newRow("leading underscore kept single") << "_Gateway1" << front + "_Gateway1" + date;
    // The user text starts with a blank, not an underscore, so the joining underscore is still
    // added.
    QTest::newRow("leading blank before underscore") << " _A" << front + "_ _A" + date;
    QTest::newRow("surrounding blanks kept") << " GW " << front + "_ GW " + date;
    // QString::trimmed() counts U+00A0 as white space, so a blank test built on it would fail this
    // row.
    QTest::newRow("no-break space is not blank") << QString(QChar(0xA0)) << front + "_" + QChar(0xA0) + date;
    QTest::newRow("separators not touched") << "a/b" << front + "_a/b" + date;
}

void TestGsdmlFileName::composedName()
{
    QFETCH(QString, user);
    QFETCH(QString, expected);
    // The date must match the ending spelled out in the data rows.
    QCOMPARE(GsdmlFileName::Name_File_XML(QLatin1String(GsdmlFileName::FixedPart), user,
                                          GsdmlFileName::datePart(QDate(2013, 1, 9))),
             expected);
}

QTEST_GUILESS_MAIN(TestGsdmlFileName)
#include "tst_gsdmlfilename.moc"
