#include "XmlTree.h"
#include "XmlTreeStore.h"

#include <algorithm>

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
template <class Text>
std::optional<QStringView> Element::findIn(Text name) const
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

Name Element::nameOf(QLatin1String name) const
{
    Name n;
    n.m_store = &Store::of(this);
    n.m_id = n.m_store->findName(name).value_or(0);
    return n;
}

std::optional<QStringView> Element::findAttribute(const Name &name) const
{
    Q_ASSERT(!name.m_store || name.m_store == &Store::of(this));
    const quint32 *x = extra();
    if (!x || name.m_id == 0 || name.m_store != &Store::of(this))
        return std::nullopt;
    for (quint32 k = 0; k < x[0]; ++k)
        if (x[1 + 2 * k] == name.m_id)
            return name.m_store->string(x[2 + 2 * k]);
    return std::nullopt;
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

template <class Text>
const Element *Element::firstChild(Text name) const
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
    // The wanted names by number, with where each stands in names; a name the document does not hold
    // is found nowhere.
    std::vector<std::pair<quint32, size_t>> wanted;
    wanted.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        if (const std::optional<quint32> id = s.findName(QStringView(names.at(i))))
            wanted.emplace_back(*id, size_t(i));
    std::sort(wanted.begin(), wanted.end());
    size_t left = 0; // distinct names not found yet
    for (size_t k = 0; k < wanted.size(); ++k)
        left += k == 0 || wanted[k].first != wanted[k - 1].first;
    const auto end = wanted.end();
    const Children all = children();
    for (auto e = all.begin(); left > 0 && e != all.end(); ++e) {
        auto it = std::lower_bound(wanted.begin(), end, std::pair<quint32, size_t>(e->m_name, 0));
        if (it == end || it->first != e->m_name || found[it->second])
            continue;
        for (; it != end && it->first == e->m_name; ++it)
            found[it->second] = &*e;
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

std::optional<QStringView> Element::plainTextView() const
{
    if (hasChildElements())
        return std::nullopt;
    const quint32 *x = extra();
    return x ? Store::of(this).string(x[1 + 2 * x[0]]) : QStringView();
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
