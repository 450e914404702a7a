// A signal over a manual-reset Windows event; made by CSignalFactory.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/object/CObject.h"
#include "core/threads/ISignal.h"
#include "core/win32/CScopedHandle.h"

namespace kavu {
namespace win32 {

class CSignalImpl : public CObject, public virtual ISignal {
public:
    // Raises the converted system error when the event cannot be made.
    CSignalImpl();
    CSignalImpl(const CSignalImpl&) = delete;
    CSignalImpl& operator=(const CSignalImpl&) = delete;

    void set() override;
    void reset() override;
    bool poll() override;
    // -1 waits without limit; any other negative time waits for its low 32 bits as unsigned
    // milliseconds. Times of 2^32 ms and more are waited in pieces instead of being cut to 32 bits.
    bool wait(int64_t milliseconds) override;

private:
    CScopedHandle m_event;
};

}  // namespace win32
}  // namespace kavu
