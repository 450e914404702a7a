// Text layout over a drawing context: breaks text into lines that fit a width at spaces, tabs and
// line ends, measures lines and blocks with the fonts' ascent, descent and external leading, and
// draws blocks aligned inside a rectangle. The subtitle renderer draws every subtitle with it.
//
// Every out-pointer may be null; it is written only when given.
#pragma once

#include <vector>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/IString.h"
#include "core/text/String.h"
#include "core/values/CRect.h"
#include "core/values/CSize.h"
#include "gui/IDraw.h"
#include "gui/ITextRunList.h"

namespace kavu {
namespace gui {

class CTextTools : public CObject {
public:
    // One line of a layout, with the measurements nextLine gives for it.
    struct LayoutLine {
        String text;
        int width;
        int ascent;
        int descent;
    };
    // A text without runs broken into lines at one width: what measureText measures and drawText
    // draws at that width, taken once so that both can use it.
    struct Layout {
        int maxWidth;
        std::vector<LayoutLine> lines;
    };

    // All measuring goes through draw and its current font.
    explicit CTextTools(IDraw* draw);

    CTextTools(const CTextTools&) = delete;
    CTextTools& operator=(const CTextTools&) = delete;

    // The size of one line. Ascent is the largest of the fonts' ascents, descent the largest of
    // their descents plus external leading.
    CSize measureLine(const String& text, ITextRunList* runs, int* ascent, int* descent);

    // The next line from position, which moves to the start of the following line ({-1,-1} once the
    // text is used up); the null string when position is {-1,-1} on entry. A line keeps the spaces
    // between its words but not its last break character; a word wider than maxWidth is a line of
    // its own. The line is the longest run of words from position whose candidates, each one word
    // longer than the one before, all fit. Without runs the candidates' widths are the sums of their
    // words' widths, and the line and the first candidate that did not fit are measured whole to
    // confirm them (where they differ from the sums, every candidate is measured whole); so the cost
    // grows with the line, not with its square.
    String nextLine(const String& text, ITextRunList* runs, IString::Position& position, int maxWidth,
                    P<ITextRunList>* lineRuns, int* width, int* ascent, int* descent);

    // The number of lines of the text at maxWidth, its widest line and its height at the line
    // spacing (each line's height scaled and rounded). With maxWidth 0 or less: one line of width 0.
    int measureText(const String& text, ITextRunList* runs, int maxWidth, int* maxLineWidth, double lineSpacing,
                    int* height);

    // Draws the text into rect through draw, each line aligned by hAlign and the block by vAlign
    // (0 left or top, 0.5 centred, 1 right or bottom); clip keeps it inside rect. The layout is
    // right when draw and the measuring context use the same font.
    void drawText(IDraw* draw, const CRect& rect, const String& text, ITextRunList* runs, double lineSpacing,
                  double hAlign, double vAlign, bool clip);

    // The height a line adds to a block: its ascent and descent at the line spacing, rounded.
    static int lineAdvance(int ascent, int descent, double lineSpacing);

    // The lines nextLine takes from the start of the text, without runs, at maxWidth, until the text
    // is used up. Each distinct piece of text between two break characters is measured once.
    Layout layOut(const String& text, int maxWidth);
    // What measureText (text, null, layout.maxWidth, ...) gives for the text the layout was made of.
    int measureLayout(const Layout& layout, int* maxLineWidth, double lineSpacing, int* height);
    // What drawText (draw, rect, text, null, ...) draws for the text the layout was made of. Raises
    // CInvalidArgError when rect's width is not the layout's.
    void drawLayout(IDraw* draw, const CRect& rect, const Layout& layout, double lineSpacing, double hAlign,
                    double vAlign, bool clip);

private:
    class CPieceWidths;

    // nextLine by measuring every candidate whole: the way with runs, and the way for a line whose
    // width is not the sum of its pieces.
    String nextLineByCandidates(const String& text, ITextRunList* runs, IString::Position& position, int maxWidth,
                                P<ITextRunList>* lineRuns, int* width, int* ascent, int* descent);
    // nextLine without runs, adding the widths of the pieces between break characters.
    String nextLineByPieces(const String& text, IString::Position& position, int maxWidth, CPieceWidths& pieces,
                            int* width, int* ascent, int* descent);
    // The ascent and descent of a line without runs: those of the measuring context's current font.
    void plainLineMetrics(int* ascent, int* descent);

    P<IDraw> m_draw;
};

}  // namespace gui
}  // namespace kavu
