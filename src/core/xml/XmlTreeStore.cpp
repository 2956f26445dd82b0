#include "XmlTreeStore.h"

#include <algorithm>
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

// Writes the length ahead of where the characters go, and gives that place.
char16_t *Store::withHead(char16_t *s, quint32 length)
{
    if (headOf(length) == 1) {
        s[0] = char16_t(length);
        return s + 1;
    }
    s[0] = char16_t(0x8000 | length >> 16);
    s[1] = char16_t(length & 0xFFFF);
    return s + 2;
}

bool Store::appendString(QStringView text, quint32 &position)
{
    position = 0;
    if (text.isEmpty())
        return true;
    if (quint64(text.size()) >= (quint64(1) << 31))
        return false;
    const quint32 length = quint32(text.size());
    char16_t *s = m_strings.reserve(length + headOf(length), position);
    if (!s)
        return false;
    std::memcpy(withHead(s, length), text.utf16(), size_t(length) * sizeof(char16_t));
    return true;
}

namespace {

inline size_t packedWidth(QChar c)
{
    return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
}

// The packed size, or 0 when the text cannot be unpacked in place: its packed form stands at the end
// of the block its characters go to, and no unit written may reach the bytes still to be read, so
// no tail of the text may take more than two bytes a unit.
size_t packedSize(QStringView text)
{
    size_t bytes = 0;
    for (qsizetype i = text.size() - 1; i > 0; --i)
        if ((bytes += packedWidth(text[i])) > size_t(text.size() - i) * 2)
            return 0;
    return bytes + packedWidth(text[0]);
}

void pack(QStringView text, char *out)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | u >> 6);
            *out++ = char(0x80 | (u & 0x3F));
        } else {
            *out++ = char(0xE0 | u >> 12);
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
}

void unpack(const char *in, quint32 length, char16_t *out)
{
    const auto *b = reinterpret_cast<const unsigned char *>(in);
    for (char16_t *end = out + length; out != end; ++out) {
        if (b[0] < 0x80) {
            *out = b[0];
            b += 1;
        } else if (b[0] < 0xE0) {
            *out = char16_t((b[0] & 0x1F) << 6 | (b[1] & 0x3F));
            b += 2;
        } else {
            *out = char16_t((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F));
            b += 3;
        }
    }
}

}

bool Store::appendText(QStringView text, quint32 &position)
{
    position = 0;
    if (text.isEmpty())
        return true;
    if (quint64(text.size()) >= (quint64(1) << 31))
        return false;
    const quint32 length = quint32(text.size());
    const quint32 units = length + headOf(length);
    if (!Arena<char16_t, 15>::isLong(units))
        return appendString(text, position);
    const size_t size = packedSize(text);
    if (size == 0 || size >= size_t(length) * sizeof(char16_t))
        return appendString(text, position);
    // The block is taken whole now, but only the pages of its packed end are written until finish().
    char16_t *s = m_strings.reserve(units, position);
    if (!s)
        return false;
    pack(text, reinterpret_cast<char *>(s + units) - size);
    m_packed.push_back(Packed{position, length, quint32(size)});
    return true;
}

const char *Store::packedBytes(const Packed &p) const
{
    return reinterpret_cast<const char *>(m_strings.at(p.position) + p.length + headOf(p.length)) - p.size;
}

void Store::appendTo(QString &to, quint32 position) const
{
    // Packed texts are taken in the order of their positions.
    const auto p = std::lower_bound(m_packed.begin(), m_packed.end(), position,
                                    [](const Packed &q, quint32 at) { return q.position < at; });
    if (p == m_packed.end() || p->position != position) {
        to += string(position);
        return;
    }
    const qsizetype at = to.size();
    to.resize(at + qsizetype(p->length));
    unpack(packedBytes(*p), p->length, reinterpret_cast<char16_t *>(to.data()) + at);
}

void Store::finish()
{
    for (const Packed &p : m_packed)
        unpack(packedBytes(p), p.length, withHead(m_strings.at(p.position), p.length));
    std::vector<Packed>().swap(m_packed);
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
