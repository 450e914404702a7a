// Internal helpers of the two object arrays, CArray (elements P<IBase>) and CConstArray (elements
// PC<IBase>): the operations both write the same way over their storage, given its element type T
// and the array's own enumerator and array types. Only those two arrays include this header.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/collections/TCleaningSimpleArray.h"
#include "core/object/Cast.h"
#include "core/object/IBase.h"
#include "core/object/IComparable.h"

namespace kavu {
namespace objectArrayImpl {

// Appends what source yields; a counted source is read into slots opened at once.
template <class T, class TEnum>
void appendAll(TCleaningSimpleArray<T>& storage, TEnum* source) {
    int n = source->getCount();
    if (n == -1) {
        while (source->hasMore())
            storage.add(source->next());
        return;
    }
    int first = storage.getCount();
    storage.setCount(first + n);
    for (int i = 0; i < n; ++i)
        storage[first + i] = source->next();
}

// Inserts element at index; -1 is the end.
template <class T>
void insertAt(TCleaningSimpleArray<T>& storage, int index, T element) {
    if (index == -1)
        index = storage.getCount();
    storage.insertSlots(index, 1);
    storage[index] = std::move(element);
}

// Inserts what source yields at index (-1: the end).
template <class T, class TEnum>
void insertAll(TCleaningSimpleArray<T>& storage, int index, TEnum* source) {
    if (index == -1)
        index = storage.getCount();
    int n = source->getCount();
    if (n == -1) {
        while (source->hasMore())
            insertAt(storage, index++, T(source->next()));
        return;
    }
    int oldCount = storage.getCount();
    storage.setCount(oldCount + n);
    storage.moveElements(index + n, index, oldCount - index);
    // The opened slots still hold the tail's old elements; empty them so that an enumerator that
    // ends early leaves nulls, not doubled elements.
    for (int i = 0; i < n; ++i)
        storage[index + i] = nullptr;
    for (int i = 0; i < n; ++i)
        storage[index + i] = source->next();
}

// Inserts the elements of other at index (-1: the end).
template <class T, class TArray>
void insertArray(TCleaningSimpleArray<T>& storage, int index, TArray* other) {
    if (index == -1)
        index = storage.getCount();
    int n = other->getCount();
    // Take the elements first: when other is this array, opening the slots would shift them.
    std::vector<T> elements;
    elements.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
        elements.emplace_back(other->get(i));
    int oldCount = storage.getCount();
    storage.setCount(oldCount + n);
    storage.moveElements(index + n, index, oldCount - index);
    for (int i = 0; i < n; ++i)
        storage[index + i] = std::move(elements[static_cast<std::size_t>(i)]);
}

// The first index from fromIndex on that holds object itself, -1 when none.
template <class T>
int indexOf(const TCleaningSimpleArray<T>& storage, const IBase* object, int fromIndex) {
    int count = storage.getCount();
    for (int i = fromIndex; i < count; ++i) {
        if (storage[i].get() == object)
            return i;
    }
    return -1;
}

// The natural order of sort(true): null first, the rest by IComparable (CCastError for an element
// that is not comparable).
template <class T>
int compareAscending(const T& a, const T& b) {
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    return castOrThrow<IComparable>(a.get())->compareTo(const_cast<IBase*>(static_cast<const IBase*>(b.get())));
}

// The reverse order of sort(false): null last.
template <class T>
int compareDescending(const T& a, const T& b) {
    if (!a)
        return b ? 1 : 0;
    if (!b)
        return -1;
    return -castOrThrow<IComparable>(a.get())->compareTo(const_cast<IBase*>(static_cast<const IBase*>(b.get())));
}

}  // namespace objectArrayImpl
}  // namespace kavu
