// IWin32Service: control of one Windows service through the service control manager: start it,
// stop it with the services that depend on it, and read its state. The Windows file system asks it
// whether the shell's hardware detection runs.
#pragma once

#include "core/object/IBase.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout. No operation raises: failures give false
// or 0 and leave the Windows code in getLastError.
class IWin32Service : public virtual IBase {
public:
    // True when the service runs at the end; waits up to 30 s for it.
    virtual bool Start() = 0;
    // True when the service is stopped at the end, its active dependents stopped first.
    virtual bool Stop() = 0;
    // The service's SERVICE_* state, after a pending state settles when wait is set (at most
    // timeoutMs, at least one second); 0 when it cannot be read.
    virtual unsigned getState(bool wait, unsigned timeoutMs) = 0;
    // 1 for running (pending and paused states count), 2 for stopped, 0 when unknown.
    virtual int isRunning() = 0;
    // 1 for stopped, 2 for any other state, 0 when unknown.
    virtual int isStopped() = 0;
    virtual unsigned getLastError() = 0;
};

}  // namespace win32
}  // namespace kavu
