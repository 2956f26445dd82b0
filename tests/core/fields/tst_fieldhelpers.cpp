/*
 * Checks the helpers that turn text into the four parts of an IPv4 address or into a float, and
 * the one that picks the decimal separator for a locale. Most tests are driven by tables: a _data
 * function lists the rows, and QtTest runs the function of the same name once for each. The locale
 * is part of those rows, so their results do not hang on the machine; the tests that read the
 * system's locale check only what holds with either separator. Failed input has a fixed result
 * too, which the rows state.
 */
#include "core/fields/FieldHelpers.h"

#include <QTest>

class TestFieldHelpers : public QObject {
    Q_OBJECT
private slots:
    // The octets column counts for failing rows as well: it holds the parts that must come back,
    // trimmed but otherwise as written, whether or not they are valid.
    void splitIpv4_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QStringList>("octets");
        QTest::newRow("plain") << "192.168.2.205" << true << QStringList{"192", "168", "2", "205"};
        QTest::newRow("blanks at the ends") << " 192.168.2.205 " << true << QStringList{"192", "168", "2", "205"};
        QTest::newRow("blanks around parts") << "192 . 168 .2.205" << true << QStringList{"192", "168", "2", "205"};
        QTest::newRow("tabs and newline") << "\t10.\t0.0.1\r\n" << true << QStringList{"10", "0", "0", "1"};
        QTest::newRow("lowest") << "0.0.0.0" << true << QStringList{"0", "0", "0", "0"};
        QTest::newRow("highest") << "255.255.255.255" << true << QStringList{"255", "255", "255", "255"};
        // Parts are judged by their value but returned as text: "+1" and "-0" are 1 and 0 and so
        // in range, and "010" keeps its zero.
        QTest::newRow("leading zeros and sign") << "010.+1.-0.007" << true << QStringList{"010", "+1", "-0", "007"};
        // With fewer than three dots, only the text in front of a dot is returned: "192.168.2"
        // gives 192 and 168, and the 2, with no dot after it, is left out.
        QTest::newRow("three parts") << "192.168.2" << false << QStringList{"192", "168", "", ""};
        QTest::newRow("two parts") << "192.168" << false << QStringList{"192", "", "", ""};
        QTest::newRow("no dot") << "192" << false << QStringList{"", "", "", ""};
        QTest::newRow("256") << "192.168.2.256" << false << QStringList{"192", "168", "2", "256"};
        QTest::newRow("negative") << "192.-1.2.3" << false << QStringList{"192", "-1", "2", "3"};
        // The fourth part is everything after the third dot, here "4.5", which is not a whole
        // number, so the address fails.
        QTest::newRow("five parts") << "1.2.3.4.5" << false << QStringList{"1", "2", "3", "4.5"};
        QTest::newRow("letters") << "a.b.c.d" << false << QStringList{"a", "b", "c", "d"};
        QTest::newRow("empty part") << "1..3.4" << false << QStringList{"1", "", "3", "4"};
        QTest::newRow("trailing dot") << "1.2.3." << false << QStringList{"1", "2", "3", ""};
        // Blanks are dropped at the ends of a part only; "1 0" must not close up to 10.
        QTest::newRow("blank inside a part") << "1 0.0.0.1" << false << QStringList{"1 0", "0", "0", "1"};
        // Twenty digits are too many even for a 64-bit integer; the part must fail and not wrap
        // round to some small number.
        QTest::newRow("huge") << "99999999999999999999.0.0.1" << false
                              << QStringList{"99999999999999999999", "0", "0", "1"};
        QTest::newRow("empty") << "" << false << QStringList{"", "", "", ""};
    }
    void splitIpv4()
    {
        QFETCH(QString, text);
        QFETCH(bool, success);
        QFETCH(QStringList, octets);
        const Ipv4Split r = Split_IPv4(text);
        QCOMPARE(r.success, success);
        // Copying into a QStringList also checks the count: four entries are expected however few
        // parts the text has.
        QCOMPARE(QStringList(r.octets.begin(), r.octets.end()), octets);
    }

    void systemDecimalSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("German") << "de_DE" << QChar(u',');
        QTest::newRow("US") << "en_US" << QChar(u'.');
        QTest::newRow("C") << "C" << QChar(u'.');
        // Persian uses the momayyez, neither "," nor ".".
        QTest::newRow("Persian") << "fa_IR" << QChar(u',');
    }
    void systemDecimalSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QChar, separator);
        const QLocale loc(locale);
        // Makes sure the locale data in use still gives Persian a separator of its own; otherwise
        // the row would pass without testing the fallback to the comma.
        if (locale == QLatin1String("fa_IR"))
            QVERIFY(loc.decimalPoint() != QLatin1String(",") && loc.decimalPoint() != QLatin1String("."));
        QCOMPARE(System_Decimal_Separator(loc), separator);
    }

    void systemDecimalSeparatorIsOneOfTwo()
    {
        // The machine's locale is unknown here, so the test can only ask for one of the two
        // characters.
        const QChar c = System_Decimal_Separator();
        QVERIFY(c == u',' || c == u'.');
    }

    // Each failing row expects the value 1.0, so a caller that looks at the value alone still gets
    // a defined number.
    void parseReal_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<bool>("success");
        QTest::addColumn<float>("value");
        // Comma and point both count as the decimal sign: each is replaced by the separator handed
        // in, so "12,5" is read as "12.5" here.
        QTest::newRow("comma typed, point locale") << "en_US" << "12,5" << QChar(u'.') << true << 12.5f;
        QTest::newRow("point typed, point locale") << "en_US" << "12.5" << QChar(u'.') << true << 12.5f;
        QTest::newRow("point typed, comma locale") << "de_DE" << "12.5" << QChar(u',') << true << 12.5f;
        QTest::newRow("comma typed, comma locale") << "de_DE" << "12,5" << QChar(u',') << true << 12.5f;
        // After the replacement "1.234,5" is "1,234,5", with two decimal signs, and so not a
        // number. Grouped input is refused, not guessed at.
        QTest::newRow("grouped, comma locale") << "de_DE" << "1.234,5" << QChar(u',') << false << 1.0f;
        QTest::newRow("grouped, point locale") << "en_US" << "1,234.5" << QChar(u'.') << false << 1.0f;
        QTest::newRow("empty") << "de_DE" << "" << QChar(u',') << false << 1.0f;
        QTest::newRow("letters") << "en_US" << "abc" << QChar(u'.') << false << 1.0f;
        QTest::newRow("number then text") << "en_US" << "12.5V" << QChar(u'.') << false << 1.0f;
        QTest::newRow("negative") << "de_DE" << "-0,25" << QChar(u',') << true << -0.25f;
        QTest::newRow("integer") << "en_US" << "7" << QChar(u'.') << true << 7.0f;
        QTest::newRow("exponent") << "en_US" << "1.5e3" << QChar(u'.') << true << 1500.0f;
        QTest::newRow("rounded to float") << "en_US" << "0.1" << QChar(u'.') << true << 0.1f;
        // The largest float is about 3.4e38, so 1e39 must be reported as a failure and not come
        // back as infinity.
        QTest::newRow("beyond float") << "en_US" << "1e39" << QChar(u'.') << false << 1.0f;
        QTest::newRow("nan") << "en_US" << "nan" << QChar(u'.') << false << 1.0f;
        QTest::newRow("inf") << "en_US" << "inf" << QChar(u'.') << false << 1.0f;
        // The separator handed in does not match the locale: "1.234" becomes "1,234", which must not
        // pass as a grouped thousand.
        QTest::newRow("separator unlike the locale") << "en_US" << "1.234" << QChar(u',') << false << 1.0f;
        // The separator is taken from QLocale, so the row follows the locale data in use; the text
        // is "1", that character and "234,5".
        QTest::newRow("locale's own group separator")
            << "fr_FR" << QString(QLocale("fr_FR").groupSeparator() + "234,5").prepend(u'1') << QChar(u',')
            << false << 1.0f;
        QTest::newRow("French decimal") << "fr_FR" << "1234.5" << QChar(u',') << true << 1234.5f;
    }
    void parseReal()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(bool, success);
        QFETCH(float, value);
        const RealValue r = Parse_Real(text, separator, QLocale(locale));
        QCOMPARE(r.success, success);
        // For floats QCOMPARE allows a small relative difference, so this does not demand equality
        // to the last bit.
        QCOMPARE(r.value, value);
    }

    // The overload without a locale reads with the system's, whose separator System_Decimal_Separator gives.
    void parseRealWithSystemLocale()
    {
        const QChar sep = System_Decimal_Separator();
        // The comma is replaced by sep, so the text gives 2.75 whether the system uses a comma or
        // a point.
        const RealValue r = Parse_Real(QStringLiteral("2,75"), sep);
        QVERIFY(r.success);
        QCOMPARE(r.value, 2.75f);
        QCOMPARE(Parse_Real(QString(), sep).value, 1.0f);
    }
};

QTEST_GUILESS_MAIN(TestFieldHelpers)
#include "tst_fieldhelpers.moc"
