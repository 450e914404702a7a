// Questions about the running Windows version, asked afresh of GetVersionExW on every call. The paths
// object, the disk streams and the system object's version queries use them.
#pragma once

#include <cstdint>

namespace kavu {
namespace win32 {

// True on the NT platform family.
bool isWindowsNT();

// Compares the running version with the pair of its platform family (NT, else Windows 9x). A pair with
// 0xFFFFFFFF in either place means "never on that family".
bool isWindowsVersionAtLeast(uint32_t ntMajor, uint32_t ntMinor, uint32_t w9xMajor, uint32_t w9xMinor);

// True only on NT, when the major version equals major and the minor version is at least minor.
bool isWindowsVersion(uint32_t major, uint32_t minor);

}  // namespace win32
}  // namespace kavu
