// A drawing context that draws into an image the caller can take and read.
#pragma once

#include "core/object/P.h"
#include "gui/IDraw.h"
#include "gui/IImage.h"

namespace kavu {
namespace gui {

// The order of these operations is part of the layout.
class IImageDraw : public virtual IDraw {
public:
    virtual P<IImage> getImage() const = 0;
};

}  // namespace gui
}  // namespace kavu
