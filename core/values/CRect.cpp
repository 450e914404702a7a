#include "core/values/CRect.h"

namespace kavu {

CRect CRect::intersect(const CRect& other) const {
    // Ends are worked out in 64 bits: a caller's rectangle may reach past the 32-bit range (a width of
    // INT32_MAX at x 10), and a wrapped end would let a clip keep a span outside the other rectangle.
    const int64_t end = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + height;
    const int64_t otherEnd = int64_t(other.x) + other.width;
    const int64_t otherBottom = int64_t(other.y) + other.height;
    int64_t resultX = x;
    int64_t resultY = y;
    int64_t resultWidth = width;
    int64_t resultHeight = height;
    if (x < other.x) {
        resultWidth = end - other.x;
        resultX = other.x;
    }
    if (y < other.y) {
        resultHeight = resultHeight + resultY - other.y;
        resultY = other.y;
    }
    if (otherEnd < end)
        resultWidth = otherEnd - resultX;
    if (otherBottom < bottom)
        resultHeight = otherBottom - resultY;
    // Both sides now lie within the narrower of the two extents, so they fit in 32 bits again.
    if (resultWidth <= 0 || resultHeight <= 0)
        return CRect();
    return CRect(int32_t(resultX), int32_t(resultY), int32_t(resultWidth), int32_t(resultHeight));
}

}  // namespace kavu
