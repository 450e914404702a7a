// TEnumChain<TEnum>: the cursor behind CMultiEnum and CConstMultiEnum. It holds sub-enumerators of
// type TEnum, reads them one after the other and sums their counts; the owner refuses add() once
// reading has begun (isLocked), with its own error text.
#pragma once

#include <cstddef>
#include <vector>

#include "core/object/P.h"

namespace kavu {

template <class TEnum>
class TEnumChain {
public:
    // True from the first read (current, getCount or reset) on.
    bool isLocked() const { return m_locked; }

    // Appends sub (not null), taking a reference.
    void add(TEnum* sub) {
        m_subs.emplace_back(sub);
        const int n = sub->getCount();
        if (n == -1)
            m_total = -1;
        else if (m_total != -1)
            m_total += n;
    }

    // The sub-enumerator that holds the next element, or null once every one is exhausted.
    TEnum* current() {
        m_locked = true;
        while (m_index < m_subs.size() && !m_subs[m_index]->hasMore())
            ++m_index;
        return m_index < m_subs.size() ? m_subs[m_index].get() : nullptr;
    }

    // The sum of the subs' counts taken when they were added, or -1 once any of them said -1.
    int getCount() {
        m_locked = true;
        return m_total;
    }

    // Rewinds the chain's own position only; sub-enumerators keep theirs.
    void reset() {
        m_locked = true;
        m_index = 0;
    }

private:
    std::vector<P<TEnum>> m_subs;
    std::size_t m_index = 0;
    int m_total = 0;
    bool m_locked = false;
};

}  // namespace kavu
