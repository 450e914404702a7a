// TCleaningSimpleArray<T>: a simple array that keeps every slot past its count empty, so that no
// reference outlives the element that held it. CArray, CConstArray and TFrailArray store their
// elements in one.
#pragma once

#include <algorithm>

#include "core/collections/TSimpleArray.h"
#include "core/object/CObject.h"

namespace kavu {

// The common, stateless base of every cleaning array instance.
class CCleaningSimpleArrayTemplateBase : public CObject {};

template <class T>
class TCleaningSimpleArray : public CCleaningSimpleArrayTemplateBase {
public:
    explicit TCleaningSimpleArray(int growStep = 10) : array(growStep) {}
    TCleaningSimpleArray(const TCleaningSimpleArray&) = delete;
    TCleaningSimpleArray& operator=(const TCleaningSimpleArray&) = delete;

    // The simple array's own operations; none of them leaves a filled slot past the count.
    void setCapacity(int n) { array.setCapacity(n); }
    void grow(int needed) { array.grow(needed); }
    void add(const T& value) { array.add(value); }
    void insert(int index, const T* values, int n) { array.insert(index, values, n); }
    void insertSlots(int index, int n) { array.insertSlots(index, n); }
    void moveElements(int dst, int src, int n) { array.moveElements(dst, src, n); }
    void insertBefore(const T& existing, const T& value) { array.insertBefore(existing, value); }
    int indexOfPointer(const T& value, int from = 0) const { return array.indexOfPointer(value, from); }

    void insertOrMove(int index, const T& value) {
        int found = array.indexOfPointer(value);
        if (found >= 0)
            move(index < 0 ? array.count : index, found);
        else
            array.insertOrMove(index, value);
    }

    void move(int toIndex, int fromIndex) {
        array.move(toIndex, fromIndex);
        resetVacatedSlots(1);
    }

    // Empties up to n slots from the count on.
    void resetVacatedSlots(int n) {
        int m = std::min(n, array.capacity - array.count);
        for (int i = 0; i < m; ++i)
            array.items[array.count + i] = T();
    }

    // Removes the first element with value's pointer; false when there is none.
    bool remove(const T& value) {
        if (array.count < 1)
            return false;
        int index = array.indexOfPointer(value);
        if (index < 0)
            return false;
        removeAt(index);
        return true;
    }

    void removeAt(int index) {
        array.moveElements(index, index + 1, array.count - index - 1);
        --array.count;
        resetVacatedSlots(1);
    }

    // The count drops to 0 before any element is released, so a destructor that looks at the array
    // sees it empty. The block stays.
    void clear() {
        int oldCount = array.count;
        array.count = 0;
        int n = std::min(array.capacity, oldCount);
        for (int i = 0; i < n; ++i)
            array.items[i] = T();
    }

    // Growing exposes empty slots; shrinking releases the cut elements.
    void setCount(int n) {
        array.grow(n);
        int oldCount = array.count;
        array.count = n;
        if (n < oldCount) {
            int end = std::min(oldCount, array.capacity);
            for (int i = n; i < end; ++i)
                array.items[i] = T();
        }
    }

    // Shrinks the block to the count; an empty array frees its block.
    void compact() {
        if (array.count < array.capacity)
            array.setCapacity(array.count);
    }

    int getCount() const { return array.count; }
    int getCapacity() const { return array.capacity; }
    T* getItems() const { return array.items; }
    T& operator[](int index) { return array.items[index]; }
    const T& operator[](int index) const { return array.items[index]; }

    // Read and written directly by the owner.
    TSimpleArray<T> array;
};

}  // namespace kavu
