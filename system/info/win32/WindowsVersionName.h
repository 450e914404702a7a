// The display name of a Windows version ("Microsoft Windows 7 Ultimate Edition Service Pack 1
// (build 7601), 64-bit") and the true version it is made from. The system object's getOsName and
// getOsVersion use them; tests name recorded versions of systems this machine is not.
#pragma once

#include <windows.h>

#include "core/text/String.h"

namespace kavu {
namespace win32 {

// What the name is made of, as Windows reports it.
struct WindowsVersionFacts {
    // False when no version could be read at all.
    bool hasVersion = false;
    // The true version (RtlGetVersion where it exists), also for a DLL in a host without a
    // manifest, to which GetVersionExW reports 6.2 on later systems.
    OSVERSIONINFOEXW version = {};
    // wProcessorArchitecture of the native system information.
    WORD processorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    // The product type of GetProductInfo, 0 when it is not known.
    DWORD productType = 0;
    // Whether VerifyVersionInfoW holds for exactly 6.3 with service pack 0.
    bool isExactly63 = false;
    // GetSystemMetrics(SM_SERVERR2).
    int serverR2 = 0;
};

// The true version of the running Windows: RtlGetVersion, looked up in ntdll, else GetVersionExW
// with the extended record, else with the plain one (service pack and product type then 0). False
// when nothing answers.
bool readTrueWindowsVersion(OSVERSIONINFOEXW& version);

// VerifyVersionInfoW for exactly that major, minor and service pack major version.
bool isExactWindowsVersion(DWORD major, DWORD minor, WORD servicePackMajor);

// Everything the name needs, from the running system.
WindowsVersionFacts readWindowsVersionFacts();

// The display name; the two failure texts are "unsupported Windows verison." and "unsupported
// Windows verison. (Windows is older than W2000)".
String describeWindowsVersion(const WindowsVersionFacts& facts);

}  // namespace win32
}  // namespace kavu
