#include "XmlTree.h"

#include <QDir>
#include <QFile>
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
// (The plain-file shortcut shares the names of the row before instead, which is cheaper still.)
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
    static Result<Document> parseStreamed(const QByteArray &bytes, const QString &path);
    static std::optional<Document> parsePlain(const QByteArray &bytes);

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
    if (std::optional<Document> doc = parsePlain(bytes))
        return std::move(*doc);
    return parseStreamed(bytes, path);
}

namespace {

// What each byte may be in a plain file, looked up rather than computed: these run for every byte.
enum ByteClass : quint8 { Plain = 1, Blank = 2, NameStart = 4, NameChar = 8 };

constexpr std::array<quint8, 256> byteClasses()
{
    std::array<quint8, 256> t{};
    for (int c = 0x20; c < 0x7F; ++c)
        t[size_t(c)] = Plain;
    for (const char c : {' ', '\t', '\n'})
        t[size_t(c)] = Plain | Blank;
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
            t[size_t(c)] |= NameStart | NameChar;
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            t[size_t(c)] |= NameChar;
    }
    return t;
}

constexpr std::array<quint8, 256> ByteClasses = byteClasses();

bool is(char c, ByteClass k)
{
    return ByteClasses[uchar(c)] & k;
}

bool isBlank(char c)
{
    return is(c, Blank);
}

// Eight bytes at a time: a word with no byte below 0x20 or above 0x7E is plain as it stands; only a
// word with one (a tab, a line end or worse) is looked at byte by byte.
bool allPlain(const char *s, qsizetype n)
{
    constexpr quint64 Ones = 0x0101010101010101ull;
    constexpr quint64 Highs = 0x8080808080808080ull;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, s + i, 8);
        const quint64 below = (w - Ones * 0x20) & ~w;
        const quint64 above = (w + Ones) | w;
        if (((below | above) & Highs) == 0)
            continue;
        for (qsizetype k = i; k < i + 8; ++k)
            if (!is(s[k], Plain))
                return false;
    }
    for (; i < n; ++i)
        if (!is(s[i], Plain))
            return false;
    return true;
}

bool isNameStart(char c)
{
    return is(c, NameStart);
}

bool isNameChar(char c)
{
    return is(c, NameChar);
}

}

// The files our writers produce are plain: ASCII without carriage returns, no declaration, document
// type, references, CDATA sections or processing instructions, prefixes or comments before the root.
// Those are read here directly, several times faster than through the general reader. Anything
// outside that, anything not well-formed and anything nested too deeply gives nullopt, and the general
// reader then reads the file (and gives the reason it is refused), so the result is the same either way.
std::optional<Document> Builder::parsePlain(const QByteArray &bytes)
{
    const char *const s = bytes.constData();
    const qsizetype n = bytes.size();
    if (!allPlain(s, n))
        return std::nullopt;
    if (n < 2 || s[0] != '<' || !isNameStart(s[1]))
        return std::nullopt;

    Document doc;
    doc.m_rootIsFirstNode = true;
    // One text for the whole file: the values are views into it, not a text each.
    doc.m_source = QString::fromLatin1(bytes);
    const QChar *const text = doc.m_source.constData();
    std::vector<Open> open;
    open.reserve(16);
    bool rootDone = false;
    const auto name = [&](qsizetype &i) {
        const qsizetype start = i;
        while (i < n && isNameChar(s[i]))
            ++i;
        return QLatin1String(s + start, i - start);
    };
    const auto skipBlanks = [&](qsizetype &i) {
        const qsizetype start = i;
        while (i < n && isBlank(s[i]))
            ++i;
        return i > start;
    };
    qsizetype i = 0;
    while (i < n) {
        if (s[i] != '<') {
            const qsizetype start = i;
            bool blank = true;
            for (; i < n && s[i] != '<'; ++i) {
                if (s[i] == '&' || (s[i] == '>' && i >= start + 2 && s[i - 1] == ']' && s[i - 2] == ']'))
                    return std::nullopt;
                blank = blank && isBlank(s[i]);
            }
            if (open.empty()) {
                if (!blank)
                    return std::nullopt;
                continue;
            }
            if (i == n)
                return std::nullopt;
            Open &o = open.back();
            const QLatin1String piece(s + start, i - start);
            if (blank) {
                o.blanks += piece;
            } else {
                o.element.m_text += piece;
                o.other = true;
            }
            continue;
        }
        if (i + 1 >= n)
            return std::nullopt;
        const char next = s[i + 1];
        if (next == '!') {
            // A comment: no "--" inside, none at its end.
            if (open.empty() && !rootDone)
                return std::nullopt;
            if (i + 4 > n || s[i + 2] != '-' || s[i + 3] != '-')
                return std::nullopt;
            const qsizetype dashes = bytes.indexOf("--", i + 4);
            if (dashes < 0 || dashes + 2 >= n || s[dashes + 2] != '>')
                return std::nullopt;
            if (!open.empty())
                open.back().other = true;
            i = dashes + 3;
            continue;
        }
        if (next == '/') {
            if (open.empty())
                return std::nullopt;
            i += 2;
            if (name(i) != open.back().element.m_name)
                return std::nullopt;
            skipBlanks(i);
            if (i >= n || s[i] != '>')
                return std::nullopt;
            ++i;
            close(open, doc);
            rootDone = open.empty();
            continue;
        }
        if (!isNameStart(next) || rootDone || open.size() >= size_t(MaxDepth))
            return std::nullopt;
        if (!open.empty())
            open.back().other = true;
        ++i;
        open.emplace_back();
        Element &e = open.back().element;
        // Rows repeat their neighbour's names in the same order: that copy is tried first.
        const Element *sibling = nullptr;
        if (open.size() > 1 && !open[open.size() - 2].element.m_children.empty())
            sibling = &open[open.size() - 2].element.m_children.back();
        const QLatin1String elementName = name(i);
        e.m_name = sibling && sameName(sibling->m_name, elementName) ? sibling->m_name : elementName.toString();
        bool empty = false;
        for (;;) {
            const bool spaced = skipBlanks(i);
            if (i >= n)
                return std::nullopt;
            if (s[i] == '>') {
                ++i;
                break;
            }
            if (s[i] == '/') {
                if (i + 1 >= n || s[i + 1] != '>')
                    return std::nullopt;
                i += 2;
                empty = true;
                break;
            }
            if (!spaced || !isNameStart(s[i]))
                return std::nullopt;
            const QLatin1String attributeName = name(i);
            skipBlanks(i);
            if (i >= n || s[i] != '=')
                return std::nullopt;
            ++i;
            skipBlanks(i);
            if (i >= n || (s[i] != '"' && s[i] != '\''))
                return std::nullopt;
            const char quote = s[i++];
            const qsizetype start = i;
            bool normalise = false;
            for (; i < n && s[i] != quote; ++i) {
                if (s[i] == '<' || s[i] == '&')
                    return std::nullopt;
                normalise = normalise || s[i] == '\t' || s[i] == '\n';
            }
            if (i >= n)
                return std::nullopt;
            for (const Attribute &a : e.m_attributes)
                if (sameName(a.name, attributeName))
                    return std::nullopt;
            QStringView value(text + start, i - start);
            ++i;
            // Tabs and line ends in a value read as spaces.
            if (normalise) {
                doc.m_values.push_back(
                    value.toString().replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
                value = doc.m_values.back();
            }
            if (e.m_attributes.empty())
                e.m_attributes.reserve(12);
            const size_t k = e.m_attributes.size();
            const bool asSibling = sibling && k < sibling->m_attributes.size()
                && sameName(sibling->m_attributes[k].name, attributeName);
            e.m_attributes.push_back(
                Attribute{asSibling ? sibling->m_attributes[k].name : attributeName.toString(), value});
        }
        if (empty) {
            close(open, doc);
            rootDone = open.empty();
        }
    }
    if (!rootDone)
        return std::nullopt;
    return doc;
}

Result<Document> Builder::parseStreamed(const QByteArray &bytes, const QString &path)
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

Result<Document> parseWithReader(const QByteArray &bytes, const QString &pathForMessages)
{
    return Builder::parseStreamed(bytes, pathForMessages);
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
