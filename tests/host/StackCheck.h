// Calls a function as a host compiled for the Windows API convention would, and measures what the
// callee left on the stack: the exports must remove their own arguments, and a wrong argument count
// or convention shows up here as a non-zero balance instead of as a corrupted host.
#pragma once

#include <cstdint>

struct StackCall {
    // EAX after the call: the function's int or pointer result.
    uint32_t result;
    // Bytes of arguments still on the stack after the return (the stack pointer before pushing them
    // minus the one after the call): 0 when the callee popped exactly what was pushed.
    int32_t leftOnStack;
};

// Pushes count 32-bit arguments (arguments[0] ends at the lowest address, as the first argument of
// a call does) and calls function; the stack pointer is restored afterwards whatever the balance.
StackCall callMeasuringStack(const void* function, const uint32_t* arguments, int count);
