// ITextFileReader: the decoded text of a whole file or stream, served line by line. The subtitle
// parser and the JSON readers take their input through one (CTextFileReader).
#pragma once

#include "core/object/IBase.h"
#include "core/text/String.h"

namespace kavu {

// The order of these operations is part of the layout.
class ITextFileReader : public virtual IBase {
public:
    virtual bool hasMoreLines() = 0;
    // The next line read is the first one again.
    virtual void rewind() = 0;
    // The next line; CException "Error readline. No more lines to read" when none is left.
    virtual String readLine() = 0;
    // The lines left, joined with "\n" (none after the last); afterwards no line is left.
    virtual String readAll() = 0;
    // The lines of the whole text; the reading position does not change.
    virtual int getLineCount() = 0;
    virtual String getText() = 0;
};

}  // namespace kavu
