// The frame road of the instance record over subtitles that count their renderings, so that what
// is rendered when, and what a failure leaves behind, can be seen.
#include "filter/CFilterInfoStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/collections/CArray.h"
#include "core/errors/CError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "gui/CRGBAImage.h"
#include "gui/CRGBAPixelFormat.h"
#include "subtitle/CSubtitlePicture.h"

namespace {

using kavu::New;
using kavu::P;

// What render does once the call is counted: return a picture, throw the framework's own error, or
// throw a plain standard exception. readFrame has to turn both kinds of exception into text.
enum class Failure { kNone, kFrameworkError, kStandardError };

// Tests switch failure between frames, so one subtitle can fail first and succeed later.
class CCountingSubtitle : public virtual subtitle::ISubtitle, public kavu::CObject {
public:
    CCountingSubtitle(double start, double end) : m_start(start), m_end(end) {}

    double getStart() const override { return m_start; }
    double getEnd() const override { return m_end; }
    P<subtitle::ISubtitlePicture> render(uint32_t colour, int width, int height) override {
        // Counted before a possible throw, so a failed attempt shows up in the total too.
        ++renders;
        lastColour = colour;
        if (failure == Failure::kFrameworkError)
            throw kavu::CError(kavu::String("no surface"));
        if (failure == Failure::kStandardError)
            throw std::runtime_error("out of pictures");
        const kavu::gui::CRGBAPixelFormat format = kavu::gui::CRGBAPixelFormat::rgbaLayout();
        P<kavu::gui::CRGBAImage> image =
            New<kavu::gui::CRGBAImage>(nullptr, kavu::CSize(width, height), &format, 0, false);
        return New<subtitle::CSubtitlePicture>(image.get());
    }

    int renders = 0;
    uint32_t lastColour = 0;
    Failure failure = Failure::kNone;

private:
    double m_start;
    double m_end;
};

class CFilterInfoStoreFrames : public ::testing::Test {
protected:
    // A new store has a size of 0 by 0, which readFrame refuses. The tests about sizes overwrite
    // this one.
    void SetUp() override {
        store.width = 640;
        store.height = 360;
    }

    // The subtitles stand in for a file that has been read.
    void use(std::vector<P<CCountingSubtitle>> items) {
        // The fixture keeps typed references to the same objects the store gets, so a test can
        // read their counters and switch their failures later.
        subtitles = items;
        P<kavu::IArray> array = New<kavu::CArray>();
        for (const P<CCountingSubtitle>& item : items)
            array->add(item.get());
        store.useSubtitles(array);
    }

    struct Frame {
        int result;
        void* data;
        int32_t stride;
    };
    Frame frame(double t) {
        // The stride starts at -7, which no frame here has, so a failed call can be seen to have
        // left it alone.
        Frame f{0, nullptr, -7};
        f.result = store.readFrame(t, &f.data, &f.stride);
        return f;
    }
    bool isBlank(const Frame& f) const {
        // Comparing the pointer with the store's own block proves which buffer was handed out.
        // Blank lines have no padding: four bytes a pixel, 2560 for a width of 640.
        return f.result == 0 && store.blank && f.data == store.blank->getData() && f.stride == store.width * 4;
    }
    bool isPicture(const Frame& f) const {
        return f.result == 0 && store.picture && f.data == store.picture->getData() &&
               f.stride == store.picture->getStride();
    }
    int renders() const {
        int total = 0;
        for (const P<CCountingSubtitle>& item : subtitles)
            total += item->renders;
        return total;
    }
    void expectConsistent() const {
        // The selected subtitle, its picture and its index are set and cleared together; -1 stands
        // for no selection.
        EXPECT_EQ(store.current.isNull(), store.picture.isNull());
        EXPECT_EQ(store.current.isNull(), store.currentIndex == -1);
    }

    CFilterInfoStore store;
    std::vector<P<CCountingSubtitle>> subtitles;
};

TEST_F(CFilterInfoStoreFrames, RendersOnlyWhenTheCurrentSubtitleChanges) {
    use({New<CCountingSubtitle>(1.0, 2.0), New<CCountingSubtitle>(3.0, 4.0)});
    const P<CCountingSubtitle> a = subtitles[0];
    const P<CCountingSubtitle> b = subtitles[1];

    // Waiting: A is current and rendered ahead, the frame is blank with the stride of the width.
    Frame f = frame(0.5);
    EXPECT_TRUE(isBlank(f));
    EXPECT_EQ(f.stride, 2560);
    EXPECT_EQ(store.currentIndex, 0);
    EXPECT_EQ(a->renders, 1);
    EXPECT_EQ(a->lastColour, 0xFFFFFFFFu);
    EXPECT_EQ(store.blank->getSize(), 640 * 360 * 4);

    // Both ends of the interval belong to the subtitle: 1.0 and 2.0 show it, with the picture
    // already made at 0.5.
    EXPECT_TRUE(isPicture(frame(1.0)));
    EXPECT_TRUE(isPicture(frame(2.0)));
    EXPECT_EQ(a->renders, 1);

    // Past the end of A the next subtitle becomes current at once, and its picture is made during
    // the gap, before 3.0.
    EXPECT_TRUE(isBlank(frame(2.5)));
    EXPECT_EQ(store.currentIndex, 1);
    EXPECT_EQ(b->renders, 1);
    EXPECT_TRUE(isPicture(frame(3.5)));
    EXPECT_EQ(b->renders, 1);

    // Back to A: shown again, rendered again once.
    EXPECT_TRUE(isPicture(frame(1.5)));
    EXPECT_EQ(store.currentIndex, 0);
    EXPECT_EQ(a->renders, 2);

    // No subtitle is left after 4.0, so nothing is selected or rendered, and NaN ends the same
    // way. The total of 3 is two for A and one for B.
    EXPECT_TRUE(isBlank(frame(5.0)));
    EXPECT_TRUE(store.current.isNull());
    EXPECT_TRUE(isBlank(frame(6.0)));
    EXPECT_TRUE(isBlank(frame(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(store.current.isNull());
    EXPECT_EQ(renders(), 3);
    expectConsistent();
}

TEST_F(CFilterInfoStoreFrames, ASizeChangeRemakesTheBlankAndRendersThePictureAgain) {
    use({New<CCountingSubtitle>(1.0, 2.0)});
    EXPECT_TRUE(isBlank(frame(0.0)));
    const P<kavu::IMemoryBlock> firstBlank = store.blank;
    store.width = 320;
    store.height = 200;
    Frame f = frame(0.0);
    EXPECT_TRUE(isBlank(f));
    EXPECT_EQ(f.stride, 1280);
    EXPECT_EQ(store.blank->getSize(), 320 * 200 * 4);
    // The waiting picture follows the size too, so it is ready when shown.
    EXPECT_EQ(subtitles[0]->renders, 2);
    EXPECT_EQ(store.picture->getWidth(), 320);
    EXPECT_EQ(store.picture->getHeight(), 200);
    EXPECT_TRUE(isPicture(frame(1.5)));
    EXPECT_EQ(subtitles[0]->renders, 2);
}

TEST_F(CFilterInfoStoreFrames, InvalidSizesAllocateAndRenderNothing) {
    use({New<CCountingSubtitle>(1.0, 2.0)});
    struct Case {
        int32_t width, height;
    };
    // 46341 squared is 2147488281, just above the largest int32_t, 2147483647. INT32_MIN squared
    // is positive in 64 bits and wraps to 0 in 32, so the sign of the product would not give it
    // away.
    for (const Case& c : {Case{0, 360}, Case{640, -360}, Case{46341, 46341}, Case{INT32_MIN, INT32_MIN}}) {
        store.width = c.width;
        store.height = c.height;
        // At 1.5 the subtitle would be on show, so a count of 0 renderings means that the size is
        // checked first.
        Frame f = frame(1.5);
        EXPECT_EQ(f.result, -1);
        EXPECT_EQ(f.data, nullptr);
        EXPECT_EQ(f.stride, -7);
        EXPECT_EQ(std::string(store.lastError),
                  "tarvelo: invalid frame size " + std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_TRUE(store.blank.isNull());
        EXPECT_EQ(renders(), 0);
    }
}

TEST_F(CFilterInfoStoreFrames, ARenderingFailureIsReportedAndLeavesNoneCurrent) {
    use({New<CCountingSubtitle>(1.0, 2.0), New<CCountingSubtitle>(3.0, 4.0)});
    // Selects the second subtitle, so that the failure has an older selection to clear.
    EXPECT_TRUE(isPicture(frame(3.5)));
    struct Case {
        Failure failure;
        const char* text;
    };
    for (const Case& c :
         {Case{Failure::kFrameworkError, "tarvelo: could not render subtitle. Exception: Error no surface"},
          Case{Failure::kStandardError, "tarvelo: could not render subtitle. Exception: Error out of pictures"}}) {
        // Both texts carry the title Error: the framework error was built without a title, and a
        // standard exception has none to give.
        subtitles[0]->failure = c.failure;
        EXPECT_EQ(frame(1.5).result, -1);
        EXPECT_STREQ(store.lastError, c.text);
        EXPECT_TRUE(store.current.isNull());
        expectConsistent();
        // The next frame tries again; one that needs another subtitle is served.
        EXPECT_EQ(frame(1.5).result, -1);
        EXPECT_TRUE(isPicture(frame(3.5)));
        expectConsistent();
    }
    subtitles[0]->failure = Failure::kNone;
    EXPECT_TRUE(isPicture(frame(1.5)));
}

TEST_F(CFilterInfoStoreFrames, CloseDropsTheSelection) {
    use({New<CCountingSubtitle>(1.0, 2.0)});
    EXPECT_TRUE(isPicture(frame(1.5)));
    store.close();
    EXPECT_TRUE(store.picture.isNull());
    EXPECT_TRUE(store.blank.isNull());
    // Both lookups are emptied too, the timeline and the span, so the next frame cannot be
    // answered from the old selection.
    EXPECT_EQ(store.timeline.find(1.5).index, -1);
    EXPECT_FALSE(store.span.contains(1.5));
    // Nothing to read: the open failure is reported.
    EXPECT_EQ(frame(1.5).result, -1);
    EXPECT_STREQ(store.lastError, "tarvelo: could not open subtitle url");
}

TEST_F(CFilterInfoStoreFrames, UsingAnArrayWithAForeignObjectChangesNothing) {
    use({New<CCountingSubtitle>(1.0, 2.0)});
    EXPECT_TRUE(isPicture(frame(1.5)));
    P<kavu::IArray> foreign = New<kavu::CArray>();
    // A CArray is an object but no subtitle. It must be found out before the store's state is
    // replaced: afterwards the store still counts one subtitle and shows its picture.
    foreign->add(New<kavu::CArray>().get());
    EXPECT_ANY_THROW(store.useSubtitles(foreign));
    EXPECT_EQ(store.subtitles->getCount(), 1);
    EXPECT_TRUE(isPicture(frame(1.5)));
}

}  // namespace
