// IConstBucket: an unordered collection of constant framework objects, each held with a reference
// (null allowed). Const means the elements are constant, not the collection.
#pragma once

#include "core/collections/IConstEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"

namespace kavu {

// The order of these operations is part of the layout.
class IConstBucket : public virtual IBase {
public:
    virtual void add(const IBase* object) = 0;
    virtual void addAll(IConstEnum* source) = 0;
    virtual bool remove(const IBase* object) = 0;
    virtual void removeAll(IConstEnum* source) = 0;
    virtual void clear() = 0;
    virtual int getCount() = 0;
    virtual bool contains(const IBase* object) = 0;
    virtual P<IConstEnum> createConstEnum() = 0;
    virtual bool isEmpty() = 0;
    virtual void clearAll() = 0;
    virtual void compact() = 0;
};

}  // namespace kavu
