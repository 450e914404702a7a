// IArray: an ordered collection of framework objects with 0-based indexes. Arrays carry every list
// that crosses an interface. Nothing checks an index: callers keep them within range. In insert and
// insertOrMove the index -1 means the end; searches give -1 when nothing matches.
#pragma once

#include "core/collections/IBucket.h"
#include "core/collections/IConstEnum.h"
#include "core/collections/IEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"

namespace kavu {

// The order of these operations is part of the layout.
class IArray : public virtual IBucket {
public:
    // Negative when a comes first, 0 when equal, positive when b comes first.
    using Comparator = int (*)(const P<IBase>& a, const P<IBase>& b, void* userData);

    using IBucket::addAll;
    using IBucket::removeAll;

    virtual void addAll(IArray* other) = 0;
    virtual void insert(int index, IBase* object) = 0;
    virtual void insert(int index, IEnum* source) = 0;
    virtual void insert(int index, IArray* other) = 0;
    // Inserts before the first occurrence of existing, or appends when it is absent.
    virtual void insertBefore(IBase* existing, IBase* object) = 0;
    virtual void insertBefore(IBase* existing, IEnum* source) = 0;
    virtual void insertBefore(IBase* existing, IArray* other) = 0;
    virtual void removeAt(int index) = 0;
    // Removes, for each element of other taken from the last to the first, its first occurrence.
    virtual void removeAll(IArray* other) = 0;
    // Moves the object to index when it is present (it ends before the element that was there),
    // else inserts it there.
    virtual void insertOrMove(int index, IBase* object) = 0;
    virtual void move(int toIndex, int fromIndex) = 0;
    virtual int indexOf(IBase* object) = 0;
    // -1 when fromIndex is at or past the count.
    virtual int indexOf(IBase* object, int fromIndex) = 0;
    // Growing appends nulls; shrinking releases the cut elements.
    virtual void setCount(int count) = 0;
    virtual int getCount() = 0;
    // The element without a new reference.
    virtual IBase* get(int index) = 0;
    virtual void set(int index, IBase* object) = 0;
    virtual P<IEnum> createReverseEnum() = 0;
    virtual P<IConstEnum> createReverseConstEnum() = 0;
    virtual IBase* getAt(int index) = 0;
    // A heap sort, in place and not stable, ascending by the comparator.
    virtual void sort(Comparator comparator, void* userData) = 0;
    // Through IComparable::compareTo; nulls first when ascending, last otherwise. A non-null
    // element that is not comparable raises CCastError.
    virtual void sort(bool ascending) = 0;
};

}  // namespace kavu
