// TFrailArray<T>: the listener list. Each entry is frail (no reference; the member must be removed
// before it dies) or strong (the list holds one reference). Owners walk it from the newest entry to
// the oldest, taking each member with get(), which holds a reference for the duration of the call.
#pragma once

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
    void add(T* member) { m_storage->add(PFrail<IBase>(toBase(member), false)); }

    // Appends a strong entry: the list holds one reference until the entry goes.
    void addStrong(T* member) { m_storage->add(PFrail<IBase>(toBase(member), true)); }

    // Removes the first entry for member; a strong entry drops its reference.
    bool remove(T* member) { return m_storage->remove(PFrail<IBase>(toBase(member), false)); }

    // Entry i as T with a reference of its own; null when the entry is null or no T.
    PFrail<T> get(int i) const {
        return PFrail<T>(dynamic_cast<T*>((*m_storage)[i].get()), true);
    }

    int getCount() const { return m_storage->getCount(); }

private:
    static IBase* toBase(T* member) { return member; }

    P<TCleaningSimpleArray<PFrail<IBase>>> m_storage;
};

}  // namespace kavu
