/*
 * Keeps the members in a std::map sorted by KeyOrder, with its nodes drawn from a NodePool that
 * belongs to the same object. Lookup, storing and removal rely on that one comparison, so keys
 * that compare equal share an entry. The typed getters build on get and the typed setters on set;
 * because set refuses null, asString and clone call through the stored values without testing
 * them.
 */
#include "data/json/CVariantMap.h"

#include <algorithm>
#include <cstdint>

#include "core/collections/CArray.h"
#include "core/errors/CInvalidArgError.h"
#include "core/memory/CheckedSize.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/ICharEncoding.h"
#include "core/text/UTF16Codec.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantString.h"
#include "data/text/CWideTextBuilder.h"

namespace kavu {

namespace {

// Whether every UTF-16 unit of the text is a character of its own: no surrogates, so that the
// order of the units is the order of the code points.
bool hasSingleUnits(const IString* text) {
    // A surrogate pair is one character in four bytes: "a" plus one pair has length 2 but 6 bytes,
    // and 4 differs from 6.
    return text->getEncodingId() == ICharEncoding::ID_UTF16 &&
           int64_t{text->getLength()} * 2 == int64_t{text->getByteLength()};
}

}  // namespace

bool CVariantMap::KeyOrder::operator()(const String& a, const String& b) const {
    // The parser shares the texts of equal keys.
    if (a.get() == b.get())
        return false;
    // Keys read from JSON text are UTF-16: compared unit by unit, without decoding.
    if (hasSingleUnits(a.get()) && hasSingleUnits(b.get())) {
        const unsigned char* x = static_cast<const unsigned char*>(a->getData());
        const unsigned char* y = static_cast<const unsigned char*>(b->getData());
        const int length = std::min(a->getByteLength(), b->getByteLength());
        for (int offset = 0; offset < length; offset += 2) {
            const unsigned ux = utf16UnitAt(x, offset);
            const unsigned uy = utf16UnitAt(y, offset);
            if (ux != uy)
                return ux < uy;
        }
        // The shared part is equal, so the shorter key goes first, "ab" before "abc". Equal
        // lengths give false, which the map takes as the same key.
        return a->getByteLength() < b->getByteLength();
    }
    // Comparing units would misplace pairs: U+10000 starts with D800, below FFFD, although its
    // code point is higher.
    return a->compare(b.get()) < 0;
}

// Releases raw memory only. The entries are declared after the pool and so are destroyed before
// it, when their keys and values are released.
CVariantMap::NodePool::~NodePool() {
    while (m_blocks) {
        // Read first, since the link lies inside the block about to be freed.
        Block* previous = m_blocks->previous;
        ::operator delete(m_blocks);
        m_blocks = previous;
    }
}

void* CVariantMap::NodePool::take(size_t size) {
    if (m_nodeSize == 0) {
        // Set by the first node: the size of the node type, with room for the free list's link.
        m_nodeSize = size;
        // Rounds up to a multiple of 8: a size of 60 gives a slot of 64.
        m_slot = (std::max(size, sizeof(FreeNode)) + 7) / 8 * 8;
    }
    if (!serves(size))
        return ::operator new(size);
    if (m_free) {
        FreeNode* node = m_free;
        m_free = node->next;
        return node;
    }
    if (m_left == 0) {
        // Each block holds as many nodes as the map has had so far: the blocks grow geometrically.
        const size_t count = std::max<size_t>(m_nodes, 4);
        const size_t header = (sizeof(Block) + 7) / 8 * 8;
        const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(m_slot) + header;
        Block* block = static_cast<Block*>(::operator new(
            static_cast<size_t>(checkedSize(bytes, "A map holds at most 2147483647 bytes of entries."))));
        // Reached only after the allocation succeeded, so a throw leaves the block list and slot
        // counters as they were.
        block->previous = m_blocks;
        m_blocks = block;
        m_next = reinterpret_cast<unsigned char*>(block) + header;
        m_left = count;
    }
    void* node = m_next;
    m_next += m_slot;
    --m_left;
    // Counts slots cut from blocks, not live entries: reusing a free node doesn't raise it and
    // give doesn't lower it.
    ++m_nodes;
    return node;
}

void CVariantMap::NodePool::give(void* node, size_t size) noexcept {
    if (!serves(size)) {
        ::operator delete(node);
        return;
    }
    // The node's contents are already destroyed, so its first bytes can carry the link. The latest
    // node given back is the first reused.
    FreeNode* free = static_cast<FreeNode*>(node);
    free->next = m_free;
    m_free = free;
}

String CVariantMap::asString() const {
    if (m_entries.empty())
        return String();
    CWideTextBuilder text;
    for (const auto& entry : m_entries) {
        text.append(L"Key: ");
        text.append(entry.first);
        text.append(L"\nValue: ");
        text.append(entry.second->asString());
        text.append(L"\n");
    }
    return text.toString();
}

P<IVariant> CVariantMap::clone() const {
    P<CVariantMap> copy = New<CVariantMap>();
    // The copy draws nodes from its own pool, and nested maps and arrays are cloned in turn.
    for (const auto& entry : m_entries)
        copy->m_entries.emplace(entry.first, entry.second->clone());
    return copy;
}

void CVariantMap::set(const String& key, IVariant* value) {
    if (!value)
        throw CInvalidArgError(String("value"), String("CVariantMap::set"), this, &typeid(*this));
    // Keeps the key text stored first; only the value changes.
    m_entries[key] = value;
}

P<IVariant> CVariantMap::get(const String& key) const {
    const auto found = m_entries.find(key);
    // Null can only mean an absent key, as set never stores one.
    return found == m_entries.end() ? P<IVariant>() : found->second;
}

bool CVariantMap::contains(const String& key) const {
    return m_entries.find(key) != m_entries.end();
}

// The erased entry's node returns to the pool, where the next new key picks it up; the map's
// blocks don't shrink.
void CVariantMap::remove(const String& key) {
    m_entries.erase(key);
}

P<IArray> CVariantMap::getKeys() const {
    P<IArray> keys = New<CArray>();
    // Sized once: the count is known.
    keys->setCount(static_cast<int>(m_entries.size()));
    int index = 0;
    for (const auto& entry : m_entries)
        keys->set(index++, entry.first.get());
    return keys;
}

int CVariantMap::getCount() const {
    return static_cast<int>(m_entries.size());
}

String CVariantMap::getString(const String& key, const String& defaultValue) const {
    // Holds a reference while the raw pointer from the cast is in use.
    P<IVariant> value = get(key);
    const CVariantString* text = cast<CVariantString>(value.get());
    return text ? text->getValue() : defaultValue;
}

int64_t CVariantMap::getInt64(const String& key, int64_t defaultValue) const {
    P<IVariant> value = get(key);
    const CVariantInt64* number = cast<CVariantInt64>(value.get());
    return number ? number->getValue() : defaultValue;
}

double CVariantMap::getDouble(const String& key, double defaultValue) const {
    P<IVariant> value = get(key);
    // A member stored as the integer 3 yields the default here, not 3.0.
    const CVariantDouble* number = cast<CVariantDouble>(value.get());
    return number ? number->getValue() : defaultValue;
}

bool CVariantMap::getBool(const String& key, bool defaultValue) const {
    P<IVariant> value = get(key);
    const CVariantBoolean* flag = cast<CVariantBoolean>(value.get());
    return flag ? flag->getValue() : defaultValue;
}

P<CVariantMap> CVariantMap::getMap(const String& key, CVariantMap* defaultValue) const {
    P<IVariant> value = get(key);
    CVariantMap* map = cast<CVariantMap>(value.get());
    // Hands out the stored map itself, not a clone, so changes made through the result show up in
    // this map.
    return map ? P<CVariantMap>(map) : P<CVariantMap>(defaultValue);
}

// Goes through set, so an existing value of another class is replaced as well.
void CVariantMap::setInt64(const String& key, int64_t value) {
    set(key, New<CVariantInt64>(value));
}

void CVariantMap::setDouble(const String& key, double value) {
    set(key, New<CVariantDouble>(value));
}

}  // namespace kavu
