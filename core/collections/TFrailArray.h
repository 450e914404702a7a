// TFrailArray<T>: the listener list. Each entry is frail (no reference; the member must be removed
// before it dies) or strong (the list holds one reference). Owners walk it from the newest entry to
// the oldest, taking each member with get(), which holds a reference for the duration of the call,
// or with forEachOldestFirst / forEachNewestFirst, which stay right while members come and go.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/collections/TCleaningSimpleArray.h"
#include "core/object/CObject.h"
#include "core/object/IBase.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/object/PFrail.h"

namespace kavu {

// The common, stateless base of every frail array instance.
class CFrailArrayTemplateBase : public CObject {};

template <class T>
class TFrailArray : public CFrailArrayTemplateBase {
public:
    TFrailArray() : m_storage(New<TCleaningSimpleArray<PFrail<IBase>>>(10)) {}
    TFrailArray(const TFrailArray&) = delete;
    TFrailArray& operator=(const TFrailArray&) = delete;

    // Appends a frail entry: no reference is taken.
    void add(T* member) { append(PFrail<IBase>(toBase(member), false)); }

    // Appends a strong entry: the list holds one reference until the entry goes.
    void addStrong(T* member) { append(PFrail<IBase>(toBase(member), true)); }

    // Removes the first entry for member; a strong entry drops its reference.
    bool remove(T* member) {
        const int index = m_storage->indexOfPointer(PFrail<IBase>(toBase(member), false));
        if (index < 0)
            return false;
        // The serial goes first: releasing a strong entry may run code that walks the list.
        m_serials.erase(m_serials.begin() + index);
        m_storage->removeAt(index);
        return true;
    }

    // Calls f with every member, the oldest first, each held for its call. A member added during the
    // walk is called too, one removed before its turn is not, and none is called twice however the
    // list changes.
    template <class F>
    void forEachOldestFirst(F f) const {
        for (uint64_t last = 0;;) {
            const auto next = std::upper_bound(m_serials.begin(), m_serials.end(), last);
            if (next == m_serials.end())
                return;
            last = *next;
            if (PFrail<T> member = get(static_cast<int>(next - m_serials.begin())))
                f(member.get());
        }
    }

    // The same from the newest member to the oldest; members added during the walk are not called.
    template <class F>
    void forEachNewestFirst(F f) const {
        for (uint64_t last = m_nextSerial + 1;;) {
            const auto after = std::lower_bound(m_serials.begin(), m_serials.end(), last);
            if (after == m_serials.begin())
                return;
            const auto entry = after - 1;
            last = *entry;
            if (PFrail<T> member = get(static_cast<int>(entry - m_serials.begin())))
                f(member.get());
        }
    }

    // Entry i as T with a reference of its own; null when the entry is null or no T.
    PFrail<T> get(int i) const { return PFrail<T>(dynamic_cast<T*>((*m_storage)[i].get()), true); }

    int getCount() const { return m_storage->getCount(); }

private:
    static IBase* toBase(T* member) { return member; }

    // Room for the serial comes first, so that a failure leaves the two lists alike.
    void append(const PFrail<IBase>& entry) {
        if (m_serials.size() == m_serials.capacity())
            m_serials.reserve(std::max<size_t>(8, 2 * m_serials.size()));
        m_storage->add(entry);
        m_serials.push_back(++m_nextSerial);
    }

    P<TCleaningSimpleArray<PFrail<IBase>>> m_storage;
    // One per entry, rising in list order: where a walk stands, whatever was added or removed since.
    std::vector<uint64_t> m_serials;
    uint64_t m_nextSerial = 0;
};

}  // namespace kavu
