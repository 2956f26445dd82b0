#include "core/common/XmlFile.h"

#include <QtTest>

class TestXmlFile : public QObject {
    Q_OBJECT

    static QByteArray nested(int depth)
    {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    }

private slots:
    void blankOnlyTextIsKept()
    {
        const Result<QDomDocument> doc = XmlFile::parse(
            "<r>\n <a><b>  </b><c>x</c></a>\n <d> </d><e><f/><g>\t</g><h>&#32;</h><j>\xc2\xa0</j></e><i><![CDATA[ ]]></i></r>",
            QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        const QDomElement r = XmlFile::firstTopLevelElement(doc.value());
        const QDomElement a = r.firstChildElement("a");
        const QDomElement e = r.firstChildElement("e");
        QCOMPARE(XmlFile::plainText(a.firstChildElement("b")), QString("  "));
        QCOMPARE(XmlFile::plainText(a.firstChildElement("c")), QString("x"));
        QCOMPARE(XmlFile::plainText(r.firstChildElement("d")), QString(" "));
        QCOMPARE(XmlFile::plainText(e.firstChildElement("f")), QString(""));
        QCOMPARE(XmlFile::plainText(e.firstChildElement("g")), QString("\t"));
        QCOMPARE(XmlFile::plainText(e.firstChildElement("h")), QString(" "));
        QCOMPARE(XmlFile::plainText(e.firstChildElement("j")), QString(QChar(0xA0)));
        QCOMPARE(XmlFile::plainText(r.firstChildElement("i")), QString(" "));
        // Blanks between elements stay insignificant.
        QCOMPARE(r.childNodes().size(), 4);
        QCOMPARE(a.childNodes().size(), 2);
    }

    void guards_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::newRow("256 levels") << nested(256) << true;
        QTest::newRow("257 levels") << nested(257) << false;
        QTest::newRow("document type without entities") << QByteArray("<!DOCTYPE r [<!ELEMENT r ANY>]><r/>") << true;
        QTest::newRow("internal entity") << QByteArray("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>") << false;
        QTest::newRow("unused parameter entity") << QByteArray("<!DOCTYPE r [<!ENTITY % p \"x\">]><r/>") << false;
        QTest::newRow("prefix without namespace") << QByteArray("<x:r/>") << true;
    }

    void guards()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        const Result<QDomDocument> doc = XmlFile::parse(content, QStringLiteral("t.xml"));
        QVERIFY2(doc.ok() == ok, qPrintable(doc.error()));
        if (!ok)
            QVERIFY(doc.error().contains(QStringLiteral("t.xml")));
    }

    void errorNamesThePlace()
    {
        const Result<QDomDocument> doc = XmlFile::parse("<r>\n<a></b></r>", QStringLiteral("t.xml"));
        QVERIFY(!doc.ok());
        QVERIFY2(doc.error().contains(QStringLiteral("line 2")), qPrintable(doc.error()));
    }
};

QTEST_GUILESS_MAIN(TestXmlFile)
#include "tst_xmlfile.moc"
