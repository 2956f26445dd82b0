/*
 * Checks the device description text that compose() builds from a station name, an input length
 * and an output length. One case compares the whole output with a stored reference, one pins down
 * bytes, line layout and comments, and two data-driven cases vary the name and the input length.
 * Raw bytes are searched for exact spelling, while parse() reads the same text back through
 * QDomDocument to show what a consumer gets. The last case hands written files to the external
 * xmllint tool. The cases share no state, so they can run in any order.
 */
#include "core/gsdml/GsdmlDocument.h"

#include "ProductSettings.h"
#include "TestSupport.h"

#include <QDomDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Qt's reader refuses a UTF-8 byte-order mark in front of a declaration that names another encoding, so
// the text is decoded as the mark says and parsed as text (the content is ASCII either way).
bool parse(QDomDocument &doc, const QByteArray &bytes, QString *message = nullptr)
{
    // fromUtf8() drops the leading mark, so the declaration is the first thing the parser meets.
    return doc.setContent(QString::fromUtf8(bytes), message);
}

QDomElement firstElement(const QDomDocument &doc, const QString &tag)
{
    // With no such tag, at(0) gives a null node and the result is a null element, so a check on
    // its attributes fails by value instead of crashing.
    return doc.elementsByTagName(tag).at(0).toElement();
}

}

class TestGsdmlDocument : public QObject {
    Q_OBJECT
private slots:
    void wholeFileMatchesReference();
    void lineLayout();
    void nameOfStation_data();
    void nameOfStation();
    void lengthsAsDecimal_data();
    void lengthsAsDecimal();
    void xmllintAccepts();
};

void TestGsdmlDocument::wholeFileMatchesReference()
{
    QByteArray expected = TestSupport::readAll(TestSupport::dataPath("gsdml/devicename1_16.xml"));
    QVERIFY(!expected.isEmpty());
    // The stored file carries a fixed vendor number, so the configured one is put in its place
    // before comparing.
    expected.replace("VendorID=\"0x01A7\"", QByteArray("VendorID=\"") + ProductSettings::VendorId + "\"");

    const QByteArray actual = GsdmlDocument::compose({QStringLiteral("devicename1"), 16, 132});
    if (actual != expected) {
        // Comparing line by line first makes the failure report name the first line that differs;
        // two whole documents would be unreadable there. The size check catches a text that merely
        // stops early or runs on.
        const QList<QByteArray> a = actual.split('\n');
        const QList<QByteArray> e = expected.split('\n');
        for (qsizetype i = 0; i < qMin(a.size(), e.size()); ++i)
            QCOMPARE(a.at(i), e.at(i));
        QCOMPARE(a.size(), e.size());
    }
    QCOMPARE(actual, expected);
}

void TestGsdmlDocument::lineLayout()
{
    const QByteArray text = GsdmlDocument::compose({QStringLiteral("x"), 0, 132});
    QVERIFY(text.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"));
    QVERIFY(text.endsWith("</ISO15745Profile>\r\n"));
    // Equal counts here and in the next check mean that each line feed belongs to a CR LF pair and
    // that no carriage return stands alone.
    QCOMPARE(text.count('\n'), text.count("\r\n"));
    QCOMPARE(text.count('\r'), text.count("\r\n"));
    // The loop starts at 3 to step over the three bytes of the byte-order mark, which are above
    // 0x7F.
    for (qsizetype i = 3; i < text.size(); ++i)
        QVERIFY2(uchar(text.at(i)) < 0x80, "fixed text is plain ASCII");

    // Input and Output each share their line with their data item; every other element has its own.
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith("<Input>") || t.startsWith("<Output>")) {
            QVERIFY(t.contains("<DataItem ") && (t.endsWith("</Input>") || t.endsWith("</Output>")));
            continue;
        }
        if (t.startsWith("<!--") || t.startsWith("<?xml"))
            continue;
        // Counts opening tags: "<a>text</a>" has two '<' and one "</", giving 1, and "</a>" gives
        // 0. The empty piece that split() leaves after the final line break also gives 0 and is
        // let through by isEmpty().
        const qsizetype tags = t.count('<') - t.count("</");
        QVERIFY2(tags == 1 || (tags == 0 && t.startsWith("</")) || t.isEmpty(), t.constData());
    }
    // The checks below place all four: one after the declaration, two at the end of
    // DeviceAccessPointItem and one at the start of ModuleList.
    QCOMPARE(text.count("<!--"), 4);
    QVERIFY(text.contains("<FieldbusIntegrationSlots MaxSupported=\"127\" Range=\"100..9999\"/>"));

    QDomDocument doc;
    QVERIFY(parse(doc, text));
    // The raw text holds this element but the parsed tree does not, which shows that it stands
    // inside a comment.
    QVERIFY(doc.elementsByTagName("FieldbusIntegrationSlots").isEmpty());
    const QDomElement dap = firstElement(doc, "DeviceAccessPointItem");
    QDomNode last = dap.lastChild();
    QVERIFY(last.isComment());
    QVERIFY(last.previousSibling().isComment());
    QVERIFY(firstElement(doc, "ModuleList").firstChild().isComment());
    QVERIFY(doc.firstChild().nextSibling().isComment()); // after the declaration
    // parse() does not ask for namespace processing, so xmlns is read as an ordinary attribute and
    // the element has no namespace URI.
    QCOMPARE(doc.documentElement().namespaceURI(), QString());
    QCOMPARE(doc.documentElement().attribute("xmlns"),
             QStringLiteral("http://www.profibus.com/GSDML/2003/11/DeviceProfile"));
}

void TestGsdmlDocument::nameOfStation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << "devicename1" << QByteArray("devicename1");
    QTest::newRow("surrounding blanks kept") << " dev " << QByteArray(" dev ");
    QTest::newRow("ampersand") << "a&b" << QByteArray("a&amp;b");
    QTest::newRow("angle brackets") << "<x>" << QByteArray("&lt;x&gt;");
    QTest::newRow("double quote") << "a\"b" << QByteArray("a&quot;b");
    QTest::newRow("apostrophe") << "it's" << QByteArray("it&apos;s");
    QTest::newRow("entity-looking text") << "&amp;" << QByteArray("&amp;amp;");
    QTest::newRow("latin-1 letter") << QString::fromUtf8("caf\u00e9") << QByteArray("caf&#233;");
    QTest::newRow("euro sign") << QString::fromUtf8("\u20ac1") << QByteArray("&#8364;1");
    // The two UTF-16 units must be joined into one reference: U+1F600 is 128512 in decimal.
    QTest::newRow("outside the BMP") << QString::fromUtf8("\U0001F600") << QByteArray("&#128512;");
    // A literal tab or line feed in an attribute value is read back as a space, so both have to be
    // written as character references to survive.
    QTest::newRow("tab and line feed") << "a\tb\nc" << QByteArray("a&#9;b&#10;c");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("&#65533;");
}

void TestGsdmlDocument::nameOfStation()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    const QByteArray text = GsdmlDocument::compose({name, 8, 132});
    // Both attributes must carry the same escaped name and stand next to each other in this order.
    QVERIFY(text.contains("ImplementationType=\"" + written + "\" DNS_CompatibleName=\"" + written + "\" "));
    for (qsizetype i = 3; i < text.size(); ++i)
        QVERIFY(uchar(text.at(i)) < 0x80);

    QDomDocument doc;
    QString message;
    QVERIFY2(parse(doc, text, &message), qPrintable(message));
    const QDomElement dap = firstElement(doc, "DeviceAccessPointItem");
    // Only a lone 0xD800 is expected to come back changed. The row outside the BMP is untouched,
    // as its high surrogate is 0xD83D.
    const QString expected = QString(name).replace(QChar(0xD800), QChar(0xFFFD));
    QCOMPARE(dap.attribute("ImplementationType"), expected);
    QCOMPARE(dap.attribute("DNS_CompatibleName"), expected);
}

void TestGsdmlDocument::lengthsAsDecimal_data()
{
    QTest::addColumn<qint64>("input");
    QTest::newRow("none") << qint64(0);
    QTest::newRow("two devices") << qint64(16);
    // 64 devices at 8 each plus 8 for DALI-2 give 520.
    QTest::newRow("all devices and DALI-2") << qint64(520);
}

void TestGsdmlDocument::lengthsAsDecimal()
{
    QFETCH(qint64, input);
    QDomDocument doc;
    QVERIFY(parse(doc, GsdmlDocument::compose({"n", input, 132})));
    const QDomElement in = firstElement(doc, "Input").firstChildElement("DataItem");
    const QDomElement out = firstElement(doc, "Output").firstChildElement("DataItem");
    QCOMPARE(in.attribute("Length"), QString::number(input));
    QCOMPARE(in.attribute("TextId"), QStringLiteral("IDT_Input_1"));
    QCOMPARE(out.attribute("Length"), QStringLiteral("132"));
    QCOMPARE(out.attribute("TextId"), QStringLiteral("IDT_Output_1"));
}

void TestGsdmlDocument::xmllintAccepts()
{
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // These names mix markup characters, non-ASCII letters and pure white space, so that a second
    // parser confirms the escaping.
    const QString names[] = {"devicename1", "a&b<c>\"d'e", QString::fromUtf8("\u00e9\u20ac\U0001F600"), " \t "};
    for (const QString &name : names) {
        const QString path = dir.filePath("out.xml");
        QVERIFY(TestSupport::writeFile(path, GsdmlDocument::compose({name, 24, 132})));
        QProcess lint;
        lint.start(xmllint, {"--noout", path});
        // Also fails when the program cannot be started, so the exit code below belongs to a
        // finished run.
        QVERIFY(lint.waitForFinished(30000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
        QCOMPARE(lint.readAllStandardError(), QByteArray());
    }
}

QTEST_GUILESS_MAIN(TestGsdmlDocument)
#include "tst_gsdmldocument.moc"
