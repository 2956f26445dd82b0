#include "XmlTree.h"
#include "FileReader.h"
#include "XmlLimits.h"

#include <QDir>
#include <QXmlStreamReader>
#include <array>
#include <cstring>

namespace XmlTree {

namespace {

// The size first: most names differ in it, and comparing it costs nothing.
template <class Name>
bool sameName(const QString &a, Name b)
{
    return a.size() == b.size() && a == b;
}

// Our names are short and ASCII: compared in place, without a call.
bool sameName(const QString &a, QLatin1String b)
{
    if (a.size() != b.size())
        return false;
    const QChar *u = a.constData();
    const char *l = b.data();
    for (qsizetype i = 0; i < b.size(); ++i)
        if (u[i].unicode() != uchar(l[i]))
            return false;
    return true;
}

template <class Name>
std::optional<QStringView> findIn(const std::vector<Attribute> &attributes, Name name)
{
    for (const Attribute &a : attributes)
        if (sameName(a.name, name))
            return a.value;
    return std::nullopt;
}

template <class Name>
const Element *firstChild(const std::vector<Element> &children, Name name)
{
    for (const Element &e : children)
        if (sameName(e.name(), name))
            return &e;
    return nullptr;
}

// Names repeat from row to row; sharing the one copy saves an allocation per element and attribute.
// A small table by a hash of the name: a file of many different names costs a hash each, not a search.
class NamePool {
public:
    template <class View>
    QString get(View name)
    {
        quint32 h = 2166136261u;
        for (const auto c : name)
            h = (h ^ quint32(toUnit(c))) * 16777619u;
        QString &slot = m_slots[h % Slots];
        if (!sameName(slot, name))
            slot = name.toString();
        return slot;
    }

private:
    static char16_t toUnit(char c) { return char16_t(uchar(c)); }
    static char16_t toUnit(QLatin1Char c) { return c.unicode(); }
    static char16_t toUnit(QChar c) { return c.unicode(); }
    static constexpr quint32 Slots = 251;
    std::array<QString, Slots> m_slots;
};

}

std::optional<QStringView> Element::findAttribute(QLatin1String name) const
{
    return findIn(m_attributes, name);
}

std::optional<QStringView> Element::findAttribute(QStringView name) const
{
    return findIn(m_attributes, name);
}

QString Element::attribute(QLatin1String name) const
{
    const std::optional<QStringView> v = findAttribute(name);
    return v ? v->toString() : QString();
}

const Element *Element::child(QLatin1String name) const
{
    return firstChild(m_children, name);
}

const Element *Element::child(QStringView name) const
{
    return firstChild(m_children, name);
}

std::optional<QString> Element::plainText() const
{
    if (hasChildElements())
        return std::nullopt;
    return m_text;
}

const Element *Document::topLevelElement(QLatin1String name) const
{
    return m_root.name() == name ? &m_root : nullptr;
}

class Builder {
public:
    static Result<Document> parse(const QByteArray &bytes, const QString &path);

private:
    // An element being read, with what decides its text.
    struct Open {
        Element element;
        QString blanks;      // blank pieces, which count only when nothing else is there
        bool other = false;  // text, a child element, comment, processing instruction or entity reference
    };

    // Ends the innermost element: into its parent, or as the root.
    static void close(std::vector<Open> &open, Document &doc)
    {
        Open &o = open.back();
        // Blanks beside other content are layout; an element of blanks alone keeps them (a name of
        // station may be all spaces).
        if (!o.other)
            o.element.m_text = std::move(o.blanks);
        if (open.size() == 1) {
            doc.m_root = std::move(o.element);
            open.pop_back();
        } else {
            Element done = std::move(o.element);
            open.pop_back();
            open.back().element.m_children.push_back(std::move(done));
        }
    }
};

Result<Document> Builder::parse(const QByteArray &bytes, const QString &path)
{
    const auto refused = [&](const QString &why) {
        return Result<Document>::failure(
            QStringLiteral("The file \"%1\" is not accepted as XML: %2").arg(QDir::toNativeSeparators(path), why));
    };
    if (const std::optional<QString> why = XmlLimits::excess(bytes))
        return refused(*why);
    Document doc;
    bool topLevelNode = false;   // a declaration, comment or processing instruction outside the root
    // Beyond the reader's own errors, a second document type, or one after the root, is refused as our
    // files always were; the reason is given only when the whole pass finds no other.
    bool prolog = true;
    bool dtdSeen = false;
    QString late;
    qint64 lateLine = 0;
    qint64 lateColumn = 0;
    std::vector<Open> open;
    open.reserve(16);
    NamePool names;
    QXmlStreamReader reader(bytes);
    // Prefixes are kept as written: our files use none, and an unbound one is no reason to refuse a file.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (late.isEmpty() && token != QXmlStreamReader::Invalid) {
            const bool declaration = token == QXmlStreamReader::StartDocument || token == QXmlStreamReader::DTD;
            if (prolog && token == QXmlStreamReader::DTD && dtdSeen)
                late = QStringLiteral("Multiple DTD sections are not allowed");
            else if (!prolog && declaration)
                late = QStringLiteral("Unexpected token");
            if (!late.isEmpty()) {
                lateLine = reader.lineNumber();
                lateColumn = reader.columnNumber();
            }
            dtdSeen = dtdSeen || token == QXmlStreamReader::DTD;
            prolog = prolog && (declaration || token == QXmlStreamReader::Comment
                                || token == QXmlStreamReader::ProcessingInstruction);
        }
        switch (token) {
        case QXmlStreamReader::StartDocument:
            // The XML declaration is a node of its own, ahead of the root.
            if (!reader.documentVersion().isEmpty())
                topLevelNode = true;
            break;
        case QXmlStreamReader::DTD:
            // Entity expansion is never needed by our files and is the way to make a small file huge.
            if (!reader.entityDeclarations().isEmpty())
                return refused(QStringLiteral("entity declarations are not accepted"));
            break;
        case QXmlStreamReader::StartElement: {
            if (open.empty())
                doc.m_rootIsFirstNode = !topLevelNode;
            else
                open.back().other = true;
            // Far deeper than any file of ours; the bound keeps hostile input from taking the stack.
            if (open.size() >= size_t(MaxDepth))
                return refused(QStringLiteral("elements are nested more than %1 levels deep").arg(MaxDepth));
            open.emplace_back();
            Element &e = open.back().element;
            e.m_name = names.get(reader.qualifiedName());
            const QXmlStreamAttributes attributes = reader.attributes();
            e.m_attributes.reserve(size_t(attributes.size()));
            for (const QXmlStreamAttribute &a : attributes) {
                doc.m_values.push_back(a.value().toString());
                e.m_attributes.push_back(Attribute{names.get(a.qualifiedName()), doc.m_values.back()});
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            close(open, doc);
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                Open &o = open.back();
                // Blanks: white space, but also other Unicode spaces and &#32;. A CDATA section of
                // blanks is text unless the reader itself calls it white space.
                if (reader.isWhitespace() || (!reader.isCDATA() && reader.text().trimmed().isEmpty())) {
                    o.blanks += reader.text();
                } else {
                    o.element.m_text += reader.text();
                    o.other = true;
                }
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (open.empty())
                topLevelNode = true;
            else
                open.back().other = true;
            break;
        case QXmlStreamReader::EntityReference:
            if (!open.empty())
                open.back().other = true;
            break;
        default:
            break;
        }
    }
    const auto invalid = [&](qint64 line, qint64 column, const QString &why) {
        return Result<Document>::failure(QStringLiteral("The file \"%1\" is not valid XML (line %2, column %3): %4")
                                             .arg(QDir::toNativeSeparators(path))
                                             .arg(line)
                                             .arg(column)
                                             .arg(why));
    };
    if (reader.hasError())
        return invalid(reader.lineNumber(), reader.columnNumber(), reader.errorString());
    if (!late.isEmpty())
        return invalid(lateLine, lateColumn, late);
    return doc;
}

Result<Document> parse(const QByteArray &bytes, const QString &pathForMessages)
{
    return Builder::parse(bytes, pathForMessages);
}

Result<Document> load(const QString &path)
{
    const Result<QByteArray> bytes = FileReader::readAll(path);
    if (!bytes)
        return bytes.status();
    return parse(*bytes, path);
}

}
