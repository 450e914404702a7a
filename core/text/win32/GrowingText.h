// Text from the Windows calls that write it into the caller's buffer and tell only afterwards how
// much room it needed: the call is made again with a larger buffer until the text fits.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/text/String.h"
#include "core/text/WideText.h"

namespace kavu {
namespace win32 {

// The string of count units of a buffer: UTF-16, or the ANSI code page for the narrow calls.
inline String stringOfUnits(const wchar_t* units, DWORD count) {
    return stringOfWide(units, count);
}

inline String stringOfUnits(const char* units, DWORD count) {
    return String::fromCodePage(units, static_cast<int>(count));
}

// read(capacity, buffer, &answer) makes the call with room for capacity units in buffer, which has
// one unit more for the calls that write a NUL past what they count. It returns false when the call
// failed. Otherwise answer is the text's length without its NUL when the text fit (below capacity),
// or else the room it needs, capacity or more: the calls that cut the text to the buffer answer
// capacity itself.
//
// The text, read again with twice the capacity, or the room asked for when that is more, until it
// fits; a capacity of 0 asks first. A text that needs more than maxCapacity units, and a failing
// call, give the null string and store in *error ERROR_BUFFER_OVERFLOW or the call's GetLastError.
// Unit is wchar_t, or char for the calls of the ANSI code page.
template <class Unit = wchar_t, class Read>
String readGrowingText(DWORD capacity, DWORD maxCapacity, Read read, DWORD* error) {
    for (;;) {
        std::vector<Unit> buffer(static_cast<size_t>(capacity) + 1, Unit());
        DWORD answer = 0;
        if (!read(capacity, buffer.data(), &answer)) {
            *error = GetLastError();
            return String(null);
        }
        if (answer < capacity)
            return stringOfUnits(buffer.data(), answer);
        if (capacity >= maxCapacity) {
            *error = ERROR_BUFFER_OVERFLOW;
            return String(null);
        }
        // Twice the size at least: the text may grow between two calls.
        const uint64_t asked = uint64_t(answer) + 1;
        const uint64_t wanted = asked > uint64_t(capacity) * 2 ? asked : uint64_t(capacity) * 2;
        capacity = wanted > maxCapacity ? maxCapacity : static_cast<DWORD>(wanted);
    }
}

}  // namespace win32
}  // namespace kavu
