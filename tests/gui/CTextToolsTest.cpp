/*
 * Lays text out and draws it on real DIB contexts, then compares lines, widths, heights and
 * positions with values computed apart from the layout tools. The fixture gives each test a
 * recording context, a font set on it and tools that measure through that same context. Text goes
 * through nextLine with a position that moves on from line to line until it is none, and the same
 * lines are then expected from measuring, drawing and the stored layout. Wrapping is also held
 * against a plain reference algorithm, and the drawn pixels against plain GDI. Since measuring
 * depends on the context's current font, tests that change it put it back before going on.
 */
#include "gui/CTextTools.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CException.h"
#include "core/object/CObject.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/CScopedMemoryDC.h"
#include "core/win32/TScopedGdiObject.h"
#include "gui/win32/CDIBDraw.h"
#include "gui/win32/CFontFactory.h"
#include "gui/win32/IWin32Font.h"
#include "tests/gui/win32/GdiTestSupport.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace gui {
namespace {

using kavu::test::narrow;

using win32::CDIBDraw;

P<IFont> makeFont(int size) {
    return win32::CFontFactory().createFont("Segoe UI", size, 0, -1, PFrail<IBase>());
}

// A DIB drawing context that records the text calls the layout tools make.
class CRecordingDIBDraw : public CDIBDraw {
public:
    // One drawTextAligned call as it arrived. The text is kept as a narrow copy of its own, so it
    // can be compared with literals after the call has returned.
    struct AlignedCall {
        CRect rect;
        std::string text;
        double hAlign;
        double vAlign;
        bool clip;
    };

    explicit CRecordingDIBDraw(const CSize& size) : CDIBDraw(size) {}

    // The call is recorded before the failure is thrown, so a failing call appears in the list
    // too. Otherwise the base class really draws, which keeps the context's behaviour the same as
    // without recording.
    void drawTextAligned(const CRect& rect, const String& text, double hAlign, double vAlign, bool clip) override {
        aligned.push_back(AlignedCall{rect, std::string(String::toCodePage(text).narrowChars()), hAlign, vAlign, clip});
        if (failAligned)
            throw CError("drawing failed");
        CDIBDraw::drawTextAligned(rect, text, hAlign, vAlign, clip);
    }
    // Notes the font in force at the moment of the call, since the tools may put another one back
    // before the test can look. Entry i of points and entry i of fonts belong to the same call.
    void drawText(const CPoint& topLeft, const String& text) override {
        points.push_back(topLeft);
        fonts.push_back(getFont());
        CDIBDraw::drawText(topLeft, text);
    }
    // Counted and passed on, so a test can check both that pushes and pops balance and that
    // getClip gives the restored rectangle.
    void pushClip(const CRect& rect) override {
        ++pushes;
        CDIBDraw::pushClip(rect);
    }
    void popClip() override {
        ++pops;
        CDIBDraw::popClip();
    }

    std::vector<AlignedCall> aligned;
    std::vector<CPoint> points;
    std::vector<P<IFont>> fonts;
    int pushes = 0;
    int pops = 0;
    // Once set, each drawTextAligned call throws a CError after recording itself and before
    // drawing, which puts the error in the middle of the tools' drawing.
    bool failAligned = false;
};

// A run list of the test's own: runs of characters with their fonts.
struct TextRun {
    // Counted in characters from the start of the text the list belongs to, so a list cut for one
    // line counts from that line's start.
    int start;
    int length;
    // Null stands for the font set on the measuring context; the tests of runs expect such a part
    // to be measured and drawn in it.
    P<IFont> font;
};

// Walks over its own copy of the runs, so it does not depend on the list that made it staying
// alive.
class CTestRunCursor : public CObject, public virtual ITextRunCursor {
public:
    explicit CTestRunCursor(std::vector<TextRun> runs) : m_runs(std::move(runs)) {}
    // The index starts at -1, so next must return true once before a getter may be called. After
    // it has returned false the getters would index past the end. With no runs the first call
    // already returns false.
    bool next() override { return ++m_index < int(m_runs.size()); }
    int getStart() const override { return m_runs[m_index].start; }
    int getLength() const override { return m_runs[m_index].length; }
    P<IFont> getFont() const override { return m_runs[m_index].font; }

private:
    std::vector<TextRun> m_runs;
    int m_index = -1;
};

// Does not change after construction: getRange builds a new list and each cursor starts afresh, so
// one list can serve several layouts.
class CTestRunList : public CObject, public virtual ITextRunList {
public:
    explicit CTestRunList(std::vector<TextRun> runs) : m_runs(std::move(runs)) {}
    P<ITextRunCursor> createCursor() const override { return New<CTestRunCursor>(m_runs); }
    // Cuts the runs to the characters from "from" up to but not including "to", and counts the
    // starts from "from". A negative "to" means up to the end of each run. Of the runs {0, 3} and
    // {3, 2}, the range 3 to 5 leaves {0, 2}.
    P<ITextRunList> getRange(int from, int to) const override {
        std::vector<TextRun> cut;
        for (const TextRun& run : m_runs) {
            int start = std::max(run.start, from);
            int end = to < 0 ? run.start + run.length : std::min(run.start + run.length, to);
            // A run outside the range gives an end at or before its start and is dropped, so no
            // run of zero or negative length gets into the list. In the example above the first
            // run gives start 3 and end 3.
            if (end > start)
                cut.push_back(TextRun{start - from, end - start, run.font});
        }
        return New<CTestRunList>(cut);
    }
    bool isEmpty() const override { return m_runs.empty(); }

private:
    std::vector<TextRun> m_runs;
};

class CTextToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context's size is also its clip when nothing is pushed, which the clip test relies
        // on.
        draw = New<CRecordingDIBDraw>(CSize(400, 200));
        font = makeFont(20);
        draw->setFont(font);
        // The tools measure with the very context the tests draw on, so the measuring font and the
        // drawing font are the same unless a test makes tools of its own.
        tools = New<CTextTools>(draw);
        // The height of one line at spacing 1.0. The external leading belongs to it, and the tools
        // report it as part of the descent.
        lineHeight = font->getAscent() + font->getDescent() + font->getExternalLeading();
    }

    // Collects lines until the position is none. A new position is not none, so even an empty text
    // gives one line.
    std::vector<std::string> lines(const String& text, int maxWidth) {
        std::vector<std::string> result;
        IString::Position position;
        while (!position.isNone()) {
            String line = tools->nextLine(text, nullptr, position, maxWidth, nullptr, nullptr, nullptr, nullptr);
            EXPECT_FALSE(line->isNull());
            result.push_back(narrow(line));
            // Stops a position that fails to advance from looping forever; the test then fails on
            // the comparison of the lines.
            if (result.size() > 100)
                break;
        }
        return result;
    }

    // Measured in the font set on the context at the time of the call, so the tests of runs switch
    // the font first to get the width of a part in another one.
    int width(const String& text) { return draw->getTextWidth(text); }

    P<CRecordingDIBDraw> draw;
    P<IFont> font;
    P<CTextTools> tools;
    int lineHeight = 0;
};

// A text without characters still takes up a line: count 1, width 0 and the full line height, not
// a height of zero.
TEST_F(CTextToolsTest, EmptyTextIsOneEmptyLine) {
    EXPECT_EQ(lines("", 100), std::vector<std::string>{""});
    int widest = -1;
    int height = -1;
    EXPECT_EQ(tools->measureText("", nullptr, 100, &widest, 1.0, &height), 1);
    EXPECT_EQ(widest, 0);
    EXPECT_EQ(height, lineHeight);
}

// A carriage return and a line feed each end a line by themselves, so the pair leaves an empty
// line between, and a line end at the very end leaves an empty last line. The space or tab at
// which a line wraps belongs to neither line, while spaces inside a line or at the end of a
// fitting text stay. A word wider than the limit gets a line of its own and is not split.
TEST_F(CTextToolsTest, BreaksAtSpacesTabsAndLineEnds) {
    struct Case {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"abc", 1000, {"abc"}},
        {"abc\n", 1000, {"abc", ""}},
        {"aaa\r\nbbb", 1000, {"aaa", "", "bbb"}},
        {"abc ", 1000, {"abc "}},
        {"aa  bb", 1000, {"aa  bb"}},
        {"aaa bbb", width("aaa"), {"aaa", "bbb"}},
        {"aaa bbb", width("aaa bbb"), {"aaa bbb"}},
        {"aaa\tbbb", width("aaa"), {"aaa", "bbb"}},
        {"one\rtwo", 1000, {"one", "two"}},
        {"tiny enormousword tiny", width("tiny"), {"tiny", "enormousword", "tiny"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines(c.text, c.maxWidth), c.lines) << c.text;
}

TEST_F(CTextToolsTest, NextLineReportsItsLineAndLeavesThePosition) {
    String text = "first second";
    IString::Position position;
    int lineWidth = -1;
    int ascent = -1;
    int descent = -1;
    String line = tools->nextLine(text, nullptr, position, width("first"), nullptr, &lineWidth, &ascent, &descent);
    EXPECT_EQ(narrow(line), "first");
    // "first" takes characters 0 to 4 and the space is character 5, so the next line starts at 6:
    // the break is already skipped.
    EXPECT_EQ(position.charIndex, 6);
    EXPECT_EQ(lineWidth, width("first"));
    EXPECT_EQ(ascent, font->getAscent());
    // The external leading is counted into the descent, so ascent plus descent is the whole line
    // height.
    EXPECT_EQ(descent, font->getDescent() + font->getExternalLeading());

    line = tools->nextLine(text, nullptr, position, width("first"), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(narrow(line), "second");
    EXPECT_TRUE(position.isNone());
    // After the last line the position is none, and a further call gives a null string, which
    // differs from the empty string of an empty line.
    EXPECT_TRUE(tools->nextLine(text, nullptr, position, 1000, nullptr, &lineWidth, nullptr, nullptr)->isNull());
}

// Checks each break from both sides: the line fits, and with the next word added it would not have
// fitted.
TEST_F(CTextToolsTest, WrapsGreedilyByMeasuredWidths) {
    String text = "The quick brown fox jumps over the lazy dog while seven wizards quickly box the jaded judges";
    const int maxWidth = 160;
    std::vector<std::string> wrapped = lines(text, maxWidth);
    ASSERT_GT(wrapped.size(), 2u);
    int count = tools->measureText(text, nullptr, maxWidth, nullptr, 1.0, nullptr);
    EXPECT_EQ(count, int(wrapped.size()));
    std::string joined;
    for (size_t i = 0; i < wrapped.size(); ++i) {
        const std::string& line = wrapped[i];
        joined += (i ? " " : "") + line;
        // A line of a single word may be wider than the limit, since words are not split, so only
        // lines with a space are held to it.
        if (line.find(' ') != std::string::npos) {
            EXPECT_LE(width(line.c_str()), maxWidth) << line;
        }
        if (i + 1 < wrapped.size()) {
            // When the next line has no space, find gives npos and substr takes the whole line,
            // which is then its first word.
            std::string next = wrapped[i + 1].substr(0, wrapped[i + 1].find(' '));
            EXPECT_GT(width((line + " " + next).c_str()), maxWidth) << "the next word would have fitted: " << line;
        }
    }
    // The text has single spaces between its words, so joining the lines with one space each gives
    // it back exactly; a lost or doubled character shows here.
    EXPECT_EQ(joined, narrow(text));
}

// The height is rounded for each line and then multiplied by the count, so lines stay evenly
// spaced. With a line height of 27 and spacing 1.5, each line takes int(40.5 + 0.5) = 41 and three
// take 123, where rounding the sum of 121.5 would give 122.
TEST_F(CTextToolsTest, MeasureTextSumsRoundedLineHeights) {
    int widest = 0;
    int height = 0;
    EXPECT_EQ(tools->measureText("aaa bbbbbb\nc", nullptr, width("aaa bbbbbb"), &widest, 1.0, &height), 2);
    EXPECT_EQ(widest, width("aaa bbbbbb"));
    EXPECT_EQ(height, 2 * lineHeight);
    tools->measureText("a\nb\nc", nullptr, 1000, nullptr, 1.5, &height);
    EXPECT_EQ(height, 3 * int(lineHeight * 1.5 + 0.5));

    // With a limit of zero or less measureText does not wrap: it reports one line of width 0, as
    // high as the extent of an empty string.
    EXPECT_EQ(tools->measureText("aaa bbb", nullptr, 0, &widest, 1.0, &height), 1);
    EXPECT_EQ(widest, 0);
    EXPECT_EQ(height, draw->getTextExtent("").height);
    EXPECT_EQ(tools->measureText("aaa bbb", nullptr, -5, nullptr, 1.0, nullptr), 1);
}

// For each further line only the top of the rectangle moves down by one line height; its height
// stays 150 and is not reduced by the lines above. The alignments go on to each call.
TEST_F(CTextToolsTest, DrawsLinesDownwardAlignedInTheRectangle) {
    CRect rect(10, 20, 300, 150);
    tools->drawText(draw, rect, "one\ntwo", nullptr, 1.0, 0.5, 0.0, false);
    ASSERT_EQ(draw->aligned.size(), 2u);
    EXPECT_EQ(draw->aligned[0].rect, CRect(10, 20, 300, 150));
    EXPECT_EQ(draw->aligned[0].text, "one");
    EXPECT_EQ(draw->aligned[0].hAlign, 0.5);
    EXPECT_EQ(draw->aligned[0].vAlign, 0.0);
    EXPECT_FALSE(draw->aligned[0].clip);
    EXPECT_EQ(draw->aligned[1].rect, CRect(10, 20 + lineHeight, 300, 150));
    EXPECT_EQ(draw->aligned[1].text, "two");
}

TEST_F(CTextToolsTest, VerticalAlignmentPlacesTheBlockByItsHeight) {
    CRect rect(0, 10, 300, 100);
    tools->drawText(draw, rect, "a\nb", nullptr, 1.0, 0.0, 1.0, false);
    EXPECT_EQ(draw->aligned[0].rect.y, 10 + 100 - 2 * lineHeight) << "the bottom on the rectangle's bottom";

    draw->aligned.clear();
    tools->drawText(draw, rect, "a", nullptr, 1.0, 0.0, 0.8, false);
    EXPECT_EQ(draw->aligned[0].rect.y, 10 + int((100 - lineHeight) * 0.8));

    draw->aligned.clear();
    // Three lines in a rectangle one line high leave a free height of minus two lines, and half of
    // that puts the first line one line above the top.
    tools->drawText(draw, CRect(0, 10, 300, lineHeight), "a\nb\nc", nullptr, 1.0, 0.0, 0.5, false);
    EXPECT_LT(draw->aligned[0].rect.y, 10) << "a taller block starts above the rectangle";
    EXPECT_EQ(draw->aligned.size(), 3u) << "lines below the rectangle are drawn too";
}

// The second half makes drawing throw between the push and the pop, so the clip and the font have
// to be restored on the way out of an error as well.
TEST_F(CTextToolsTest, ClipIsPushedOnlyWhenAskedAndAlwaysPopped) {
    tools->drawText(draw, CRect(0, 0, 50, 50), "x", nullptr, 1.0, 0.0, 0.0, false);
    EXPECT_EQ(draw->pushes, 0);
    EXPECT_EQ(draw->pops, 0);
    tools->drawText(draw, CRect(0, 0, 50, 50), "x", nullptr, 1.0, 0.0, 0.0, true);
    EXPECT_EQ(draw->pushes, 1);
    EXPECT_EQ(draw->pops, 1);
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 400, 200));

    draw->failAligned = true;
    // The tools here measure with a context of another font, so drawing has to switch the font on
    // draw; with the same font a missing restore would not be noticed.
    P<IFont> other = makeFont(30);
    P<CDIBDraw> measuring = New<CDIBDraw>(CSize(10, 10));
    measuring->setFont(other);
    EXPECT_THROW(CTextTools(measuring).drawText(draw, CRect(0, 0, 50, 50), "x", nullptr, 1.0, 0.0, 0.0, true), CError);
    // One pop comes from the earlier successful drawing and one from the drawing that threw.
    EXPECT_EQ(draw->pops, 2);
    EXPECT_EQ(draw->getClip(), CRect(0, 0, 400, 200));
    EXPECT_EQ(draw->getFont().get(), font.get()) << "the font is put back after an error too";
}

// The context that measures decides the font, not the one drawn on; otherwise the lines would be
// drawn at other widths than they were wrapped for.
TEST_F(CTextToolsTest, DrawsWithTheMeasuringFontAndPutsTheFormerOneBack) {
    P<IFont> measuringFont = makeFont(32);
    P<CDIBDraw> measuring = New<CDIBDraw>(CSize(10, 10));
    measuring->setFont(measuringFont);
    CTextTools layout(measuring);
    layout.drawText(draw, CRect(0, 0, 300, 100), "big", nullptr, 1.0, 0.0, 0.0, false);
    // Fonts are recorded in drawText only, so this also checks that the aligned call reaches it
    // exactly once.
    ASSERT_EQ(draw->fonts.size(), 1u);
    EXPECT_EQ(draw->fonts[0].get(), measuringFont.get());
    EXPECT_EQ(draw->getFont().get(), font.get());
}

// The width of a line with runs is the sum of its parts, while ascent and descent come from the
// large font, so the line is high enough for its tallest part.
TEST_F(CTextToolsTest, RunsMeasureAndDrawEachPartInItsFont) {
    P<IFont> large = makeFont(40);
    String text = "smallLARGE";
    P<ITextRunList> runs = New<CTestRunList>(std::vector<TextRun>{{0, 5, nullptr}, {5, 5, large}});
    int ascent = 0;
    int descent = 0;
    CSize size = tools->measureLine(text, runs, &ascent, &descent);
    int smallWidth = width("small");
    draw->setFont(large);
    int largeWidth = width("LARGE");
    // The first run has no font of its own and is measured in the context's font, so the small
    // font must be back before the tools are used again.
    draw->setFont(font);
    EXPECT_EQ(size.width, smallWidth + largeWidth);
    EXPECT_EQ(ascent, large->getAscent());
    EXPECT_EQ(descent, large->getDescent() + large->getExternalLeading());
    EXPECT_EQ(size.height, ascent + descent);
    EXPECT_EQ(draw->getFont().get(), font.get());

    // An empty run list counts as no runs: the whole text is measured in the context's font.
    P<ITextRunList> empty = New<CTestRunList>(std::vector<TextRun>{});
    EXPECT_EQ(tools->measureLine(text, empty, nullptr, nullptr).width, width(text));

    tools->drawText(draw, CRect(5, 5, 300, 100), text, runs, 1.0, 0.0, 0.0, false);
    ASSERT_EQ(draw->points.size(), 2u);
    EXPECT_EQ(draw->points[0], CPoint(5, 5));
    EXPECT_EQ(draw->points[1], CPoint(5 + smallWidth, 5));
    EXPECT_EQ(draw->fonts[0].get(), font.get());
    EXPECT_EQ(draw->fonts[1].get(), large.get());
    // Text with runs is drawn part by part with drawText, each part at the x where the former one
    // ended, and does not go through the aligned call used for plain text.
    EXPECT_TRUE(draw->aligned.empty());
    EXPECT_EQ(draw->getFont().get(), font.get());
}

// The font has to count in the decision to wrap: the whole text would need one pixel more than the
// limit, and only because "bb" is in the large font.
TEST_F(CTextToolsTest, RunsWrapByTheirOwnWidths) {
    P<IFont> large = makeFont(40);
    String text = "aa bb";
    P<ITextRunList> runs = New<CTestRunList>(std::vector<TextRun>{{0, 3, nullptr}, {3, 2, large}});
    draw->setFont(large);
    int largeWidth = width("bb");
    draw->setFont(font);
    // "aa" alone fits, "aa bb" with its large part does not.
    int maxWidth = width("aa ") + largeWidth - 1;
    IString::Position position;
    P<ITextRunList> lineRuns;
    String first = tools->nextLine(text, runs, position, maxWidth, &lineRuns, nullptr, nullptr, nullptr);
    EXPECT_EQ(narrow(first), "aa");
    String second = tools->nextLine(text, runs, position, maxWidth, &lineRuns, nullptr, nullptr, nullptr);
    EXPECT_EQ(narrow(second), "bb");
    // Each nextLine call replaced lineRuns, so it now holds the second line's runs, counted from
    // that line's start: the run {3, 2} of the text has become {0, 2}.
    P<ITextRunCursor> cursor = lineRuns->createCursor();
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->getStart(), 0);
    EXPECT_EQ(cursor->getLength(), 2);
    EXPECT_EQ(cursor->getFont().get(), large.get());
}

// The lines of the wrapping rule itself: candidates one word longer each time, every one measured
// whole from the line's start, the last that fits is the line.
struct ReferenceLine {
    std::string text;
    int width;
};

// Takes quadratic time on purpose of plainness: each candidate is measured from the line's start.
// If "aa bb" fits and "aa bb cc" does not, the candidates end at 2, 5 and 8, the line is "aa bb"
// and the next one starts at 6, behind the space.
std::vector<ReferenceLine> referenceLines(IDraw* draw, const std::wstring& text, int maxWidth) {
    auto widthOf = [&](size_t from, size_t to) {
        return draw->getTextExtent(String::fromUTF16(text.data() + from, int(to - from))).width;
    };
    auto narrowOf = [&](size_t from, size_t to) {
        return narrow(String::fromUTF16(text.data() + from, int(to - from)));
    };
    std::vector<ReferenceLine> result;
    size_t start = 0;
    bool done = false;
    while (!done) {
        size_t at = start;
        bool fitted = false;
        size_t fitEnd = 0;
        int fitWidth = 0;
        for (;;) {
            // Each break character is found singly, so two spaces in a row give a candidate that
            // ends in a space, and a carriage return with a line feed gives two line ends.
            size_t found = text.find_first_of(L"\r\n \t", at);
            size_t end = found == std::wstring::npos ? text.size() : found;
            int width = widthOf(start, end);
            if (width > maxWidth) {
                // The last fitting end is a space or tab here, as the search goes on only after
                // those. Text therefore remains behind it, and done stays false.
                if (fitted) {
                    result.push_back({narrowOf(start, fitEnd), fitWidth});
                    start = fitEnd + 1;
                } else {
                    // Not even the first word fits, so it becomes a line of its own, too wide as
                    // it is. With a negative limit this happens to an empty candidate too. Moving
                    // past the break keeps the loop advancing.
                    result.push_back({narrowOf(start, end), width});
                    start = end + 1;
                    done = found == std::wstring::npos;
                }
                break;
            }
            fitted = true;
            fitEnd = end;
            fitWidth = width;
            // A line end or the end of the text closes the line even though more might fit. A line
            // end as the last character leaves done false, so one more empty line follows.
            if (found == std::wstring::npos || text[found] == L'\r' || text[found] == L'\n') {
                result.push_back({narrowOf(start, end), width});
                start = end + 1;
                done = found == std::wstring::npos;
                break;
            }
            at = found + 1;
        }
    }
    return result;
}

// The width starts at -1, so a call that did not report one would differ from the reference. The
// bound on the count ends the loop should the position not advance.
std::vector<ReferenceLine> toolLines(CTextTools& tools, const String& text, int maxWidth) {
    std::vector<ReferenceLine> result;
    IString::Position position;
    while (!position.isNone() && result.size() < 10000) {
        int width = -1;
        String line = tools.nextLine(text, nullptr, position, maxWidth, nullptr, &width, nullptr, nullptr);
        result.push_back({narrow(line), width});
    }
    return result;
}

// Texts of words, spaces, tabs and line ends in every mix, from a fixed seed.
std::vector<std::wstring> wrappingTexts() {
    std::vector<std::wstring> texts = {L"",
                                       L" ",
                                       L"  lead",
                                       L"trail  ",
                                       L"a\tb\t\tc",
                                       L"x\r\n\r\ny",
                                       L"\n\n",
                                       L"enormouslylongwordwithoutanybreak and more",
                                       L"one \U0001F600 two"};
    // The lengths of these two arrays, 9 and 7, are repeated in the calls of next below and must
    // change along with them. The single space is listed three times to make it the most frequent
    // break.
    const wchar_t* words[] = {L"a", L"of", L"the", L"wrap", L"lines", L"measured", L"W", L"iii", L"MMMM"};
    const wchar_t* breaks[] = {L" ", L" ", L" ", L"  ", L"\t", L"\n", L"\r\n"};
    unsigned seed = 12345;
    // A linear congruential generator, whose unsigned overflow is well defined. The result is
    // taken from the upper 16 bits, because the low bits of such a generator repeat after few
    // steps.
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int t = 0; t < 40; ++t) {
        std::wstring text;
        const unsigned count = 1 + next(40);
        for (unsigned w = 0; w < count; ++w) {
            if (w)
                text += breaks[next(7)];
            text += words[next(9)];
        }
        texts.push_back(text);
    }
    return texts;
}

// A measuring context whose widths are not the sums of their parts' widths: an "o" before a space
// draws the space closer (or farther), as kerning might.
class CKerningDIBDraw : public CDIBDraw {
public:
    CKerningDIBDraw(const CSize& size, int pairAdjustment) : CDIBDraw(size), m_adjustment(pairAdjustment) {}
    // Adds the adjustment once for each "o" directly before a space. With -6, "go to" is 6
    // narrower than its parts measured apart, as only the whole contains the pair; the last "o"
    // has no space after it.
    CSize getTextExtent(const String& text) override {
        CSize size = CDIBDraw::getTextExtent(text);
        String wide = text.toUTF16();
        const wchar_t* chars = wide.wideChars();
        const int units = wide->getByteLength() / 2;
        for (int i = 0; i + 1 < units; ++i)
            size.width += chars[i] == L'o' && chars[i + 1] == L' ' ? m_adjustment : 0;
        return size;
    }

private:
    int m_adjustment;
};

// A measuring context that counts what it measures.
class CCountingDIBDraw : public CDIBDraw {
public:
    explicit CCountingDIBDraw(const CSize& size) : CDIBDraw(size) {}
    // Counts the length of the string at each call, so measuring the same characters twice counts
    // them twice.
    CSize getTextExtent(const String& text) override {
        ++calls;
        characters += text->getLength();
        return CDIBDraw::getTextExtent(text);
    }
    long long calls = 0;
    long long characters = 0;
};

// Limits of zero and below are included, as nextLine still has to give a line for each word then.
TEST_F(CTextToolsTest, WrapsAsMeasuringEveryCandidateWhole) {
    for (const std::wstring& text : wrappingTexts()) {
        const String string = String::fromUTF16(text.data(), int(text.size()));
        for (int maxWidth : {-1, 0, 1, 15, 40, 75, 120, 200, 333, 5000}) {
            const std::vector<ReferenceLine> expected = referenceLines(draw, text, maxWidth);
            const std::vector<ReferenceLine> taken = toolLines(*tools, string, maxWidth);
            // Must stop the test on a difference, because the loop below uses one index for both
            // lists.
            ASSERT_EQ(taken.size(), expected.size()) << narrow(string) << " at " << maxWidth;
            for (size_t i = 0; i < taken.size(); ++i) {
                EXPECT_EQ(taken[i].text, expected[i].text) << narrow(string) << " at " << maxWidth;
                EXPECT_EQ(taken[i].width, expected[i].width) << narrow(string) << " at " << maxWidth;
            }
            // For such limits measureText reports a single line instead of wrapping, so it cannot
            // be compared with the reference.
            if (maxWidth <= 0)
                continue;
            int widest = -1;
            int height = -1;
            const int count = tools->measureText(string, nullptr, maxWidth, &widest, 1.0, &height);
            int expectedWidest = 0;
            for (const ReferenceLine& line : expected)
                expectedWidest = std::max(expectedWidest, line.width);
            EXPECT_EQ(count, int(expected.size())) << narrow(string) << " at " << maxWidth;
            EXPECT_EQ(widest, expectedWidest);
            EXPECT_EQ(height, count * lineHeight);
        }
    }
}

// Tools that added up the widths of words would break some lines at the wrong place here. Both
// signs are needed: one makes the whole narrower than the sum, the other wider.
TEST_F(CTextToolsTest, WidthsThatAreNotSumsOfWordsStillWrapAsMeasuredWhole) {
    const std::wstring text = L"go to the zoo so we do not go slow or too low into the snow";
    const String string = String::fromUTF16(text.c_str());
    for (int adjustment : {-6, 6}) {
        P<CKerningDIBDraw> kerning = New<CKerningDIBDraw>(CSize(10, 10), adjustment);
        kerning->setFont(font);
        CTextTools kerned(kerning);
        for (int maxWidth = 20; maxWidth < 400; maxWidth += 3) {
            const std::vector<ReferenceLine> expected = referenceLines(kerning, text, maxWidth);
            const std::vector<ReferenceLine> taken = toolLines(kerned, string, maxWidth);
            ASSERT_EQ(taken.size(), expected.size()) << adjustment << " at " << maxWidth;
            for (size_t i = 0; i < taken.size(); ++i) {
                EXPECT_EQ(taken[i].text, expected[i].text) << adjustment << " at " << maxWidth;
                EXPECT_EQ(taken[i].width, expected[i].width) << adjustment << " at " << maxWidth;
            }
        }
    }
}

TEST_F(CTextToolsTest, ALongParagraphIsMeasuredInProportionToItsLength) {
    std::wstring text;
    // Only two distinct words occur, so measuring each distinct word once costs next to nothing.
    // The text has 429 times 5 plus 2571 times 3, or 9858 characters, which allows 29574 measured
    // ones.
    for (int i = 0; i < 3000; ++i)
        text += i % 7 ? L"ab " : L"word ";
    const String string = String::fromUTF16(text.c_str());
    P<CCountingDIBDraw> counting = New<CCountingDIBDraw>(CSize(10, 10));
    counting->setFont(font);
    CTextTools layout(counting);
    // Lines of some seventy words: measuring every candidate whole takes more than ten times the
    // text; each distinct word once and every line twice whole take about twice.
    const int count = layout.measureText(string, nullptr, 2000, nullptr, 1.0, nullptr);
    EXPECT_GT(count, 5);
    EXPECT_LE(counting->characters, 3 * static_cast<long long>(text.size()));
    // The bound grows with the lines and not with the words: 43 lines allow 139 calls, while one
    // call for each of the 3000 words would be far above it.
    EXPECT_LE(counting->calls, 3 * count + 10);
}

// A stored layout must give the same count, size and drawing as laying the text out anew,
// including a spacing other than 1.0 and both alignments.
TEST_F(CTextToolsTest, ALayoutMeasuresAndDrawsAsTheTextItWasMadeOf) {
    const String text = "first words of a text\nthat wraps over lines";
    const CRect rect(7, 9, 150, 300);
    CTextTools::Layout layout = tools->layOut(text, rect.width);
    int widest = 0;
    int height = 0;
    const int count = tools->measureText(text, nullptr, rect.width, &widest, 1.3, &height);
    int layoutWidest = 0;
    int layoutHeight = 0;
    EXPECT_EQ(tools->measureLayout(layout, &layoutWidest, 1.3, &layoutHeight), count);
    EXPECT_EQ(layoutWidest, widest);
    EXPECT_EQ(layoutHeight, height);
    EXPECT_EQ(int(layout.lines.size()), count);

    tools->drawText(draw, rect, text, nullptr, 1.3, 0.5, 0.8, false);
    // Copied before the list is cleared, since the second drawing records into the same list.
    const std::vector<CRecordingDIBDraw::AlignedCall> drawn = draw->aligned;
    draw->aligned.clear();
    tools->drawLayout(draw, rect, layout, 1.3, 0.5, 0.8, false);
    ASSERT_EQ(draw->aligned.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(draw->aligned[i].rect, drawn[i].rect);
        EXPECT_EQ(draw->aligned[i].text, drawn[i].text);
    }
    // A layout holds the lines for the width it was made with, so a rectangle only one pixel wider
    // is refused instead of drawn with outdated breaks.
    EXPECT_THROW(tools->drawLayout(draw, CRect(7, 9, 151, 300), layout, 1.0, 0.5, 0.8, false), CException);
}

// The coverage that red text leaves in the red channel through the DIB drawing surface and the
// layout tools is the coverage GDI itself leaves for the same text and font at the same place.
TEST(CTextToolsCoverage, RedChannelMatchesPlainGdiAtTheComputedPosition) {
    const int width = 640;
    const int height = 240;
    P<IFont> font = win32::CFontFactory().createFont("Segoe UI", 36, 0, -1, PFrail<IBase>());
    const char* texts[] = {"Hello, subtitles!", "Two lines\nof text",
                           "A line much too wide for this frame to hold at once"};
    for (const char* text : texts) {
        P<CDIBDraw> draw = New<CDIBDraw>(CSize(width, height));
        // The low byte is red, as in a COLORREF, so this is the same colour as RGB(255, 0, 0)
        // below.
        draw->setTextColor(0x0000FF);
        draw->setFont(font);
        CTextTools tools(draw);
        tools.drawText(draw, CRect(0, 0, width, height), text, nullptr, 1.0, 0.5, 0.8, false);
        // Finishes the drawing before the pixels are read.
        draw->flush();
        P<IRGBAImage> image = draw->getRGBAImage();

        // Plain GDI at the place the layout rules give.
        int lineHeight = font->getAscent() + font->getDescent() + font->getExternalLeading();
        int blockHeight = 0;
        tools.measureText(text, nullptr, width, nullptr, 1.0, &blockHeight);
        int top = int((height - blockHeight) * 0.8);
        const kavu::win32::CScopedMemoryDC memory(CreateCompatibleDC(nullptr));
        const HDC dc = memory.get();
        const BITMAPINFO info = test::topDownDibInfo(width, height);
        void* bits = nullptr;
        const kavu::win32::TScopedGdiObject<HBITMAP> section(
            CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The former objects are kept to be selected again at the end: a bitmap that is still
        // selected into a device context cannot be deleted.
        HGDIOBJ previousBitmap = SelectObject(dc, section.get());
        HGDIOBJ previousFont = SelectObject(dc, cast<win32::IWin32Font>(font)->getFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 0, 0));
        IString::Position position;
        int lines = 0;
        while (!position.isNone()) {
            String line = tools.nextLine(text, nullptr, position, width, nullptr, nullptr, nullptr, nullptr);
            String wide = line.toUTF16();
            int units = wide->getByteLength() / 2;
            SIZE extent = {};
            GetTextExtentPoint32W(dc, wide.wideChars(), units, &extent);
            TextOutW(dc, int((width - extent.cx) * 0.5), top + lines * lineHeight, wide.wideChars(), units);
            ++lines;
        }
        // GDI may hold drawing calls back in a batch, so it has to be flushed before the bitmap's
        // memory is read directly.
        GdiFlush();
        int differing = 0;
        int covered = 0;
        const uint8_t* expected = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The rows run from the top without padding, four bytes a pixel with red as the
                // third byte. Pixel x 3, y 1 has its red at 643 times 4 plus 2, or 2574.
                int gdiRed = expected[(y * width + x) * 4 + 2];
                covered += gdiRed != 0;
                differing += test::pixelOf(image, x, y)[2] != gdiRed;
            }
        EXPECT_EQ(differing, 0) << text;
        // Two blank images would be equal as well, so some coverage is required.
        EXPECT_GT(covered, 100) << text;
        // Selected back before the end of the block, where the section is destroyed ahead of the
        // device context, being declared after it.
        SelectObject(dc, previousFont);
        SelectObject(dc, previousBitmap);
    }
}

}  // namespace
}  // namespace gui
}  // namespace kavu
