// IConstEnum: a cursor over a sequence of constant objects. Every sequence the framework hands out
// (array elements, value list names, partitions, URI parameters) is read through one.
#pragma once

#include "core/object/IBase.h"
#include "core/object/PC.h"

namespace kavu {

// The order of these operations is part of the layout.
class IConstEnum : public virtual IBase {
public:
    virtual bool hasMore() = 0;
    // The total number of elements from the start, or -1 when it cannot be told.
    virtual int getCount() = 0;

    // The next element (possibly null) with a reference; past the last one it throws CEndOfEnumError.
    PC<IBase> next() { return nextConst(); }

protected:
    // The slot behind next(). IEnum declares a next() that yields modifiable objects, and one class
    // cannot override two functions that differ only in their result, so implementations override
    // this one.
    virtual PC<IBase> nextConst() = 0;

public:
    virtual void reset() = 0;
};

}  // namespace kavu
