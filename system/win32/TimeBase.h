// Conversions between a Windows FILETIME (100 ns since 1601) and the framework's time base
// (microseconds or milliseconds since 1900-01-01 00:00 UTC). The time manager and the file
// objects use them. Arithmetic is signed 64-bit and divisions truncate toward zero.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kavu {
namespace win32 {

// 100 ns intervals from 1601-01-01 to 1900-01-01.
constexpr int64_t kFileTimeAt1900 = 94354848000000000LL;
// The same span in microseconds.
constexpr int64_t kMicrosecondsFrom1601To1900 = 9435484800000000LL;

inline int64_t fileTimeValue(const FILETIME& fileTime) {
    return static_cast<int64_t>((static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
}

inline int64_t fileTimeToMicroseconds(const FILETIME& fileTime) {
    return (fileTimeValue(fileTime) - kFileTimeAt1900) / 10;
}

inline int64_t fileTimeToMilliseconds(const FILETIME& fileTime) {
    return (fileTimeValue(fileTime) - kFileTimeAt1900) / 10000;
}

inline void microsecondsToFileTime(int64_t time, FILETIME& fileTime) {
    const uint64_t value = static_cast<uint64_t>((time + kMicrosecondsFrom1601To1900) * 10);
    fileTime.dwLowDateTime = static_cast<DWORD>(value);
    fileTime.dwHighDateTime = static_cast<DWORD>(value >> 32);
}

}  // namespace win32
}  // namespace kavu
