// The type in which images, scans and converters hand out the layout of their pixels. Callers cast it
// to the kind they understand; the packed RGBA layout (IRGBAPixelFormat) is the only kind there is.
#pragma once

#include "core/object/IBase.h"

namespace kavu {
namespace gui {

class IPixelFormat : public virtual IBase {};

}  // namespace gui
}  // namespace kavu
