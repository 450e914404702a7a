// An object that writes itself to a byte stream and reads itself back. Memory blocks implement it;
// a length goes first as a 32-bit integer (four bytes, least significant first), then the bytes.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

class IInStream;
class IOutStream;

// The order of these operations is part of the layout.
class ISerializable : public virtual IBase {
public:
    virtual void writeTo(IOutStream* out) const = 0;
    // True once the object has been read; errors of the stream (an early end among them) pass on.
    virtual bool readFrom(IInStream* in) = 0;
};

}  // namespace kavu
