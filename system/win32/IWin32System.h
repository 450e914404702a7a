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
    // Whether this is the NT family (VER_PLATFORM_WIN32_NT).
    virtual bool isWindowsNT() = 0;

    // The special folder of the CSIDL value: its "file" URI when it has a Windows path, else its
    // "shellid" URI; null when the shell does not know it.
    virtual P<IURI> getSpecialFolderURI(int csidl) = 0;
};

}  // namespace win32
}  // namespace kavu
