/*
 * Wraps a manual-reset event that starts unset. Polling is a wait of zero, and times too long for
 * one Windows wait are split up in a loop.
 */
#include "core/threads/win32/CSignalImpl.h"

#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "core/threads/win32/CSignalFactory.h"

namespace kavu {
namespace win32 {

P<ISignal> CSignalFactory::createSignal() {
    return New<CSignalImpl>();
}

CSignalImpl::CSignalImpl() : m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!m_event)
        throwSystemError(GetLastError(), String("Error creating event (%ERRORDESC%)."), nullptr);
}

void CSignalImpl::set() {
    SetEvent(m_event.get());
}

void CSignalImpl::reset() {
    ResetEvent(m_event.get());
}

bool CSignalImpl::poll() {
    return wait(0);
}

bool CSignalImpl::wait(int64_t milliseconds) {
    // The cast turns -1 into INFINITE, so the unlimited wait needs no case of its own.
    if (milliseconds < 0x100000000LL)
        return WaitForSingleObject(m_event.get(), static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    // The longest finite single wait is one below INFINITE.
    constexpr int64_t kLongestWait = 0xFFFFFFFELL;
    int64_t remaining = milliseconds;
    while (remaining > 0) {
        // 5,000,000,000 ms is waited as 4,294,967,294 and then 705,032,706.
        const int64_t piece = remaining < kLongestWait ? remaining : kLongestWait;
        const DWORD result = WaitForSingleObject(m_event.get(), static_cast<DWORD>(piece));
        // A set signal or a failed wait ends the loop at once; only a time-out goes on to the next
        // piece.
        if (result != WAIT_TIMEOUT)
            return result == WAIT_OBJECT_0;
        remaining -= piece;
    }
    return false;
}

}  // namespace win32
}  // namespace kavu
