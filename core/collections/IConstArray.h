// IConstArray: an ordered collection of constant framework objects with 0-based indexes, following the
// conventions of IArray. It has no modifiable and no reverse enumerators.
#pragma once

#include "core/collections/IArray.h"
#include "core/collections/IConstBucket.h"
#include "core/collections/IConstEnum.h"
#include "core/object/IBase.h"
#include "core/object/PC.h"

namespace kavu {

// The order of these operations is part of the layout.
class IConstArray : public virtual IConstBucket {
public:
    // Negative when a comes first, 0 when equal, positive when b comes first.
    using Comparator = int (*)(const PC<IBase>& a, const PC<IBase>& b, void* userData);

    virtual void insert(int index, const IBase* object) = 0;
    virtual void insert(int index, IConstEnum* source) = 0;
    virtual void insert(int index, IConstArray* other) = 0;
    virtual void insert(int index, IArray* other) = 0;
    virtual void insertBefore(const IBase* existing, const IBase* object) = 0;
    virtual void insertBefore(const IBase* existing, IConstEnum* source) = 0;
    virtual void insertBefore(const IBase* existing, IConstArray* other) = 0;
    virtual void insertBefore(const IBase* existing, IArray* other) = 0;
    virtual void removeAt(int index) = 0;
    virtual void insertOrMove(int index, const IBase* object) = 0;
    virtual void move(int toIndex, int fromIndex) = 0;
    virtual int indexOf(const IBase* object) = 0;
    virtual int indexOf(const IBase* object, int fromIndex) = 0;
    virtual void setCount(int count) = 0;
    virtual int getCount() = 0;
    virtual const IBase* get(int index) = 0;
    virtual void set(int index, const IBase* object) = 0;
    virtual const IBase* getAt(int index) = 0;
    virtual void sort(Comparator comparator, void* userData) = 0;
    virtual void sort(bool ascending) = 0;
};

}  // namespace kavu
