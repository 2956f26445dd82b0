/*
 * Feeds small, mostly generated XML texts to the parser, to the file loader and to the scanner
 * that enforces the size bounds, and compares the resulting tree or the error message with what is
 * expected. Generators build inputs at or just past a bound, or in another encoding, so that the
 * expected numbers can be read off their arguments. Most cases come as a pair of a table and a
 * test of the same name, which runs once per row. A parse result is asked for its error before its
 * tree is touched. Bounds are checked three ways, on the whole text, in pieces and from a file,
 * and the verdicts have to agree.
 */
#include "core/xml/XmlLimits.h"
#include "core/xml/XmlTree.h"
#include "TestLinks.h"
#include "TestSupport.h"

#include <QtTest>

using XmlTree::Element;

namespace {

// The argument is the number of levels: nested(2) gives <a><a></a></a>, so the depth bound can be
// tested at exactly 256 and 257.
QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

// Begins with a blank so that it can follow a tag name directly: manyAttributes(2) is ' a0="0"
// a1="1"'. The names are numbered because a repeated attribute name is an error in XML, which
// would hide the bound under test.
QByteArray manyAttributes(int count)
{
    QByteArray a;
    for (int i = 0; i < count; ++i)
        a += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    return a;
}

// Starts with the byte-order mark FF FE for little-endian, so each character is its own byte
// followed by a zero: '<' becomes 3C 00. This holds for ASCII only, since the high byte is fixed
// at zero.
QByteArray utf16(const QByteArray &ascii)
{
    QByteArray bytes("\xFF\xFE");
    for (const char c : ascii)
        bytes.append(c).append('\0');
    return bytes;
}

// Without a mark, in the byte order asked for.
QByteArray utf16Unmarked(const QByteArray &ascii, bool bigEndian)
{
    // For '<' this gives 00 3C in big-endian and 3C 00 in little-endian order.
    QByteArray bytes;
    for (const char c : ascii)
        bigEndian ? bytes.append('\0').append(c) : bytes.append(c).append('\0');
    return bytes;
}

// EBCDIC (code page 37) of the characters manyAttributes() and a tag use.
QByteArray ebcdic(const QByteArray &ascii)
{
    // Digits are contiguous from F0, so '7' becomes F7; the other characters are mapped one by
    // one. A character outside this set turns into '?', so a tag with other letters than 'a' and
    // 'r' needs a new mapping here.
    QByteArray bytes;
    for (const char c : ascii) {
        if (c >= '0' && c <= '9')
            bytes.append(char(0xF0 + (c - '0')));
        else
            bytes.append(c == '<' ? '\x4C' : c == '>' ? '\x6E' : c == '/' ? '\x61' : c == ' ' ? '\x40' : c == '='   ? '\x7E'
                         : c == '"' ? '\x7F' : c == 'a' ? '\x81' : c == 'r' ? '\x99' : '?');
    }
    return bytes;
}

// UTF-7 with every character but letters, digits and blanks in its base64 form.
QByteArray utf7(const QByteArray &ascii)
{
    // A character is widened to two big-endian bytes and then encoded: '<' is 00 3C, in base64
    // ADw=, and without its padding +ADw-. The zero byte needs the constructor with a length,
    // because the one for C strings would stop at it.
    QByteArray bytes;
    for (const char c : ascii) {
        if (QChar::isLetterOrNumber(uchar(c)) || c == ' ')
            bytes.append(c);
        else
            bytes += '+' + QByteArray("\0", 1).append(c).toBase64(QByteArray::OmitTrailingEquals) + '-';
    }
    return bytes;
}

}

// Qt Test finds the tests through the private slots. A slot whose name ends in _data fills the
// table for the slot without that ending, and QFETCH there takes a column by its name and type, so
// both must match what addColumn declared.
class TestXmlTree : public QObject {
    Q_OBJECT

private slots:
    // Where "plain" is false the element has no plain text at all, which differs from an empty
    // one, and the "text" column is ignored.
    void plainText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("text");
        // Blanks alone are the text (a name of station may be all spaces), whichever way they are written.
        QTest::newRow("spaces") << QByteArray("<r>  </r>") << true << "  ";
        QTest::newRow("tab") << QByteArray("<r>\t</r>") << true << "\t";
        QTest::newRow("character reference") << QByteArray("<r>&#32;</r>") << true << " ";
        // The bytes C2 A0 are UTF-8 for U+00A0, so the expected text is one character, not two.
        QTest::newRow("no-break space") << QByteArray("<r>\xc2\xa0</r>") << true << QString(QChar(0xA0));
        QTest::newRow("ideographic space") << QByteArray("<r>&#x3000;</r>") << true << QString(QChar(0x3000));
        // XML turns the pair CR LF, and also a lone CR, into a single LF before the text is seen;
        // the "line ends" row below covers both in one text.
        QTest::newRow("line end") << QByteArray("<r>\r\n</r>") << true << "\n";
        QTest::newRow("blank CDATA") << QByteArray("<r><![CDATA[ ]]></r>") << true << " ";
        QTest::newRow("empty") << QByteArray("<r/>") << true << "";
        QTest::newRow("text keeps its blanks") << QByteArray("<r> x </r>") << true << " x ";
        QTest::newRow("references") << QByteArray("<r>a &amp; b&lt;&#65;&#x42;</r>") << true << "a & b<AB";
        QTest::newRow("CDATA markup") << QByteArray("<r><![CDATA[<&>]]></r>") << true << "<&>";
        QTest::newRow("line ends") << QByteArray("<r>a\r\nb\rc</r>") << true << "a\nb\nc";
        // Beside other content, blank pieces are layout.
        QTest::newRow("blanks beside a comment") << QByteArray("<r> <!--c--> </r>") << true << "";
        QTest::newRow("blanks beside an instruction") << QByteArray("<r> <?p?> </r>") << true << "";
        QTest::newRow("text beside a comment") << QByteArray("<r>a<!--c--> b </r>") << true << "a b ";
        // Three blank pieces, but only the one in the CDATA section counts, so one space is
        // expected and not three. In the next row the CDATA section is empty and the blanks around
        // it are still dropped, which leaves an empty text.
        QTest::newRow("blanks beside CDATA") << QByteArray("<r> <![CDATA[ ]]> </r>") << true << " ";
        QTest::newRow("blanks beside empty CDATA") << QByteArray("<r> <![CDATA[]]> </r>") << true << "";
        // One child element is enough to have no plain text, even with the "x" beside it.
        QTest::newRow("child element") << QByteArray("<r>x<a>y</a></r>") << false << "";
        QTest::newRow("empty child element") << QByteArray("<r><a/></r>") << false << "";
    }

    void plainText()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, plain);
        QFETCH(QString, text);
        const Result<XmlTree::Document> doc = XmlTree::parse(content, QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        const std::optional<QString> t = doc->root().plainText();
        // Compared before the value is read: QCOMPARE leaves the test on a mismatch, so the
        // dereference below is reached only when there is a text.
        QCOMPARE(t.has_value(), plain);
        if (plain)
            QCOMPARE(*t, text);
    }

    // The same rule inside a larger tree: blanks that are the whole content of an element stay,
    // while the line breaks and blanks around <a> and <d> belong to nothing. Both kinds occur in
    // one document, so a parser that keeps or drops blanks throughout fails here.
    void blankOnlyTextIsKept()
    {
        const Result<XmlTree::Document> doc = XmlTree::parse(
            "<r>\n <a><b>  </b><c>x</c></a>\n <d> </d><e><f/><g>\t</g><h>&#32;</h><j>\xc2\xa0</j></e><i><![CDATA[ ]]></i></r>",
            QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        const Element *r = doc->firstTopLevelElement();
        QVERIFY(r);
        const Element *a = r->child(QLatin1String("a"));
        const Element *e = r->child(QLatin1String("e"));
        // Both are dereferenced below, so a missing one has to end the test here instead of
        // crashing it.
        QVERIFY(a && e);
        QCOMPARE(a->child(QLatin1String("b"))->plainText(), QString("  "));
        QCOMPARE(a->child(QLatin1String("c"))->plainText(), QString("x"));
        QCOMPARE(r->child(QLatin1String("d"))->plainText(), QString(" "));
        QCOMPARE(e->child(QLatin1String("f"))->plainText(), QString(""));
        QCOMPARE(e->child(QLatin1String("g"))->plainText(), QString("\t"));
        QCOMPARE(e->child(QLatin1String("h"))->plainText(), QString(" "));
        QCOMPARE(e->child(QLatin1String("j"))->plainText(), QString(QChar(0xA0)));
        QCOMPARE(r->child(QLatin1String("i"))->plainText(), QString(" "));
        // Blanks between elements stay insignificant.
        QCOMPARE(r->children().size(), size_t(4));
        QCOMPARE(r->text(), QString());
        QCOMPARE(a->children().size(), size_t(2));
        QCOMPARE(a->text(), QString());
    }

    // The root has two children named "a", of which only the first has children of its own. The
    // size of 2 further down therefore tells which of them was returned.
    void children()
    {
        const Result<XmlTree::Document> doc = XmlTree::parse(
            "<r>\n <a><b>  </b><c>x</c></a>\n <d> </d><a>second</a><e><f/></e></r>", QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        const Element &r = doc->root();
        QCOMPARE(r.name(), QStringLiteral("r"));
        // Blanks between elements are no part of anything.
        QCOMPARE(r.text(), QString());
        QCOMPARE(r.children().size(), size_t(4));
        QStringList names;
        for (const Element &e : r.children())
            names << e.name().toString();
        QCOMPARE(names, (QStringList{"a", "d", "a", "e"}));
        // The first of a name, not a later one.
        const Element *a = r.child(QLatin1String("a"));
        QVERIFY(a);
        QCOMPARE(a->children().size(), size_t(2));
        QCOMPARE(a->child(QStringView(u"b"))->plainText(), QString("  "));
        // Only direct children are searched: there is a <b>, but it stands inside <a>.
        QVERIFY(!r.child(QLatin1String("b")));
        QVERIFY(r.child(QLatin1String("e"))->hasChildElements());
        QVERIFY(!r.child(QLatin1String("d"))->hasChildElements());
    }

    // The value of "a" mixes named references with a numeric one, and that of "x:c" holds a tab
    // and a line feed, which XML replaces by one space each when it reads an attribute.
    void attributes()
    {
        const Result<XmlTree::Document> doc = XmlTree::parse(
            "<r b=\"1\" a=\"&amp;&#32;&lt;&quot;\" e=\"\" x:c=\"x\ty\nz\"/>",
            QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        const Element &r = doc->root();
        QStringList names;
        QStringList values;
        for (const XmlTree::Attribute &a : r.attributes()) {
            names << a.name.toString();
            values << a.value.toString();
        }
        // The file's order; blanks in a value become spaces.
        QCOMPARE(names, (QStringList{"b", "a", "e", "x:c"}));
        QCOMPARE(values, (QStringList{"1", "& <\"", "", "x y z"}));
        QCOMPARE(r.attribute(QLatin1String("a")), QStringLiteral("& <\""));
        // An empty value is there; a missing one is not.
        QVERIFY(r.findAttribute(QLatin1String("e")));
        QVERIFY(!r.findAttribute(QLatin1String("f")));
        // A prefix is part of the name, so "x:c" is not found as "c".
        QVERIFY(!r.findAttribute(QStringView(u"c")));
        // attribute() gives an empty string for a missing attribute, just as for the empty "e".
        // Code that must tell the two apart has to use findAttribute().
        QCOMPARE(r.attribute(QLatin1String("f")), QString());
    }

    // A name looked up once finds its attribute in every element of the document, and nothing in
    // another document.
    void attributesByLookedUpName()
    {
        const Result<XmlTree::Document> doc
            = XmlTree::parse("<r><row a=\"1\" b=\"2\"/><row b=\"3\"/><row c=\"4\" b=\"\"/></r>", QStringLiteral("t.xml"));
        const Result<XmlTree::Document> other = XmlTree::parse("<r b=\"5\"/>", QStringLiteral("u.xml"));
        QVERIFY(doc.ok() && other.ok());
        const XmlTree::Name b = doc->root().nameOf(QLatin1String("b"));
        // No element or attribute of the document is called "d", so this name must match nothing
        // in any row.
        const XmlTree::Name missing = doc->root().nameOf(QLatin1String("d"));
        QStringList values;
        for (const Element &row : doc->root().children()) {
            // The dash stands for a missing attribute. It keeps the third row, where "b" is there
            // but empty, apart from a row where the lookup failed.
            values << row.findAttribute(b).value_or(u"-").toString();
            QVERIFY(!row.findAttribute(missing));
        }
        QCOMPARE(values, (QStringList{"2", "3", ""}));
        // The name is known to the document, but the root itself carries no attribute; a
        // default-constructed name must find nothing either.
        QVERIFY(!doc->root().findAttribute(b));
        QVERIFY(!doc->root().findAttribute(XmlTree::Name()));
#ifdef QT_NO_DEBUG
        // The root of the other document does have a "b", so a name wrongly taken across documents
        // would show up as a hit. The check is compiled only where QT_NO_DEBUG is defined.
        QVERIFY(!other->root().findAttribute(b));
#endif
    }

    // "usable" says whether the root element is the very first thing in the file. A byte-order
    // mark and blanks do not count as something before it, but an XML declaration, a comment or an
    // instruction does. What follows the root makes no difference.
    void firstNode_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("usable");
        QTest::newRow("element") << QByteArray("<r/>") << true;
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf<r/>") << true;
        QTest::newRow("blanks") << QByteArray("\n <r/>") << true;
        QTest::newRow("comment after the root") << QByteArray("<r/><!--c-->") << true;
        QTest::newRow("XML declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>") << false;
        QTest::newRow("comment") << QByteArray("<!--c--><r/>") << false;
        QTest::newRow("processing instruction") << QByteArray("<?p x?><r/>") << false;
    }

    void firstNode()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, usable);
        const Result<XmlTree::Document> doc = XmlTree::parse(content, QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        // A null pointer is a regular answer here: the document parsed well, but something else
        // stands before its root.
        QCOMPARE(doc->firstTopLevelElement() != nullptr, usable);
        if (usable)
            QCOMPARE(doc->firstTopLevelElement()->name(), QStringLiteral("r"));
        // The one top-level element is found by name wherever it stands.
        QVERIFY(doc->topLevelElement(QLatin1String("r")));
        QVERIFY(!doc->topLevelElement(QLatin1String("a")));
    }

    // Messages are compared whole, so the wording, the line and the column are fixed by these
    // rows. "invalid" begins the message for text that is not well-formed, "refused" the one for
    // text that breaks a limit of the program.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("The file \"t.xml\" is not valid XML ");
        const QString refused = QStringLiteral("The file \"t.xml\" is not accepted as XML: ");
        // The column counts the characters of the line up to the end of the faulty piece: 7 for
        // <a></b> here, 6 for <r>&x; further down, and 0 for an empty file.
        QTest::newRow("mismatched tags") << QByteArray("<r>\n<a></b></r>")
                                         << invalid + "(line 2, column 7): Opening and ending tag mismatch.";
        QTest::newRow("empty") << QByteArray() << invalid + "(line 1, column 0): Premature end of document.";
        QTest::newRow("two roots") << QByteArray("<r/><r/>") << invalid + "(line 1, column 8): Extra content at end of document.";
        QTest::newRow("undeclared entity") << QByteArray("<r>&x;</r>") << invalid + "(line 1, column 6): Entity 'x' not declared.";
        // The program's files carry no document type: whatever it declares never reaches the tree.
        const QString noDocumentType = refused + "a document type declaration is not accepted (the program's files carry none)";
        QTest::newRow("document type") << QByteArray("<!DOCTYPE r>\n<r/>") << noDocumentType;
        QTest::newRow("declaration and document type") << QByteArray("<?xml version='1.0'?><!DOCTYPE r><r/>") << noDocumentType;
        QTest::newRow("external document type") << QByteArray("<!DOCTYPE r SYSTEM \"r.dtd\"><r>a&x;b</r>") << noDocumentType;
        QTest::newRow("two document types") << QByteArray("<!DOCTYPE r><!DOCTYPE r><r/>") << noDocumentType;
        QTest::newRow("document type after the root") << QByteArray("<r/><!DOCTYPE r>") << noDocumentType;
        // The text also ends before its root is closed, yet the document type is the reason given,
        // not the premature end.
        QTest::newRow("two document types, then truncated") << QByteArray("<!DOCTYPE r><!DOCTYPE r><r>") << noDocumentType;
        QTest::newRow("element declaration") << QByteArray("<!DOCTYPE r [<!ELEMENT r ANY>]><r/>") << noDocumentType;
        QTest::newRow("notation") << QByteArray("<!DOCTYPE r [<!NOTATION n SYSTEM \"n\">]><r/>") << noDocumentType;
        // Each default of an attribute list would be stored once per element, past the attribute bound.
        QTest::newRow("attribute defaults")
            << "<!DOCTYPE r [<!ATTLIST row " + QByteArray("a CDATA \"v\" ").repeated(2000) + ">]><r>" + QByteArray("<row/>").repeated(100) + "</r>"
            << noDocumentType;
        // One level past the bound; accepted_data() holds the counterpart with exactly 256.
        QTest::newRow("257 levels") << nested(257) << refused + "elements are nested more than 256 levels deep";
        // The bound is passed at level 257, long before the stray </x>, so the depth is reported
        // and not the broken tag.
        QTest::newRow("too deep, then broken") << nested(300) + "</x>" << refused + "elements are nested more than 256 levels deep";
        QTest::newRow("internal entity") << QByteArray("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>") << noDocumentType;
        QTest::newRow("unused parameter entity") << QByteArray("<!DOCTYPE r [<!ENTITY % p \"x\">]><r/>") << noDocumentType;
        QTest::newRow("entity after the root") << QByteArray("<r/><!DOCTYPE r [<!ENTITY e \"x\">]>") << noDocumentType;
        // Start tags past their bounds are refused before the reader, whose duplicate check is quadratic.
        QTest::newRow("1001 attributes") << "<r>\n<row" + manyAttributes(1001) + "/></r>"
                                         << refused + "the start tag on line 2 holds more than 1000 attributes";
        // There is no ">" anywhere, so the count has to stop the file while the tag is still open,
        // without waiting for its end.
        QTest::newRow("100,000 attributes, unterminated") << "<row" + manyAttributes(100000)
                                                          << refused + "the start tag on line 1 holds more than 1000 attributes";
        // The tag holds 1002 attributes: "a", "b" and the 1000 generated ones. If the ">" inside
        // the first value ended the tag, only one attribute would be counted and the file would
        // pass.
        QTest::newRow("a \">\" in a value does not end the tag") << "<r a=\">\" b='>'" + manyAttributes(1000) + "/>"
                                                             << refused + "the start tag on line 1 holds more than 1000 attributes";
        QTest::newRow("UTF-16 with a mark") << utf16("<r" + manyAttributes(1001) + "/>")
                                            << refused + "the start tag on line 1 holds more than 1000 attributes";
        // The value alone fills the 262144 bytes; with the 9 bytes around it the tag has 262153.
        QTest::newRow("start tag past 256 KiB") << "<r a=\"" + QByteArray(256 * 1024, 'x') + "\"/>"
                                                << refused + "the start tag on line 1 is longer than 262144 bytes";
    }

    void refused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const Result<XmlTree::Document> doc = XmlTree::parse(content, QStringLiteral("t.xml"));
        QVERIFY(!doc.ok());
        QCOMPARE(doc.error(), message);
    }

    // Inputs that sit at a bound or look as if they broke one. Together with refused_data() they
    // pin each bound from both sides, so a limit that moves by one makes a row fail.
    void accepted_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("256 levels") << nested(256);
        // Prefixes need no declaration: a name with a colon is taken as it stands.
        QTest::newRow("prefix without namespace") << QByteArray("<x:r x:a=\"1\"/>");
        QTest::newRow("1000 attributes") << "<r" + manyAttributes(1000) + "/>";
        QTest::newRow("many attributes in text, comments, CDATA and instructions")
            << "<r>a=b a=b<!--<x" + manyAttributes(2000) + ">--><![CDATA[<y" + manyAttributes(2000) + ">]]><?p" + manyAttributes(2000)
                   + "?></r>";
        // 240,000 attributes in total, but 12 per tag: the bound holds for a single start tag, not
        // for the document.
        QTest::newRow("many rows of a dozen attributes") << "<r>" + ("<row" + manyAttributes(12) + "/>\n").repeated(20000) + "</r>";
        QTest::newRow("declared UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><r a=\"\xC3\xBC\"/>");
        // The same letter as in the row above, here as the single byte FC instead of C3 BC. Both
        // encodings keep ASCII at its usual bytes, so the bounds see the same markup as the
        // reader.
        QTest::newRow("declared ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xFC\"/>");
        QTest::newRow("UTF-16 with a mark, declared UTF-16") << utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"1\"/>");
        QTest::newRow("UTF-16 big-endian, declared so") << utf16Unmarked("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><r/>", true);
    }

    // The reader goes on in the encoding that the XML declaration names. Where the markup characters
    // are other bytes there, or bytes inside other characters, the bounds would look at other characters
    // than the reader reads: such a file is refused before its first tag.
    void declaredEncodings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("encoding");
        // The oversized tag hidden in each body. In the Shift_JIS row a look at the bytes sees 83
        // 5D 5D 3E as the end of the CDATA section, takes the following <!-- for a comment and
        // skips this tag up to the --> in <z>. Read as characters, the section goes on to the real
        // ]]> and the tag is markup.
        const QByteArray tooMany = "<r" + manyAttributes(1001) + "/>";
        const auto declared = [](const char *encoding) {
            return "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding) + "\"?>";
        };
        // The declaration is plain ASCII and only the rest changes its encoding, because the
        // reader must first be able to read the name.
        QTest::newRow("EBCDIC") << declared("IBM037") + ebcdic(tooMany) << "IBM037";
        QTest::newRow("UTF-7") << declared("UTF-7") + utf7(tooMany) << "UTF-7";
        // 0x83 0x5D is one character, whose second byte is a "]": "]]>" for a look at the bytes.
        QTest::newRow("Shift_JIS") << declared("Shift_JIS") + "<x><y><![CDATA[\x83\x5D]><!--]]></y>" + tooMany + "<z>--></z></x>"
                                   << "Shift_JIS";
        // Without a mark the reader takes a plain UTF-16 in its own byte order.
        QTest::newRow("UTF-16, big-endian declaration, then little-endian")
            << utf16Unmarked(declared("UTF-16"), true) + utf16Unmarked(tooMany, false) << "UTF-16";
    }

    void declaredEncodings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, encoding);
        const Result<XmlTree::Document> doc = XmlTree::parse(content, QStringLiteral("t.xml"));
        QVERIFY(!doc.ok());
        // Either kind of message will do, not valid or not accepted, as both begin this way; what
        // matters is that the file fails and that the encoding is named.
        QVERIFY2(doc.error().startsWith(QStringLiteral("The file \"t.xml\" is not ")) && doc.error().contains(encoding),
                 qPrintable(doc.error()));
    }

    void accepted()
    {
        QFETCH(QByteArray, content);
        const Result<XmlTree::Document> doc = XmlTree::parse(content, QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
    }

    // The bounds are checked piece by piece as the file is read: a tag, a comment or a CDATA section cut
    // anywhere between two pieces is judged as in one.
    void boundsAcrossPieces_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // empty: accepted
        // About 10,800 bytes long, so the largest piece size used below, 8192, still cuts inside
        // it.
        const QByteArray tooMany = "<row" + manyAttributes(1001) + "/>";
        QTest::newRow("1001 attributes on line 3") << "<r>\n<!-- a=b -->\n" + tooMany + "</r>"
                                                   << "the start tag on line 3 holds more than 1000 attributes";
        QTest::newRow("attributes inside a comment") << "<r><!--" + tooMany + "--></r>" << QString();
        // The comment ends in three dashes. The last two count with the ">", so a scanner that
        // starts over after the first pair would miss the end.
        QTest::newRow("comment ended by --->") << "<r><!-- -" + tooMany + "---></r>" << QString();
        // With a single dash <!-x> is no comment but a declaration that ends at its first ">", so
        // the tag after it is counted.
        QTest::newRow("<!-- of a declaration, then a tag") << "<!-x>" + tooMany << "the start tag on line 1 holds more than 1000 attributes";
        // Neither the single "]" nor the /> of the tag ends the section. Of the three brackets at
        // its end the last two do, the same case as the three dashes of the comment.
        QTest::newRow("attributes inside CDATA") << "<r><![CDATA[ ]" + tooMany + "]]]></r>" << QString();
        QTest::newRow("CDATA ended, then a tag") << "<r><![CDATA[]]>" + tooMany + "</r>"
                                                 << "the start tag on line 1 holds more than 1000 attributes";
        // Since the opener is not complete, the text up to the next ">" is a declaration and its
        // attributes belong to no start tag. The bounds pass it; that it is not well-formed is for
        // the reader to say.
        QTest::newRow("unfinished CDATA opener is a declaration") << "<![CDAT" + tooMany << QString();
        QTest::newRow("attributes inside an instruction") << "<?p " + tooMany + " ?\?><r/>" << QString();
        // XML does not allow "<" inside a value, so it is taken as the start of the next tag even
        // though the quote is still open.
        QTest::newRow("a quoted < ends the tag") << "<r a=\"<" + tooMany << "the start tag on line 1 holds more than 1000 attributes";
        QTest::newRow("UTF-16") << utf16("<r>\n" + tooMany + "</r>") << "the start tag on line 2 holds more than 1000 attributes";
        QTest::newRow("long tag") << "<r a=\"" + QByteArray(XmlLimits::MaxStartTagLength, 'x') + "\"/>"
                                  << "the start tag on line 1 is longer than 262144 bytes";
        // The value is 262136 bytes long, and <r a=" before it and "/ after it add 8. That makes
        // 262144 up to the closing ">", exactly the bound, which still passes.
        QTest::newRow("longest tag") << "<r a=\"" + QByteArray(XmlLimits::MaxStartTagLength - 8, 'x') + "\"/>" << QString();
    }
    void boundsAcrossPieces()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // An empty reason in the table stands for no value, which is what the scanner answers when
        // no bound is broken.
        const std::optional<QString> expected = reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
        QCOMPARE(XmlLimits::excess(content), expected);
        // Feeds the content in order to a scanner of its own and asks for the verdict once
        // everything is in. The last piece may be shorter: 10 bytes in pieces of 3 come as 3, 3, 3
        // and 1. A scanner carries its state from piece to piece, so it must not be shared between
        // two runs.
        const auto pieces = [&](qsizetype size) {
            XmlLimits::Scanner s;
            for (qsizetype i = 0; i < content.size(); i += size)
                s.feed(QByteArrayView(content).sliced(i, qMin(size, content.size() - i)));
            return s.finish();
        };
        // Size 1 separates every two bytes, also the halves of a UTF-16 character and of its
        // byte-order mark.
        for (const qsizetype size : {1, 2, 3, 7, 8192})
            QCOMPARE(pieces(size), expected);
        // Two pieces cut at every place of the opening.
        for (qsizetype cut = 0; cut < qMin<qsizetype>(content.size(), 64); ++cut) {
            XmlLimits::Scanner s;
            // At cut 0 this piece is empty, which must leave the scanner as it was.
            s.feed(QByteArrayView(content).first(cut));
            s.feed(QByteArrayView(content).sliced(cut));
            QCOMPARE(s.finish(), expected);
        }
        // And as a file, which is read piece by piece.
        QTemporaryDir dir;
        const QString path = dir.filePath("t.xml");
        QVERIFY(TestSupport::writeFile(path, content));
        const Result<XmlTree::Document> doc = XmlTree::load(path);
        // A content that passes the bounds may still be broken XML, as with the unfinished CDATA
        // opener. Without an expected reason it is therefore enough that the error, if there is
        // one, does not come from the bounds.
        if (expected)
            QCOMPARE(doc.error(), QStringLiteral("The file \"%1\" is not accepted as XML: %2").arg(QDir::toNativeSeparators(path), reason));
        else
            QVERIFY(doc.ok() || !doc.error().contains("not accepted"));
    }

    // A bound past the first fault of the file is still the reason given, as when the whole file was
    // checked before it was read.
    void boundsComeFirst()
    {
        const QByteArray content = "<r>\n</x>" + QByteArray(100000, ' ') + "<row" + manyAttributes(1001) + "/>";
        QTemporaryDir dir;
        const QString path = dir.filePath("t.xml");
        QVERIFY(TestSupport::writeFile(path, content));
        const Result<XmlTree::Document> doc = XmlTree::load(path);
        QVERIFY(!doc.ok());
        QVERIFY2(doc.error().endsWith("the start tag on line 2 holds more than 1000 attributes"), qPrintable(doc.error()));
    }

    // Every value and text comes back as it was, across the blocks the tree keeps them in: long ones
    // that get a block of their own, ones whose length needs two units, many short ones.
    void largeDocumentKeepsEveryValue()
    {
        const QList<int> lengths{0, 1, 2, 4096, 5000, 32767, 32768, 70000};
        QByteArray content = "<r>";
        const int rows = 30000;
        // Computes the text for a number instead of storing it, so the check below can produce it
        // again. Each 97th number takes a length from the list: 291 is 3 * 97 and gives 4096 times
        // 'f'. The others get 0 to 12 characters: 20 gives 7 times 'u'.
        const auto value = [&](int i) {
            const int length = i % 97 == 0 ? lengths.at((i / 97) % lengths.size()) : i % 13;
            return QByteArray(length, char('a' + i % 26));
        };
        // The text uses the next number, so that it differs from the attribute of the same row and
        // a mix-up of the two is noticed.
        for (int i = 0; i < rows; ++i)
            content += "<row n=\"" + QByteArray::number(i) + "\" v=\"" + value(i) + "\">" + value(i + 1) + "</row>";
        content += "</r>";
        const Result<XmlTree::Document> parsed = XmlTree::parse(content, QStringLiteral("t.xml"));
        QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
        // A copy keeps the tree when the first is gone.
        std::optional<XmlTree::Document> first(parsed.value());
        const XmlTree::Document copy = *first;
        first.reset();
        int i = 0;
        for (const Element &row : copy.root().children()) {
            QCOMPARE(row.attribute(QLatin1String("n")), QString::number(i));
            QCOMPARE(row.findAttribute(QLatin1String("v"))->toString(), QString::fromLatin1(value(i)));
            QCOMPARE(row.text(), QString::fromLatin1(value(i + 1)));
            QVERIFY(!row.hasChildElements());
            ++i;
        }
        // Without this a tree that lost its last rows would pass, since the loop would just end
        // earlier.
        QCOMPARE(i, rows);
        QCOMPARE(copy.root().children().size(), size_t(rows));
        // The last of many elements is found as the first of its name.
        QVERIFY(copy.root().child(QLatin1String("row")));
        QVERIFY(!copy.root().child(QLatin1String("nothing")));
    }

    // Names come back and are found whatever their length and however many there are, across the
    // growth of the table that finds them.
    void everyNameIsFound()
    {
        // Lengths 1 to 40, then e0 to e4999: 5040 different element names. Each element also has
        // an attribute named like itself with an "a" in front, which doubles the number of names
        // to be found.
        QStringList names;
        for (int length = 1; length <= 40; ++length)
            names << QString(length, QLatin1Char('n'));
        for (int i = 0; i < 5000; ++i)
            names << QStringLiteral("e%1").arg(i);
        QByteArray content = "<r>";
        for (const QString &n : names)
            content += "<" + n.toLatin1() + " a" + n.toLatin1() + "=\"" + n.toLatin1() + "\"/>";
        content += "</r>";
        const Result<XmlTree::Document> doc = XmlTree::parse(content, QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        qsizetype i = 0;
        for (const Element &e : doc->root().children()) {
            const QString &n = names.at(i++);
            QVERIFY(e.name() == n);
            // Compares addresses, not names: each name occurs once among the children, so the
            // lookup must return this very element.
            QVERIFY(doc->root().child(QStringView(n)) == &e);
            QVERIFY((*e.attributes().begin()).name == QString(QLatin1Char('a') + n));
            QVERIFY(e.findAttribute(QStringView(QString(QLatin1Char('a') + n))) == QStringView(n));
        }
        QCOMPARE(i, names.size());
        // The nearest names that do not occur: the number after the last one, and one letter more
        // than the longest.
        QVERIFY(!doc->root().child(QLatin1String("e5000")));
        QVERIFY(!doc->root().child(QStringView(QString(41, QLatin1Char('n')))));
    }

    // A long text is kept packed while the file is read and unpacked at its end: characters of every
    // width come back as they were, also when the text goes on after a comment or in a CDATA section.
    void longTextComesBackWhole_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        // Characters of one to four bytes in UTF-8, among them U+07FF and U+0800 on either side of
        // the step from two to three bytes, and one that takes a surrogate pair in UTF-16. One
        // round is 29 bytes or 19 UTF-16 units, so the whole is 87,000 bytes and 57,000 units.
        const QString mixed = QString::fromUtf8("\u00e9\u07ff\u0800\u20ac\ufffd\U0001F600 plain text ").repeated(3000);
        const QByteArray utf8 = mixed.toUtf8();
        QTest::newRow("one piece") << "<r>" + utf8 + "</r>" << mixed;
        // Ends in 5000 characters of three bytes each, so the ratio of bytes to units at the end
        // differs from that of the text before.
        const QString wide = mixed + QString::fromUtf8("\u20ac").repeated(5000);
        QTest::newRow("ending in wide characters") << "<r>" + wide.toUtf8() + "</r>" << wide;
        QTest::newRow("after a comment") << "<r>" + utf8 + "<!-- -->" + utf8 + "</r>" << mixed + mixed;
        QTest::newRow("a CDATA section") << "<r>x<![CDATA[" + utf8 + "]]>" + utf8 + "</r>" << "x" + mixed + mixed;
        QTest::newRow("an attribute") << "<r a=\"" + utf8 + "\">" + utf8 + "</r>" << mixed;
    }
    void longTextComesBackWhole()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        const Result<XmlTree::Document> doc = XmlTree::parse(content, QStringLiteral("t.xml"));
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        QVERIFY(doc->root().text() == text);
        // Only the last row has this attribute; it holds the same long text as the element.
        if (const std::optional<QStringView> a = doc->root().findAttribute(QLatin1String("a")))
            QVERIFY(*a == QStringView(text));
    }

    // Only regular files are read: a FIFO would block and a device would fill the memory.
    void loadRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("FIFO") << "fifo" << "not a regular file";
        QTest::newRow("link to a device") << "device" << "not a regular file";
        // The 16 * 1024 * 1024 blanks fill the limit by themselves, and the 7 bytes of the tags
        // exceed it.
        QTest::newRow("larger than the limit") << "large" << "larger than 16 MB";
    }
    void loadRefusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.xml");
        if (kind == QLatin1String("fifo"))
            TESSORA_MAKE(TestSupport::makeFifo(path));
        else if (kind == QLatin1String("device"))
            TESSORA_MAKE(TestSupport::makeSymlink(TestSupport::deviceFile(), path));
        else
            QVERIFY(TestSupport::writeFile(path, "<r>" + QByteArray(16 * 1024 * 1024, ' ') + "</r>"));
        const Result<XmlTree::Document> doc = XmlTree::load(path);
        QVERIFY(!doc.ok());
        // Only the reason is looked for, because the message may also name the temporary path,
        // which changes with each run.
        QVERIFY2(doc.error().contains(message), qPrintable(doc.error()));
    }

    void loadNamesTheFile()
    {
        QTemporaryDir dir;
        // The directory is new and empty, so the file cannot exist.
        const QString path = dir.filePath(QStringLiteral("missing.xml"));
        const Result<XmlTree::Document> doc = XmlTree::load(path);
        QVERIFY(!doc.ok());
        QVERIFY2(doc.error().startsWith(QStringLiteral("Cannot read the file \"%1\"").arg(QDir::toNativeSeparators(path))),
                 qPrintable(doc.error()));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class is declared in a
// source file, which is why its moc output has to be included below, after the class.
QTEST_GUILESS_MAIN(TestXmlTree)
#include "tst_xmltree.moc"
