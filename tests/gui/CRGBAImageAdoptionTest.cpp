// Whether an RGBA image frees a buffer handed to it: the array new and delete of this test program take
// memory from malloc and give it back with free, and note when the one buffer a test watches is freed.
#include "gui/CRGBAImage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "core/object/New.h"
#include "gui/CRGBAPixelFormat.h"

namespace {

void* g_watched = nullptr;
bool g_watchedFreed = false;

void noteFree(void* pointer) {
    if (pointer && pointer == g_watched)
        g_watchedFreed = true;
}

}  // namespace

void* operator new[](std::size_t bytes) {
    if (void* memory = std::malloc(bytes ? bytes : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return std::malloc(bytes ? bytes : 1);
}

void operator delete[](void* pointer) noexcept {
    noteFree(pointer);
    std::free(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept {
    noteFree(pointer);
    std::free(pointer);
}

namespace kavu {
namespace gui {
namespace {

// Watches one buffer of the test's own from its allocation on.
struct WatchedBuffer {
    explicit WatchedBuffer(size_t bytes) : bytes(new uint8_t[bytes]) {
        g_watched = this->bytes;
        g_watchedFreed = false;
    }
    ~WatchedBuffer() { g_watched = nullptr; }
    uint8_t* bytes;
};

TEST(CRGBAImageAdoption, AnImageWithoutPixelsLeavesAnOfferedBufferToTheCaller) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    for (CSize size : {CSize(0, 0), CSize(0, 4), CSize(4, 0)}) {
        WatchedBuffer buffer(64);
        New<CRGBAImage>(buffer.bytes, size, &dib, 0, true);
        EXPECT_FALSE(g_watchedFreed) << size.width << "x" << size.height;
        // The caller still owns it and frees it once.
        delete[] buffer.bytes;
        EXPECT_TRUE(g_watchedFreed);
    }
}

TEST(CRGBAImageAdoption, AnImageWithPixelsFreesTheBufferItAdopted) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    WatchedBuffer buffer(64);
    {
        P<CRGBAImage> image = New<CRGBAImage>(buffer.bytes, CSize(4, 4), &dib, 0, true);
        EXPECT_FALSE(g_watchedFreed);
    }
    EXPECT_TRUE(g_watchedFreed);
}

}  // namespace
}  // namespace gui
}  // namespace kavu
