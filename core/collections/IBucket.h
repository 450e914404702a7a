// IBucket: an unordered collection of framework objects, each held with a reference (null allowed).
// Elements are identified by pointer, never by content.
#pragma once

#include "core/collections/IConstEnum.h"
#include "core/collections/IEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/object/PC.h"

namespace kavu {

// The order of these operations is part of the layout.
class IBucket : public virtual IBase {
public:
    virtual void add(IBase* object) = 0;
    virtual void addAll(IEnum* source) = 0;
    // Removes the first element that is the object; false when there is none.
    virtual bool remove(IBase* object) = 0;
    // Removes, for each object the enumerator yields, its first occurrence.
    virtual void removeAll(IEnum* source) = 0;
    virtual void clear() = 0;
    virtual int getCount() = 0;
    virtual bool contains(IBase* object) = 0;
    virtual P<IEnum> createEnum() = 0;
    virtual P<IConstEnum> createConstEnum() = 0;
    virtual bool isEmpty() = 0;
    virtual void clearAll() = 0;
    // Shrinks the storage to the count.
    virtual void compact() = 0;
};

}  // namespace kavu
