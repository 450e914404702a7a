/*
 * Resizes an image line by line, pulling source rows only when a target line is asked for.
 * nextLine and skipLines just move an index; getLine then has computeLine find the two source rows
 * around the target line, fetch them through seekSource and blend them into one output buffer. The
 * upper row is kept as a copy and the lower one is read in place, so the upper must be fetched
 * first. When source and target sizes are equal, calls go straight to the source and only the
 * column window is applied.
 */
#include "gui/CScalingImageScan.h"

#include <climits>
#include <cstring>

#include "core/errors/CInvalidArgError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/IImageScanConverterManager.h"

namespace kavu {
namespace gui {

namespace {

// The two weights of a pair add up to this value, which is 1 << 11. One weighting therefore scales
// a byte by 11 bits, and two in a row by 22.
constexpr int kWeightOne = 2048;  // 11-bit weights
constexpr int kStepBits = 20;     // horizontal positions in 20-bit fixed point

// Interpolation treats every byte of a pixel alike, so it needs 8-bit channels on byte boundaries
// inside a 3- or 4-byte pixel.
bool isWorkingLayout(const IRGBAPixelFormat& format) {
    int bitsPerPixel = format.getBitsPerPixel();
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    for (int channel = 0; channel < 4; ++channel) {
        int bits = format.getChannelBits(channel);
        // Alpha may be missing, but red, green and blue must be present. In a 32-bit pixel without
        // alpha the fourth byte is blended like the others.
        if (bits == 0 && channel == IRGBAPixelFormat::ALPHA)
            continue;
        int offset = format.getChannelOffset(channel);
        if (bits != 8 || offset % 8 != 0 || offset < 0 || offset + 8 > bitsPerPixel)
            return false;
    }
    return true;
}

// The buffer starts zeroed, so bytes that no source line ever fills read as 0. An empty line has
// no buffer at all.
std::unique_ptr<uint8_t[]> newLine(int bytes) {
    if (bytes <= 0)
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new uint8_t[bytes]());
}

// Target pixel i of a row from the vertically weighted upper and lower rows, horizontally between
// source pixels left and right.
template <int Bytes>
inline void blendPixel(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int left, int right, int wu, int wy,
                       int wl, int wx) {
    const uint8_t* ul = upper + left * Bytes;
    const uint8_t* ll = lower + left * Bytes;
    const uint8_t* ur = upper + right * Bytes;
    const uint8_t* lr = lower + right * Bytes;
    for (int c = 0; c < Bytes; ++c) {
        int leftValue = ul[c] * wu + ll[c] * wy;
        int rightValue = ur[c] * wu + lr[c] * wy;
        // Both weight pairs are still in the product, so 22 bits come off at once. The largest sum
        // is 255 * 2048 * 2048 = 1069547520, which fits in an int.
        out[c] = uint8_t((leftValue * wl + rightValue * wx) >> 22);
    }
}

// Target pixels [first, first + count) of a row of targetWidth.
template <int Bytes>
void interpolateRow(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int sourceWidth, int targetWidth, int wy,
                    int first, int count) {
    int wu = kWeightOne - wy;
    // A source one pixel wide has no right neighbour, so its single pixel is blended vertically,
    // with one weight pair and a shift of 11, and repeated.
    if (sourceWidth == 1) {
        uint8_t pixel[Bytes];
        for (int c = 0; c < Bytes; ++c)
            pixel[c] = uint8_t((upper[c] * wu + lower[c] * wy) >> 11);
        for (int i = 0; i < count; ++i)
            std::memcpy(out + i * Bytes, pixel, Bytes);
        return;
    }
    // An empty window has to leave here: if it began at the row's end, the final step below would
    // still write a pixel.
    if (count <= 0)
        return;
    // The first and last target pixels are meant to fall on the first and last source pixels. From
    // 3 to 5 pixels the step is (2 << 20) / 4 = 524288, half a source pixel, so target pixel 3
    // lies at 1.5: x is 1 and wx is 1024. A single target pixel takes the first source pixel and
    // avoids dividing by 0.
    long long step = targetWidth == 1 ? 0 : ((long long)(sourceWidth - 1) << kStepBits) / (targetWidth - 1);
    // The position of pixel first, as stepping there from pixel 0 leaves it: the steps add up exactly.
    long long start = step * first;
    int x = int(start >> kStepBits);
    long long pos = start & ((1LL << kStepBits) - 1);
    int wx = int(pos >> (kStepBits - 11));
    int wl = kWeightOne - wx;
    const int end = first + count;
    // The row's final pixel is left out of the loop, so x + 1 stays inside the source row for
    // every pixel handled there.
    const int last = end < targetWidth ? end : targetWidth - 1;
    for (int i = first; i < last; ++i, out += Bytes) {
        blendPixel<Bytes>(out, upper, lower, x, x + 1, wu, wy, wl, wx);
        pos += step;
        if (pos >= (1LL << kStepBits)) {
            // When shrinking, a step can cross several source pixels, so the whole part is added
            // to x and only the fraction stays in pos.
            x += int(pos >> kStepBits);
            pos &= (1LL << kStepBits) - 1;
        }
        wx = int(pos >> (kStepBits - 11));
        wl = kWeightOne - wx;
    }
    // The last pixel's right neighbour is the row's last pixel, so nothing past the row is read.
    if (end == targetWidth)
        blendPixel<Bytes>(out, upper, lower, x, sourceWidth - 1, wu, wy, wl, wx);
}

// The result is 0 for a format that is not RGBA. Passing through, that leaves lines unshifted and
// their sizes uncut, since the column window cannot be turned into bytes.
int bytesPerPixelOf(IImageScan* scan) {
    P<IPixelFormat> format = scan->getPixelFormat();
    IRGBAPixelFormat* rgba = cast<IRGBAPixelFormat>(format.get());
    return rgba ? (rgba->getBitsPerPixel() + 7) / 8 : 0;
}

}  // namespace

CScalingImageScan::CScalingImageScan(IImageScan* source, const CSize& target)
    : CScalingImageScan(source, target, 0, target.width) {}

CScalingImageScan::CScalingImageScan(IImageScan* source, const CSize& target, int firstColumn, int columnCount)
    : m_targetWidth(target.width),
      m_targetHeight(target.height),
      m_firstColumn(0),
      m_columnCount(0),
      m_sourceWidth(0),
      m_sourceHeight(0),
      m_lineIndex(-1),
      m_cachedSourceRow(-1),
      m_rowCopy(),
      m_outputLine(),
      m_lineComputed(false),
      m_scaling(false),
      m_bytesPerPixel(0) {
    if (!source)
        throw CInvalidArgError(String("source is null"), String("CScalingImageScan::CScalingImageScan"), nullptr,
                               &typeid(CScalingImageScan));
    CRect rect = source->getRect();
    m_sourceWidth = rect.width;
    m_sourceHeight = rect.height;
    // The window within the target line.
    const int64_t width = m_targetWidth > 0 ? m_targetWidth : 0;
    // The window is cut to the target line in 64 bits, so no difference overflows. With a width of
    // 100, a first column of 90 and a count of 20, 10 columns remain.
    const int64_t first = firstColumn < 0 ? 0 : firstColumn > width ? width : firstColumn;
    const int64_t count = columnCount < 0 ? 0 : columnCount > width - first ? width - first : columnCount;
    m_firstColumn = int32_t(first);
    m_columnCount = int32_t(count);
    if (m_targetWidth == m_sourceWidth && m_targetHeight == m_sourceHeight) {
        m_source = source;
        m_bytesPerPixel = bytesPerPixelOf(source);
        return;
    }
    m_scaling = true;
    // Lines of 4-byte pixels must stay addressable by int.
    if (m_columnCount > INT_MAX / 4 || m_sourceWidth > INT_MAX / 4)
        throw CInvalidArgError(String("image too wide"), String("CScalingImageScan::CScalingImageScan"), nullptr,
                               &typeid(CScalingImageScan));

    P<IPixelFormat> sourceFormat = source->getPixelFormat();
    IRGBAPixelFormat* rgba = cast<IRGBAPixelFormat>(sourceFormat.get());
    if (rgba && isWorkingLayout(*rgba)) {
        m_source = source;
        m_workingFormat = rgba;
    } else {
        // An RGBA source without alpha is worked on in 3 bytes; any other source gets 4, including
        // one whose format is not RGBA.
        P<IRGBAPixelFormat> working = New<CRGBAPixelFormat>(
            rgba && rgba->getAlphaBits() == 0 ? CRGBAPixelFormat::rgbLayout() : CRGBAPixelFormat::rgbaLayout());
        m_source = getGlobal<IImageScanConverterManager>()->createConverterOrThrow(source, working);
        m_workingFormat = working;
    }
    m_bytesPerPixel = m_workingFormat->getBitsPerPixel() / 8;
    // The output holds just the window, but the row copy needs the full source width because
    // horizontal positions refer to the whole row.
    m_outputLine = newLine(m_columnCount * m_bytesPerPixel);
    m_rowCopy = newLine(m_sourceWidth * m_bytesPerPixel);
}

CScalingImageScan::~CScalingImageScan() = default;

CRect CScalingImageScan::getRect() const {
    return CRect(0, 0, m_targetWidth, m_targetHeight);
}

P<IPixelFormat> CScalingImageScan::getPixelFormat() const {
    if (!m_scaling)
        return m_source->getPixelFormat();
    return P<IPixelFormat>(m_workingFormat.get());
}

const uint8_t* CScalingImageScan::getLine(int plane) {
    if (!m_scaling) {
        // The window is applied by moving the pointer, so nothing is copied. Other planes are
        // returned whole.
        const uint8_t* line = m_source->getLine(plane);
        return line && plane == 0 ? line + m_firstColumn * m_bytesPerPixel : line;
    }
    if (plane != 0)
        throw CInvalidArgError(null, null);
    if (m_lineIndex < 0)
        return nullptr;
    if (!m_lineComputed)
        computeLine();
    return m_outputLine.get();
}

int CScalingImageScan::getLineSize(int plane) const {
    if (!m_scaling) {
        int size = m_source->getLineSize(plane);
        if (plane != 0 || m_bytesPerPixel == 0)
            return size;
        // What is left of the source line after the window's start limits the size. A 100-byte
        // line of 4-byte pixels, with a window of 20 columns from column 10, gives 60 bytes and
        // not 80.
        int64_t rest = int64_t(size) - int64_t(m_firstColumn) * m_bytesPerPixel;
        int64_t window = int64_t(m_columnCount) * m_bytesPerPixel;
        return int(rest < 0 ? 0 : rest < window ? rest : window);
    }
    if (plane != 0)
        throw CInvalidArgError(null, null);
    return m_columnCount * m_bytesPerPixel;
}

int CScalingImageScan::getLineIndex() const {
    return m_scaling ? m_lineIndex : m_source->getLineIndex();
}

bool CScalingImageScan::nextLine() {
    if (!m_scaling)
        return m_source->nextLine();
    if (m_lineIndex + 1 >= m_targetHeight)
        return false;
    ++m_lineIndex;
    m_lineComputed = false;
    return true;
}

int CScalingImageScan::skipLines(int n) {
    if (!m_scaling)
        return m_source->skipLines(n);
    // The limit is compared in 64 bits because height minus index can exceed an int when the index
    // is -1. The int subtraction runs only when the result is below n, so it fits.
    if ((long long)n > (long long)m_targetHeight - m_lineIndex)
        n = m_targetHeight - m_lineIndex;
    if (n < 0)
        n = 0;
    m_lineIndex += n;
    m_lineComputed = false;
    return n;
}

void CScalingImageScan::reset() {
    if (!m_scaling) {
        m_source->reset();
        return;
    }
    // The source is not rewound here; seekSource does that once an earlier row is needed.
    // Forgetting the cached row makes the next line fetch it again.
    m_lineIndex = -1;
    m_lineComputed = false;
    m_cachedSourceRow = -1;
}

// Puts the source on the given row, going through reset when the row lies behind. While target
// lines are taken in order the wanted rows never go back, so no rewind happens.
void CScalingImageScan::seekSource(int line) {
    if (line < m_source->getLineIndex())
        m_source->reset();
    int index = m_source->getLineIndex();
    if (index < line)
        m_source->skipLines(line - index);
}

void CScalingImageScan::computeLine() {
    int r = m_lineIndex;
    if (r < 0)
        return;
    // With an empty side there is nothing to blend and the row buffers may be null, so the line is
    // marked done as it stands.
    if (m_targetWidth <= 0 || m_targetHeight <= 0 || m_sourceWidth <= 0 || m_sourceHeight <= 0) {
        m_lineComputed = true;
        return;
    }
    int rowBytes = m_sourceWidth * m_bytesPerPixel;
    // Target rows are spread so that the first and last meet the first and last source rows. From
    // 3 to 5 rows, target row 1 gives y = 0.25 * 2 = 0.5, so f is 0 and wy is 1024. On the last
    // row frac is 0, so no row past the source is sought.
    double y = m_targetHeight == 1 ? 0.0 : double(r) / (m_targetHeight - 1) * (m_sourceHeight - 1);
    int f = int(y);
    double frac = y - f;
    // When enlarging, several target lines share an upper row, which is copied once. The copy is
    // needed because seeking the lower row moves the source on, and the earlier line pointer
    // cannot be relied on after that.
    if (f != m_cachedSourceRow) {
        seekSource(f);
        const uint8_t* line = m_source->getLine(0);
        int bytes = m_source->getLineSize(0);
        if (line)
            std::memcpy(m_rowCopy.get(), line, bytes < rowBytes ? (bytes > 0 ? bytes : 0) : rowBytes);
        m_cachedSourceRow = f;
    }
    const uint8_t* upper = m_rowCopy.get();
    // With both pointers on the same row the vertical weights cancel out. This is the result when
    // the lower row is negligible, missing or too short.
    const uint8_t* lower = m_rowCopy.get();
    // At this limit the lower weight would be just 2 of 2048, so a row that close is not fetched.
    if (frac > 0.001) {
        seekSource(f + 1);
        const uint8_t* line = m_source->getLine(0);
        // A line shorter than the rectangle is not read in place.
        if (line && m_source->getLineSize(0) >= rowBytes)
            lower = line;
    }
    // frac is below 1, so wy is at most 2047 and the upper row keeps some weight.
    int wy = int(frac * kWeightOne);
    if (m_bytesPerPixel == 4)
        interpolateRow<4>(m_outputLine.get(), upper, lower, m_sourceWidth, m_targetWidth, wy, m_firstColumn,
                          m_columnCount);
    else
        interpolateRow<3>(m_outputLine.get(), upper, lower, m_sourceWidth, m_targetWidth, wy, m_firstColumn,
                          m_columnCount);
    m_lineComputed = true;
}

}  // namespace gui
}  // namespace kavu
