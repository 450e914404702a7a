/*
 * Breaks text into lines by taking ever longer candidates up to each break character, then
 * measures or draws the lines taken. Text without runs goes through layOut, which gathers the
 * lines into a Layout that measureLayout and drawLayout walk; text with a run list is taken line
 * by line through nextLine, each candidate measured by measureLine. A Position passed by reference
 * carries the progress from one line to the next. The methods share the measuring context m_draw
 * and its current font, so that font must stay the same between laying a text out and drawing the
 * layout.
 */
#include "gui/CTextTools.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/errors/CInvalidArgError.h"

namespace kavu {
namespace gui {

namespace {

const unsigned int kCarriageReturn = 0x0D;
const unsigned int kLineFeed = 0x0A;
// The order matters: findAnyOf reports the index of the character it met, and the line breakers
// look that index up here to tell line ends from spaces and tabs. They pass the length 4 by hand,
// so a change of this list must change those calls too.
const unsigned int kBreakChars[] = {kCarriageReturn, kLineFeed, 0x20, 0x09};

// A missing list and an empty one count alike, so both are measured and drawn in the context's
// current font.
bool hasRuns(ITextRunList* runs) {
    return runs && !runs->isEmpty();
}

// Selects a font into a context for a while and the former one again when the scope ends, also when
// an error leaves it.
class CFontSwap {
public:
    CFontSwap(IDraw* draw, IFont* font) : m_draw(draw), m_former(draw->getFont()), m_swapped(false) {
        // A null font means the run has none of its own and the current one stays selected. The
        // former font was read in the initialiser list, before this call replaces it.
        if (font && font != m_former.get()) {
            m_draw->setFont(font);
            m_swapped = true;
        }
    }
    ~CFontSwap() {
        if (m_swapped && m_former)
            m_draw->setFont(m_former);
    }
    CFontSwap(const CFontSwap&) = delete;
    CFontSwap& operator=(const CFontSwap&) = delete;

private:
    IDraw* m_draw;
    P<IFont> m_former;
    bool m_swapped;
};

// What drawing a block of text changes on the context it draws into, undone when the drawing ends,
// also when an error leaves it: the font it had comes back and the clip it was given is popped.
class CDrawingStateScope {
public:
    // The clip is pushed before the font is read, and the font is read before the drawing code
    // selects another one. Create the scope ahead of the first setFont, or the wrong font comes
    // back.
    CDrawingStateScope(IDraw* draw, const CRect& rect, bool clip) : m_draw(draw), m_clipped(clip), m_remembered() {
        if (m_clipped)
            m_draw->pushClip(rect);
        m_remembered = m_draw->getFont();
    }
    ~CDrawingStateScope() {
        // A destructor must not throw; the font is one this context gave out itself, which it takes
        // back.
        try {
            if (m_remembered)
                m_draw->setFont(m_remembered);
        } catch (...) {
        }
        // Stands outside the try block so that the clip is popped even when giving the font back
        // failed; otherwise the clip stack of the context would stay one deeper.
        if (m_clipped)
            m_draw->popClip();
    }
    // A copy would pop the clip a second time and so remove one that belongs to the caller.
    CDrawingStateScope(const CDrawingStateScope&) = delete;
    CDrawingStateScope& operator=(const CDrawingStateScope&) = delete;

private:
    IDraw* m_draw;
    bool m_clipped;
    P<IFont> m_remembered;
};

}  // namespace

CTextTools::CTextTools(IDraw* draw) : m_draw(draw) {}

// Adding 0.5 before the cut to int rounds to the nearest pixel. Ascent 13 and descent 4 at spacing
// 1.2 give 20.4, so 20; at spacing 1.5 they give 25.5, so 26.
int CTextTools::lineAdvance(int ascent, int descent, double lineSpacing) {
    return int(double(ascent + descent) * lineSpacing + 0.5);
}

// With runs the width is the sum of the runs' widths and the height is the largest ascent plus the
// largest descent, which may come from different fonts. Without runs the size is what the context
// reports, so its height need not equal the ascent plus descent written out. Run starts are used
// as indexes into text, so the runs must be relative to this line.
CSize CTextTools::measureLine(const String& text, ITextRunList* runs, int* ascent, int* descent) {
    if (!hasRuns(runs)) {
        CSize size = m_draw->getTextExtent(text);
        plainLineMetrics(ascent, descent);
        return size;
    }
    P<IFont> current = m_draw->getFont();
    int width = 0;
    int maxAscent = 0;
    int maxDescent = 0;
    P<ITextRunCursor> cursor = runs->createCursor();
    while (cursor->next()) {
        int start = cursor->getStart();
        String part = text.substring(start, start + cursor->getLength());
        P<IFont> font = cursor->getFont();
        // The metrics must come from the font the run is really measured in: its own, or the
        // context's when it has none.
        IFont* used = font ? font.get() : current.get();
        {
            // Lives just for this one measurement, so the next run without a font of its own finds
            // the context's original font again.
            CFontSwap swap(m_draw, font);
            width += m_draw->getTextExtent(part).width;
        }
        if (used) {
            maxAscent = std::max(maxAscent, used->getAscent());
            maxDescent = std::max(maxDescent, used->getDescent() + used->getExternalLeading());
        }
    }
    if (ascent)
        *ascent = maxAscent;
    if (descent)
        *descent = maxDescent;
    return CSize(width, maxAscent + maxDescent);
}

void CTextTools::plainLineMetrics(int* ascent, int* descent) {
    P<IFont> font = m_draw->getFont();
    if (ascent)
        *ascent = font ? font->getAscent() : 0;
    if (descent)
        *descent = font ? font->getDescent() + font->getExternalLeading() : 0;
}

// The widths of the pieces of one text: the characters from a line's start or a break character up
// to the next break character. A piece that recurs is measured once; the pieces are known by their
// bytes, which stay where they are while the text lives.
class CTextTools::CPieceWidths {
public:
    // Keeps a reference to the text and a pointer to its bytes, so the text must outlive this
    // object unchanged. The font is not part of the key: widths remembered under one font would be
    // wrong after another is selected into the context.
    CPieceWidths(IDraw* draw, const String& text)
        : m_draw(draw), m_text(text), m_bytes(static_cast<const char*>(text->getData())) {}

    int widthOf(IString::Position from, IString::Position to) {
        const int begin = from.byteOffset;
        // The none position as the end stands for the end of the text, as findAnyOf gives it when
        // no break character is left.
        const int end = to.isNone() ? m_text->getByteLength() : to.byteOffset;
        // Offsets that do not describe a range inside the bytes cannot form a key, so such a piece
        // is measured directly and not remembered.
        if (!m_bytes || begin < 0 || end < begin || end > m_text->getByteLength())
            return m_draw->getTextExtent(m_text.substring(from, to)).width;
        // The key views the text's own bytes and copies nothing, so a lookup costs no allocation
        // for the string.
        const std::string_view key(m_bytes + begin, static_cast<size_t>(end - begin));
        auto known = m_widths.find(key);
        if (known != m_widths.end())
            return known->second;
        const int width = m_draw->getTextExtent(m_text.substring(from, to)).width;
        m_widths.emplace(key, width);
        return width;
    }

private:
    IDraw* m_draw;
    const String& m_text;
    const char* m_bytes;
    std::unordered_map<std::string_view, int> m_widths;
};

// Even an empty run list takes the way by candidates; the way by pieces needs a null one. The
// piece widths made here last for one line, whereas layOut shares one set over the whole text.
String CTextTools::nextLine(const String& text, ITextRunList* runs, IString::Position& position, int maxWidth,
                            P<ITextRunList>* lineRuns, int* width, int* ascent, int* descent) {
    if (runs)
        return nextLineByCandidates(text, runs, position, maxWidth, lineRuns, width, ascent, descent);
    if (lineRuns)
        *lineRuns = nullptr;
    CPieceWidths pieces(m_draw, text);
    return nextLineByPieces(text, position, maxWidth, pieces, width, ascent, descent);
}

String CTextTools::nextLineByPieces(const String& text, IString::Position& position, int maxWidth, CPieceWidths& pieces,
                                    int* width, int* ascent, int* descent) {
    if (position.isNone())
        return null;
    const IString::Position start = position;

    auto deliver = [&](const String& line, int lineWidth) {
        if (width)
            *width = lineWidth;
        plainLineMetrics(ascent, descent);
        return line;
    };
    // The sums are the widths GDI gives for text made of the pieces; a line where they are not is
    // taken again by measuring its candidates whole.
    auto byCandidates = [&]() {
        // The loop has moved position past the break characters it met, so it must go back before
        // the line is taken again from its start.
        position = start;
        return nextLineByCandidates(text, nullptr, position, maxWidth, nullptr, width, ascent, descent);
    };

    // The candidate so far: its end (the break character after it), its summed width and the number
    // of its pieces; the fitted one is the last candidate that fitted.
    IString::Position pieceStart = start;
    int sum = 0;
    int pieceCount = 0;
    bool fitted = false;
    IString::Position fitEnd;
    IString::Position fitNext;
    int fitSum = 0;
    // With pieces "aa" 20, " bb" 25 and " cc" 25 wide and maxWidth 50, the sums are 20, 45 and 70.
    // The third is too wide, so "aa bb" is the line if it measures 45 whole and "aa bb cc"
    // measures 70; position then moves to the "c" after the space.
    for (;;) {
        IString::CharSet<unsigned int> breaks(kBreakChars, 4);
        int which = -1;
        IString::Position found = text->findAnyOf(breaks, position, &which);
        unsigned int breakChar = found.isNone() ? 0 : kBreakChars[which];
        // Each piece after the first begins with the break character before its word, so the
        // spaces inside the line are counted while the one that ends it is not.
        sum += pieces.widthOf(pieceStart, found);
        ++pieceCount;
        IString::Position afterBreak = found.isNone() ? found : text->advance(found, 1);

        // A line exactly maxWidth wide still fits.
        if (sum > maxWidth) {
            if (!fitted) {
                // Too wide on its own: the word is a line of its own anyway. Being one piece, its
                // width is measured, not summed.
                position = afterBreak;
                return deliver(text.substring(start, found), sum);
            }
            const String line = text.substring(start, fitEnd);
            // At a count of 2 the fitted line is a single piece whose width was measured, so
            // measuring it again would tell nothing new.
            const int lineWidth = pieceCount > 2 ? m_draw->getTextExtent(line).width : fitSum;
            // The candidate that was too wide is checked as well: if its real width differs from
            // the sum, it might fit after all and the line would end too early.
            if (lineWidth != fitSum || m_draw->getTextExtent(text.substring(start, found)).width != sum)
                return byCandidates();
            position = fitNext;
            return deliver(line, lineWidth);
        }

        fitted = true;
        fitEnd = found;
        fitNext = afterBreak;
        fitSum = sum;
        position = afterBreak;
        if (breakChar == kCarriageReturn || breakChar == kLineFeed || found.isNone()) {
            const String line = text.substring(start, found);
            const int lineWidth = pieceCount > 1 ? m_draw->getTextExtent(line).width : sum;
            if (lineWidth != sum)
                return byCandidates();
            return deliver(line, lineWidth);
        }
        // The next piece starts at the break character, while the search goes on from position,
        // just behind it; searching from here would find the same character again.
        pieceStart = found;
    }
}

// Remembers the last candidate that fitted together with its runs, size, metrics and following
// position, and returns that set once a longer candidate is too wide. Each candidate starts at the
// line's start, so text is measured repeatedly, but widths that depend on neighbouring characters
// come out right.
String CTextTools::nextLineByCandidates(const String& text, ITextRunList* runs, IString::Position& position,
                                        int maxWidth, P<ITextRunList>* lineRuns, int* width, int* ascent,
                                        int* descent) {
    if (position.isNone())
        return null;
    const IString::Position start = position;

    bool fitted = false;
    String fitLine;
    P<ITextRunList> fitRuns;
    CSize fitSize;
    int fitAscent = 0;
    int fitDescent = 0;
    IString::Position fitNext;

    auto deliver = [&](const String& line, const P<ITextRunList>& runsOfLine, int lineWidth, int lineAscent,
                       int lineDescent) {
        if (lineRuns)
            *lineRuns = runsOfLine;
        if (width)
            *width = lineWidth;
        if (ascent)
            *ascent = lineAscent;
        if (descent)
            *descent = lineDescent;
        return line;
    };

    for (;;) {
        IString::CharSet<unsigned int> breaks(kBreakChars, 4);
        int which = -1;
        IString::Position found = text->findAnyOf(breaks, position, &which);
        unsigned int breakChar = found.isNone() ? 0 : kBreakChars[which];

        String candidate = text.substring(start, found);
        P<ITextRunList> candidateRuns;
        // Runs are cut by character index, not byte offset, and -1 as the end asks for the rest of
        // the text.
        if (runs)
            candidateRuns = runs->getRange(start.charIndex, found.isNone() ? -1 : found.charIndex);
        int candidateAscent = 0;
        int candidateDescent = 0;
        CSize size = measureLine(candidate, candidateRuns, &candidateAscent, &candidateDescent);
        IString::Position afterBreak = found.isNone() ? found : text->advance(found, 1);

        if (size.width > maxWidth) {
            if (fitted) {
                position = fitNext;
                return deliver(fitLine, fitRuns, fitSize.width, fitAscent, fitDescent);
            }
            // Too wide on its own: the word is a line of its own anyway.
            position = afterBreak;
            return deliver(candidate, candidateRuns, size.width, candidateAscent, candidateDescent);
        }

        fitted = true;
        fitLine = candidate;
        fitRuns = candidateRuns;
        fitSize = size;
        fitAscent = candidateAscent;
        fitDescent = candidateDescent;
        fitNext = afterBreak;
        position = afterBreak;
        if (breakChar == kCarriageReturn || breakChar == kLineFeed || found.isNone())
            return deliver(fitLine, fitRuns, fitSize.width, fitAscent, fitDescent);
    }
}

int CTextTools::measureText(const String& text, ITextRunList* runs, int maxWidth, int* maxLineWidth, double lineSpacing,
                            int* height) {
    if (!runs) {
        Layout layout;
        // The width is set even when no layout is made, because measureLayout reads it; the empty
        // list then leads to its result of one line of width 0.
        layout.maxWidth = maxWidth;
        if (maxWidth > 0)
            layout = layOut(text, maxWidth);
        return measureLayout(layout, maxLineWidth, lineSpacing, height);
    }
    int count = 0;
    int widest = 0;
    int total = 0;
    if (maxWidth > 0) {
        IString::Position position;
        for (;;) {
            int lineWidth = 0;
            int lineAscent = 0;
            int lineDescent = 0;
            String line = nextLine(text, runs, position, maxWidth, nullptr, &lineWidth, &lineAscent, &lineDescent);
            if (line->isNull())
                break;
            widest = std::max(widest, lineWidth);
            ++count;
            total += lineAdvance(lineAscent, lineDescent, lineSpacing);
        }
    }
    // A text that gave no line still counts as one, as high as the context reports for an empty
    // string; the line spacing does not apply to it.
    if (count == 0) {
        count = 1;
        widest = 0;
        total = m_draw->getTextExtent(String()).height;
    }
    if (maxLineWidth)
        *maxLineWidth = widest;
    if (height)
        *height = total;
    return count;
}

CTextTools::Layout CTextTools::layOut(const String& text, int maxWidth) {
    Layout layout;
    layout.maxWidth = maxWidth;
    // Shared by the lines of this text, so a word that recurs further down is not measured again.
    CPieceWidths pieces(m_draw, text);
    IString::Position position;
    // Ends because each line moves position past at least one break character or to the none
    // position.
    while (!position.isNone()) {
        LayoutLine line = {String(), 0, 0, 0};
        line.text = nextLineByPieces(text, position, maxWidth, pieces, &line.width, &line.ascent, &line.descent);
        layout.lines.push_back(line);
    }
    return layout;
}

int CTextTools::measureLayout(const Layout& layout, int* maxLineWidth, double lineSpacing, int* height) {
    int count = 0;
    int widest = 0;
    int total = 0;
    if (layout.maxWidth > 0) {
        // As measureText takes lines until nextLine gives the null string.
        for (const LayoutLine& line : layout.lines) {
            if (line.text->isNull())
                break;
            widest = std::max(widest, line.width);
            ++count;
            total += lineAdvance(line.ascent, line.descent, lineSpacing);
        }
    }
    if (count == 0) {
        count = 1;
        widest = 0;
        total = m_draw->getTextExtent(String()).height;
    }
    if (maxLineWidth)
        *maxLineWidth = widest;
    if (height)
        *height = total;
    return count;
}

void CTextTools::drawText(IDraw* draw, const CRect& rect, const String& text, ITextRunList* runs, double lineSpacing,
                          double hAlign, double vAlign, bool clip) {
    if (!runs) {
        // Laying out once here serves both the block height and the drawing, whereas text with
        // runs is broken into lines twice when vAlign is not 0.
        drawLayout(draw, rect, layOut(text, rect.width), lineSpacing, hAlign, vAlign, clip);
        return;
    }
    CDrawingStateScope scope(draw, rect, clip);
    int offset = 0;
    if (vAlign != 0.0) {
        // The block is placed by its height at single spacing.
        int blockHeight = 0;
        measureText(text, runs, rect.width, nullptr, 1.0, &blockHeight);
        // Negative when the block is higher than the rectangle: height 40, block 60 and vAlign 1
        // give -20, so the block starts above the rectangle and its last line stays at the bottom.
        offset = int(double(rect.height - blockHeight) * vAlign);
    }
    int top = rect.y + offset;
    // Without runs no later step selects a font, so the drawing context gets the measuring font
    // once, before the loop.
    if (!hasRuns(runs)) {
        P<IFont> measuringFont = m_draw->getFont();
        if (measuringFont)
            draw->setFont(measuringFont);
    }

    IString::Position position;
    while (!position.isNone()) {
        P<ITextRunList> lineRuns;
        int lineWidth = 0;
        int lineAscent = 0;
        int lineDescent = 0;
        String line = nextLine(text, runs, position, rect.width, &lineRuns, &lineWidth, &lineAscent, &lineDescent);
        if (hasRuns(lineRuns)) {
            // In a rectangle 200 wide, a line of 120 starts 40 in at hAlign 0.5 and 80 in at 1. A
            // single word wider than the rectangle makes the difference negative and starts left
            // of it unless hAlign is 0.
            int x = rect.x + int(double(rect.width - lineWidth) * hAlign);
            P<IFont> measuringFont = m_draw->getFont();
            P<ITextRunCursor> cursor = lineRuns->createCursor();
            while (cursor->next()) {
                int start = cursor->getStart();
                String part = line.substring(start, start + cursor->getLength());
                P<IFont> font = cursor->getFont();
                // A run without a font needs the measuring font selected again, since the run
                // before it may have left its own in the drawing context.
                IFont* used = font ? font.get() : measuringFont.get();
                if (used)
                    draw->setFont(used);
                draw->drawText(CPoint(x, top), part);
                // Advances by the width in the drawing context, where the part was just drawn, so
                // the next part joins on to it even if the two contexts measure differently.
                x += draw->getTextExtent(part).width;
            }
        } else {
            // The top edge alone places the line, since the vertical alignment is 0; the full
            // height is merely passed along. Clipping is off here because the scope has already
            // pushed the clip for the whole block.
            draw->drawTextAligned(CRect(rect.x, top, rect.width, rect.height), line, hAlign, 0.0, false);
        }
        top += lineAdvance(lineAscent, lineDescent, lineSpacing);
    }
}

void CTextTools::drawLayout(IDraw* draw, const CRect& rect, const Layout& layout, double lineSpacing, double hAlign,
                            double vAlign, bool clip) {
    // The line breaks hold for one width only. The check comes before the scope, so a refused call
    // leaves the drawing context untouched.
    if (rect.width != layout.maxWidth)
        throw CInvalidArgError(String("rect"), String("CTextTools::drawLayout"), this);
    CDrawingStateScope scope(draw, rect, clip);
    int offset = 0;
    if (vAlign != 0.0) {
        // The block is placed by its height at single spacing.
        int blockHeight = 0;
        measureLayout(layout, nullptr, 1.0, &blockHeight);
        // As the height was taken at spacing 1.0, another line spacing moves the lines after the
        // first but not the first line itself.
        offset = int(double(rect.height - blockHeight) * vAlign);
    }
    int top = rect.y + offset;
    P<IFont> measuringFont = m_draw->getFont();
    if (measuringFont)
        draw->setFont(measuringFont);
    for (const LayoutLine& line : layout.lines) {
        draw->drawTextAligned(CRect(rect.x, top, rect.width, rect.height), line.text, hAlign, 0.0, false);
        top += lineAdvance(line.ascent, line.descent, lineSpacing);
    }
}

}  // namespace gui
}  // namespace kavu
