// Internal helpers of the two object arrays, CArray (elements P<IBase>) and CConstArray (elements
// PC<IBase>): the operations both write the same way over their storage, given its element type T
// and the array's own enumerator and array types. Only those two arrays include this header.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/collections/TCleaningSimpleArray.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/object/Cast.h"
#include "core/object/IBase.h"
#include "core/object/IComparable.h"

namespace kavu {
namespace objectArrayImpl {

// Everything source yields from where it stands until it has no more. Reading it whole before the
// array changes keeps an enumerator over this same array right, and its count serves only as a hint:
// a partly read enumerator gives fewer, one whose count was taken early may give more.
template <class T, class TEnum>
std::vector<T> readAll(TEnum* source) {
    std::vector<T> elements;
    const int hint = source->getCount();
    if (hint > 0)
        elements.reserve(static_cast<std::size_t>(hint));
    while (source->hasMore())
        elements.emplace_back(source->next());
    return elements;
}

// Opens n slots at index and moves the elements there.
template <class T>
void insertElements(TCleaningSimpleArray<T>& storage, int index, std::vector<T>& elements) {
    const int64_t total = static_cast<int64_t>(storage.getCount()) + static_cast<int64_t>(elements.size());
    if (total > INT_MAX)
        throw COutOfmemoryException(String("An array holds at most 2147483647 elements."),
                                    static_cast<uint64_t>(total) * sizeof(T));
    const int n = static_cast<int>(elements.size());
    const int oldCount = storage.getCount();
    storage.setCount(oldCount + n);
    storage.moveElements(index + n, index, oldCount - index);
    for (int i = 0; i < n; ++i)
        storage[index + i] = std::move(elements[static_cast<std::size_t>(i)]);
}

// Appends what source yields.
template <class T, class TEnum>
void appendAll(TCleaningSimpleArray<T>& storage, TEnum* source) {
    std::vector<T> elements = readAll<T>(source);
    insertElements(storage, storage.getCount(), elements);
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
    std::vector<T> elements = readAll<T>(source);
    insertElements(storage, index == -1 ? storage.getCount() : index, elements);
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
    insertElements(storage, index, elements);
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

// Removes the first element that is object itself, found by its address alone: object may already
// be gone (the caller's last reference was in another container), so it is never counted or called.
template <class T>
bool removePointer(TCleaningSimpleArray<T>& storage, const IBase* object) {
    const int index = indexOf(storage, object, 0);
    if (index < 0)
        return false;
    storage.removeAt(index);
    return true;
}

// Removes each element source yields, read whole first (it may be this array's own enumerator).
template <class T, class TEnum>
void removeAll(TCleaningSimpleArray<T>& storage, TEnum* source) {
    for (const T& element : readAll<T>(source))
        removePointer(storage, element.get());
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
