#include "core/values/CRect.h"

namespace kavu {

CRect CRect::intersect(const CRect& other) const {
    CRect result = *this;
    if (x < other.x) {
        result.width = x + width - other.x;
        result.x = other.x;
    }
    if (y < other.y) {
        result.height = result.height + result.y - other.y;
        result.y = other.y;
    }
    if (other.x + other.width < x + width) {
        result.width = other.x + other.width - result.x;
    }
    if (other.y + other.height < y + height) {
        result.height = other.y + other.height - result.y;
    }
    if (result.width <= 0 || result.height <= 0) {
        return CRect();
    }
    return result;
}

}  // namespace kavu
