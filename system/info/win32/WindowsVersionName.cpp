/*
 * Turns what Windows reports about itself into one line of display text, in two separate steps.
 * readWindowsVersionFacts asks the running system and gathers the answers in a
 * WindowsVersionFacts; describeWindowsVersion works from that record alone and makes no system
 * call, so a recorded version is named just as the running one is. The version must be read first,
 * because the other queries and the choice of naming table depend on it. The tables are split by
 * major version: 5 has its own function, while 6 and 10 each give a product name and share one
 * list of editions.
 */
#include "system/info/win32/WindowsVersionName.h"

#include "core/win32/ProcAddress.h"
#include "data/text/CStringFormat.h"

namespace kavu {
namespace win32 {

namespace {

// Looks a function up at run time, so that the program still starts on a Windows that lacks it;
// callers test the result before using it. GetModuleHandleA neither loads the module nor adds a
// reference, so this suits only modules that stay loaded, as ntdll and kernel32 do.
template <class Function>
Function kernelFunction(const char* moduleName, const char* name) {
    return procAddress<Function>(GetModuleHandleA(moduleName), name);
}

// Translates the type code of GetProductInfo. Codes 4 and 10 share one text on purpose of display.
// A code without a case, and the 0 that stands for an unknown type, give an empty text, so the
// name then carries no edition.
const char* productEdition(DWORD type) {
    switch (type) {
    case 1: return "Ultimate Edition";
    case 2: return "Home Basic Edition";
    case 3: return "Home Premium Edition";
    case 4: return "Enterprise Edition";
    case 6: return "Business Edition";
    case 7: return "Standard Edition";
    case 8: return "Datacenter Edition";
    case 9: return "Small Business Server";
    case 10: return "Enterprise Edition";
    case 11: return "Starter Edition";
    case 12: return "Datacenter Edition (core installation)";
    case 13: return "Standard Edition (core installation)";
    case 14: return "Enterprise Edition (core installation)";
    case 15: return "Enterprise Edition for Itanium-based Systems";
    case 17: return "Web Server Edition";
    case 18: return "Cluster Server Edition";
    case 25: return "Small Business Server Premium Edition";
    case 47: return "Starter N Edition";
    case 48: return "Professional";
    case 49: return "Professional N Edition";
    case 66: return "Starter E Edition";
    case 67: return "Home Basic E Edition";
    case 68: return "Premium E Edition";
    case 69: return "Professional E Edition";
    case 70: return "Enterprise E Edition";
    case 71: return "Ultimate E Edition";
    default: return "";
    }
}

// The blank at the end of each name separates it from the edition that describeWindowsVersion
// appends. One minor version covers a desktop and a server release, which only the workstation
// flag tells apart.
const char* version6Product(DWORD minor, bool workstation, bool isExactly63) {
    switch (minor) {
    case 0: return workstation ? "Windows Vista " : "Windows Server 2008 ";
    case 1: return workstation ? "Windows 7 " : "Windows Server 2008 R2 ";
    case 2:
        // A reported 6.2 may really be 6.3, so the separate exact check overrides the minor
        // version here and leads to the same names as case 3.
        if (isExactly63)
            return workstation ? "Windows 8.1 " : "Windows Server 2012 R2 ";
        return workstation ? "Windows 8 " : "Windows Server 2012 ";
    case 3: return workstation ? "Windows 8.1 " : "Windows Server 2012 R2 ";
    default: return "";
    }
}

// Windows 11 still reports major version 10, so the build number decides: 19045 gives "Windows 10
// " and 22631 gives "Windows 11 ". Servers are matched by their exact build, and any other build
// gets the name without a year.
const char* version10Product(DWORD build, bool workstation) {
    if (workstation)
        return build >= 22000 ? "Windows 11 " : "Windows 10 ";
    switch (build) {
    case 14393: return "Windows Server 2016 ";
    case 17763: return "Windows Server 2019 ";
    case 20348: return "Windows Server 2022 ";
    case 26100: return "Windows Server 2025 ";
    default: return "Windows Server ";
    }
}

// Names the 5.x systems, whose edition comes from the suite mask and the processor architecture,
// since GetProductInfo is asked only from major version 6 on. The mask can hold several bits at
// once, so the order of the tests decides which one names the system.
String version5Name(const WindowsVersionFacts& facts, bool workstation) {
    const OSVERSIONINFOEXW& v = facts.version;
    const WORD suite = v.wSuiteMask;
    const WORD architecture = facts.processorArchitecture;
    if (v.dwMinorVersion == 2) {
        String text;
        // The R2 metric comes first and outranks the suite bits. The x64 edition of Windows XP
        // also reports 5.2, which is why a workstation test appears among the server names.
        if (facts.serverR2 != 0)
            text = "Windows Server 2003 R2, ";
        else if (suite & VER_SUITE_STORAGE_SERVER)
            text = "Windows Storage Server 2003";
        else if (suite & VER_SUITE_WH_SERVER)
            text = "Windows Home Server";
        else if (workstation && architecture == PROCESSOR_ARCHITECTURE_AMD64)
            text = "Windows XP Professional x64 Edition";
        else
            text = "Windows Server 2003, ";
        // A workstation's name is already complete, so it must leave before the server editions
        // are appended.
        if (workstation)
            return text;
        if (architecture == PROCESSOR_ARCHITECTURE_IA64) {
            // Datacenter is tested before Enterprise here and in the branches below, so a mask
            // with both bits set is named Datacenter.
            if (suite & VER_SUITE_DATACENTER)
                return text + "Datacenter Edition for Itanium-based Systems";
            if (suite & VER_SUITE_ENTERPRISE)
                return text + "Enterprise Edition for Itanium-based Systems";
            return text;
        }
        if (architecture == PROCESSOR_ARCHITECTURE_AMD64) {
            if (suite & VER_SUITE_DATACENTER)
                return text + "Datacenter x64 Edition";
            if (suite & VER_SUITE_ENTERPRISE)
                return text + "Enterprise x64 Edition";
            return text + "Standard x64 Edition";
        }
        // Reached only when the architecture is neither Itanium nor x64. Standard Edition is what
        // remains when none of the four bits is set.
        if (suite & VER_SUITE_COMPUTE_SERVER)
            return text + "Compute Cluster Edition";
        if (suite & VER_SUITE_DATACENTER)
            return text + "Datacenter Edition";
        if (suite & VER_SUITE_ENTERPRISE)
            return text + "Enterprise Edition";
        if (suite & VER_SUITE_BLADE)
            return text + "Web Edition";
        return text + "Standard Edition";
    }
    // The personal bit alone separates Home from Professional; the product type is not looked at.
    if (v.dwMinorVersion == 1)
        return String("Windows XP ") + ((suite & VER_SUITE_PERSONAL) ? "Home Edition" : "Professional");
    if (v.dwMinorVersion == 0) {
        const String text = "Windows 2000 ";
        if (workstation)
            return text + "Professional";
        if (suite & VER_SUITE_DATACENTER)
            return text + "Datacenter Server";
        // The enterprise bit, called Enterprise Edition under 5.2, stands for Advanced Server in
        // Windows 2000.
        if (suite & VER_SUITE_ENTERPRISE)
            return text + "Advanced Server";
        return text + "Server";
    }
    // An unknown minor version adds nothing, so the final text goes from "Microsoft " straight to
    // the service pack and build.
    return String();
}

}  // namespace

// Tries three calls in turn and stops at the first that succeeds. Each attempt starts from a
// cleared record with its size set, because the size field tells the call which form of the record
// it may fill.
bool readTrueWindowsVersion(OSVERSIONINFOEXW& version) {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    ZeroMemory(&version, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
    const auto rtlGetVersion = kernelFunction<RtlGetVersionFunction>("ntdll.dll", "RtlGetVersion");
    // RtlGetVersion returns an NTSTATUS, where 0 means success, unlike the BOOL of GetVersionExW
    // below.
    if (rtlGetVersion && rtlGetVersion(reinterpret_cast<OSVERSIONINFOW*>(&version)) == 0)
        return true;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    ZeroMemory(&version, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)))
        return true;
    ZeroMemory(&version, sizeof(version));
    // With the shorter size only the leading fields are filled. The suite mask and product type
    // keep the 0 set above, and describeWindowsVersion takes a product type of 0 for a server.
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)))
        return true;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    // On failure the caller gets a record of zeros, not the remains of the last attempt.
    ZeroMemory(&version, sizeof(version));
    return false;
}

// Fills in a wanted version and lets Windows compare it with the running one. Only the three
// fields named in the type mask take part, so build and product type do not matter. False also
// covers a call that fails for another reason.
bool isExactWindowsVersion(DWORD major, DWORD minor, WORD servicePackMajor) {
    OSVERSIONINFOEXW wanted;
    ZeroMemory(&wanted, sizeof(wanted));
    wanted.dwOSVersionInfoSize = sizeof(wanted);
    wanted.dwMajorVersion = major;
    wanted.dwMinorVersion = minor;
    wanted.wServicePackMajor = servicePackMajor;
    DWORDLONG condition = 0;
    // Each call returns the mask with one more condition added, so the result has to be passed on
    // to the next; starting again from 0 would lose the earlier conditions.
    condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_EQUAL);
    condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_EQUAL);
    condition = VerSetConditionMask(condition, VER_SERVICEPACKMAJOR, VER_EQUAL);
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, condition) != 0;
}

// Collects the facts in order of dependence. Without a version it returns at once and the other
// fields keep their defaults, which describeWindowsVersion does not read in that case.
WindowsVersionFacts readWindowsVersionFacts() {
    WindowsVersionFacts facts;
    facts.hasVersion = readTrueWindowsVersion(facts.version);
    if (!facts.hasVersion)
        return facts;
    SYSTEM_INFO system;
    ZeroMemory(&system, sizeof(system));
    using GetNativeSystemInfoFunction = void(WINAPI*)(SYSTEM_INFO*);
    // A 32-bit process on 64-bit Windows is told of a 32-bit processor by GetSystemInfo. The
    // native call reports the real one, on which the ", 64-bit" ending depends.
    if (const auto getNative = kernelFunction<GetNativeSystemInfoFunction>("kernel32.dll", "GetNativeSystemInfo"))
        getNative(&system);
    else
        GetSystemInfo(&system);
    facts.processorArchitecture = system.wProcessorArchitecture;
    const DWORD major = facts.version.dwMajorVersion;
    // GetProductInfo exists from Windows Vista (6.0) on. The type is taken over only when the call
    // succeeds, so a failure leaves 0.
    if (major >= 6) {
        using GetProductInfoFunction = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);
        DWORD type = 0;
        if (const auto getProductInfo = kernelFunction<GetProductInfoFunction>("kernel32.dll", "GetProductInfo")) {
            if (getProductInfo(major, facts.version.dwMinorVersion, 0, 0, &type))
                facts.productType = type;
        }
    }
    facts.isExactly63 = isExactWindowsVersion(6, 3, 0);
    // Nonzero on Windows Server 2003 R2; version5Name is the only reader.
    facts.serverR2 = GetSystemMetrics(SM_SERVERR2);
    return facts;
}

// Joins product, edition, service pack, build and word size in that order. Version 5.1 with the
// personal bit, "Service Pack 3" and build 2600 gives "Microsoft Windows XP Home Edition Service
// Pack 3 (build 2600)".
String describeWindowsVersion(const WindowsVersionFacts& facts) {
    if (!facts.hasVersion)
        return "unsupported Windows verison.";
    const OSVERSIONINFOEXW& v = facts.version;
    if (v.dwPlatformId != VER_PLATFORM_WIN32_NT || v.dwMajorVersion <= 4)
        return "unsupported Windows verison. (Windows is older than W2000)";
    const bool workstation = v.wProductType == VER_NT_WORKSTATION;
    String text = "Microsoft ";
    // A major version other than 5, 6 and 10 adds no product name, but its service pack and build
    // are still shown.
    if (v.dwMajorVersion == 6 || v.dwMajorVersion == 10) {
        text += v.dwMajorVersion == 6 ? version6Product(v.dwMinorVersion, workstation, facts.isExactly63)
                                      : version10Product(v.dwBuildNumber, workstation);
        text += productEdition(facts.productType);
    } else if (v.dwMajorVersion == 5) {
        text += version5Name(facts, workstation);
    }
    // The service pack text is read within its field, also when the field holds no NUL.
    int csdLength = 0;
    while (csdLength < static_cast<int>(ARRAYSIZE(v.szCSDVersion)) && v.szCSDVersion[csdLength] != L'\0')
        ++csdLength;
    if (csdLength > 0)
        text = text + " " + String::fromUTF16(v.szCSDVersion, csdLength);
    CStringFormat build(" (build %d)");
    build.doInt(static_cast<int>(v.dwBuildNumber), true);
    text += build.getResult();
    // Versions 5.x get no word size here, and an architecture other than these two gets none on
    // later systems.
    if (v.dwMajorVersion >= 6) {
        if (facts.processorArchitecture == PROCESSOR_ARCHITECTURE_AMD64)
            text += ", 64-bit";
        else if (facts.processorArchitecture == PROCESSOR_ARCHITECTURE_INTEL)
            text += ", 32-bit";
    }
    return text;
}

}  // namespace win32
}  // namespace kavu
