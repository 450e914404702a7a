// Pictures of SRT subtitles. Wine stands in DejaVu Sans for "Segoe UI", so the checks read geometry
// from the font's own metrics and never compare pixels with a stored picture.
#include "subtitle/srt/CSrtSubtitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/New.h"
#include "core/object/PFrail.h"
#include "gui/win32/CDIBDraw.h"
#include "gui/win32/CFontFactory.h"
#include "subtitle/CPixelBufferPool.h"

namespace subtitle {
namespace srt {
namespace {

using kavu::New;
using kavu::P;
using kavu::String;

const int kWidth = 640;
const int kHeight = 360;

struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when nothing is inked
    bool empty() const { return left < 0; }
};

struct Metrics {
    int lineHeight;  // ascent + descent + external leading
    int ascent;
};

// The font render draws with: made for 96 dots per inch, whatever the screen has.
P<kavu::gui::IFont> renderFont() {
    return kavu::gui::win32::CFontFactory().createFontAtResolution(String("Segoe UI"), 36, 0, -1, 96);
}

// Render's font and the extent of a text in it, measured by a drawing context.
Metrics fontMetrics() {
    P<kavu::gui::IFont> font = renderFont();
    return {font->getAscent() + font->getDescent() + font->getExternalLeading(), font->getAscent()};
}

int textWidth(const char* text) {
    P<kavu::gui::IFont> font = renderFont();
    P<kavu::gui::win32::CDIBDraw> draw = New<kavu::gui::win32::CDIBDraw>(kavu::CSize(4, 4));
    draw->setFont(font.get());
    return draw->getTextExtent(String(text)).width;
}

P<ISubtitlePicture> renderText(const char* text, uint32_t colour = 0xFFFFFFFF, int width = kWidth,
                               int height = kHeight) {
    P<CSrtSubtitle> subtitle = New<CSrtSubtitle>(1.0, 2.0, String::decodeUTF8(text, -1));
    return subtitle->render(colour, width, height);
}

const uint8_t* pixel(const ISubtitlePicture* picture, int x, int y) {
    return picture->getData() + y * picture->getStride() + x * 4;
}

Box inkedBox(const ISubtitlePicture* picture) {
    Box box;
    for (int y = 0; y < picture->getHeight(); ++y) {
        for (int x = 0; x < picture->getWidth(); ++x) {
            if (pixel(picture, x, y)[3] == 0)
                continue;
            if (box.empty()) {
                box = {x, y, x, y};
            } else {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

std::vector<uint8_t> bytesOf(const ISubtitlePicture* picture) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < picture->getHeight(); ++y)
        bytes.insert(bytes.end(), pixel(picture, 0, y), pixel(picture, 0, y) + picture->getWidth() * 4);
    return bytes;
}

TEST(CSrtSubtitleRender, EveryPixelHasTheColourAndTheCoverageAsAlpha) {
    struct Case {
        uint32_t colour;
        uint8_t red, green, blue;
    };
    for (const Case& c :
         {Case{0xFFFFFFFF, 255, 255, 255}, Case{0x8000FF00, 0, 255, 0}, Case{0x00123456, 0x12, 0x34, 0x56}}) {
        P<ISubtitlePicture> picture = renderText("Hello", c.colour);
        ASSERT_EQ(picture->getWidth(), kWidth);
        ASSERT_EQ(picture->getHeight(), kHeight);
        EXPECT_EQ(picture->getStride(), 4 * kWidth);
        int full = 0, partial = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = pixel(picture.get(), x, y);
                ASSERT_EQ(p[0], c.red) << x << "," << y;
                ASSERT_EQ(p[1], c.green) << x << "," << y;
                ASSERT_EQ(p[2], c.blue) << x << "," << y;
                full += p[3] == 255;
                partial += p[3] > 0 && p[3] < 255;
            }
        }
        // The colour's own alpha plays no part: glyphs are fully covered inside, smoothed at the edges.
        EXPECT_GT(full, 100);
        EXPECT_GT(partial, 0);
    }
}

TEST(CSrtSubtitleRender, AnEmptyTextIsTransparentEverywhere) {
    P<ISubtitlePicture> picture = renderText("", 0xFF00FF00);
    EXPECT_TRUE(inkedBox(picture.get()).empty());
    EXPECT_EQ(pixel(picture.get(), 17, 300)[1], 255);
    EXPECT_EQ(pixel(picture.get(), 17, 300)[0], 0);
}

TEST(CSrtSubtitleRender, OneLineIsCentredWithFourFifthsOfTheFreeHeightAbove) {
    const Metrics metrics = fontMetrics();
    const int width = textWidth("Hello");
    ASSERT_GT(width, 0);
    ASSERT_GT(metrics.lineHeight, 0);
    const int left = (kWidth - width) / 2;
    const int top = static_cast<int>((kHeight - metrics.lineHeight) * 0.8);

    P<ISubtitlePicture> picture = renderText("Hello");
    const Box box = inkedBox(picture.get());
    ASSERT_FALSE(box.empty());
    // Ink stays inside the text box: the line's advance width (a pixel of smoothing either side) and
    // its line height; the letters reach from near the box's top down to the baseline.
    EXPECT_GE(box.left, left - 1);
    EXPECT_LE(box.right, left + width);
    EXPECT_GE(box.top, top);
    EXPECT_LE(box.bottom, top + metrics.lineHeight - 1);
    EXPECT_LE(box.top, top + metrics.ascent / 2);
    EXPECT_GE(box.bottom, top + metrics.ascent * 3 / 4);
    EXPECT_LE(box.bottom, top + metrics.ascent + 1);
    // Centred: the margins differ by no more than the side bearings do.
    EXPECT_LE(std::abs(box.left - (kWidth - 1 - box.right)), 6);
}

TEST(CSrtSubtitleRender, MarkupDrawsNothingOfItsOwn) {
    P<ISubtitlePicture> plain = renderText("Hello");
    P<ISubtitlePicture> marked = renderText("<i>Hello</i>");
    EXPECT_TRUE(bytesOf(plain.get()) == bytesOf(marked.get()));
}

TEST(CSrtSubtitleRender, TwoLinesAreTwoBandsOneLinePitchApart) {
    const Metrics metrics = fontMetrics();
    P<ISubtitlePicture> one = renderText("Hello");
    P<ISubtitlePicture> two = renderText("Hello\nHello");
    const int top = static_cast<int>((kHeight - 2 * metrics.lineHeight) * 0.8);
    const int oneTop = static_cast<int>((kHeight - metrics.lineHeight) * 0.8);
    // Each band is the one-line picture's ink moved to its line's top.
    for (int band = 0; band < 2; ++band) {
        const int shift = top + band * metrics.lineHeight - oneTop;
        for (int y = 0; y < metrics.lineHeight; ++y) {
            const int from = oneTop + y;
            ASSERT_EQ(0, std::memcmp(pixel(one.get(), 0, from), pixel(two.get(), 0, from + shift), kWidth * 4))
                << "band " << band << ", row " << y;
        }
    }
    // Nothing else is inked.
    const Box box = inkedBox(two.get());
    EXPECT_GE(box.top, top);
    EXPECT_LT(box.bottom, top + 2 * metrics.lineHeight);
}

TEST(CSrtSubtitleRender, ALineWiderThanTheFrameIsWrappedAtSpaces) {
    const Metrics metrics = fontMetrics();
    P<ISubtitlePicture> picture = renderText("wrapped words wrapped words", 0xFFFFFFFF, 300, 400);
    const Box box = inkedBox(picture.get());
    ASSERT_FALSE(box.empty());
    EXPECT_GT(textWidth("wrapped words wrapped words"), 300);
    EXPECT_LE(box.right - box.left + 1, 300);
    // More than one line high.
    EXPECT_GT(box.bottom - box.top + 1, metrics.lineHeight);
}

// A video's pictures must not depend on the screen of the machine that renders them.
TEST(CSrtSubtitleRender, PicturesAreTheSameWhateverTheScreensResolution) {
    const char* text = "A subtitle of many words that fills most of one line";
    const std::vector<uint8_t> at96 = bytesOf(renderText(text).get());
    for (kavu::gui::win32::CFontFactory::ResolutionQuery screen :
         {+[] { return 120; }, +[] { return 144; }, +[] { return 72; }}) {
        kavu::gui::win32::CFontFactory::ResolutionQuery former =
            kavu::gui::win32::CFontFactory::setResolutionQuery(screen);
        const std::vector<uint8_t> other = bytesOf(renderText(text).get());
        kavu::gui::win32::CFontFactory::setResolutionQuery(former);
        EXPECT_TRUE(other == at96) << "at " << screen() << " dots per inch";
    }
}

// Render draws only the rows of the text block; its alpha must still be what the whole frame's
// drawing leaves in red.
TEST(CSrtSubtitleRender, AlphaIsTheRedOfTheWholeFrameDrawing) {
    P<kavu::gui::IFont> font = renderFont();
    struct Case {
        const char* text;
        int width, height;
    };
    const std::string tall(400, 'x');
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += "line " + std::to_string(i) + "\n";
    for (const Case& c : {Case{"Hello", 640, 360}, Case{"g\u00C5j|\u0152", 200, 50}, Case{"Two\nlines", 320, 40},
                          Case{"wrapped words wrapped words wrapped", 150, 300}, Case{many.c_str(), 300, 200},
                          Case{"", 10, 10}, Case{"\u00C5", 1, 1}, Case{tall.c_str(), 100, 37},
                          // Surfaces come back from the pool with the ink of the subtitle before.
                          Case{"Hello", 300, 200}, Case{many.c_str(), 640, 360}, Case{"Two\nlines", 640, 360}}) {
        P<CSrtSubtitle> subtitle = New<CSrtSubtitle>(1.0, 2.0, String::decodeUTF8(c.text, -1));
        P<ISubtitlePicture> picture = subtitle->render(0xFF336699, c.width, c.height);
        P<kavu::gui::IRGBAImage> whole = subtitle->drawTextImage(font.get(), 0xFFFF0000, c.width, c.height);
        const uint8_t* wholeRow = static_cast<const kavu::gui::IRGBAImage*>(whole.get())->getFirstRow();
        for (int y = 0; y < c.height; ++y, wholeRow += whole->getStride()) {
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* p = pixel(picture.get(), x, y);
                ASSERT_EQ(p[3], wholeRow[x * 4 + 2]) << c.text << " at " << x << "," << y;
                ASSERT_EQ(p[0], 0x33);
                ASSERT_EQ(p[1], 0x66);
                ASSERT_EQ(p[2], 0x99);
            }
        }
    }
}

// A picture's buffer comes back to the next picture of its byte size with the earlier picture in it,
// of which only the ink is written over: what stays must be what a fresh buffer would get.
TEST(CSrtSubtitleRender, APictureInAReusedBufferIsTheSameAsInAFreshOne) {
    struct Step {
        const char* text;
        uint32_t colour;
        int width, height;
    };
    const std::string many = "line\nline\nline\nline\nline\nline\nline\nline";
    const std::vector<std::vector<Step>> sequences = {
        {{"A line of text that is wide", 0xFFFFFFFF, 640, 360}, {"i", 0xFFFFFFFF, 640, 360}},
        {{"i", 0xFFFFFFFF, 640, 360}, {"A line of text that is wide", 0xFFFFFFFF, 640, 360}},
        {{"Two\nlines", 0xFFFFFFFF, 640, 360}, {"One", 0xFF00FF00, 640, 360}},
        {{many.c_str(), 0xFFFFFFFF, 640, 360}, {"", 0xFFFFFFFF, 640, 360}, {"Low", 0xFFFFFFFF, 640, 360}},
        // The same bytes in rows of another width.
        {{"Hello there", 0xFFFFFFFF, 640, 360}, {"Hello there", 0xFFFFFFFF, 360, 640}},
        {{"wrapped words wrapped words wrapped", 0xFFFFFFFF, 150, 300}, {"x", 0xFFFFFFFF, 300, 150}},
    };
    for (const std::vector<Step>& sequence : sequences) {
        CPixelBufferPool::shared().releaseSpares();
        std::vector<std::vector<uint8_t>> reused;
        for (const Step& step : sequence)
            reused.push_back(bytesOf(renderText(step.text, step.colour, step.width, step.height).get()));
        for (size_t i = 0; i < sequence.size(); ++i) {
            CPixelBufferPool::shared().releaseSpares();
            const Step& step = sequence[i];
            EXPECT_TRUE(reused[i] == bytesOf(renderText(step.text, step.colour, step.width, step.height).get()))
                << "step " << i << " after " << sequence[0].text;
        }
    }
}

TEST(CSrtSubtitleRender, SizesThatMakeNoSurfaceRaise) {
    P<CSrtSubtitle> subtitle = New<CSrtSubtitle>(1.0, 2.0, String("Hello"));
    EXPECT_ANY_THROW(subtitle->render(0xFFFFFFFF, 0, 360));
    EXPECT_ANY_THROW(subtitle->render(0xFFFFFFFF, 640, 0));
    EXPECT_ANY_THROW(subtitle->render(0xFFFFFFFF, -640, 360));
    EXPECT_ANY_THROW(subtitle->render(0xFFFFFFFF, 46341, 46341));
}

}  // namespace
}  // namespace srt
}  // namespace subtitle
