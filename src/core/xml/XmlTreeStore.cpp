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
    // Mixed, since the table takes its slot from the high bits.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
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

// A short name is known by where it stands in its own blocks and by its length, both in its id, and
// costs its characters only; a longer one by the position of its string, below 2^31 (more than a
// file of 256 MB can take: eight positions a byte, for runs just long enough for a block
// of their own).
QStringView Store::name(quint32 id) const
{
    if (!(id & ShortName))
        return string(id);
    return QStringView(m_shortNames.at((id & ~ShortName) >> ShortLengthBits), qsizetype(id & MaxShortLength));
}

bool Store::appendName(QStringView name, quint32 &id)
{
    if (quint32(name.size()) > MaxShortLength)
        return appendString(name, id) && !(id & ShortName);
    quint32 position = 0;
    char16_t *s = m_shortNames.reserve(quint32(name.size()), position);
    // Each short name takes at least three bytes more than its length in the file, so the positions
    // never reach the bits of the id that mark it.
    if (!s || position >= ShortName >> ShortLengthBits)
        return false;
    std::memcpy(s, name.utf16(), size_t(name.size()) * sizeof(char16_t));
    id = ShortName | position << ShortLengthBits | quint32(name.size());
    return true;
}

// The table is a power of two or one and a half times one, and its slot is taken from the high bits
// of the hash: it grows by a half or a third at a time, so that it is rarely much larger than the
// names need.
size_t Store::slotOf(quint32 hash) const
{
    return size_t((quint64(hash) * m_nameSlots.size()) >> 32);
}

template <class Name>
std::optional<quint32> Store::find(Name name, quint32 hash) const
{
    for (size_t i = slotOf(hash);; i = i + 1 == m_nameSlots.size() ? 0 : i + 1) {
        const quint32 slot = m_nameSlots[i];
        if (slot == 0)
            return std::nullopt;
        if (this->name(slot) == name)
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
    if (name.isEmpty() || !appendName(name, id))
        return false;
    // Seven eighths full at most, so that a search still ends soon at a free slot.
    if (size_t(++m_nameCount) * 8 > m_nameSlots.size() * 7)
        growNames();
    size_t i = slotOf(hash);
    while (m_nameSlots[i])
        i = i + 1 == m_nameSlots.size() ? 0 : i + 1;
    m_nameSlots[i] = id;
    return true;
}

void Store::growNames()
{
    const size_t size = m_nameSlots.size();
    std::vector<quint32> old = std::move(m_nameSlots);
    m_nameSlots.assign((size & (size - 1)) == 0 ? size / 2 * 3 : size / 3 * 4, 0);
    for (const quint32 id : old) {
        if (!id)
            continue;
        size_t i = slotOf(hashOf(name(id)));
        while (m_nameSlots[i])
            i = i + 1 == m_nameSlots.size() ? 0 : i + 1;
        m_nameSlots[i] = id;
    }
}

}
