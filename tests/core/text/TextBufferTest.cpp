// The allocation pair of owned text buffers.
#include <gtest/gtest.h>

#include <climits>
#include <new>

#include "core/text/TextBuffer.h"

namespace kavu {
namespace {

TEST(TextBuffer, RefusesCountsWhoseBytesDoNotFit) {
    EXPECT_THROW(allocateText<char>(-1), std::bad_array_new_length);
    // 0x40000001 four-byte units are 4 bytes once the size wraps at 32 bits: a short buffer.
    EXPECT_THROW(allocateText<unsigned int>(0x40000001), std::bad_array_new_length);
    EXPECT_THROW(allocateText<unsigned int>(INT_MAX), std::bad_array_new_length);
    TextBuffer<wchar_t> empty(allocateText<wchar_t>(0));
    EXPECT_NE(nullptr, empty.get());
}

}  // namespace
}  // namespace kavu
