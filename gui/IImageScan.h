// Reads a rectangle of an image one line at a time in one pixel format. Scans chain: converters and
// the scaling scan read another scan, and the blending routines and drawing contexts consume them.
// A new or reset scan stands before its first line (index -1): call nextLine or skipLines first.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/values/CRect.h"
#include "gui/IPixelFormat.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IImageScan : public virtual IBase {
public:
    // The rectangle delivered (x, y, width, height).
    virtual CRect getRect() const = 0;
    // The format of the delivered lines; a member of the scan, valid while the scan lives.
    virtual P<IPixelFormat> getPixelFormat() const = 0;
    // The current line; every scan has the one plane 0. Null while there is no current line.
    virtual const uint8_t* getLine(int plane) = 0;
    // The bytes of one line.
    virtual int getLineSize(int plane) const = 0;
    // The index of the current line within the rectangle; -1 before the first.
    virtual int getLineIndex() const = 0;
    // False at the end, where nothing changes.
    virtual bool nextLine() = 0;
    // Moves up to n lines forward and returns how many it moved.
    virtual int skipLines(int n) = 0;
    // Back to before the first line.
    virtual void reset() = 0;
};

}  // namespace gui
}  // namespace kavu
