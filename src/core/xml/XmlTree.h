#pragma once
#include "core/common/Result.h"

#include <QIODevice>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

// A small read-only element tree of an XML file, built in one streaming pass. It keeps what the readers
// of our files look at (element names, attributes, texts, children) and nothing else, in a dozen bytes
// per element: a file of many elements costs a few times its size, not thirty.
namespace XmlTree {

class Store;
class Element;

struct Attribute {
    QStringView name;  // as written, prefix included: names are not resolved against namespaces
    QStringView value;
};

// The child elements of an element, in the order of the file.
class Children {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using pointer = const Element *;
        using reference = const Element &;

        iterator() = default;
        const Element &operator*() const;
        const Element *operator->() const { return &**this; }
        iterator &operator++();
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator &other) const { return m_index == other.m_index; }

    private:
        friend class Children;
        iterator(const Store *store, quint32 index) : m_store(store), m_index(index) {}
        const Store *m_store = nullptr;
        quint32 m_index = 0;
    };

    // No elements.
    Children() = default;

    iterator begin() const { return iterator(m_store, m_first); }
    iterator end() const { return iterator(m_store, m_end); }
    bool empty() const { return m_first == m_end; }
    // Counted on each call.
    size_t size() const;
    const Element &front() const { return *begin(); }

private:
    friend class Element;
    Children(const Store *store, quint32 first, quint32 end) : m_store(store), m_first(first), m_end(end) {}
    const Store *m_store = nullptr;
    quint32 m_first = 0;
    quint32 m_end = 0;
};

// The attributes of an element: those of the file in its order, then the defaults its document type
// declares.
class Attributes {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Attribute;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Attribute;

        iterator() = default;
        Attribute operator*() const;
        iterator &operator++()
        {
            m_slot += 2;
            return *this;
        }
        bool operator==(const iterator &other) const { return m_slot == other.m_slot; }

    private:
        friend class Attributes;
        iterator(const Store *store, const quint32 *slot) : m_store(store), m_slot(slot) {}
        const Store *m_store = nullptr;
        const quint32 *m_slot = nullptr;
    };

    iterator begin() const { return iterator(m_store, m_slots); }
    iterator end() const { return iterator(m_store, m_slots + 2 * m_count); }
    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }

private:
    friend class Element;
    Attributes(const Store *store, const quint32 *first, quint32 count) : m_store(store), m_slots(first), m_count(count) {}
    const Store *m_store;
    const quint32 *m_slots;
    quint32 m_count;
};

// A name as one document keeps it, looked up once so that the same attribute of many elements of that
// document is found by number rather than by its letters.
class Name {
public:
    Name() = default;

private:
    friend class Element;
    const Store *m_store = nullptr;
    quint32 m_id = 0; // 0: no element or attribute of the document has the name
};

// An element lives in its document and is only ever used by reference or pointer; the views it hands
// out are valid as long as the document (or a copy of it) is.
class Element {
public:
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    QStringView name() const;

    Attributes attributes() const;
    // The value, or nullopt when the element has no such attribute.
    std::optional<QStringView> findAttribute(QLatin1String name) const;
    std::optional<QStringView> findAttribute(QStringView name) const;
    // A copy of the value, or an empty text when the attribute is missing.
    QString attribute(QLatin1String name) const;
    // The name as this element's document keeps it, and the attribute of that name.
    Name nameOf(QLatin1String name) const;
    std::optional<QStringView> findAttribute(const Name &name) const;

    Children children() const;
    bool hasChildElements() const;
    // The first child element of the given name, or nullptr.
    const Element *child(QLatin1String name) const;
    const Element *child(QStringView name) const;
    // The first child element of each of the names, in one pass over the children: nullptr where there
    // is none.
    std::vector<const Element *> firstChildren(const QStringList &names) const;

    // The element's own text, without its children's. Blank pieces beside other content (an element, a
    // comment, a non-blank text) do not count; an element that holds nothing but blanks keeps them all.
    QString text() const;
    // The text of an element that holds plain text only (or nothing); nullopt when it holds elements.
    std::optional<QString> plainText() const;
    // The same without a copy.
    std::optional<QStringView> plainTextView() const;

private:
    friend class Store;
    friend class Builder;
    friend class Children::iterator;
    Element() = default;

    template <class Text>
    std::optional<QStringView> findIn(Text name) const;
    template <class Text>
    const Element *firstChild(Text name) const;
    const quint32 *extra() const;

    quint32 m_name = 0;  // in the document's table of names
    quint32 m_end = 0;   // the index just past the last element below this one
    quint32 m_extra = 0; // attributes and text, 0 when the element has neither
};

class Document {
public:
    Document();

    // The first top-level node, taken as the root whatever it is: nullptr when that node is not an
    // element (an XML declaration, a comment or a processing instruction first means no usable root).
    // A document type declaration is not a node here.
    const Element *firstTopLevelElement() const { return m_rootIsFirstNode ? &root() : nullptr; }
    // The top-level element when it has the given name (a document has exactly one), else nullptr.
    const Element *topLevelElement(QLatin1String name) const;
    const Element &root() const;

private:
    friend class Builder;
    std::shared_ptr<const Store> m_store;
    bool m_rootIsFirstNode = false;
};

// Parses a whole file. Fails with a readable message when the file cannot be read (or is not a regular
// file, or is too large), is not well-formed, declares entities, nests elements too deeply or holds a
// start tag beyond the bounds of XmlLimits. The file is read piece by piece and never held whole.
Result<Document> load(const QString &path);
Result<Document> parse(const QByteArray &bytes, const QString &pathForMessages);

inline constexpr int MaxDepth = 256;

}
