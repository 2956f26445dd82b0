/*
 * Checks the semicolon-separated map that DaliMap makes from a selection of devices, together with
 * the rule for its file extension, the reading of yes cells and the writing to disk. The content
 * tests build lines from a header and a selection, encode them and compare the whole byte array,
 * so a changed blank or line end fails them. Data functions supply the rows for the test of the
 * same name. The write tests use real files in temporary places and read the result back.
 */
#include "TestSupport.h"
#include "core/text/StringTable.h"
#include "core/dali/DaliMap.h"

#include <QtTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace TestSupport;

namespace {

// Written out as a literal instead of taken from the string table, so a changed table entry shows
// up as a failed comparison. Each character counts, including the blanks and the closing line end.
const QByteArray EnglishHeader = "DALI ID; Status; ADV; Response Received After Commnad; Type and Versione; "
                                 "Min. Settable Value; Max. Settable Value; Group;\r\n";

QString englishHeader()
{
    return StringTable::englishText(DaliMap::HeaderText);
}

// Starts from a default selection and marks the listed addresses, so their order has no effect:
// {63, 10, 3} selects the same devices as {3, 10, 63}. An address indexes the device array
// directly and must lie from 0 to 63.
DaliDeviceSelection selecting(std::initializer_list<int> addresses)
{
    DaliDeviceSelection s;
    for (int a : addresses)
        s.devices[size_t(a)].Selected = true;
    return s;
}

}

class TestDaliMap : public QObject {
    Q_OBJECT

private slots:
    void exactBytes_data();
    void exactBytes();
    void allDevices();
    void codePage_data();
    void codePage();
    void extension_data();
    void extension();
    void enableCells_data();
    void enableCells();
    void writesAndReplaces();
    void writeFailure();
};

void TestDaliMap::exactBytes_data()
{
    QTest::addColumn<DaliDeviceSelection>("selection");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("none") << DaliDeviceSelection{} << EnglishHeader;
    // The first column is the address plus one, but the numbers after it count on by row and not
    // by address. Address 5 is the second selected device, so its row starts with 6 and goes on
    // with 8 to 15.
    QTest::newRow("addresses 0 and 5") << selecting({0, 5})
        << EnglishHeader + "1; 0; 1; 2; 3; 4; 5; 6, 7;\r\n6; 8; 9; 10; 11; 12; 13; 14, 15;\r\n";
    // Selected out of order on purpose: the rows still come in ascending address order.
    QTest::newRow("addresses 3, 10, 63") << selecting({63, 10, 3})
        << EnglishHeader + "4; 0; 1; 2; 3; 4; 5; 6, 7;\r\n11; 8; 9; 10; 11; 12; 13; 14, 15;\r\n"
               "64; 16; 17; 18; 19; 20; 21; 22, 23;\r\n";
}

void TestDaliMap::exactBytes()
{
    QFETCH(DaliDeviceSelection, selection);
    QFETCH(QByteArray, bytes);
    // Options other than the selection do not show in the map.
    selection.devices[5].MinMaxValue = true;
    selection.devices[0].RecallLevel = QString::fromLatin1(RecallOldValue);
    QCOMPARE(DaliMap::encode(DaliMap::lines(englishHeader(), selection)), bytes);
}

void TestDaliMap::allDevices()
{
    DaliDeviceSelection all;
    for (auto &d : all.devices)
        d.Selected = true;
    const QByteArray bytes = DaliMap::encode(DaliMap::lines(englishHeader(), all));

    QByteArray expected = EnglishHeader;
    // Row r holds the eight numbers from 8 * (r - 1): row 2 runs from 8 to 15, row 64 from 504 to
    // 511. A comma instead of a semicolon precedes the last one, which is why the inner loop stops
    // after seven.
    for (int r = 1; r <= 64; ++r) {
        const int a = 8 * (r - 1);
        expected += QByteArray::number(r);
        for (int i = 0; i < 7; ++i)
            expected += "; " + QByteArray::number(a + i);
        expected += ", " + QByteArray::number(a + 7) + ";\r\n";
    }
    QCOMPARE(bytes, expected);
    // One line end for the header and one for each of the 64 rows.
    QCOMPARE(bytes.count("\r\n"), 65);
    QVERIFY(bytes.endsWith("\r\n64; 504; 505; 506; 507; 508; 509; 510, 511;\r\n"));
}

void TestDaliMap::codePage_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QByteArray>("bytes");

#ifdef Q_OS_WIN
    // Windows writes the active ANSI code page, here Windows-1252, without a byte-order mark.
    QTest::newRow("accented letters") << QString::fromUtf8("Gerät; Größe;")
                                      << QByteArray("Ger\xE4t; Gr\xF6\xDF" "e;\r\n");
    // Windows-1252 has the euro sign at 0x80, where it differs from Latin-1, so a plain Latin-1
    // conversion would fail this row.
    QTest::newRow("euro sign") << QString::fromUtf8("Preis €;") << QByteArray("Preis \x80;\r\n");
#else
    // Elsewhere than Windows the system's code page is UTF-8, written without a byte-order mark.
    QTest::newRow("accented letters") << QString::fromUtf8("Gerät; Größe;")
                                      << QByteArray("Ger\xC3\xA4t; Gr\xC3\xB6\xC3\x9F" "e;\r\n");
    // QString holds this character as a surrogate pair; it has to come out as one sequence of four
    // bytes, not as two separate ones.
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("a😀b") << QByteArray("a\xF0\x9F\x98\x80" "b\r\n");
#endif
    QTest::newRow("no byte-order mark before the text") << QString("DALI ID;") << QByteArray("DALI ID;\r\n");
}

void TestDaliMap::codePage()
{
#ifdef Q_OS_WIN
    if (GetACP() != 1252)
        QSKIP(qPrintable(QStringLiteral("the bytes expected are those of code page 1252, this system's is %1").arg(GetACP())));
#endif
    QFETCH(QString, header);
    QFETCH(QByteArray, bytes);
    QCOMPARE(DaliMap::encode({header}), bytes);
}

void TestDaliMap::extension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");

    QTest::newRow("no extension") << "/tmp/map" << "/tmp/map.csv";
    QTest::newRow("other extension") << "/tmp/map.txt" << "/tmp/map.txt.csv";
    QTest::newRow("mixed case kept") << "/tmp/Map.Csv" << "/tmp/Map.Csv";
    QTest::newRow("lower case kept") << "/tmp/map.csv" << "/tmp/map.csv";
    // The name is not trimmed: the blank stays, and no second extension is added behind it.
    QTest::newRow("blank after the extension") << "/tmp/map.CSV " << "/tmp/map.CSV ";
    QTest::newRow("dot in the folder only") << "/tmp/a.csv/map" << "/tmp/a.csv/map.csv";
    QTest::newRow("csv inside the name") << "/tmp/map.csv.bak" << "/tmp/map.csv.bak.csv";
}

void TestDaliMap::extension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(DaliMap::withCsvExtension(chosen), written);
}

void TestDaliMap::enableCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Y") << "Y" << true;
    // Case and surrounding blanks are ignored, yet the cell must be the single letter, so YES
    // further down counts as no.
    QTest::newRow("y with blanks") << " y " << true;
    QTest::newRow("N") << "N" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("YES") << "YES" << false;
}

void TestDaliMap::enableCells()
{
    QFETCH(QString, text);
    QFETCH(bool, yes);
    QCOMPARE(DaliMap::isYesCell(text), yes);
}

void TestDaliMap::writesAndReplaces()
{
    PlacedFile file(QStringLiteral("map.csv"));
    // The file already has other text, so comparing its whole content after the write shows that
    // the map replaced it and was not appended.
    file.place("an older, longer map that must be gone\r\n\r\n\r\n");
    StringTable strings;
    strings.Build_English_Table();
    // Set after the table is built, so the file must carry this text and not the English one.
    strings.set(DaliMap::HeaderText, QString::fromUtf8("DALI-Adresse; Zustand;"));
    QVERIFY(DaliMap::write(file.path(), strings.at(DaliMap::HeaderText), selecting({1})).ok());
    QCOMPARE(readAll(file.path()), QByteArray("DALI-Adresse; Zustand;\r\n2; 0; 1; 2; 3; 4; 5; 6, 7;\r\n"));
}

void TestDaliMap::writeFailure()
{
    QTemporaryDir dir;
    // The folder does not exist in the fresh temporary directory, so the file cannot be created.
    // The error has to name the file, and nothing may be left at the path.
    const QString path = dir.filePath(QStringLiteral("missing/map.csv"));
    const Status s = DaliMap::write(path, englishHeader(), selecting({0}));
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(QStringLiteral("map.csv")), qPrintable(s.error()));
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestDaliMap)
#include "tst_dalimap.moc"
