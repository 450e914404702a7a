// The global thread manager (getGlobal<IThreadManager>): starts the framework's threads and answers
// questions about the calling thread.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/threads/CDelegate.h"
#include "core/threads/IThread.h"

namespace kavu {

// The order of these operations is part of the layout.
class IThreadManager : public virtual IBase {
public:
    // A new thread that is already running body when this returns.
    virtual P<IThread> createThread(const CDelegate& body) = 0;
    // Gives up the processor: 1 ms when sleep is true, else the rest of the time slice.
    virtual void yield(bool sleep) = 0;
    virtual void sleep(int milliseconds) = 0;
    virtual uint64_t getCurrentThreadId() = 0;
    // True on the thread of the process that was created first.
    virtual bool isMainThread() = 0;
};

template <class T>
P<T> createGlobal();
template <>
P<IThreadManager> createGlobal<IThreadManager>();

}  // namespace kavu
