/*
 * Turns a picture of 32-bit pixels into Base64 text for a URI path, and such text back into an
 * icon. The bytes are a header of two 32-bit numbers, the width in pixels and the row count, then
 * the rows from top to bottom, each as long as the stride. Both directions rely on this layout, so
 * they must change together. Decoding checks the header against the text's length before it makes
 * a bitmap, then reads the pixels straight into it.
 */
#include "filesystem/icons/win32/EmbeddedIcon.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/errors/CParseError.h"
#include "core/object/New.h"
#include "core/win32/CScopedMemoryDC.h"
#include "core/win32/TScopedGdiObject.h"
#include "data/stream/CBase64InStream.h"
#include "data/stream/CBase64OutStream.h"
#include "data/stream/CStringInStream.h"
#include "data/stream/CStringOutStream.h"

namespace kavu {
namespace win32 {

namespace {

constexpr int kHeaderSize = 8;

// Stores the low byte first whatever the machine's byte order: 258 becomes 2, 1, 0, 0. getInt32
// reverses it.
void putInt32(unsigned char* out, int32_t value) {
    const uint32_t bits = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int32_t getInt32(const unsigned char* in) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(in[i]) << (8 * i);
    return int32_t(bits);
}

CParseError malformed(const char* what) {
    return CParseError(String("Malformed embedded icon: ") + what);
}

}  // namespace

String encodeEmbeddedIcon(const void* pixels, int stride, int rows) {
    const char* method = "createEmbeddedIconURI";
    if (!pixels)
        throw CInvalidArgError(String("pixels"), String(method));
    // Widened before the absolute value is taken, because the negation of INT32_MIN does not fit
    // an int.
    const int64_t rowBytes = std::llabs(int64_t(stride));
    if (rowBytes % 4 != 0)
        throw CInvalidArgError(String("stride"), String(method));
    if (rowBytes == 0 || rows <= 0)
        throw CInvalidArgError(String("rows"), String(method));
    // The text holds four characters for every three bytes and must fit one string.
    const uint64_t payload = uint64_t(kHeaderSize) + uint64_t(rowBytes) * uint64_t(rows);
    // Each character carries 6 bits, rounded up: 2 x 2 pixels make 8 + 16 = 24 bytes, and (192 +
    // 5) / 6 gives 32 characters.
    if ((payload * 8 + 5) / 6 >= uint64_t(INT32_MAX))
        throw COutOfmemoryException(String("The embedded icon is too large."), payload);

    P<CStringOutStream> text = New<CStringOutStream>();
    {
        P<CBase64OutStream> base64 = New<CBase64OutStream>(text);
        unsigned char header[kHeaderSize];
        putInt32(header, int32_t(rowBytes / 4));
        putInt32(header + 4, rows);
        base64->writeFully(header, kHeaderSize);
        const unsigned char* row = static_cast<const unsigned char*>(pixels);
        // The signed stride moves the pointer while rowBytes sets the length: with a stride of -8,
        // each step goes 8 bytes back and still writes 8 bytes forward.
        for (int i = 0; i < rows; ++i, row += stride)
            base64->writeFully(row, int(rowBytes));
        // Base64 works on groups of three bytes, so a shorter last group can be written only once
        // the data is known to end; this must precede getString.
        base64->flush();
    }
    return text->getString();
}

CScopedIcon createEmbeddedIcon(const String& text) {
    const String bytes = text.toCodePage();
    const char* chars = bytes.narrowChars();
    // Every four characters carry three bytes; a single trailing character carries none.
    const uint64_t available = uint64_t(std::strlen(chars)) * 6 / 8;
    if (available < uint64_t(kHeaderSize))
        throw malformed("shorter than its header");

    P<CBase64InStream> stream = New<CBase64InStream>(New<CStringInStream>(chars));
    unsigned char header[kHeaderSize];
    if (stream->read(header, kHeaderSize) != kHeaderSize)
        throw malformed("shorter than its header");
    const int32_t width = getInt32(header);
    const int32_t rows = getInt32(header + 4);
    if (width <= 0 || rows <= 0)
        throw malformed("no pixels");
    // Below 2^62, so the product cannot wrap; the text bounds it far below INT32_MAX.
    const uint64_t pixelCount = uint64_t(width) * uint64_t(rows);
    // Dividing the bytes left after the header avoids another multiplication: 32 characters carry
    // 24 bytes, which leaves 16, enough for 4 pixels. Longer text passes, and its surplus is not
    // read.
    if (pixelCount > (available - kHeaderSize) / 4)
        throw malformed("shorter than its pixels");
    const int size = int(pixelCount * 4);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, the order in which the rows were encoded; a
    // positive one would turn the picture upside down. Rows of 32-bit pixels need no padding, so
    // one read can fill them all.
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = DWORD(size);

    CScopedMemoryDC dc(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    TScopedGdiObject<HBITMAP> colour(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour || !bits)
        throw CError(String("The bitmap of an embedded icon could not be made."));
    // The pixels are in the layout of the DIB already: blue, green, red, alpha.
    if (stream->read(bits, size) != size)
        throw malformed("shorter than its pixels");

    // An AND mask of zeros leaves every pixel to the colour bitmap and its alpha. Rows of a
    // monochrome bitmap are padded to 16 bits.
    const size_t maskRowBytes = (size_t(width) + 15) / 16 * 2;
    std::vector<unsigned char> maskBits(maskRowBytes * size_t(rows), 0);
    TScopedGdiObject<HBITMAP> mask(CreateBitmap(width, rows, 1, 1, maskBits.data()));
    if (!mask)
        throw CError(String("The mask of an embedded icon could not be made."));

    ICONINFO iconInfo = {};
    iconInfo.fIcon = TRUE;
    iconInfo.hbmMask = mask.get();
    iconInfo.hbmColor = colour.get();
    // CreateIconIndirect copies both bitmaps, so the scoped originals can be destroyed on return
    // while the icon lives on.
    CScopedIcon icon(CreateIconIndirect(&iconInfo));
    if (!icon)
        throw CError(String("An embedded icon could not be made."));
    return icon;
}

}  // namespace win32
}  // namespace kavu
