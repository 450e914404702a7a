// A framework thread-local slot of the global thread-local storage manager. The global instance
// (getGlobal<CThreadLocalStorage>) is one process-wide slot for code that needs a slot of its own
// without owning one.
#pragma once

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/CThreadLocalStorageManager.h"
#include "core/threads/IThreadLocalStorage.h"

namespace kavu {

class CThreadLocalStorage : public CObject, public virtual IThreadLocalStorage {
public:
    CThreadLocalStorage();
    // Empties the slot in every thread and gives its index back.
    ~CThreadLocalStorage() override;
    CThreadLocalStorage(const CThreadLocalStorage&) = delete;
    CThreadLocalStorage& operator=(const CThreadLocalStorage&) = delete;

    void setInt(int value) override;
    int getInt() override;
    void setObject(IBase* object) override;
    IBase* getObject() override;

    int getSlot() const { return m_slot; }

private:
    P<CThreadLocalStorageManager> m_manager;
    int m_slot;
};

template <class T>
P<T> createGlobal();
template <>
P<CThreadLocalStorage> createGlobal<CThreadLocalStorage>();

}  // namespace kavu
