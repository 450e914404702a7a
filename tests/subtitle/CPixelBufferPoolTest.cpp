/*
 * Checks that pixel memory is reused by exact size. A buffer returns to its pool when its last
 * reference goes, without an explicit call, and waits as a spare until a request of the same size
 * takes it out. The spares are limited, and newer ones displace older ones.
 */
#include "subtitle/CPixelBufferPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace subtitle {
namespace {

TEST(CPixelBufferPool, AReleasedBufferServesTheNextOfItsSize) {
    CPixelBufferPool pool;
    kavu::P<CPixelBufferPool::CBuffer> first = pool.take(4096);
    uint8_t* const memory = first->data();
    EXPECT_EQ(first->size(), 4096);
    first = nullptr;
    EXPECT_EQ(pool.getSpareCount(), 1);
    // Another size gets memory of its own; the spare waits.
    kavu::P<CPixelBufferPool::CBuffer> other = pool.take(100);
    EXPECT_EQ(pool.getSpareCount(), 1);
    kavu::P<CPixelBufferPool::CBuffer> again = pool.take(4096);
    EXPECT_EQ(again->data(), memory);
    EXPECT_EQ(pool.getSpareCount(), 0);
}

TEST(CPixelBufferPool, KeepsOnlyTheNewestFew) {
    CPixelBufferPool pool;
    std::vector<kavu::P<CPixelBufferPool::CBuffer>> held;
    // Five different sizes, 1000 to 1004, so no request could be served by another's memory and
    // each address identifies one buffer.
    for (int i = 0; i < 5; ++i)
        held.push_back(pool.take(1000 + i));
    std::vector<uint8_t*> memory;
    for (const auto& buffer : held)
        memory.push_back(buffer->data());
    held.clear();
    EXPECT_EQ(pool.getSpareCount(), CPixelBufferPool::kSpareCount);
    // The last ones released are the ones kept.
    kavu::P<CPixelBufferPool::CBuffer> newest = pool.take(1004);
    EXPECT_EQ(newest->data(), memory[4]);
    EXPECT_EQ(pool.getSpareCount(), 1);
    kavu::P<CPixelBufferPool::CBuffer> next = pool.take(1003);
    EXPECT_EQ(next->data(), memory[3]);
    EXPECT_EQ(pool.getSpareCount(), 0);
}

}  // namespace
}  // namespace subtitle
