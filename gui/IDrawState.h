// An opaque snapshot of a drawing context's state (colour, opacity, font, origin, clips), taken with
// IDraw::getState and brought back with IDraw::setState. Only contexts of the class that took it read it.
#pragma once

#include "core/object/IBase.h"

namespace kavu {
namespace gui {

class IDrawState : public virtual IBase {};

}  // namespace gui
}  // namespace kavu
