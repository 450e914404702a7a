// A hook into the system object's message pumps: offered every message they take from the thread's
// queue before it is translated and dispatched, so it can consume it.
#pragma once

#include <windows.h>

#include "core/object/IBase.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout.
class IWin32SystemMessageHandler : public virtual IBase {
public:
    // True when the handler consumed the message: it is then neither translated nor dispatched.
    virtual bool handleMessage(MSG* message) = 0;
};

}  // namespace win32
}  // namespace kavu
