/*
 * Keeps pixels in one buffer and works on them through a first row pointer and a signed stride, so
 * top-down and bottom-up images share the same loops. The constructor checks the geometry, then
 * allocates, adopts or borrows the buffer; the pixel methods rely on those checks and walk the
 * rows without further bounds tests. The pixel size picks a specialised loop for the common sizes
 * and a general one for the rest. Scans read the same memory, and a format other than the image's
 * goes through a converter manager.
 */
#include "gui/CRGBAImage.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "core/errors/CInvalidArgError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "gui/CRGBAImageScan.h"
#include "gui/PixelAccess.h"

namespace kavu {
namespace gui {

namespace {

// The error names the class, not the object: a half-built object must not be referenced by it.
[[noreturn]] void throwBadArgument(const char* argument) {
    throw CInvalidArgError(String(argument), String("CRGBAImage::CRGBAImage"), nullptr, &typeid(CRGBAImage));
}

// Calls body(row) for every row, top to bottom.
template <class Body>
void forEachRow(uint8_t* firstRow, int stride, int height, Body body) {
    // A negative stride walks towards lower addresses while y still counts from the top row.
    uint8_t* row = firstRow;
    for (int y = 0; y < height; ++y, row += stride)
        body(row);
}

template <int Bytes>
void fillRows(uint8_t* firstRow, int stride, int width, int height, uint32_t value) {
    forEachRow(firstRow, stride, height, [&](uint8_t* row) {
        // row is the lambda's own copy, so moving it along the pixels does not disturb the row
        // pointer of forEachRow.
        for (int x = 0; x < width; ++x, row += Bytes)
            writePixel<Bytes>(row, value);
    });
}

template <int Bytes>
void maskRows(uint8_t* firstRow, int stride, int width, int height, uint32_t keep, uint32_t value) {
    forEachRow(firstRow, stride, height, [&](uint8_t* row) {
        // With keep 0x00FFFFFF and value 0x7F000000, a pixel 0x80112233 becomes 0x7F112233. The
        // value must have no bits inside keep, or it would alter the bits meant to stay.
        for (int x = 0; x < width; ++x, row += Bytes)
            writePixel<Bytes>(row, (readPixel<Bytes>(row) & keep) | value);
    });
}

template <int Bytes>
bool allMasked(const uint8_t* firstRow, int stride, int width, int height, uint32_t mask) {
    const uint8_t* row = firstRow;
    for (int y = 0; y < height; ++y, row += stride) {
        const uint8_t* pixel = row;
        for (int x = 0; x < width; ++x, pixel += Bytes) {
            // All bits of the mask have to be set: with mask 0xFF000000 a pixel 0xFE112233 ends
            // the search with false. An area without pixels yields true.
            if ((readPixel<Bytes>(pixel) & mask) != mask)
                return false;
        }
    }
    return true;
}

template <int Bytes>
void mirrorRows(uint8_t* firstRow, int stride, int width, int height) {
    forEachRow(firstRow, stride, height, [&](uint8_t* row) {
        uint8_t* left = row;
        uint8_t* right = row + (width - 1) * Bytes;
        // Half the width, rounded down: of 5 pixels, 0 and 4, then 1 and 3 change places, and
        // pixel 2 stays.
        for (int j = 0; j < width / 2; ++j, left += Bytes, right -= Bytes) {
            uint32_t a = readPixel<Bytes>(left);
            writePixel<Bytes>(left, readPixel<Bytes>(right));
            writePixel<Bytes>(right, a);
        }
    });
}

// Pixels wider than 4 bytes: swapped whole, byte by byte.
void mirrorRowsWide(uint8_t* firstRow, int stride, int width, int height, int bytes) {
    forEachRow(firstRow, stride, height, [&](uint8_t* row) {
        for (int j = 0; j < width / 2; ++j) {
            uint8_t* left = row + j * bytes;
            uint8_t* right = row + (width - 1 - j) * bytes;
            for (int i = 0; i < bytes; ++i) {
                uint8_t b = left[i];
                left[i] = right[i];
                right[i] = b;
            }
        }
    });
}

}  // namespace

CRGBAImage::CRGBAImage(uint8_t* buffer, const CSize& size, const IRGBAPixelFormat* format, int stride, bool owns)
    : m_width(size.width),
      m_height(size.height),
      m_format(),
      m_bytesPerPixel(0),
      m_buffer(nullptr),
      m_bufferSize(0),
      m_ownedBuffer(),
      m_firstRow(nullptr),
      m_stride(0),
      m_opaque(false) {
    // An adopted buffer belongs to the image from here on, whatever happens below.
    std::unique_ptr<uint8_t[]> adopted(owns ? buffer : nullptr);
    m_tracker = getGlobal<IAllocationTracker>();
    if (!format)
        throwBadArgument("format is null");
    m_format.assign(format);
    if (m_width < 0 || m_height < 0)
        throwBadArgument("negative image size");
    // A negative size from the format counts as 0, which keeps the products below from going
    // negative.
    m_bytesPerPixel = m_format.getBytesPerPixel() > 0 ? m_format.getBytesPerPixel() : 0;
    // Computed in 64 bits, since 4 bytes x 600,000,000 pixels is 2,400,000,000 and no longer fits
    // an int.
    long long rowBytes = (long long)m_bytesPerPixel * m_width;
    if (stride == 0) {
        if (rowBytes > INT_MAX)
            throwBadArgument("image too large");
        stride = int(rowBytes);
    }
    // Widened before the sign change, because the smallest int has no positive counterpart in 32
    // bits.
    long long strideBytes = stride < 0 ? -(long long)stride : (long long)stride;
    // Rows that overlap would make every row loop write past the buffer's end.
    if (m_height > 0 && strideBytes < rowBytes)
        throwBadArgument("stride shorter than a row");
    // Two factors of at most 2^31 give a product that fits 64 bits, so the comparison sees the
    // true size.
    long long bufferSize = strideBytes * m_height;
    if (bufferSize > INT_MAX)
        throwBadArgument("image too large");
    m_stride = stride;
    m_bufferSize = int(bufferSize);

    if (m_bufferSize == 0) {
        // Nothing to keep, so nothing is taken over: the buffer stays the caller's to free.
        adopted.release();
    } else if (buffer) {
        m_buffer = buffer;
        // The destructor reports every owned buffer as freed, so an adopted one counts as allocated.
        if (owns)
            m_tracker->allocated(m_bufferSize);
        m_ownedBuffer = std::move(adopted);
    } else {
        // Allocated first and reported afterwards, so a failing new leaves the tracker's count
        // unchanged.
        m_ownedBuffer.reset(new uint8_t[m_bufferSize]);
        m_tracker->allocated(m_bufferSize);
        m_buffer = m_ownedBuffer.get();
    }
    // With a negative stride the top row lies last in memory: stride -8 and height 3 put it at
    // m_buffer + 16. An image without a buffer keeps a null first row, which the pixel methods
    // test for.
    if (m_buffer)
        m_firstRow = m_stride >= 0 ? m_buffer : m_buffer + (ptrdiff_t)(-(long long)m_stride) * (m_height - 1);
}

CRGBAImage::~CRGBAImage() {
    // The body runs before the members are destroyed, so the tracker can still be called; the
    // buffer itself is freed afterwards by its unique_ptr. Borrowed memory is neither reported nor
    // freed.
    if (m_ownedBuffer)
        m_tracker->freed(m_bufferSize);
}

CSize CRGBAImage::getSize() const {
    return CSize(m_width, m_height);
}

bool CRGBAImage::isOpaque() const {
    return m_opaque;
}

P<IPixelFormat> CRGBAImage::getPixelFormat() const {
    // Points at the image's own member rather than at a copy, so no format object is made per
    // call.
    return P<IPixelFormat>(const_cast<CRGBAPixelFormat*>(&m_format));
}

P<IRGBAPixelFormat> CRGBAImage::getRGBAPixelFormat() const {
    return P<IRGBAPixelFormat>(const_cast<CRGBAPixelFormat*>(&m_format));
}

P<IImageScan> CRGBAImage::createScan(const IPixelFormat* format, const CRect* rect, bool flag,
                                     IImageScanConverterManager* converters) {
    // The scan is made first in either case: it is the result when the formats match and the
    // converter's source when they do not. The rectangle is applied here, so a converter sees just
    // the clipped part.
    P<IImageScan> scan = New<CRGBAImageScan>(this, rect, flag);
    if (m_format.equals(format))
        return scan;
    // A manager passed by the caller takes the place of the global one, and a null result from it
    // is handed on.
    if (converters)
        return converters->createConverter(scan, format);
    return getGlobal<IImageScanConverterManager>()->createConverter(scan, format);
}

P<IImageScan> CRGBAImage::createScanOrThrow(const IPixelFormat* format, const CRect* rect, bool flag,
                                            IImageScanConverterManager* converters) {
    // Same path as createScan, but a refusal arrives as the manager's exception instead of null.
    P<IImageScan> scan = New<CRGBAImageScan>(this, rect, flag);
    if (m_format.equals(format))
        return scan;
    if (converters)
        return converters->createConverterOrThrow(scan, format);
    return getGlobal<IImageScanConverterManager>()->createConverterOrThrow(scan, format);
}

void CRGBAImage::setBufferOwner(IBase* owner) {
    // Stored and handed back by the getter; no other method of this class reads it.
    m_bufferOwner = owner;
}

P<IBase> CRGBAImage::getBufferOwner() const {
    return m_bufferOwner;
}

void CRGBAImage::setLinkedObject(IBase* object) {
    m_linkedObject = object;
}

P<IBase> CRGBAImage::getLinkedObject() const {
    return m_linkedObject;
}

const uint8_t* CRGBAImage::getBuffer() const {
    return m_buffer;
}

uint8_t* CRGBAImage::getBuffer() {
    return m_buffer;
}

int CRGBAImage::getBufferSize() const {
    return m_bufferSize;
}

const uint8_t* CRGBAImage::getFirstRow() const {
    return m_firstRow;
}

uint8_t* CRGBAImage::getFirstRow() {
    return m_firstRow;
}

int CRGBAImage::getStride() const {
    return m_stride;
}

void CRGBAImage::setOpaque(bool opaque) {
    m_opaque = opaque;
}

void CRGBAImage::fill(const uint32_t& colour, double alphaFactor) {
    uint32_t value = 0;
    // The channel number also picks the byte of the colour, counted from the lowest one. The
    // colour's top byte is not used, as alpha comes from the factor.
    for (int channel = IRGBAPixelFormat::RED; channel <= IRGBAPixelFormat::BLUE; ++channel) {
        uint32_t byte = (colour >> (8 * channel)) & 0xFF;
        // A 5-bit channel turns 0x80 into 0x80 >> 3 = 16; a 10-bit one turns 0xFF into 0xFF << 2 =
        // 1020, as widening fills up with zeros.
        int bits = m_format.getChannelBits(channel);
        // The colour's 8 bits cut (or widened) to the channel's width.
        uint32_t part = bits <= 0 || bits > 32 ? 0 : bits <= 8 ? byte >> (8 - bits) : byte << (bits - 8);
        // An offset outside 0 to 31 is no valid shift of a 32-bit value, so such a channel is left
        // out.
        int offset = m_format.getChannelOffset(channel);
        if (offset >= 0 && offset < 32)
            value |= (part & lowBitsMask(bits)) << offset;
    }
    uint32_t alphaMax = lowBitsMask(m_format.getAlphaBits());
    int alphaOffset = m_format.getAlphaOffset();
    // The product is cut, not rounded: 8 alpha bits and a factor of 0.5 give 127.5, stored as 127.
    if (alphaOffset >= 0 && alphaOffset < 32)
        value |= uint32_t(alphaMax * clampUnit(alphaFactor)) << alphaOffset;

    // An image without pixels skips the loops, yet its opacity flag is still set below.
    if (m_firstRow) {
        switch (m_bytesPerPixel) {
        case 4: fillRows<4>(m_firstRow, m_stride, m_width, m_height, value); break;
        case 3: fillRows<3>(m_firstRow, m_stride, m_width, m_height, value); break;
        case 2: fillRows<2>(m_firstRow, m_stride, m_width, m_height, value); break;
        case 1: fillRows<1>(m_firstRow, m_stride, m_width, m_height, value); break;
        default:
            forEachRow(m_firstRow, m_stride, m_height, [&](uint8_t* row) {
                for (int x = 0; x < m_width; ++x)
                    writePixelBytes(row + x * m_bytesPerPixel, m_bytesPerPixel, value);
            });
        }
    }
    // The flag follows from the factor alone, without reading the pixels back; updateOpaque is the
    // method that reads them.
    setOpaque(alphaFactor == 1.0);
}

void CRGBAImage::setAlpha(double factor) {
    // A zero mask means there are no alpha bits to write: the pixels stay as they are and just the
    // flag changes.
    uint32_t mask = m_format.getChannelMask(IRGBAPixelFormat::ALPHA);
    if (mask != 0 && m_firstRow) {
        uint32_t max = lowBitsMask(m_format.getAlphaBits());
        // Masking keeps the shifted value inside the alpha bits, because maskRows ORs it in and
        // stray bits would change the colours.
        uint32_t value = (uint32_t(max * clampUnit(factor)) << m_format.getAlphaOffset()) & mask;
        switch (m_bytesPerPixel) {
        case 4: maskRows<4>(m_firstRow, m_stride, m_width, m_height, ~mask, value); break;
        case 3: maskRows<3>(m_firstRow, m_stride, m_width, m_height, ~mask, value); break;
        case 2: maskRows<2>(m_firstRow, m_stride, m_width, m_height, ~mask, value); break;
        case 1: maskRows<1>(m_firstRow, m_stride, m_width, m_height, ~mask, value); break;
        // Kept apart from the default, which writes four bytes at each pixel, more than a pixel of
        // size 0 has.
        case 0: break;
        default:
            // Only the low four bytes can hold channel bits.
            forEachRow(m_firstRow, m_stride, m_height, [&](uint8_t* row) {
                for (int x = 0; x < m_width; ++x) {
                    uint8_t* pixel = row + x * m_bytesPerPixel;
                    writePixel<4>(pixel, (readPixel<4>(pixel) & ~mask) | value);
                }
            });
        }
    }
    setOpaque(factor == 1.0);
}

bool CRGBAImage::updateOpaque() {
    // True is the answer for a format without alpha and for an image without pixels; the loops
    // below can only take it back.
    m_opaque = true;
    uint32_t mask = m_format.getChannelMask(IRGBAPixelFormat::ALPHA);
    if (mask == 0 || !m_firstRow)
        return m_opaque;
    switch (m_bytesPerPixel) {
    case 4: m_opaque = allMasked<4>(m_firstRow, m_stride, m_width, m_height, mask); break;
    case 3: m_opaque = allMasked<3>(m_firstRow, m_stride, m_width, m_height, mask); break;
    case 2: m_opaque = allMasked<2>(m_firstRow, m_stride, m_width, m_height, mask); break;
    default: {
        // Other sizes read their first byte; the pixels' advance stays their own size.
        const uint8_t* row = m_firstRow;
        // The inner break leaves one row; the test of m_opaque then ends the outer loop.
        for (int y = 0; y < m_height && m_opaque; ++y, row += m_stride) {
            for (int x = 0; x < m_width; ++x) {
                if ((row[x * m_bytesPerPixel] & mask) != mask) {
                    m_opaque = false;
                    break;
                }
            }
        }
    }
    }
    return m_opaque;
}

void CRGBAImage::mirror() {
    // A single column mirrors to itself, and a null first row must not reach the loops.
    if (!m_firstRow || m_width < 2)
        return;
    switch (m_bytesPerPixel) {
    case 4: mirrorRows<4>(m_firstRow, m_stride, m_width, m_height); break;
    case 3: mirrorRows<3>(m_firstRow, m_stride, m_width, m_height); break;
    case 2: mirrorRows<2>(m_firstRow, m_stride, m_width, m_height); break;
    case 1: mirrorRows<1>(m_firstRow, m_stride, m_width, m_height); break;
    case 0: break;
    default: mirrorRowsWide(m_firstRow, m_stride, m_width, m_height, m_bytesPerPixel);
    }
}

// Turns the image over without moving a pixel. With stride 8 and height 3 the first row goes from
// offset 0 to 16 and the stride becomes -8; a second call restores both. m_buffer stays at the
// start of the memory, and a CRGBAImageScan made earlier keeps the old direction, since it copied
// both values.
void CRGBAImage::flip() {
    if (m_firstRow && m_height > 0)
        m_firstRow += (ptrdiff_t)m_stride * (m_height - 1);
    // The sign changes after the pointer has moved, because the move needs the old stride.
    m_stride = -m_stride;
}

}  // namespace gui
}  // namespace kavu
