// An icon with its Windows handle and whether the icon destroys that handle when it goes. Drawing
// contexts draw the handle with DrawIconEx.
#pragma once

#include <windows.h>

#include "filesystem/icons/IIcon.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout.
class IWin32Icon : public IIcon {
public:
    // Only the flag at destruction counts.
    virtual void setOwnsHandle(bool owns) = 0;
    virtual bool ownsHandle() const = 0;
    virtual HICON getHandle() const = 0;
};

}  // namespace win32
}  // namespace kavu
