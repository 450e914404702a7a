// TSimpleHashTable<K, V>: a chained hash table whose bucket array grows by a factor of 2.0 at a load
// of 0.8 and never shrinks until it is cleared. The value list keeps its entries in one. It takes no
// lock; its owner guards it.
//
// K needs hashKey(const K&) -> unsigned int and keysEqual(const K&, const K&), found by argument-
// dependent lookup (the String forms are declared below).
#pragma once

#include <memory>

#include "core/object/CObject.h"
#include "core/text/String.h"

namespace kavu {

// The hash and equality of String keys: hashCode, then equality code point by code point.
inline unsigned int hashKey(const String& key) {
    return key->hashCode();
}
inline bool keysEqual(const String& stored, const String& key) {
    return stored->equalsAt(key.get(), 0, -1);
}

// The common, stateless base of every hash table instance.
class CSimpleHashTableTemplateBase : public CObject {};

template <class K, class V>
class TSimpleHashTable : public CSimpleHashTableTemplateBase {
public:
    struct Node {
        unsigned int hash;
        K key;
        V value;
        Node* next;
    };

    TSimpleHashTable() = default;
    TSimpleHashTable(const TSimpleHashTable&) = delete;
    TSimpleHashTable& operator=(const TSimpleHashTable&) = delete;
    ~TSimpleHashTable() override { clear(); }

    // The node for key, or null; the key's hash is written through outHash when it is not null.
    Node* find(const K& key, unsigned int* outHash = nullptr) const {
        unsigned int hash = hashKey(key);
        if (outHash)
            *outHash = hash;
        if (m_bucketCount == 0)
            return nullptr;
        for (Node* node = m_buckets[hash % static_cast<unsigned int>(m_bucketCount)]; node; node = node->next) {
            if (node->hash == hash && keysEqual(node->key, key))
                return node;
        }
        return nullptr;
    }

    // Finds or makes the node for key and assigns its value; true when the node is new.
    bool put(const K& key, const V& value) {
        unsigned int hash;
        Node* node = find(key, &hash);
        bool added = false;
        if (!node) {
            // Rounded to double on purpose: x87 code would otherwise compare 10 * 0.8 in extended
            // precision, just above 8, and grow one entry late.
            volatile double threshold = static_cast<double>(m_bucketCount) * m_loadFactor;
            if (threshold <= static_cast<double>(m_count + 1))
                rehash();
            Node*& head = m_buckets[hash % static_cast<unsigned int>(m_bucketCount)];
            node = new Node{hash, key, V(), head};
            head = node;
            ++m_count;
            added = true;
        }
        node->value = value;
        return added;
    }

    bool remove(const K& key) {
        if (m_bucketCount == 0)
            return false;
        unsigned int hash = hashKey(key);
        Node** link = &m_buckets[hash % static_cast<unsigned int>(m_bucketCount)];
        for (Node* node = *link; node; link = &node->next, node = node->next) {
            if (node->hash == hash && keysEqual(node->key, key)) {
                *link = node->next;
                --m_count;
                delete node;
                return true;
            }
        }
        return false;
    }

    // Destroys every node and the bucket array; the next insertion starts again with 10 buckets.
    void clear() {
        std::unique_ptr<Node*[]> buckets = std::move(m_buckets);
        int bucketCount = m_bucketCount;
        m_bucketCount = 0;
        m_count = 0;
        for (int i = 0; i < bucketCount; ++i) {
            Node* node = buckets[i];
            while (node) {
                Node* next = node->next;
                delete node;
                node = next;
            }
        }
    }

    // Relinks every node into a larger bucket array; no node is copied and no hash recomputed.
    void rehash() {
        int newCount = 10;
        if (m_bucketCount != 0) {
            newCount = static_cast<int>(m_bucketCount * m_growthFactor);
            if (newCount <= m_bucketCount)
                newCount = m_bucketCount + 1;
        }
        std::unique_ptr<Node*[]> buckets(new Node*[newCount]());
        for (int i = 0; i < m_bucketCount; ++i) {
            Node* node = m_buckets[i];
            while (node) {
                Node* next = node->next;
                Node*& head = buckets[node->hash % static_cast<unsigned int>(newCount)];
                node->next = head;
                head = node;
                node = next;
            }
        }
        m_buckets = std::move(buckets);
        m_bucketCount = newCount;
    }

    Node* const* getBuckets() const { return m_buckets.get(); }
    int getBucketCount() const { return m_bucketCount; }
    int getCount() const { return m_count; }

private:
    double m_loadFactor = 0.8;
    double m_growthFactor = 2.0;
    std::unique_ptr<Node*[]> m_buckets;
    int m_bucketCount = 0;
    int m_count = 0;
};

}  // namespace kavu
