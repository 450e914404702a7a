// IFileObjectCursor: a file object that steps through the children of a folder; between two steps it
// describes its current child. File systems hand them out for createCursor and createShellCursor.
#pragma once

#include "core/object/P.h"
#include "filesystem/IFileObject.h"

namespace kavu {

// The IFileObject operations describe the current child and may only be called after a next that
// returned true. The order of these operations is part of the layout.
class IFileObjectCursor : public virtual IFileObject {
public:
    // Moves to the next child; the first call moves to the first. False when no child is left, and
    // from then on.
    virtual bool next() = 0;
    // A new cursor over the children of the current child, which must be a folder.
    virtual P<IFileObjectCursor> openFolder() = 0;
};

}  // namespace kavu
