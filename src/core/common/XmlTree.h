#pragma once
#include "Result.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// A small read-only element tree of an XML file, built in one streaming pass. It keeps what the readers
// of our files look at (element names, attributes, texts, children) and nothing else.
namespace XmlTree {

struct Attribute {
    QString name;       // as written, prefix included: names are not resolved against namespaces
    QStringView value;  // kept by the document: valid as long as the document (or a copy of it) is
};

class Element {
public:
    const QString &name() const { return m_name; }

    // In the order of the file; defaults declared in the document type come after them.
    const std::vector<Attribute> &attributes() const { return m_attributes; }
    // The value, or nullopt when the element has no such attribute. Kept by the document.
    std::optional<QStringView> findAttribute(QLatin1String name) const;
    std::optional<QStringView> findAttribute(QStringView name) const;
    // A copy of the value, or an empty text when the attribute is missing.
    QString attribute(QLatin1String name) const;

    const std::vector<Element> &children() const { return m_children; }
    bool hasChildElements() const { return !m_children.empty(); }
    // The first child element of the given name, or nullptr.
    const Element *child(QLatin1String name) const;
    const Element *child(QStringView name) const;

    // The element's own text, without its children's. Blank pieces beside other content (an element, a
    // comment, a non-blank text) do not count; an element that holds nothing but blanks keeps them all.
    const QString &text() const { return m_text; }
    // The text of an element that holds plain text only (or nothing); nullopt when it holds elements.
    std::optional<QString> plainText() const;

private:
    friend class Builder;
    QString m_name;
    std::vector<Attribute> m_attributes;
    QString m_text;
    std::vector<Element> m_children;
};

class Document {
public:
    // The first top-level node, taken as the root whatever it is: nullptr when that node is not an
    // element (an XML declaration, a comment or a processing instruction first means no usable root).
    // A document type declaration is not a node here.
    const Element *firstTopLevelElement() const { return m_rootIsFirstNode ? &m_root : nullptr; }
    // The top-level element when it has the given name (a document has exactly one), else nullptr.
    const Element *topLevelElement(QLatin1String name) const;
    const Element &root() const { return m_root; }

private:
    friend class Builder;
    Element m_root;
    bool m_rootIsFirstNode = false;
    // The attribute values, one text each, that the attributes' views point into.
    std::vector<QString> m_values;
};

// Parses a whole file. Fails with a readable message when the file cannot be read (or is not a regular
// file, or is too large), is not well-formed, declares entities, nests elements too deeply or holds a
// start tag beyond the bounds of XmlLimits.
Result<Document> load(const QString &path);
Result<Document> parse(const QByteArray &bytes, const QString &pathForMessages);

inline constexpr int MaxDepth = 256;

}
