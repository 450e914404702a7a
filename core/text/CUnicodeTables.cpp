/*
 * Expands packed case-mapping data into pages of signed deltas and links each block of 512 code
 * points to its lower-case and upper-case page. The constructor runs build on the compiled-in
 * data. Blocks can share a page, because m_lower and m_upper hold pointers into m_pool rather than
 * copies. m_limit is set last, and map returns its argument unchanged while the limit is 0, so
 * lookups ignore the tables until a build has succeeded.
 */
#include "core/text/CUnicodeTables.h"

#include <new>

#include "core/text/UnicodeCaseData.h"

namespace kavu {

CUnicodeTables::CUnicodeTables() {
    // A failed build leaves the tables empty: case-insensitive operations then compare exactly.
    build(unicodecase::kLimit, unicodecase::kLowerPageIndex, unicodecase::kLowerPageIndexSize,
          unicodecase::kUpperPageIndex, unicodecase::kUpperPageIndexSize, unicodecase::kPagePool,
          unicodecase::kPagePoolSize, unicodecase::kPageCount);
}

CUnicodeTables::~CUnicodeTables() {
    clear();
}

void CUnicodeTables::clear() {
    m_limit = 0;
    m_lower.reset();
    m_upper.reset();
    m_pool.reset();
}

bool CUnicodeTables::unpack(const unsigned char* stream, int length, int width, int count, std::uint16_t* out) {
    if ((width != 1 && width != 2) || count < 0 || length < 0 || (length > 0 && !stream))
        return false;
    int produced = 0;
    int pos = 0;
    while (pos < length) {
        if (produced >= count)
            return false;
        const unsigned c = stream[pos];
        int run;
        int valuePos;
        if (c < 0x80) {
            // The control byte is itself the value's first byte.
            run = 1;
            valuePos = pos;
        } else if (c >= 0xC0) {
            // Short form, for runs of 1 to 64: 0xC4 repeats the value after it 5 times.
            run = static_cast<int>(c & 0x3F) + 1;
            valuePos = pos + 1;
        } else {
            if (pos + 1 >= length)
                return false;
            // Long form, 0x80 to 0xBF, with a 14-bit length that starts where the short form ends:
            // 0x81 0x02 gives 258 + 65 = 323.
            run = static_cast<int>(((c & 0x3F) << 8) | stream[pos + 1]) + 65;
            valuePos = pos + 2;
        }
        if (valuePos + width > length)
            return false;
        // Tested before the loop writes, so a run cannot pass the end of out.
        if (run > count - produced)
            return false;
        const std::uint16_t value =
            width == 2 ? static_cast<std::uint16_t>((stream[valuePos] << 8) | stream[valuePos + 1]) : stream[valuePos];
        for (int i = 0; i < run; ++i)
            out[produced++] = value;
        pos = valuePos + width;
    }
    return produced == count;
}

bool CUnicodeTables::build(int limit, const unsigned char* lowerIndex, int lowerIndexLength,
                           const unsigned char* upperIndex, int upperIndexLength, const unsigned char* pool,
                           int poolLength, int pageCount) {
    clear();
    // The page bound keeps PAGE_SIZE * pageCount within an int.
    if (limit <= 0 || pageCount <= 0 || pageCount > (0x7FFFFFFF / PAGE_SIZE))
        return false;
    // Rounds up so that a partly used last block gets an entry: a limit of 513 needs 2 blocks.
    const int blocks = static_cast<int>((static_cast<long long>(limit) + PAGE_SIZE - 1) / PAGE_SIZE);
    const int poolCount = PAGE_SIZE * pageCount;

    m_pool.reset(new (std::nothrow) std::int16_t[poolCount]);
    std::unique_ptr<std::uint16_t[]> lowerPages(new (std::nothrow) std::uint16_t[blocks]);
    std::unique_ptr<std::uint16_t[]> upperPages(new (std::nothrow) std::uint16_t[blocks]);
    m_lower.reset(new (std::nothrow) const std::int16_t*[blocks]);
    m_upper.reset(new (std::nothrow) const std::int16_t*[blocks]);

    // The pointers are tested first, so a failed allocation stops the chain before unpack writes
    // through null.
    bool ok = m_pool && lowerPages && upperPages && m_lower && m_upper &&
              unpack(pool, poolLength, 2, poolCount, reinterpret_cast<std::uint16_t*>(m_pool.get())) &&
              unpack(lowerIndex, lowerIndexLength, 1, blocks, lowerPages.get()) &&
              unpack(upperIndex, upperIndexLength, 1, blocks, upperPages.get());
    // A page number beyond the pool would make a mapping read outside it.
    for (int i = 0; ok && i < blocks; ++i) {
        ok = lowerPages[i] < pageCount && upperPages[i] < pageCount;
    }
    if (ok) {
        // Each 15-bit value becomes its sign-extended delta in place.
        for (int i = 0; i < poolCount; ++i) {
            // A literal's high byte doubles as its control byte and so stays below 0x80, which
            // leaves 15 bits with the sign in 0x4000. 0x7FE0 becomes 0x7FE0 - 0x8000 = -32, the
            // step from 'a' to 'A'.
            const int v = static_cast<std::uint16_t>(m_pool[i]) & 0x7FFF;
            m_pool[i] = static_cast<std::int16_t>((v & 0x4000) ? v - 0x8000 : v);
        }
        for (int i = 0; i < blocks; ++i) {
            m_lower[i] = m_pool.get() + PAGE_SIZE * lowerPages[i];
            m_upper[i] = m_pool.get() + PAGE_SIZE * upperPages[i];
        }
        m_limit = limit;
    }
    if (!ok)
        clear();
    return ok;
}

}  // namespace kavu
