/*
 * Converts lines between RGBA formats of up to 32 bits per pixel, one line at a time and on
 * demand. The constructor turns each channel into a lookup table and notes whether the tables
 * amount to moving bits. nextLine, skipLines and reset pass the movement to the source scan and
 * mark the buffered line stale when it changes; getLine then fetches the source line and has
 * convertLine fill the buffer. The source must be moved through this object, or the buffer would
 * keep an old line.
 */
#include "gui/CRGBAImageScanConverter.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define KAVU_CONVERT_WITH_SSE2 1
#endif

#include "core/errors/CInvalidArgError.h"
#include "core/memory/CheckedSize.h"
#include "core/object/Cast.h"
#include "gui/CRGBAImageScanConverterFactory.h"
#include "gui/PixelAccess.h"

namespace kavu {
namespace gui {

namespace {

// The table loop's state, passed by value so the loops keep it in registers: their byte writes could
// alias anything reached through a pointer.
struct Tables {
    int sourceOffsets[4];
    uint32_t sourceMasks[4];
    int destOffsets[4];
    const uint32_t* tables[4];
};

template <int SourceBytes, int DestBytes>
void convertByTables(const uint8_t* src, uint8_t* dst, int pixels, Tables t) {
    for (int i = 0; i < pixels; ++i, src += SourceBytes, dst += DestBytes) {
        uint32_t in = readPixel<SourceBytes>(src);
        // Shifting first and masking second keeps the index at or below the source maximum, which
        // is the table's last entry. A 5-bit channel at offset 11 of 0xF800 yields 31, and a table
        // to 8 bits turns that into 255.
        uint32_t out = t.tables[0][(in >> t.sourceOffsets[0]) & t.sourceMasks[0]] << t.destOffsets[0];
        out |= t.tables[1][(in >> t.sourceOffsets[1]) & t.sourceMasks[1]] << t.destOffsets[1];
        out |= t.tables[2][(in >> t.sourceOffsets[2]) & t.sourceMasks[2]] << t.destOffsets[2];
        out |= t.tables[3][(in >> t.sourceOffsets[3]) & t.sourceMasks[3]] << t.destOffsets[3];
        writePixel<DestBytes>(dst, out);
    }
}

// When every table is the identity or a constant, a pixel converts by moving bits: the channels that
// move by the same distance form one group, masked in place and shifted together.
struct Moves {
    // The groups in use, 0 to 4. With 0 no channel is copied and the constant is the whole pixel.
    int count;
    uint32_t masks[4];
    int rightShifts[4];
    int leftShifts[4];
    uint32_t constant;
};

template <int SourceBytes, int DestBytes, int Groups>
void convertByMoves(const uint8_t* src, uint8_t* dst, int pixels, Moves m) {
    for (int i = 0; i < pixels; ++i, src += SourceBytes, dst += DestBytes) {
        uint32_t in = readPixel<SourceBytes>(src);
        // Bits that do not depend on the source, such as full alpha for a source without any, are
        // the start of each pixel.
        uint32_t out = m.constant;
#pragma GCC unroll 4
        // Groups is a template constant, so the loop can be unrolled in full. At least one of a
        // group's two shifts is 0, which saves a branch on the direction.
        for (int g = 0; g < Groups; ++g)
            out |= ((in & m.masks[g]) >> m.rightShifts[g]) << m.leftShifts[g];
        writePixel<DestBytes>(dst, out);
    }
}

#ifdef KAVU_CONVERT_WITH_SSE2
// Four 32-bit pixels at a time: the moves shift every lane by the same distance. The library is built
// for any x86, so this code is compiled for SSE2 on its own and used only where the processor has it.
bool processorHasSse2() {
    // The static runs the query once; later calls read the stored answer.
    static const bool has = [] {
        // __builtin_cpu_supports needs this call first when it can run ahead of the static
        // constructors.
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2") != 0;
    }();
    return has;
}

template <int Groups>
__attribute__((target("sse2"))) void convertByMovesSse2(const uint8_t* src, uint8_t* dst, int pixels, Moves m) {
    __m128i masks[4];
    __m128i rightShifts[4];
    __m128i leftShifts[4];
#pragma GCC unroll 4
    for (int g = 0; g < Groups; ++g) {
        masks[g] = _mm_set1_epi32(int(m.masks[g]));
        // These shift instructions take one count for all lanes from the low half of a register,
        // so the count is loaded there and not spread like the masks.
        rightShifts[g] = _mm_cvtsi32_si128(m.rightShifts[g]);
        leftShifts[g] = _mm_cvtsi32_si128(m.leftShifts[g]);
    }
    const __m128i constant = _mm_set1_epi32(int(m.constant));
    int i = 0;
    for (; i + 4 <= pixels; i += 4) {
        // An unaligned load, since a clipped rectangle can start at any pixel of a row.
        __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        __m128i out = constant;
#pragma GCC unroll 4
        for (int g = 0; g < Groups; ++g)
            out = _mm_or_si128(
                out, _mm_sll_epi32(_mm_srl_epi32(_mm_and_si128(in, masks[g]), rightShifts[g]), leftShifts[g]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), out);
    }
    // The 0 to 3 pixels left over go through the scalar loop: 10 pixels make two rounds of four
    // and leave 2.
    convertByMoves<4, 4, Groups>(src + 4 * i, dst + 4 * i, pixels - i, m);
}

template <int SourceBytes, int DestBytes>
bool convertWithSse2(const uint8_t* src, uint8_t* dst, int pixels, const Moves& m) {
    // Each 32-bit lane holds one whole pixel, so both formats have to be 4 bytes wide.
    if (SourceBytes != 4 || DestBytes != 4 || !processorHasSse2())
        return false;
    switch (m.count) {
    case 1: convertByMovesSse2<1>(src, dst, pixels, m); break;
    case 2: convertByMovesSse2<2>(src, dst, pixels, m); break;
    case 3: convertByMovesSse2<3>(src, dst, pixels, m); break;
    case 4: convertByMovesSse2<4>(src, dst, pixels, m); break;
    // A count of 0 goes back to the scalar loop, which just writes the constant.
    default: return false;
    }
    return true;
}
#endif

template <int SourceBytes, int DestBytes>
void convertByMovesOf(const uint8_t* src, uint8_t* dst, int pixels, const Moves& m) {
#ifdef KAVU_CONVERT_WITH_SSE2
    if (convertWithSse2<SourceBytes, DestBytes>(src, dst, pixels, m))
        return;
#endif
    // The run-time count becomes a template argument here, so each group count gets a loop of its
    // own.
    switch (m.count) {
    case 0: convertByMoves<SourceBytes, DestBytes, 0>(src, dst, pixels, m); break;
    case 1: convertByMoves<SourceBytes, DestBytes, 1>(src, dst, pixels, m); break;
    case 2: convertByMoves<SourceBytes, DestBytes, 2>(src, dst, pixels, m); break;
    case 3: convertByMoves<SourceBytes, DestBytes, 3>(src, dst, pixels, m); break;
    default: convertByMoves<SourceBytes, DestBytes, 4>(src, dst, pixels, m); break;
    }
}

template <int SourceBytes, int DestBytes>
void convert(const uint8_t* src, uint8_t* dst, int pixels, bool byMoves, const Tables& t, const Moves& m) {
    if (byMoves)
        convertByMovesOf<SourceBytes, DestBytes>(src, dst, pixels, m);
    else
        convertByTables<SourceBytes, DestBytes>(src, dst, pixels, t);
}

template <int SourceBytes>
void convertFrom(int destBytes, const uint8_t* src, uint8_t* dst, int pixels, bool byMoves, const Tables& t,
                 const Moves& m) {
    switch (destBytes) {
    case 4: convert<SourceBytes, 4>(src, dst, pixels, byMoves, t, m); break;
    case 3: convert<SourceBytes, 3>(src, dst, pixels, byMoves, t, m); break;
    case 2: convert<SourceBytes, 2>(src, dst, pixels, byMoves, t, m); break;
    default: convert<SourceBytes, 1>(src, dst, pixels, byMoves, t, m); break;
    }
}

}  // namespace

bool CRGBAImageScanConverter::isConvertible(const IRGBAPixelFormat& format, bool asSource) {
    int bitsPerPixel = format.getBitsPerPixel();
    if (bitsPerPixel < 1 || bitsPerPixel > 32)
        return false;
    for (int channel = 0; channel < 4; ++channel) {
        int bits = format.getChannelBits(channel);
        int offset = format.getChannelOffset(channel);
        // Source channels stop at 16 bits because a table has 2^bits entries: 16 bits mean 65,536
        // entries of 4 bytes, or 256 KB. A wider destination makes the entries larger in value,
        // not more numerous.
        if (bits < 0 || bits > (asSource ? 16 : 32))
            return false;
        // An absent channel may carry any offset, as it is not used. A present one has to end
        // within 32 bits: offset 24 with 8 bits passes, offset 25 does not.
        if (bits > 0 && (offset < 0 || offset + bits > 32))
            return false;
    }
    return true;
}

CRGBAImageScanConverter::CRGBAImageScanConverter(IImageScan* source, const IRGBAPixelFormat* destination)
    : m_source(source),
      m_width(0),
      m_bufferSize(0),
      m_buffer(),
      m_converted(false),
      m_sourceBytesPerPixel(0),
      m_destBytesPerPixel(0),
      m_destOffsets{0, 0, 0, 0},
      m_sourceOffsets{0, 0, 0, 0},
      m_sourceMasks{0, 0, 0, 0},
      m_tables{nullptr, nullptr, nullptr, nullptr},
      m_shiftOnly(true),
      m_constant(0) {
    if (!source || !destination)
        throw CInvalidArgError(String("source or destination is null"),
                               String("CRGBAImageScanConverter::CRGBAImageScanConverter"), nullptr,
                               &typeid(CRGBAImageScanConverter));
    m_format.assign(destination);
    P<IPixelFormat> sourceFormatHolder = source->getPixelFormat();
    const IRGBAPixelFormat* sourceFormat = castOrThrow<IRGBAPixelFormat>(sourceFormatHolder.get());
    // Checked before any table is built, because the table sizes, the shifts and the pixel sizes
    // below rely on these limits.
    if (!sourceFormat || !isConvertible(*sourceFormat, true) || !isConvertible(m_format, false))
        CRGBAImageScanConverterFactory::throwCannotConvert(sourceFormatHolder, &m_format);

    CRect rect = source->getRect();
    m_width = rect.width > 0 ? rect.width : 0;
    // Rounded up to whole bytes, so 15 bits take 2. The check above guarantees at least 1, which
    // lets getLine divide by it.
    m_sourceBytesPerPixel = (sourceFormat->getBitsPerPixel() + 7) / 8;
    m_destBytesPerPixel = m_format.getBytesPerPixel();
    // Multiplied in 64 bits, so that checkedSize is given the true product and not a wrapped one.
    m_bufferSize = checkedSize(static_cast<int64_t>(m_destBytesPerPixel) * m_width, "a converted image line");

    // The trailing () clears the buffer, so pixels that a short source line never fills read as 0.
    // A width of 0 leaves the buffer null.
    if (m_bufferSize >= 1)
        m_buffer.reset(new uint8_t[m_bufferSize]());
    for (int i = 0; i < 4; ++i) {
        int sourceBits = sourceFormat->getChannelBits(i);
        int destBits = m_format.getChannelBits(i);
        // A source without alpha counts as opaque: its single table entry becomes the
        // destination's maximum. A missing colour channel gets 0 instead.
        bool missingAlpha = i == IRGBAPixelFormat::ALPHA && sourceBits == 0;
        // Shifts of absent channels are never used; 0 keeps them defined.
        m_sourceOffsets[i] = sourceBits > 0 ? sourceFormat->getChannelOffset(i) : 0;
        m_sourceMasks[i] = lowBitsMask(sourceBits);
        m_destOffsets[i] = destBits > 0 ? m_format.getChannelOffset(i) : 0;

        // Channels with equal source and destination widths scale alike, so three 8-bit colours
        // going to 8 bits share one table. Missing alpha is kept out, because a colour channel of
        // 0 bits would offer a table that holds 0.
        if (!missingAlpha) {
            for (int j = i - 1; j >= 0; --j) {
                if (sourceFormat->getChannelBits(j) == sourceBits && m_format.getChannelBits(j) == destBits) {
                    m_tables[i] = m_tables[j];
                    break;
                }
            }
        }
        uint32_t sourceMax = m_sourceMasks[i];
        uint32_t destMax = lowBitsMask(destBits);
        if (!m_tables[i]) {
            m_ownedTables[i].reset(new uint32_t[size_t(sourceMax) + 1]);
            uint32_t* table = m_ownedTables[i].get();
            for (uint32_t v = 0; v <= sourceMax; ++v) {
                uint32_t entry = 0;
                if (missingAlpha) {
                    entry = destMax;
                } else if (sourceMax != 0 && destMax != 0) {
                    // From 5 to 8 bits, 16 becomes 16 x 255 / 31 = 131.6, cut to 131, and 31
                    // becomes exactly 255. The double holds products that would overflow 32 bits
                    // when a destination channel is wide.
                    double scaled = double(v) * destMax / sourceMax;
                    entry = scaled >= destMax ? destMax : uint32_t(scaled);
                }
                table[v] = entry;
            }
            m_tables[i] = table;
        }

        // Which kind of table this is decides whether the shift loop can stand for it. A zero
        // mask reads entry 0 in the table loop too, and every entry of such a table is 0.
        if (destMax == 0) {
            m_sourceMasks[i] = 0;
        } else if (sourceMax == 0) {
            // With a mask of 0 the channel reads entry 0 for each pixel, so it is a constant:
            // missing alpha going to 8 bits at offset 24 contributes 0xFF000000.
            m_constant |= m_tables[i][0] << m_destOffsets[i];
        } else if (sourceMax != destMax) {
            // Differing widths need scaling, which shifts cannot give, and one such channel sends
            // the whole line through the tables. With equal widths table[v] is v, so moving the
            // bits gives the same result.
            m_shiftOnly = false;
        }
    }
}

CRGBAImageScanConverter::~CRGBAImageScanConverter() = default;

// Sorts the channels into groups by the distance their bits travel. Source offsets 16, 8, 0, 24
// and destination offsets 0, 8, 16, 24 with 8 bits each make three groups: 0x00FF0000 shifted
// right by 16, 0xFF00FF00 left in place and 0x000000FF shifted left by 16.
void CRGBAImageScanConverter::convertLine(const uint8_t* source, int pixels) {
    Tables t;
    Moves m = {0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, m_constant};
    for (int i = 0; i < 4; ++i) {
        t.sourceOffsets[i] = m_sourceOffsets[i];
        t.sourceMasks[i] = m_sourceMasks[i];
        t.destOffsets[i] = m_destOffsets[i];
        t.tables[i] = m_tables[i];
        // Channels with a zero mask copy nothing; what they contribute is already in m_constant.
        // When scaling is needed, the groups are not read at all.
        if (!m_shiftOnly || m_sourceMasks[i] == 0)
            continue;
        int distance = m_destOffsets[i] - m_sourceOffsets[i];
        int right = distance < 0 ? -distance : 0;
        int left = distance > 0 ? distance : 0;
        uint32_t mask = m_sourceMasks[i] << m_sourceOffsets[i];
        int g = 0;
        // Each channel opens at most one group, so four channels cannot run past the arrays.
        while (g < m.count && !(m.rightShifts[g] == right && m.leftShifts[g] == left))
            ++g;
        if (g == m.count) {
            m.rightShifts[g] = right;
            m.leftShifts[g] = left;
            ++m.count;
        }
        m.masks[g] |= mask;
    }
    uint8_t* dst = m_buffer.get();
    // isConvertible let 1 to 32 bits through, so the size is 1 to 4 bytes and the default stands
    // for 1.
    switch (m_sourceBytesPerPixel) {
    case 4: convertFrom<4>(m_destBytesPerPixel, source, dst, pixels, m_shiftOnly, t, m); break;
    case 3: convertFrom<3>(m_destBytesPerPixel, source, dst, pixels, m_shiftOnly, t, m); break;
    case 2: convertFrom<2>(m_destBytesPerPixel, source, dst, pixels, m_shiftOnly, t, m); break;
    default: convertFrom<1>(m_destBytesPerPixel, source, dst, pixels, m_shiftOnly, t, m); break;
    }
}

CRect CRGBAImageScanConverter::getRect() const {
    return m_source->getRect();
}

P<IPixelFormat> CRGBAImageScanConverter::getPixelFormat() const {
    return P<IPixelFormat>(const_cast<CRGBAPixelFormat*>(&m_format));
}

const uint8_t* CRGBAImageScanConverter::getLine(int plane) {
    if (plane != 0)
        throw CInvalidArgError(null, null);
    // Conversion waits until a line is asked for, so skipped lines cost nothing and repeated calls
    // on one line convert it once.
    if (!m_converted) {
        const uint8_t* line = m_source->getLine(0);
        if (!line)
            return nullptr;
        // A source line shorter than the rectangle converts only the pixels it holds.
        int pixels = m_source->getLineSize(0) / m_sourceBytesPerPixel;
        // The buffer holds m_width pixels, so a longer source line must be cut or the loops would
        // write past its end.
        if (pixels > m_width)
            pixels = m_width;
        if (pixels > 0)
            convertLine(line, pixels);
        // Set after the null check above, so a call made before the first line leaves it false and
        // the next call asks the source again.
        m_converted = true;
    }
    // The same memory serves each line: converting another line overwrites what an earlier pointer
    // shows.
    return m_buffer.get();
}

int CRGBAImageScanConverter::getLineSize(int plane) const {
    if (plane != 0)
        throw CInvalidArgError(null, null);
    return m_bufferSize;
}

int CRGBAImageScanConverter::getLineIndex() const {
    return m_source->getLineIndex();
}

bool CRGBAImageScanConverter::nextLine() {
    // At the end of the source the position stays, so the buffered last line remains valid.
    if (!m_source->nextLine())
        return false;
    m_converted = false;
    return true;
}

int CRGBAImageScanConverter::skipLines(int n) {
    int moved = m_source->skipLines(n);
    // A skip that moves nothing stays on the current line, whose converted pixels are still right.
    if (moved > 0)
        m_converted = false;
    return moved;
}

void CRGBAImageScanConverter::reset() {
    m_source->reset();
    // The source is before its first line again, so the old buffer must not be served as the
    // current line.
    m_converted = false;
}

}  // namespace gui
}  // namespace kavu
