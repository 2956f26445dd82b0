/*
 * Pins down the format of language files from single lines up to the command line tool. Most tests
 * build the English table, lay a text or file over it and compare the whole table with an expected
 * one, so a change to a wrong entry shows as well as a missing one. Bytes on disk pass through
 * decoding before the line rules apply, while the line tests hand a QString straight to the table.
 * The template tests go the other way: they write a table as text, read it back and expect no
 * difference.
 */
#include "core/text/LanguageFile.h"
#include "core/text/StringTable.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::writeFile;

namespace {

const QChar P(LanguageFile::Pilcrow);

// Test texts write the pilcrow as "~", which no language line here uses otherwise.
QString pil(const char *text)
{
    // The bytes are decoded before the replacement, so the pilcrow goes in as one QChar whatever
    // the source text holds.
    return QString::fromUtf8(text).replace(QLatin1Char('~'), P);
}

StringTable english()
{
    StringTable t;
    t.Build_English_Table();
    return t;
}

// Gives the bare code units without a byte order mark; callers put the mark in front when they
// want one.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (QChar c : text) {
        // U+00FC splits into 00 and FC: big endian writes 00 FC, little endian FC 00.
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

// The entries where two tables differ, as "n: text" lines for readable failures.
QStringList differences(const StringTable &a, const StringTable &b)
{
    QStringList out;
    // Running to the larger size covers entries that only one table has. Both texts go into one
    // arg() call so that a "%3" inside the first is not taken for a placeholder, and the cut to 40
    // characters keeps megabyte texts out of the failure message.
    for (int n = 0; n < qMax(a.size(), b.size()); ++n)
        if (a.at(n) != b.at(n))
            out << QStringLiteral("%1: '%2' / '%3'").arg(n).arg(a.at(n).left(40), b.at(n).left(40));
    return out;
}

}

class TestLanguageFile : public QObject {
    Q_OBJECT

private slots:
    // One line over the English table: which entry it sets (-1: none) and to what.
    void lineForm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain") << "STR12 = Hello" << 12 << "Hello";
        QTest::newRow("blanks everywhere") << "STR 12   =   Hello   " << 12 << "Hello";
        QTest::newRow("leading blanks and tabs") << " \t STR12 = Hello\t" << 12 << "Hello";
        // The character just before "=" is dropped as the separator, whatever it is: "STR12="
        // leaves the number 1, and "STR5=" in the next row leaves no number at all.
        QTest::newRow("no separator: one digit lost") << "STR12=Hello" << 1 << "Hello";
        QTest::newRow("no separator, one digit") << "STR5=Hello" << -1 << "";
        QTest::newRow("no number") << "STR = Hello" << -1 << "";
        QTest::newRow("no equals") << "STR12 Hello" << -1 << "";
        // Valid numbers run from 0 to 2699, so this is the first one past the end.
        QTest::newRow("2700") << "STR2700 = Hello" << -1 << "";
        QTest::newRow("-1") << "STR-1 = Hello" << -1 << "";
        QTest::newRow("2699") << "STR2699 = Last" << 2699 << "Last";
        QTest::newRow("0") << "STR0 = Anfang" << 0 << "Anfang";
        QTest::newRow("leading zeros") << "STR 007 = Hello" << 7 << "Hello";
        QTest::newRow("plus sign") << "STR+12 = Hello" << 12 << "Hello";
        QTest::newRow("hex") << "STR0x1 = Hello" << -1 << "";
        QTest::newRow("blank inside number") << "STR1 2 = Hello" << -1 << "";
        QTest::newRow("huge number") << "STR99999999999999999999999 = Hello" << -1 << "";
        QTest::newRow("lower case str") << "str12 = Hello" << -1 << "";
        QTest::newRow("character before STR") << "#STR12 = Hello" << -1 << "";
        // A text that is blank without pilcrows leaves the entry as it was; emptying an entry
        // takes a pilcrow, as the rows further down show.
        QTest::newRow("only equals") << "STR12 =" << -1 << "";
        QTest::newRow("equals and blanks") << "STR12 =   \t" << -1 << "";
        QTest::newRow("equals in text") << "STR12 = a = b" << 12 << "a = b";
        // The text does not begin with a pilcrow, so the first one ends it, and the blank before
        // it survives the trimming.
        QTest::newRow("trailing pilcrow keeps blank") << pil("STR305 = Seite ~") << 305 << "Seite ";
        QTest::newRow("pilcrows around") << pil("STR306 = ~ / ~") << 306 << " / ";
        QTest::newRow("two pilcrows empty the entry") << pil("STR12 = ~~") << 12 << "";
        QTest::newRow("single pilcrow") << pil("STR12 = ~") << 12 << "";
        // An opening pilcrow keeps the leading blank, the second one closes the text, and the rest
        // of the line is ignored.
        QTest::newRow("text ends at second pilcrow") << pil("STR12 = ~ a ~ b") << 12 << " a ";
        QTest::newRow("pilcrow inside") << pil("STR12 = x~y") << 12 << "x";
        QTest::newRow("comment") << "STR12 = Hello /#/ a remark" << 12 << "Hello";
        QTest::newRow("comment only") << "STR12 = /#/ a remark" << -1 << "";
        // The comment is cut off first and takes the closing pilcrow with it. What remains is "~ x
        // ", whose trailing blank is then trimmed while the opening pilcrow still protects the
        // leading one.
        QTest::newRow("comment before pilcrows") << pil("STR12 = ~ x /#/ ~") << 12 << " x";
        QTest::newRow("comment line") << "/#/ STR12 = Hello" << -1 << "";
        QTest::newRow("nbsp is not trimmed") << QString::fromUtf16(u"STR12 = \u00A0Hello\u00A0") << 12
                                             << QString::fromUtf16(u"\u00A0Hello\u00A0");
    }
    void lineForm()
    {
        QFETCH(QString, line);
        QFETCH(int, number);
        QFETCH(QString, text);

        // With number -1 the expected table stays plain English, so the line must not have touched
        // any entry.
        StringTable expected = english();
        if (number >= 0)
            expected.set(number, text);
        StringTable t = english();
        t.applyLanguageText(line);
        QCOMPARE(differences(t, expected), QStringList());
        QCOMPARE(t.size(), 2700);
    }

    void laterLineWinsAndLineEnds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.lng");
        // CR LF, lone CR and LF, blank lines and a last line without an end.
        QVERIFY(writeFile(path, "STR12 = first\r\nSTR13 = b\rSTR14 = c\n\n\r\nSTR12 = second\r\rSTR15 = d"));
        // Entry 12 is set twice and must keep the later text. Entry 16 has no line in the file and
        // shows that its English text stays.
        StringTable t = english();
        QVERIFY(t.Load_Language_File(path));
        QCOMPARE(t.at(12), QStringLiteral("second"));
        QCOMPARE(t.at(13), QStringLiteral("b"));
        QCOMPARE(t.at(14), QStringLiteral("c"));
        QCOMPARE(t.at(15), QStringLiteral("d"));
        QCOMPARE(t.at(16), english().at(16));
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("entry12");

        // The check mark sits in the comment because Windows-1252 has no code for it; the row for
        // that encoding spells out its bytes without the comment.
        const QString german = QString::fromUtf16(u"STR12 = \u00B6Gr\u00FC\u00DFe \u20AC\u00B6 /#/ \u2713\n");
        const QString expected = QString::fromUtf16(u"Gr\u00FC\u00DFe \u20AC");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" + german.toUtf8()) << expected;
        QTest::newRow("UTF-8 without mark") << german.toUtf8() << expected;
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE" + utf16(german, false)) << expected;
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF" + utf16(german, true)) << expected;
        // The literal is split after \xDF because the "e" that follows would otherwise be read as
        // another hex digit of the escape.
        QTest::newRow("Windows-1252") << QByteArray("STR12 = \xB6Gr\xFC\xDF" "e \x80\xB6\r\n") << expected;
        // Bytes 93 and 94 are curly quotes and 9F is U+0178. Byte 81 has no character in
        // Windows-1252 and passes through as U+0081.
        QTest::newRow("Windows-1252 quotes and undefined byte")
            << QByteArray("STR12 = \x93Ok\x94\x81\x9F") << QString::fromUtf16(u"\u201COk\u201D\u0081\u0178");
        // One byte that is not UTF-8 makes the whole file Windows-1252.
        QTest::newRow("mixed: read as Windows-1252")
            << QByteArray("STR12 = \xC3\xA9\xFF") << QString::fromUtf16(u"\u00C3\u00A9\u00FF");
        // A mark settles the encoding, so the bad byte becomes the replacement character here
        // instead of turning the file into Windows-1252.
        QTest::newRow("mark, then bad UTF-8") << QByteArray("\xEF\xBB\xBFSTR12 = a\xFF")
                                              << QString::fromUtf16(u"a\uFFFD");
        // The added "S" is half a code unit, and must not spoil the complete line before it.
        QTest::newRow("UTF-16 LE cut in half a character")
            << QByteArray("\xFF\xFE" + utf16("STR12 = ok\n", false) + "S") << "ok";
        QTest::newRow("UTF-8 cut in a sequence") << QByteArray("STR12 = ok\nSTR13 = \xE2\x82")
                                                 << "ok";
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, entry12);
        QTemporaryDir dir;
        const QString path = dir.filePath("x.lng");
        QVERIFY(writeFile(path, bytes));
        StringTable t = english();
        QVERIFY(t.Load_Language_File(path));
        QCOMPARE(t.at(12), entry12);
        QCOMPARE(t.size(), 2700);
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("changed"); // entry expected to change, -1: none

        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("only a mark") << QByteArray("\xFF\xFE") << -1;
        QTest::newRow("odd UTF-16") << QByteArray("\xFE\xFF\x00") << -1;
        // The factor 37 is odd, so each run of 256 steps yields every byte value once. The data is
        // the same on every run, which keeps a failure repeatable.
        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 37 + 11) & 0xFF));
        QTest::newRow("binary") << binary << -1;
        // NUL bytes at the ends of a line do no harm, though another character before STR would
        // disable it. In the next row they stand between the letters, so STR is not recognised.
        QTest::newRow("NUL bytes around a line") << QByteArray(2, '\0') + "STR12 = x" + QByteArray(2, '\0') + "\nSTR" << 12;
        QTest::newRow("UTF-16 without mark") << utf16("STR12 = x\n", false) << -1;
    }
    void badInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, changed);
        QTemporaryDir dir;
        const QString path = dir.filePath("x.lng");
        QVERIFY(writeFile(path, bytes));
        StringTable t = english();
        // Unusable content is not a load error: the call succeeds and simply sets nothing.
        QVERIFY(t.Load_Language_File(path));
        const QStringList diff = differences(t, english());
        QCOMPARE(diff.size(), changed < 0 ? 0 : 1);
        if (changed >= 0)
            QCOMPARE(t.at(changed), QStringLiteral("x"));
    }

    void largeFiles()
    {
        QTemporaryDir dir;
        // A 1 MB text, then a normal line that must still count.
        const QByteArray longText(1 << 20, 'a');
        QVERIFY(writeFile(dir.filePath("long.lng"), "STR12 = " + longText + "\nSTR13 = after"));
        StringTable t = english();
        QVERIFY(t.Load_Language_File(dir.filePath("long.lng")));
        QCOMPARE(t.at(12).size(), longText.size());
        QCOMPARE(t.at(13), QStringLiteral("after"));

        // 10 MB in one line: "=" at the very end after a long number, then a line of 1 MB of "=".
        QByteArray oneLine = "STR" + QByteArray(10 << 20, '1') + " =x\n" + QByteArray(1 << 20, '=');
        // The long number overflows any integer and must select no entry, and the second line has
        // no STR. Code that searched the rest of the line again for each "=" would need about 2^39
        // steps on that second line.
        QVERIFY(writeFile(dir.filePath("one.lng"), oneLine));
        t = english();
        QVERIFY(t.Load_Language_File(dir.filePath("one.lng")));
        QCOMPARE(differences(t, english()), QStringList());

        // 10 MB of short lines; the last one for an entry wins.
        QByteArray many;
        // The loop stops just past 10 MB, so 11 MB of reserve spares the array from growing on the
        // way.
        many.reserve(11 << 20);
        int lines = 0;
        while (many.size() < (10 << 20)) {
            // The remainder keeps the number within the table. A line is at most 23 bytes long, so
            // every entry is written more than a hundred times.
            many += "STR" + QByteArray::number(lines % 2700) + " = line " + QByteArray::number(lines) + "\r\n";
            ++lines;
        }
        QVERIFY(writeFile(dir.filePath("many.lng"), many));
        t = english();
        QVERIFY(t.Load_Language_File(dir.filePath("many.lng")));
        const int last = lines - 1;
        QCOMPARE(t.at(last % 2700), QStringLiteral("line %1").arg(last));
        QCOMPARE(t.size(), 2700);

        // Beyond 16 MB the file is refused whole and the table stays as it was.
        QVERIFY(writeFile(dir.filePath("huge.lng"), "STR12 = huge\n" + QByteArray(16 << 20, ' ')));
        // The file is 13 bytes over the limit and begins with a valid line, so entry 12 would
        // change if any of it were applied before the refusal.
        t = english();
        QVERIFY(!t.Load_Language_File(dir.filePath("huge.lng")));
        QCOMPARE(differences(t, english()), QStringList());
        const Result<QString> text = LanguageFile::read(dir.filePath("huge.lng"));
        QVERIFY(!text.ok());
        QVERIFY2(text.error().contains(QStringLiteral("larger than 16 MB")), qPrintable(text.error()));
    }

    void templateRoundTrip()
    {
        StringTable t = english();
        // These entries cover what the line rules could lose: blanks and tabs at the ends, an
        // empty text, a second "=", no-break spaces and a control character.
        t.set(0, QStringLiteral(" lead"));
        t.set(1, QStringLiteral("trail\t"));
        t.set(2, QString());
        t.set(3, QStringLiteral(" "));                // was "Step 3": must not come back
        t.set(4, QStringLiteral("a = b"));
        t.set(5, QString::fromUtf16(u"\u00A0nbsp\u00A0"));
        t.set(1500, QStringLiteral("hidden block"));  // an empty English slot that now holds a text
        t.set(6, QString::fromUtf16(u"\u0001ctl"));

        const LanguageFile::Template made = LanguageFile::makeTemplate(t);
        QVERIFY(made.unwritable.isEmpty());
        // The mark tells every reader the file is UTF-8, also one that takes unmarked files as ANSI.
        QVERIFY(made.text.startsWith("\xEF\xBB\xBFSTR0 = "));
        const QString text = QString::fromUtf8(made.text);
        // The English text of entry 9 ends in a blank, so it needs pilcrows; entry 18 has none at
        // its ends and is written bare. The emptied entry 2 gets two pilcrows, since a bare "STR2
        // =" would leave the English text standing.
        QVERIFY(text.contains(pil("STR9 = ~None Configuration Opened ~\n")));
        QVERIFY(text.contains(QStringLiteral("STR18 = Error! Project not Valid\n")));
        QVERIFY(text.contains(pil("STR2 = ~~\n")));
        QVERIFY(!text.contains(QStringLiteral("STR2699 ")));

        // Reading back starts from English, so an entry may be missing from the template only
        // where its text equals the English one.
        StringTable back = english();
        back.applyLanguageText(LanguageFile::decode(made.text));
        QCOMPARE(differences(back, t), QStringList());

        // The English table alone needs no pilcrow where it has no blanks at the ends.
        const LanguageFile::Template plain = LanguageFile::makeTemplate(english());
        QVERIFY(plain.unwritable.isEmpty());
        // Built first only to get the full size, then every entry is overwritten with one blank.
        // An English text missing from the template would thus stay a blank and show up, unless it
        // is itself a single blank.
        StringTable fromBlank;
        fromBlank.Build_English_Table();
        for (int n = 0; n < fromBlank.size(); ++n)
            fromBlank.set(n, QStringLiteral(" "));
        fromBlank.applyLanguageText(LanguageFile::decode(plain.text));
        QCOMPARE(differences(fromBlank, english()), QStringList());
    }

    void templateReportsUnwritableTexts()
    {
        // None of these four texts can survive a round trip: "/#/" would start a comment, an inner
        // pilcrow would end the text, and LF or CR would end the line.
        StringTable t = english();
        t.set(5, QStringLiteral("a /#/ b"));
        t.set(6, pil("x~y"));
        t.set(7, QStringLiteral("two\nlines"));
        t.set(8, QStringLiteral("cr\rinside"));
        const LanguageFile::Template made = LanguageFile::makeTemplate(t);
        QCOMPARE(made.unwritable, (QList<int>{5, 6, 7, 8}));
        const QString text = QString::fromUtf8(made.text);
        // The blank after the number keeps "STR5 " from matching STR50 or STR500. Entry 9 shows
        // that writing goes on after the refused ones.
        QVERIFY(!text.contains(QStringLiteral("STR5 ")));
        QVERIFY(!text.contains(QStringLiteral("STR8 ")));
        QVERIFY(text.contains(QStringLiteral("STR9 ")));
    }

    void cliLangTemplate()
    {
        // The path of the tool comes from the environment, so the test is skipped, not failed,
        // where it is not set.
        const QString cli = qEnvironmentVariable("TESSORA_CLI");
        if (cli.isEmpty())
            QSKIP("TESSORA_CLI is not set");
        QTemporaryDir dir;
        const QString overlay = dir.filePath("Deutsch.lng");
        const QString source = QString::fromUtf16(u"STR12 = Informationen\nSTR9 = \u00B6Keine Konfiguration \u00B6\n"
                                                  u"STR2600 = KNX\nSTR14 = \u00B6\u00B6\n");
        // The overlay is UTF-16 with a mark while the output must be UTF-8, so the tool has to
        // convert it and not just copy the lines.
        QVERIFY(writeFile(overlay, "\xFF\xFE" + utf16(source, false)));

        QProcess p;
        p.start(cli, {QStringLiteral("lang-template"), overlay});
        // False means that the tool did not start or ran longer than 30 seconds; errorString()
        // tells which.
        QVERIFY2(p.waitForFinished(30000), qPrintable(p.errorString()));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QByteArray out = p.readAllStandardOutput();
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QVERIFY(out.startsWith("\xEF\xBB\xBF"));

        StringTable expected = english();
        QVERIFY(expected.Load_Language_File(overlay));
        // Makes sure the overlay really emptied entry 14, so that the comparison below covers an
        // empty text too.
        QCOMPARE(expected.at(14), QString());
        StringTable back = english();
        back.applyLanguageText(LanguageFile::decode(out));
        QCOMPARE(differences(back, expected), QStringList());
        // The bare "\n" also fails the test if standard output turns line ends into CR LF.
        QVERIFY(out.contains("STR12 = Informationen\n"));

        // Without a file: the English table.
        p.start(cli, {QStringLiteral("lang-template")});
        QVERIFY2(p.waitForFinished(30000), qPrintable(p.errorString()));
        QCOMPARE(p.exitCode(), 0);
        // Compared byte for byte, including the mark at the start.
        QCOMPARE(p.readAllStandardOutput(), LanguageFile::makeTemplate(english()).text);
    }

    void cliLangTemplateFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "missing.lng";
        QTest::newRow("folder") << "folder.lng";
    }
    void cliLangTemplateFailures()
    {
        QFETCH(QString, file);
        const QString cli = qEnvironmentVariable("TESSORA_CLI");
        if (cli.isEmpty())
            QSKIP("TESSORA_CLI is not set");
        QTemporaryDir dir;
        // Gives the "folder" row a path that exists but cannot be read as a file; the "missing"
        // row finds nothing at its path.
        QVERIFY(QDir(dir.path()).mkdir("folder.lng"));

        QProcess p;
        p.start(cli, {QStringLiteral("lang-template"), dir.filePath(file)});
        QVERIFY2(p.waitForFinished(30000), qPrintable(p.errorString()));
        // A crash would also leave an exit code other than zero, so the normal exit is checked
        // separately.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY(p.exitCode() != 0);
        // A single line that ends in "\n" splits into the message and an empty rest, hence two
        // parts.
        const QList<QByteArray> errLines = p.readAllStandardError().split('\n');
        QCOMPARE(errLines.size(), 2); // one line and its end
        QVERIFY(errLines.first().startsWith("tessora-cli: "));
        QVERIFY(errLines.first().contains(file.toUtf8()));
        // Nothing may reach standard output on failure, or a redirected template would hold part
        // of a table.
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestLanguageFile)
#include "tst_languagefile.moc"
