#include "XmlTree.h"
#include "XmlTreeStore.h"

#include <QHash>

namespace XmlTree {

const Element &Children::iterator::operator*() const
{
    return m_store->node(m_index);
}

Children::iterator &Children::iterator::operator++()
{
    m_index = m_store->node(m_index).m_end;
    return *this;
}

size_t Children::size() const
{
    size_t n = 0;
    for (auto i = begin(); i != end(); ++i)
        ++n;
    return n;
}

Attribute Attributes::iterator::operator*() const
{
    return {m_store->name(m_slot[0]), m_store->string(m_slot[1])};
}

QStringView Element::name() const
{
    return Store::of(this).name(m_name);
}

const quint32 *Element::extra() const
{
    return m_extra ? Store::of(this).extra(m_extra) : nullptr;
}

Attributes Element::attributes() const
{
    const Store &s = Store::of(this);
    const quint32 *x = extra();
    return x ? Attributes(&s, x + 1, x[0]) : Attributes(&s, nullptr, 0);
}

// Names are compared as numbers: a name the document does not hold is in none of its elements.
template <class Name>
std::optional<QStringView> Element::findIn(Name name) const
{
    const quint32 *x = extra();
    if (!x || x[0] == 0)
        return std::nullopt;
    const Store &s = Store::of(this);
    const std::optional<quint32> id = s.findName(name);
    if (!id)
        return std::nullopt;
    for (quint32 k = 0; k < x[0]; ++k)
        if (x[1 + 2 * k] == *id)
            return s.string(x[2 + 2 * k]);
    return std::nullopt;
}

std::optional<QStringView> Element::findAttribute(QLatin1String name) const
{
    return findIn(name);
}

std::optional<QStringView> Element::findAttribute(QStringView name) const
{
    return findIn(name);
}

QString Element::attribute(QLatin1String name) const
{
    const std::optional<QStringView> v = findAttribute(name);
    return v ? v->toString() : QString();
}

Children Element::children() const
{
    const Store &s = Store::of(this);
    return Children(&s, s.indexOf(this) + 1, m_end);
}

bool Element::hasChildElements() const
{
    return m_end != Store::of(this).indexOf(this) + 1;
}

template <class Name>
const Element *Element::firstChild(Name name) const
{
    const std::optional<quint32> id = Store::of(this).findName(name);
    if (!id)
        return nullptr;
    for (const Element &e : children())
        if (e.m_name == *id)
            return &e;
    return nullptr;
}

const Element *Element::child(QLatin1String name) const
{
    return firstChild(name);
}

const Element *Element::child(QStringView name) const
{
    return firstChild(name);
}

std::vector<const Element *> Element::firstChildren(const QStringList &names) const
{
    std::vector<const Element *> found(size_t(names.size()), nullptr);
    const Store &s = Store::of(this);
    // The wanted names by number; a name the document does not hold is found nowhere.
    QHash<quint32, QList<qsizetype>> wanted;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (const std::optional<quint32> id = s.findName(QStringView(names.at(i))))
            wanted[*id].append(i);
    qsizetype left = wanted.size();
    const Children all = children();
    for (auto e = all.begin(); left > 0 && e != all.end(); ++e) {
        const auto it = wanted.find(e->m_name);
        if (it == wanted.end() || it->isEmpty())
            continue;
        for (const qsizetype i : *it)
            found[size_t(i)] = &*e;
        it->clear();
        --left;
    }
    return found;
}

QString Element::text() const
{
    const quint32 *x = extra();
    if (!x)
        return QString();
    return Store::of(this).string(x[1 + 2 * x[0]]).toString();
}

std::optional<QString> Element::plainText() const
{
    if (hasChildElements())
        return std::nullopt;
    return text();
}

Document::Document() = default;

const Element &Document::root() const
{
    if (!m_store || m_store->nodeCount() == 0)
        return Store::emptyElement();
    return m_store->node(0);
}

const Element *Document::topLevelElement(QLatin1String name) const
{
    return m_store && m_store->nodeCount() > 0 && root().name() == name ? &root() : nullptr;
}

}
