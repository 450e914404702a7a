// CVariantMap: the variant of a JSON object, a map from names to variants kept in key order (by code
// point, case-sensitive), so that enumerating, printing and copying a map always run in that order.
// The JSON value store keeps its content in one; a child store holds the very map of its member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "core/collections/IArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/IVariant.h"

namespace kavu {

class CVariantMap : public CObject, public virtual IVariant {
public:
    CVariantMap() = default;
    CVariantMap(const CVariantMap&) = delete;
    CVariantMap& operator=(const CVariantMap&) = delete;

    // For each entry in key order: "Key: ", the key, "\n", "Value: ", the value's text form, "\n".
    String asString() const override;
    // The same keys with clones of the values.
    P<IVariant> clone() const override;

    // Stores the value under the key, replacing (and releasing) what was there. A value is never
    // null: a null value raises CInvalidArgError.
    void set(const String& key, IVariant* value);
    // Null when the key is absent.
    P<IVariant> get(const String& key) const;
    bool contains(const String& key) const;
    // Nothing when the key is absent.
    void remove(const String& key);
    // A new array of the keys (as string objects) in key order.
    P<IArray> getKeys() const;
    int getCount() const;

    // Typed reads that never convert: a value of another class, or a missing key, gives the default.
    String getString(const String& key, const String& defaultValue) const;
    int64_t getInt64(const String& key, int64_t defaultValue) const;
    double getDouble(const String& key, double defaultValue) const;
    bool getBool(const String& key, bool defaultValue) const;
    // The value when it is a map, else the default (which may be null).
    P<CVariantMap> getMap(const String& key, CVariantMap* defaultValue) const;

    void setInt64(const String& key, int64_t value);
    void setDouble(const String& key, double value);

    // Calls f(key, value) for every entry in key order.
    template <class F>
    void forEachEntry(F f) const {
        for (const auto& entry : m_entries)
            f(entry.first, entry.second.get());
    }

private:
    struct KeyOrder {
        bool operator()(const String& a, const String& b) const;
    };

    // The nodes of one map's entries, in blocks that grow with the map, so that a small map takes
    // one allocation instead of one per entry. Nodes given back are reused; the blocks go with the
    // map.
    class NodePool {
    public:
        NodePool() = default;
        NodePool(const NodePool&) = delete;
        NodePool& operator=(const NodePool&) = delete;
        ~NodePool();

        // Room for one node of size bytes: every node of one map has the same size, and any other
        // request goes to the heap as it would without the pool.
        void* take(size_t size);
        void give(void* node, size_t size) noexcept;

    private:
        struct FreeNode {
            FreeNode* next;
        };
        struct Block {
            Block* previous;
        };

        bool serves(size_t size) const { return size == m_nodeSize; }

        size_t m_nodeSize = 0;
        // The bytes of one node in the pool: its size, rounded up to keep every node aligned.
        size_t m_slot = 0;
        unsigned char* m_next = nullptr;
        size_t m_left = 0;
        size_t m_nodes = 0;
        FreeNode* m_free = nullptr;
        Block* m_blocks = nullptr;
    };

    template <class T>
    struct PoolAllocator {
        using value_type = T;
        explicit PoolAllocator(NodePool* pool) : pool(pool) {}
        template <class U>
        PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}
        T* allocate(size_t count) {
            if (count != 1)
                return std::allocator<T>().allocate(count);
            return static_cast<T*>(pool->take(sizeof(T)));
        }
        void deallocate(T* node, size_t count) noexcept {
            if (count != 1)
                std::allocator<T>().deallocate(node, count);
            else
                pool->give(node, sizeof(T));
        }
        bool operator==(const PoolAllocator& other) const { return pool == other.pool; }
        bool operator!=(const PoolAllocator& other) const { return pool != other.pool; }

        NodePool* pool;
    };

    using Entries = std::map<String, P<IVariant>, KeyOrder, PoolAllocator<std::pair<const String, P<IVariant>>>>;

    // Made before the entries and gone after them.
    NodePool m_pool;
    Entries m_entries{KeyOrder(), Entries::allocator_type(&m_pool)};
};

}  // namespace kavu
