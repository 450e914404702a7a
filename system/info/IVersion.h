// IVersion: a four-part version number (major, minor, build, revision) with a
// kind that tells what it numbers. The file information hands out a file's
// version through it.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
class IVersion : public virtual IBase {
public:
    virtual int getMajor() const = 0;
    virtual int getMinor() const = 0;
    // The fourth part.
    virtual int getRevision() const = 0;
    // The third part.
    virtual int getBuild() const = 0;
    virtual int getExtraNumber() const = 0;
    virtual int getKind() const = 0;
};

}  // namespace kavu
