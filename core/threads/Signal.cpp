/*
 * Gives each Signal its own event at construction, also when copied.
 */
#include "core/threads/Signal.h"

#include "core/globals/CGlobalObjFactory.h"
#include "core/threads/ISignalFactory.h"

namespace kavu {

namespace {

P<ISignal> makeSignal() {
    P<ISignal> signal = getGlobal<ISignalFactory>()->createSignal();
    signal->reset();
    return signal;
}

}  // namespace

Signal::Signal() : m_signal(makeSignal()) {}

Signal::Signal(const Signal&) : m_signal(makeSignal()) {}

// Keeps this object's signal and state, so threads waiting on it are not cut off.
Signal& Signal::operator=(const Signal&) {
    return *this;
}

Signal::~Signal() = default;

}  // namespace kavu
