// TArrayCursor<T>: the position of an array enumerator in the storage it shares with its array
// (CArray, CConstArray), forward or from the last element back. It is live: every call reads the
// storage's current count and elements.
#pragma once

#include "core/collections/TCleaningSimpleArray.h"
#include "core/object/P.h"

namespace kavu {

template <class T>
class TArrayCursor {
public:
    TArrayCursor(TCleaningSimpleArray<T>* storage, bool reversed) : m_storage(storage), m_reversed(reversed) {
        reset();
    }

    bool hasMore() const { return m_index >= 0 && m_index < m_storage->getCount(); }
    int getCount() const { return m_storage->getCount(); }

    // The element under the cursor, which then moves on; only while hasMore().
    T take() {
        T element = (*m_storage)[m_index];
        m_index += m_reversed ? -1 : 1;
        return element;
    }

    // Back to the first element, or to the last one when reversed.
    void reset() { m_index = m_reversed ? m_storage->getCount() - 1 : 0; }

private:
    P<TCleaningSimpleArray<T>> m_storage;
    int m_index = 0;
    bool m_reversed;
};

}  // namespace kavu
