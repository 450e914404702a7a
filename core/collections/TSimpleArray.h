// TSimpleArray<T>: a growable block of T with a count, growing by at least its step and by half its
// capacity. The object arrays keep their elements in it, the stream manager its factories and the
// drawing code its clip stacks.
// It takes no lock and checks no index: its owner guards it and keeps indexes in range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "core/memory/CheckedSize.h"
#include "core/object/CObject.h"

namespace kavu {

// The common, stateless base of every simple array instance.
class CSimpleArrayTemplateBase : public CObject {};

template <class T>
class TSimpleArray : public CSimpleArrayTemplateBase {
public:
    // A step of 0 or less means the default step of 10.
    explicit TSimpleArray(int growStep = 10) : growStep(growStep > 0 ? growStep : 10) {}
    TSimpleArray(const TSimpleArray&) = delete;
    TSimpleArray& operator=(const TSimpleArray&) = delete;
    ~TSimpleArray() override {
        count = 0;
        if (capacity > 0)
            setCapacity(0);
    }

    // Gives the block exactly n slots, keeping the first min(count, n) elements. The new block is made
    // before anything changes, so a failed allocation leaves the array as it was.
    void setCapacity(int n) {
        if (n == capacity)
            return;
        int keep = std::min(count, n);
        T* block = n > 0 ? new T[n]() : nullptr;
        for (int i = 0; i < keep; ++i)
            block[i] = std::move(items[i]);
        delete[] items;
        items = block;
        capacity = n > 0 ? n : 0;
        count = keep;
    }

    // Grows to max(capacity + growStep, capacity * 3 / 2, needed) when the block is smaller than
    // needed: growing by half the capacity keeps adding n elements one by one linear in n, where a
    // fixed step alone copies the block n / step times. The extra room stops at the largest block an
    // int byte count can hold; needed itself is always given.
    void grow(int needed) {
        if (capacity >= needed)
            return;
        const int64_t larger = std::max<int64_t>(int64_t{capacity} + growStep, int64_t{capacity} + capacity / 2);
        const int64_t slotLimit = kMaxBufferBytes / static_cast<int64_t>(sizeof(T));
        setCapacity(static_cast<int>(std::max<int64_t>(needed, std::min(larger, slotLimit))));
    }

    void add(const T& value) {
        // value may live in this block; take it before the block moves.
        T copy(value);
        grow(count + 1);
        items[count] = std::move(copy);
        ++count;
    }

    // Opens n slots before index (index -1 means the end) and copies n values into them.
    void insert(int index, const T* values, int n) {
        if (n <= 0)
            return;
        if (index < 0)
            index = count;
        // std::less gives a total order even over pointers into different blocks.
        std::less<const T*> before;
        if (items && !before(values, items) && before(values, items + capacity)) {
            // The values are elements of this block: copy them out before the tail moves.
            T* copies = new T[n];
            for (int i = 0; i < n; ++i)
                copies[i] = values[i];
            insertSlots(index, n);
            for (int i = 0; i < n; ++i)
                items[index + i] = std::move(copies[i]);
            delete[] copies;
            return;
        }
        insertSlots(index, n);
        for (int i = 0; i < n; ++i)
            items[index + i] = values[i];
    }

    // Opens n slots before index; they keep their old contents until the caller assigns them.
    void insertSlots(int index, int n) {
        grow(count + n);
        for (int i = count - 1; i >= index; --i)
            items[i + n] = items[i];
        count += n;
    }

    // Copies n elements from src to dst as if through a temporary; the source slots keep their values
    // and the count does not change.
    void moveElements(int dst, int src, int n) {
        if (n <= 0)
            return;
        grow(dst + n);
        if (dst < src) {
            for (int i = 0; i < n; ++i)
                items[dst + i] = items[src + i];
        } else {
            for (int i = n - 1; i >= 0; --i)
                items[dst + i] = items[src + i];
        }
    }

    // The first index holding the same pointer as value, or -1.
    int indexOfPointer(const T& value, int from = 0) const {
        for (int i = from; i < count; ++i) {
            if (items[i].get() == value.get())
                return i;
        }
        return -1;
    }

    // Inserts value before the first element with existing's pointer, or appends it.
    void insertBefore(const T& existing, const T& value) {
        T copy(value);
        int index = indexOfPointer(existing);
        if (index < 0)
            index = count;
        insertSlots(index, 1);
        items[index] = std::move(copy);
    }

    // Moves value to index when its pointer is present, else inserts it there (-1: the end).
    void insertOrMove(int index, const T& value) {
        if (index < 0)
            index = count;
        int found = indexOfPointer(value);
        if (found >= 0) {
            move(index, found);
            return;
        }
        T copy(value);
        insertSlots(index, 1);
        items[index] = std::move(copy);
    }

    // Moves the element at fromIndex so that it stands before the element that was at toIndex (at the
    // end when toIndex is the count). The slot after the last element keeps a stale copy.
    void move(int toIndex, int fromIndex) {
        insertSlots(toIndex, 1);
        if (fromIndex >= toIndex)
            ++fromIndex;
        items[toIndex] = items[fromIndex];
        moveElements(fromIndex, fromIndex + 1, count - fromIndex - 1);
        --count;
    }

    int getCount() const { return count; }
    int getCapacity() const { return capacity; }
    T& operator[](int index) { return items[index]; }
    const T& operator[](int index) const { return items[index]; }

    // Read and written directly by the owner and by TCleaningSimpleArray.
    T* items = nullptr;
    int capacity = 0;
    int count = 0;
    const int growStep;
};

}  // namespace kavu
