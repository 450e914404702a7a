// IPartitionedBucket: a bucket of objects split into partitions named by string keys, compared without
// regard to letter case. The null string as key stands for every partition. The system object keeps
// its sub-systems in one.
#pragma once

#include "core/collections/IConstEnum.h"
#include "core/collections/IEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"

namespace kavu {

// The order of these operations is part of the layout. Each operation is the IBucket operation of
// the same name applied to the partition named by key.
class IPartitionedBucket : public virtual IBase {
public:
    // add and addAll make the partition on first use; they need a key that is not null.
    virtual void add(const String& key, IBase* object) = 0;
    virtual void addAll(const String& key, IEnum* source) = 0;
    virtual bool remove(const String& key, IBase* object) = 0;
    virtual void removeAll(const String& key, IEnum* source) = 0;
    // Removes the partition itself (every partition for the null key).
    virtual void clear(const String& key) = 0;
    virtual int getCount(const String& key) = 0;
    virtual bool contains(const String& key, IBase* object) = 0;
    virtual P<IEnum> createEnum(const String& key) = 0;
    virtual P<IConstEnum> createConstEnum(const String& key) = 0;
    virtual bool isEmpty(const String& key) = 0;
    virtual void clearAll(const String& key) = 0;
    virtual void compact(const String& key) = 0;
};

}  // namespace kavu
