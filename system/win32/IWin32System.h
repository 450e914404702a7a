// The Windows side of the system object: what only Windows callers ask, such as the platform family.
// The global ISystem answers a cast to it.
#pragma once

#include "system/ISystem.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout. The shell, version and folder helpers take
// their own places among these as they come.
class IWin32System : public virtual ISystem {
public:
    // DLL versions: the major version in the upper 16 bits, the minor version in the lower ones.
    // The library's DllGetVersion answer, or 0.
    virtual int getDllVersion(const String& dllName) = 0;
    // Read once per system object; 4.0 where the library does not tell.
    virtual int getShell32Version() = 0;
    virtual int getShlwapiVersion() = 0;
    virtual int getComctl32Version() = 0;
    // The cached version, compared unsigned, against (major << 16) + minor.
    virtual bool isShell32VersionAtLeast(int major, int minor) = 0;
    virtual bool isShlwapiVersionAtLeast(int major, int minor) = 0;
    virtual bool isComctl32VersionAtLeast(int major, int minor) = 0;

    // Whether this is the NT family (VER_PLATFORM_WIN32_NT).
    virtual bool isWindowsNT() = 0;
    // The version tests below read the true version, as getOsVersion does.
    // NT 5.0 or later, or Windows 9x 4.10 or later.
    virtual bool isWindows98Or2000OrLater() = 0;
    // NT 5.0 or later, or Windows 9x 4.90 or later.
    virtual bool isWindowsMEOr2000OrLater() = 0;
    virtual bool isWindows2000OrLater() = 0;
    // NT 5.1 or 5.2 (Server 2003 answers true as well).
    virtual bool isWindowsXP() = 0;
    virtual bool isWindowsXPOrLater() = 0;
    virtual bool isWindowsVistaOrLater() = 0;
    virtual bool isWindows7OrLater() = 0;
    virtual bool isWindows8OrLater() = 0;

    // The special folder of the CSIDL value: its "file" URI when it has a Windows path, else its
    // "shellid" URI; null when the shell does not know it.
    virtual P<IURI> getSpecialFolderURI(int csidl) = 0;
};

}  // namespace win32
}  // namespace kavu
