/*
 * Takes a version record, settles the platform family first, then compares the major number, and
 * lets the minor count only when the majors are equal.
 */
#include "core/win32/WindowsVersion.h"

#include <windows.h>

namespace kavu {
namespace win32 {

namespace {

const uint32_t kNever = 0xFFFFFFFFu;

OSVERSIONINFOW readVersion() {
    OSVERSIONINFOW info;
    ZeroMemory(&info, sizeof(info));
    // GetVersionExW tells from this size which structure it was given and fails without it, so it
    // is set after the zeroing and before the call.
    info.dwOSVersionInfoSize = sizeof(info);
    // Deprecated in newer SDKs but the only call that also answers on the 9x family.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    GetVersionExW(&info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return info;
}

}  // namespace

bool isWindowsNT() {
    return readVersion().dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool isWindowsVersionAtLeast(uint32_t ntMajor, uint32_t ntMinor, uint32_t w9xMajor, uint32_t w9xMinor) {
    OSVERSIONINFOW info = readVersion();
    bool nt = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    uint32_t major = nt ? ntMajor : w9xMajor;
    uint32_t minor = nt ? ntMinor : w9xMinor;
    if (major == kNever || minor == kNever) {
        return false;
    }
    // A higher major wins whatever the minor: against a wanted 5.1, a running 6.0 passes here,
    // while 5.0 goes on to the minor and fails.
    if (info.dwMajorVersion > major) {
        return true;
    }
    if (info.dwMajorVersion == major) {
        return info.dwMinorVersion >= minor;
    }
    return false;
}

bool isWindowsVersion(uint32_t major, uint32_t minor) {
    if (major == kNever || minor == kNever) {
        return false;
    }
    OSVERSIONINFOW info = readVersion();
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == major && info.dwMinorVersion >= minor;
}

}  // namespace win32
}  // namespace kavu
