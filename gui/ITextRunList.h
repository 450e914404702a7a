// The styled runs of a text, giving parts of it their own fonts. The text layout tools take one
// beside a text; a null list means that the whole text uses the current font.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "gui/ITextRunCursor.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class ITextRunList : public virtual IBase {
public:
    // A cursor before the first run.
    virtual P<ITextRunCursor> createCursor() const = 0;
    // The runs of the characters from..to of the text (to -1: the end), with run positions counted
    // from from.
    virtual P<ITextRunList> getRange(int from, int to) const = 0;
    virtual bool isEmpty() const = 0;
};

}  // namespace gui
}  // namespace kavu
