/*
 * Works the instance record by itself, from its empty start to the release of the last one.
 * close() drops what came from reading and keeps the frame size and the error text. That text
 * lives in a buffer inside the record, and setLastError, formatLastError and
 * failWithCurrentException fill it under one rule: at most 511 bytes, cut between characters. The
 * renderer's pools are shared by the whole process, so the last test counts on no other instance
 * being alive.
 */
#include "filter/CFilterInfoStore.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/collections/CArray.h"
#include "core/errors/CError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "subtitle/CDrawSurfacePool.h"
#include "subtitle/CPixelBufferPool.h"
#include "subtitle/srt/CSrtSubtitle.h"

namespace {

// Asks Windows to convert without storing anything: with MB_ERR_INVALID_CHARS, a sequence cut in
// half makes the call return 0. Empty text is accepted beforehand, because a length of 0 is itself
// an error to that function.
bool isWholeUTF8(const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    return length == 0 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, nullptr, 0) > 0;
}

TEST(CFilterInfoStore, StartsEmptyWithAnEmptyArray) {
    CFilterInfoStore store;
    EXPECT_TRUE(store.uri.isNull());
    EXPECT_EQ(store.width, 0);
    EXPECT_EQ(store.height, 0);
    EXPECT_TRUE(store.current.isNull());
    EXPECT_EQ(store.currentIndex, -1);
    EXPECT_TRUE(store.blank.isNull());
    ASSERT_FALSE(store.subtitles.isNull());
    EXPECT_EQ(store.subtitles->getCount(), 0);
    // Goes through the whole buffer, not just up to the first NUL.
    for (char c : store.lastError)
        ASSERT_EQ(c, 0);
}

TEST(CFilterInfoStore, CloseDropsWhatWasReadAndKeepsTheParameters) {
    CFilterInfoStore store;
    store.width = 640;
    store.height = 360;
    store.setLastError("earlier failure");
    kavu::P<subtitle::ISubtitle> subtitle = kavu::New<subtitle::srt::CSrtSubtitle>(1.0, 2.0, kavu::String("A"));
    store.subtitles->add(subtitle);
    store.current = subtitle;
    store.currentIndex = 0;
    store.blank = kavu::New<kavu::CMemoryBlock>(640 * 360 * 4);
    // This reference keeps the old array alive, so its address cannot be used again and differing
    // pointers prove that close() replaced the array.
    kavu::P<kavu::IArray> old = store.subtitles;

    store.close();

    EXPECT_NE(store.subtitles.get(), old.get());
    EXPECT_EQ(store.subtitles->getCount(), 0);
    EXPECT_TRUE(store.current.isNull());
    EXPECT_EQ(store.currentIndex, -1);
    EXPECT_TRUE(store.blank.isNull());
    EXPECT_EQ(store.width, 640);
    EXPECT_EQ(store.height, 360);
    EXPECT_STREQ(store.lastError, "earlier failure");
    // Only the old array and this test still hold the subtitle.
    old = nullptr;
    EXPECT_EQ(kavu::cast<kavu::CObject>(subtitle.get())->getRefCount(), 1);
}

TEST(CFilterInfoStore, LongMessagesKeep511BytesAndWholeCharacters) {
    // Each filler puts a character of 1 to 4 bytes across the 511-byte limit at every offset.
    const char* characters[] = {"x", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (const char* character : characters) {
        const size_t size = std::strlen(character);
        for (size_t lead = 0; lead < 4; ++lead) {
            std::string text(500 + lead, 'a');
            while (text.size() < 600)
                text += character;
            CFilterInfoStore store;
            store.setLastError(text.c_str());
            const size_t kept = std::strlen(store.lastError);
            EXPECT_LE(kept, 511u);
            // Only the character that does not fit may be lost. With 500 letters and a three-byte
            // character, three of them reach 509 and a fourth would need 512, so 509 bytes stay,
            // more than 511 - 3.
            EXPECT_GT(kept, 511u - size);
            EXPECT_TRUE(isWholeUTF8(store.lastError)) << size << " " << lead;
            EXPECT_EQ(0, std::memcmp(store.lastError, text.data(), kept));

            store.formatLastError("tarvelo: %s %s", "Error", text.c_str());
            const size_t formatted = std::strlen(store.lastError);
            EXPECT_LE(formatted, 511u);
            EXPECT_GT(formatted, 511u - size);
            EXPECT_TRUE(isWholeUTF8(store.lastError)) << size << " " << lead;
        }
    }
    CFilterInfoStore store;
    // Exactly 511 bytes are still within the limit, so nothing is cut.
    store.setLastError(std::string(511, 'b').c_str());
    EXPECT_EQ(std::strlen(store.lastError), 511u);
}

// Calls failWithCurrentException from inside the handler, because there is a current exception
// only while one is being handled. Gives 0 if raise returns without throwing.
int failWith(CFilterInfoStore& store, void (*raise)()) {
    try {
        raise();
    } catch (...) {
        return store.failWithCurrentException("tarvelo: %s %s");
    }
    return 0;
}

TEST(CFilterInfoStore, DescribesEveryKindOfException) {
    // The format takes the title first and the description second. An exception without a title
    // gets Error, and one without a text, such as the thrown int, gets Unspecified error.
    struct Case {
        void (*raise)();
        const char* expected;
    } cases[] = {
        {[] { throw kavu::CError(kavu::String("Something broke."), kavu::String("FileError")); },
         "tarvelo: FileError Something broke."},
        {[] { throw kavu::CError(); }, "tarvelo: Error Unspecified error"},
        {[] { throw std::runtime_error("runtime text"); }, "tarvelo: Error runtime text"},
        {[] { throw 42; }, "tarvelo: Error Unspecified error"},
    };
    for (const Case& c : cases) {
        CFilterInfoStore store;
        EXPECT_EQ(failWith(store, c.raise), -1);
        EXPECT_STREQ(store.lastError, c.expected);
    }
}

TEST(CFilterInfoStore, AnErrorWithAHugeDescriptionStillFits) {
    CFilterInfoStore store;
    // In UTF-8 the description takes 10000 bytes. The text before it takes 19, three of them for
    // the euro sign, so at most 246 of the two-byte letters fit: 19 + 492 = 511.
    EXPECT_EQ(failWith(store,
                       [] {
                           std::wstring description(5000, L'\u00E9');
                           throw kavu::CError(kavu::String::fromUTF16(description.c_str()),
                                              kavu::String(L"Titel \u20AC"));
                       }),
              -1);
    EXPECT_LE(std::strlen(store.lastError), 511u);
    EXPECT_TRUE(isWholeUTF8(store.lastError));
    EXPECT_EQ(std::string(store.lastError).rfind("tarvelo: Titel \xE2\x82\xAC \xC3\xA9", 0), 0u);
}

// The renderer's pools keep frame-sized memory for the next subtitle; once the last instance is gone
// nothing will use it, and a 32-bit host needs its address space back.
TEST(CFilterInfoStore, TheLastInstanceReleasedReleasesTheRendererPools) {
    subtitle::CPixelBufferPool& buffers = subtitle::CPixelBufferPool::shared();
    subtitle::CDrawSurfacePool& surfaces = subtitle::CDrawSurfacePool::shared();
    auto first = std::make_unique<CFilterInfoStore>();
    auto second = std::make_unique<CFilterInfoStore>();
    buffers.take(640 * 360 * 4);  // released at once: it waits in the pool
    surfaces.giveBack(surfaces.take(640, 40));
    // Counts of exactly 1 need both pools to have been empty at the start.
    ASSERT_EQ(1, buffers.getSpareCount());
    ASSERT_EQ(1, surfaces.getSpareCount());
    first.reset();
    EXPECT_EQ(1, buffers.getSpareCount()) << "reused while an instance lives";
    EXPECT_EQ(1, surfaces.getSpareCount());
    second.reset();
    EXPECT_EQ(0, buffers.getSpareCount());
    EXPECT_EQ(0, surfaces.getSpareCount());
    // A new instance fills the pools again.
    CFilterInfoStore third;
    buffers.take(64);
    EXPECT_EQ(1, buffers.getSpareCount());
}

}  // namespace
