// The two moments of the global factory that need the system: a thread that waits for another
// thread's creation of the factory, and a request after teardown, which is a fatal programming error.
#pragma once

namespace kavu {
namespace win32 {

// Gives the creating thread the processor for a moment.
void waitForCreation();

// Stops the process at the debugger's break point (a debugger shows where; without one the process
// ends with the break point's code).
void breakOnFatalRequest();

}  // namespace win32
}  // namespace kavu
