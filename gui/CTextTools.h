// Text layout over a drawing context: breaks text into lines that fit a width at spaces, tabs and
// line ends, measures lines and blocks with the fonts' ascent, descent and external leading, and
// draws blocks aligned inside a rectangle. The subtitle renderer draws every subtitle with it.
//
// Every out-pointer may be null; it is written only when given.
#pragma once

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
    // its own.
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

private:
    P<IDraw> m_draw;
};

}  // namespace gui
}  // namespace kavu
