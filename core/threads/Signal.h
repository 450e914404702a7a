// kavu::Signal: a value member that owns a new, unset signal from the global signal factory, for
// classes that report an event to other threads (the thread objects' finished signal).
#pragma once

#include <cstdint>

#include "core/object/P.h"
#include "core/threads/ISignal.h"

namespace kavu {

class Signal {
public:
    Signal();
    // A copied owner reports its own events, so the copy gets a signal of its own.
    Signal(const Signal& other);
    Signal& operator=(const Signal& other);
    ~Signal();

    void set() { m_signal->set(); }
    void reset() { m_signal->reset(); }
    bool poll() { return m_signal->poll(); }
    bool wait(int64_t milliseconds) { return m_signal->wait(milliseconds); }

    // The signal, with one more reference.
    P<ISignal> get() const { return m_signal; }

private:
    P<ISignal> m_signal;
};

}  // namespace kavu
