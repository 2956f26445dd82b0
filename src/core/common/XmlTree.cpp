#include "XmlTree.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace XmlTree {

namespace {

template <class Name>
const QString *findIn(const std::vector<Attribute> &attributes, Name name)
{
    for (const Attribute &a : attributes)
        if (a.name == name)
            return &a.value;
    return nullptr;
}

template <class Name>
const Element *firstChild(const std::vector<Element> &children, Name name)
{
    for (const Element &e : children)
        if (e.name() == name)
            return &e;
    return nullptr;
}

// Names repeat from row to row; sharing the one copy saves an allocation per element and attribute.
class NamePool {
public:
    QString get(QStringView name)
    {
        for (const QString &n : m_names)
            if (n == name)
                return n;
        QString n = name.toString();
        if (m_names.size() < 64)
            m_names.push_back(n);
        return n;
    }

private:
    std::vector<QString> m_names;
};

}

const QString *Element::findAttribute(QLatin1String name) const
{
    return findIn(m_attributes, name);
}

const QString *Element::findAttribute(QStringView name) const
{
    return findIn(m_attributes, name);
}

QString Element::attribute(QLatin1String name) const
{
    const QString *v = findAttribute(name);
    return v ? *v : QString();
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
};

Result<Document> Builder::parse(const QByteArray &bytes, const QString &path)
{
    const auto refused = [&](const QString &why) {
        return Result<Document>::failure(
            QStringLiteral("The file \"%1\" is not accepted as XML: %2").arg(QDir::toNativeSeparators(path), why));
    };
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
            for (const QXmlStreamAttribute &a : attributes)
                e.m_attributes.push_back(Attribute{names.get(a.qualifiedName()), a.value().toString()});
            break;
        }
        case QXmlStreamReader::EndElement: {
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
            break;
        }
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<Document>::failure(QStringLiteral("Cannot read the file \"%1\": %2")
                                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    return parse(file.readAll(), path);
}

}
