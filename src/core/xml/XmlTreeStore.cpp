#include "XmlTreeStore.h"

#include <cstring>
#include <limits>

namespace XmlTree {

namespace {

inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(QLatin1Char c) { return c.unicode(); }

template <class Name>
quint32 hashOf(Name name)
{
    quint32 h = 2166136261u;
    for (const auto c : name)
        h = (h ^ quint32(unit(c))) * 16777619u;
    return h;
}

}

Store::Store()
{
    m_nameSlots.assign(64, 0);
}

Store::~Store()
{
    // Elements hold plain numbers only: the blocks are given back as they are.
    for (NodeBlock *b : m_nodes)
        ::operator delete(b, std::align_val_t(NodeBlockBytes));
}

const Element &Store::emptyElement()
{
    static const std::unique_ptr<Store> empty = [] {
        auto s = std::make_unique<Store>();
        s->appendNode()->m_end = 1;
        return s;
    }();
    return empty->node(0);
}

Element *Store::appendNode()
{
    if (m_nodeCount == std::numeric_limits<quint32>::max())
        return nullptr;
    if (m_nodeCount % NodesPerBlock == 0) {
        m_nodes.reserve(m_nodes.size() + 1);
        void *raw = ::operator new(NodeBlockBytes, std::align_val_t(NodeBlockBytes));
        m_nodes.push_back(new (raw) NodeBlock{this, m_nodeCount});
    }
    Element *e = new (nodesOf(m_nodes.back()) + m_nodeCount % NodesPerBlock) Element();
    ++m_nodeCount;
    return e;
}

// The length stands in one unit ahead of the characters, or in two with the high bit set when it
// does not fit in fifteen bits.
QStringView Store::string(quint32 position) const
{
    if (position == 0)
        return {};
    const char16_t *s = m_strings.at(position);
    if (s[0] & 0x8000)
        return QStringView(s + 2, qsizetype(quint32(s[0] & 0x7FFF) << 16 | s[1]));
    return QStringView(s + 1, qsizetype(s[0]));
}

bool Store::appendString(QStringView text, quint32 &position)
{
    position = 0;
    if (text.isEmpty())
        return true;
    if (quint64(text.size()) >= (quint64(1) << 31))
        return false;
    const quint32 length = quint32(text.size());
    const quint32 head = length < 0x8000 ? 1 : 2;
    char16_t *s = m_strings.reserve(length + head, position);
    if (!s)
        return false;
    if (head == 1) {
        s[0] = char16_t(length);
    } else {
        s[0] = char16_t(0x8000 | length >> 16);
        s[1] = char16_t(length & 0xFFFF);
    }
    std::memcpy(s + head, text.utf16(), size_t(length) * sizeof(char16_t));
    return true;
}

template <class Name>
std::optional<quint32> Store::find(Name name, quint32 hash) const
{
    const size_t mask = m_nameSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint32 slot = m_nameSlots[i];
        if (slot == 0)
            return std::nullopt;
        if (string(slot) == name)
            return slot;
    }
}

std::optional<quint32> Store::findName(QStringView name) const
{
    return find(name, hashOf(name));
}

std::optional<quint32> Store::findName(QLatin1String name) const
{
    return find(name, hashOf(name));
}

bool Store::intern(QStringView name, quint32 &id)
{
    const quint32 hash = hashOf(name);
    if (const std::optional<quint32> known = find(name, hash)) {
        id = *known;
        return true;
    }
    // A name is never empty, so its string is never the empty one at position 0.
    if (name.isEmpty() || !appendString(name, id))
        return false;
    // Three quarters full at most, so that a search ends soon at a free slot.
    if (size_t(++m_nameCount) * 4 > m_nameSlots.size() * 3)
        growNames();
    const size_t mask = m_nameSlots.size() - 1;
    size_t i = hash & mask;
    while (m_nameSlots[i])
        i = (i + 1) & mask;
    m_nameSlots[i] = id;
    return true;
}

void Store::growNames()
{
    std::vector<quint32> table(m_nameSlots.size() * 2, 0);
    const size_t mask = table.size() - 1;
    for (const quint32 id : m_nameSlots) {
        if (!id)
            continue;
        size_t i = hashOf(string(id)) & mask;
        while (table[i])
            i = (i + 1) & mask;
        table[i] = id;
    }
    m_nameSlots = std::move(table);
}

}
