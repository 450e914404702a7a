// The process-wide simple case mappings (Unicode 4.0) behind case-insensitive string operations and
// case mapping. Built at load from packed constants into paged arrays of signed deltas, so that one
// mapping is a range test, two array reads and an addition.
#pragma once

#include <cstdint>
#include <memory>

namespace kavu {

class CUnicodeTables {
public:
    static constexpr int PAGE_SIZE = 512;

    // Builds the tables from the data compiled into the library.
    CUnicodeTables();
    ~CUnicodeTables();
    CUnicodeTables(const CUnicodeTables&) = delete;
    CUnicodeTables& operator=(const CUnicodeTables&) = delete;

    // Unpacks the packed page indexes of both tables and the packed pool of pageCount pages. On any
    // failure it frees what it made, leaves the tables empty (every code point maps to itself) and
    // returns false.
    bool build(int limit, const unsigned char* lowerIndex, int lowerIndexLength, const unsigned char* upperIndex,
               int upperIndexLength, const unsigned char* pool, int poolLength, int pageCount);
    // Frees every array; afterwards every code point maps to itself.
    void clear();

    unsigned lower(unsigned c) const { return map(m_lower.get(), c); }
    unsigned upper(unsigned c) const { return map(m_upper.get(), c); }

    int getLimit() const { return m_limit; }
    // The page of deltas that serves block (c >> 9); null while the tables are empty.
    const std::int16_t* getLowerPage(int block) const { return block < blockCount() ? m_lower[block] : nullptr; }
    const std::int16_t* getUpperPage(int block) const { return block < blockCount() ? m_upper[block] : nullptr; }

    // Expands a run-length-packed stream of values of width bytes (1 or 2) into exactly count
    // values; false when the stream is malformed or does not produce exactly count values.
    static bool unpack(const unsigned char* stream, int length, int width, int count, std::uint16_t* out);

    // The tables every string operation uses.
    static const CUnicodeTables& global() { return s_global; }
    static unsigned toLower(unsigned c) { return s_global.lower(c); }
    static unsigned toUpper(unsigned c) { return s_global.upper(c); }

private:
    // Before the load-time build and after unload the limit is 0, so stray calls map to identity.
    unsigned map(const std::int16_t* const* table, unsigned c) const {
        const int s = static_cast<int>(c);
        if (s < 0 || s >= m_limit)
            return c;
        return c + static_cast<unsigned>(static_cast<int>(table[c >> 9][c & (PAGE_SIZE - 1)]));
    }
    int blockCount() const { return (m_limit + PAGE_SIZE - 1) / PAGE_SIZE; }

    int m_limit = 0;
    std::unique_ptr<std::int16_t[]> m_pool;
    std::unique_ptr<const std::int16_t*[]> m_lower;
    std::unique_ptr<const std::int16_t*[]> m_upper;

    // Defined among the load-time statics (core/globals/LoadTimeGlobals.cpp), whose order makes the
    // tables outlive every global object.
    static CUnicodeTables s_global;
};

}  // namespace kavu
