#pragma once
// The storage behind XmlTree: elements in document order, twelve bytes each, in blocks that never
// move; names, attribute values and texts in blocks of characters. Nothing grows by copying, so a
// large file never needs twice its tree at once. A long text is kept packed until the file is read, as
// the XML reader holds its own copy of it until then.
#include "XmlTree.h"

#include <QStringView>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace XmlTree {

// Runs of units in blocks: a run never crosses a block, and a long one gets a block of its own, so
// that blocks are never copied and waste little. Position 0 is never handed out.
template <class Unit, int Shift>
class Arena {
public:
    static constexpr quint32 BlockSize = 1u << Shift;
    static constexpr quint32 MaxBlocks = 1u << (32 - Shift);

    Arena() { m_fill = 1; m_blocks.emplace_back(new Unit[BlockSize]); }

    // Room for count units; nullptr when the positions are used up.
    Unit *reserve(quint32 count, quint32 &position)
    {
        if (count > BlockSize / 8) {
            const size_t spans = (size_t(count) + BlockSize - 1) >> Shift;
            if (m_blocks.size() + spans > MaxBlocks)
                return nullptr;
            position = quint32(m_blocks.size()) << Shift;
            m_blocks.emplace_back(new Unit[count]);
            Unit *run = m_blocks.back().get();
            m_blocks.resize(m_blocks.size() + spans - 1);
            return run;
        }
        if (m_fill + count > BlockSize) {
            if (m_blocks.size() + 1 > MaxBlocks)
                return nullptr;
            m_current = quint32(m_blocks.size());
            m_blocks.emplace_back(new Unit[BlockSize]);
            m_fill = 0;
        }
        position = (m_current << Shift) + m_fill;
        m_fill += count;
        return m_blocks[m_current].get() + (position & (BlockSize - 1));
    }

    static constexpr bool isLong(quint32 count) { return count > BlockSize / 8; }

    const Unit *at(quint32 position) const { return m_blocks[position >> Shift].get() + (position & (BlockSize - 1)); }
    Unit *at(quint32 position) { return m_blocks[position >> Shift].get() + (position & (BlockSize - 1)); }

private:
    std::vector<std::unique_ptr<Unit[]>> m_blocks;
    quint32 m_current = 0; // the block that short runs go into
    quint32 m_fill = 0;
};

class Store {
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // The store and index of an element, found from its address: blocks of elements are aligned to
    // their size and begin with the store they belong to.
    static const Store &of(const Element *e) { return *blockOf(e)->store; }
    quint32 indexOf(const Element *e) const
    {
        const NodeBlock *b = blockOf(e);
        return b->first + quint32(e - nodesOf(b));
    }

    // An element without name, attributes, text or children, for a document that has none.
    static const Element &emptyElement();

    quint32 nodeCount() const { return m_nodeCount; }
    const Element &node(quint32 index) const { return nodesOf(m_nodes[index / NodesPerBlock])[index % NodesPerBlock]; }
    Element &node(quint32 index) { return nodesOf(m_nodes[index / NodesPerBlock])[index % NodesPerBlock]; }
    // A new element at the end of the document order; nullptr when the indexes are used up.
    Element *appendNode();

    // Strings are kept with their length ahead of them; position 0 is the empty string. Fails for a
    // string of 2^31 characters or more, or when the positions are used up.
    QStringView string(quint32 position) const;
    bool appendString(QStringView text, quint32 &position);
    // The same for a text or value, which may be read back only once finish() is done (or with
    // appendTo()): a long one is kept packed meanwhile, since the XML reader still holds it too.
    bool appendText(QStringView text, quint32 &position);
    void appendTo(QString &to, quint32 position) const;
    // Unpacks the long texts, once the reader is gone.
    void finish();

    // Each distinct name is kept once, and known by a number: where it stands, and for a short one its
    // length too.
    QStringView name(quint32 id) const;
    bool intern(QStringView name, quint32 &id);
    std::optional<quint32> findName(QStringView name) const;
    std::optional<quint32> findName(QLatin1String name) const;

    // The attributes and text of an element: [count] [name, value] * count [text].
    const quint32 *extra(quint32 position) const { return m_extras.at(position); }
    quint32 *extra(quint32 position) { return m_extras.at(position); }
    quint32 *reserveExtra(quint32 count, quint32 &position) { return m_extras.reserve(count, position); }

private:
    static constexpr size_t NodeBlockBytes = 64 * 1024;
    // The head of a block; the elements follow it.
    struct NodeBlock {
        const Store *store;
        quint32 first; // the index of the block's first element
    };
    static constexpr size_t NodesOffset = (sizeof(NodeBlock) + alignof(Element) - 1) / alignof(Element) * alignof(Element);
    static constexpr quint32 NodesPerBlock = quint32((NodeBlockBytes - NodesOffset) / sizeof(Element));

    static const NodeBlock *blockOf(const Element *e)
    {
        return reinterpret_cast<const NodeBlock *>(reinterpret_cast<std::uintptr_t>(e) & ~std::uintptr_t(NodeBlockBytes - 1));
    }
    static const Element *nodesOf(const NodeBlock *b)
    {
        return reinterpret_cast<const Element *>(reinterpret_cast<const char *>(b) + NodesOffset);
    }
    static Element *nodesOf(NodeBlock *b) { return reinterpret_cast<Element *>(reinterpret_cast<char *>(b) + NodesOffset); }

    template <class Name>
    std::optional<quint32> find(Name name, quint32 hash) const;
    static constexpr quint32 ShortName = 0x80000000u; // in the id of a short name
    static constexpr quint32 ShortLengthBits = 3;
    static constexpr quint32 MaxShortLength = (1u << ShortLengthBits) - 1;
    bool appendName(QStringView name, quint32 &id);
    size_t slotOf(quint32 hash) const;
    void growNames();
    static char16_t *withHead(char16_t *s, quint32 length);
    static quint32 headOf(quint32 length) { return length < 0x8000 ? 1 : 2; }

    // A long text not unpacked yet: each unit in one to three bytes, as UTF-8 writes a character, at
    // the end of its block.
    struct Packed {
        quint32 position;
        quint32 length; // in units
        quint32 size;   // in bytes
    };
    const char *packedBytes(const Packed &p) const;

    std::vector<NodeBlock *> m_nodes;
    quint32 m_nodeCount = 0;
    Arena<char16_t, 15> m_strings;
    Arena<char16_t, 15> m_shortNames;
    std::vector<Packed> m_packed;
    Arena<quint32, 14> m_extras;
    quint32 m_nameCount = 0;
    std::vector<quint32> m_nameSlots; // the name's string, or 0 for a free slot
};

}
