#include "core/text/TextRules.h"

#include <QTest>

class TestTextRules : public QObject {
    Q_OBJECT
private slots:
    void trim_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("blanks and controls") << QString(" \t\r\nab c\x01 ") << QString("ab c");
        QTest::newRow("nbsp kept") << QString::fromUtf16(u"\u00a0x\u00a0") << QString::fromUtf16(u"\u00a0x\u00a0");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only blanks") << QString("   ") << QString();
    }
    void trim()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(TextRules::trim(in), out);
    }

    void parseInteger_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        QTest::newRow("plus") << "+7" << true << qint64(7);
        QTest::newRow("minus") << "-1" << true << qint64(-1);
        QTest::newRow("leading blank") << " 1" << false << qint64(0);
        QTest::newRow("hex") << "0x10" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("int64 max") << "9223372036854775807" << true << qint64(INT64_MAX);
        QTest::newRow("int64 min") << "-9223372036854775808" << true << qint64(INT64_MIN);
        QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("arabic digits") << QString::fromUtf16(u"\u0661") << false << qint64(0);
    }
    void parseInteger()
    {
        QFETCH(QString, in);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto v = TextRules::parseInteger(in);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void parseIntegerAfterBlanks_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        QTest::newRow("blanks and a tab first") << " \t 5" << true << qint64(5);
        QTest::newRow("sign after the blanks") << "  -3" << true << qint64(-3);
        QTest::newRow("blank after the digits") << "5 " << false << qint64(0);
        QTest::newRow("blank after the sign") << "- 3" << false << qint64(0);
        QTest::newRow("no-break space first") << QString::fromUtf16(u"\u00A05") << false << qint64(0);
        QTest::newRow("blanks only") << "   " << false << qint64(0);
    }
    void parseIntegerAfterBlanks()
    {
        QFETCH(QString, in);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto v = TextRules::parseIntegerAfterBlanks(in);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void parseIntegerWithinBlanks_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        QTest::newRow("blanks before") << " \t 5" << true << qint64(5);
        QTest::newRow("blanks after") << "200 \t" << true << qint64(200);
        QTest::newRow("both sides, a sign") << "  -3  " << true << qint64(-3);
        QTest::newRow("blank inside") << "2 0" << false << qint64(0);
        QTest::newRow("no-break space after") << QString::fromUtf16(u"5\u00A0") << false << qint64(0);
        QTest::newRow("blanks only") << "   " << false << qint64(0);
    }
    void parseIntegerWithinBlanks()
    {
        QFETCH(QString, in);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto v = TextRules::parseIntegerWithinBlanks(in);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }
};

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
