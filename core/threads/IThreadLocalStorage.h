// A framework thread-local slot: an int and a referenced object for every thread. All framework slots
// share one operating-system slot through CThreadLocalStorageManager.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IThreadLocalStorage : public virtual IBase {
public:
    virtual void setInt(int value) = 0;
    // 0 when the calling thread has stored none.
    virtual int getInt() = 0;
    // The slot takes a reference to the object (may be null) and drops the one it held.
    virtual void setObject(IBase* object) = 0;
    // Null when none; no reference is added.
    virtual IBase* getObject() = 0;
};

}  // namespace kavu
