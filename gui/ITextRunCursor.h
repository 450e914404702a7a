// Steps through the styled runs of a text: which characters use which font. The text layout tools
// read runs through it; it starts before the first run.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "gui/IFont.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class ITextRunCursor : public virtual IBase {
public:
    // Moves to the next run; false after the last.
    virtual bool next() = 0;
    // The run's first character.
    virtual int getStart() const = 0;
    virtual int getLength() const = 0;
    // Null for the current font of the measuring context.
    virtual P<IFont> getFont() const = 0;
};

}  // namespace gui
}  // namespace kavu
