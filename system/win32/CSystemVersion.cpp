// The system object's description of the running Windows: its display name and version record, the
// version tests, and the versions of the shell libraries.

#include <windows.h>

#include <shlwapi.h>

#include <cwchar>

#include "core/win32/CScopedModule.h"
#include "core/win32/ProcAddress.h"
#include "core/win32/SystemLibrary.h"
#include "core/win32/WindowsVersion.h"
#include "system/info/win32/WindowsVersionName.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

const uint32_t kNever = 0xFFFFFFFFu;
const int kDefaultDllVersion = 0x40000;

// For the running family (NT, else 9x), a greater major version, or the same one and at least the
// minor version; kNever in a pair means never for that family. Reads the true version, as the
// version record does, so that both agree also in a host without a manifest.
bool isTrueVersionAtLeast(uint32_t ntMajor, uint32_t ntMinor, uint32_t w9xMajor, uint32_t w9xMinor) {
    OSVERSIONINFOEXW version;
    if (!readTrueWindowsVersion(version))
        return false;
    const bool nt = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    const uint32_t major = nt ? ntMajor : w9xMajor;
    const uint32_t minor = nt ? ntMinor : w9xMinor;
    if (major == kNever || minor == kNever)
        return false;
    return version.dwMajorVersion > major || (version.dwMajorVersion == major && version.dwMinorVersion >= minor);
}

bool isAtLeast(int version, int major, int minor) {
    const uint32_t wanted = (static_cast<uint32_t>(major) << 16) + static_cast<uint32_t>(minor);
    return static_cast<uint32_t>(version) >= wanted;
}

}  // namespace

String CSystem::getOsName() {
    return describeWindowsVersion(readWindowsVersionFacts());
}

ISystem::OsVersion CSystem::getOsVersion() {
    OsVersion result;
    OSVERSIONINFOEXW version;
    readTrueWindowsVersion(version);
    result.major = version.dwMajorVersion;
    result.minor = version.dwMinorVersion;
    result.build = version.dwBuildNumber;
    result.platformId = version.dwPlatformId;
    result.name = getOsName();
    result.isNT = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    result.servicePackMajor = version.wServicePackMajor;
    result.servicePackMinor = version.wServicePackMinor;
    if (isExactWindowsVersion(6, 3, 0))
        result.minor = 3;
    return result;
}

int CSystem::getDllVersion(const String& dllName) {
    const String name = dllName.toUTF16();
    // A bare name is a DLL of the system; a path names the very file the caller means.
    CScopedModule module = loadSystemLibrary(name.wideChars());
    if (!module.isValid() && std::wcspbrk(name.wideChars(), L"\\/:"))
        module.reset(LoadLibraryW(name.wideChars()));
    if (!module.isValid())
        return 0;
    const auto dllGetVersion = procAddress<DLLGETVERSIONPROC>(module.get(), "DllGetVersion");
    if (!dllGetVersion)
        return 0;
    DLLVERSIONINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    if (dllGetVersion(&info) != S_OK)
        return 0;
    return static_cast<int>((info.dwMajorVersion << 16) + info.dwMinorVersion);
}

int CSystem::cachedDllVersion(int& cache, const wchar_t* dllName) {
    if (cache != -1)
        return cache;
    const int version = getDllVersion(dllName);
    cache = version == 0 ? kDefaultDllVersion : version;
    return cache;
}

int CSystem::getShell32Version() {
    return cachedDllVersion(m_shell32Version, L"shell32.dll");
}

int CSystem::getShlwapiVersion() {
    return cachedDllVersion(m_shlwapiVersion, L"shlwapi.dll");
}

int CSystem::getComctl32Version() {
    return cachedDllVersion(m_comctl32Version, L"comctl32.dll");
}

bool CSystem::isShell32VersionAtLeast(int major, int minor) {
    return isAtLeast(getShell32Version(), major, minor);
}

bool CSystem::isShlwapiVersionAtLeast(int major, int minor) {
    return isAtLeast(getShlwapiVersion(), major, minor);
}

bool CSystem::isComctl32VersionAtLeast(int major, int minor) {
    return isAtLeast(getComctl32Version(), major, minor);
}

bool CSystem::isWindows98Or2000OrLater() {
    return isTrueVersionAtLeast(5, 0, 4, 10);
}

bool CSystem::isWindowsMEOr2000OrLater() {
    return isTrueVersionAtLeast(5, 0, 4, 90);
}

bool CSystem::isWindows2000OrLater() {
    return isTrueVersionAtLeast(5, 0, kNever, kNever);
}

bool CSystem::isWindowsXP() {
    OSVERSIONINFOEXW version;
    return readTrueWindowsVersion(version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           version.dwMajorVersion == 5 && version.dwMinorVersion >= 1;
}

bool CSystem::isWindowsXPOrLater() {
    return isTrueVersionAtLeast(5, 1, kNever, kNever);
}

bool CSystem::isWindowsVistaOrLater() {
    return isTrueVersionAtLeast(6, 0, kNever, kNever);
}

bool CSystem::isWindows7OrLater() {
    return isTrueVersionAtLeast(6, 1, kNever, kNever);
}

bool CSystem::isWindows8OrLater() {
    return isTrueVersionAtLeast(6, 2, kNever, kNever);
}

}  // namespace win32
}  // namespace kavu
