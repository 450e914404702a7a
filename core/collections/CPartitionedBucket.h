// CPartitionedBucket: the partitioned bucket over a case-insensitive value list from partition key to
// a CArray, made on the first addition under that key.
#pragma once

#include <vector>

#include "core/collections/CValueList.h"
#include "core/collections/IArray.h"
#include "core/collections/IPartitionedBucket.h"
#include "core/object/CObject.h"

namespace kavu {

class CPartitionedBucket : public CObject, public virtual IPartitionedBucket {
public:
    CPartitionedBucket();
    CPartitionedBucket(const CPartitionedBucket&) = delete;
    CPartitionedBucket& operator=(const CPartitionedBucket&) = delete;

    // CInvalidArgError for the null key: an object always goes to a named partition.
    void add(const String& key, IBase* object) override;
    void addAll(const String& key, IEnum* source) override;
    bool remove(const String& key, IBase* object) override;
    void removeAll(const String& key, IEnum* source) override;
    void clear(const String& key) override;
    int getCount(const String& key) override;
    bool contains(const String& key, IBase* object) override;
    P<IEnum> createEnum(const String& key) override;
    P<IConstEnum> createConstEnum(const String& key) override;
    bool isEmpty(const String& key) override;
    void clearAll(const String& key) override;
    void compact(const String& key) override;

private:
    // The partition under key, or null.
    P<IArray> find(const String& key);
    // The partition under key, made when it is absent.
    P<IArray> obtain(const String& key, const char* method);
    // The names of every partition, in the order of the list's name enumeration.
    std::vector<String> names();

    CValueList m_partitions;
};

}  // namespace kavu
