/*
 * Waiting sleeps for one millisecond, and the fatal case raises a breakpoint exception.
 */
#include "core/globals/win32/CreationWait.h"

#include <windows.h>

namespace kavu {
namespace win32 {

void waitForCreation() {
    Sleep(1);
}

void breakOnFatalRequest() {
    DebugBreak();
}

}  // namespace win32
}  // namespace kavu
