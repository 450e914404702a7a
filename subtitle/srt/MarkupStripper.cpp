#include "subtitle/srt/MarkupStripper.h"

#include <vector>

namespace subtitle {
namespace srt {

// One pass over a prefix P keeps P[0, open) + P(openEnd, close) + P(closeEnd, end) where, as the greedy
// groups choose them: closeEnd is the last '>', close the last "</" with a '>' after its '/', openEnd the
// last '>' before close, open the last '<' before openEnd. The kept middle and tail hold no '>', so the
// next pass works inside P[0, open) alone and every later position lies left of the earlier ones: one
// leftward sweep does all passes. The pieces cut off on the right are joined back in order at the end.
std::wstring stripMarkupPairs(const std::wstring& text) {
    struct Piece {
        size_t from, to;
    };
    // The right-hand pieces, last one first. A subtitle holds a pair or two, whose pieces stay off the
    // heap; more go to the vector.
    const size_t kFew = 8;
    Piece few[kFew];
    std::vector<Piece> more;
    size_t pieces = 0;
    auto keep = [&](Piece piece) {
        if (pieces < kFew)
            few[pieces] = piece;
        else
            more.push_back(piece);
        ++pieces;
    };
    size_t end = text.size();  // the prefix still to strip is text[0, end)
    for (;;) {
        size_t closeEnd = end;
        while (closeEnd > 0 && text[closeEnd - 1] != L'>')
            --closeEnd;
        if (closeEnd == 0)
            break;
        --closeEnd;  // index of the last '>'
        // The closing "</" needs its '>' after the '/', so it starts at closeEnd - 2 at the latest.
        size_t close = closeEnd >= 2 ? closeEnd - 1 : 0;
        bool found = false;
        while (close > 0) {
            --close;
            if (text[close] == L'<' && text[close + 1] == L'/') {
                found = true;
                break;
            }
        }
        if (!found)
            break;
        size_t openEnd = close;
        while (openEnd > 0 && text[openEnd - 1] != L'>')
            --openEnd;
        if (openEnd == 0)
            break;
        --openEnd;
        size_t open = openEnd;
        while (open > 0 && text[open - 1] != L'<')
            --open;
        if (open == 0)
            break;
        --open;
        keep({closeEnd + 1, end});
        keep({openEnd + 1, close});
        end = open;
    }
    if (pieces == 0)
        return text;
    std::wstring out;
    out.reserve(text.size());
    out.assign(text, 0, end);
    for (size_t i = pieces; i-- > 0;) {
        const Piece& piece = i < kFew ? few[i] : more[i - kFew];
        out.append(text, piece.from, piece.to - piece.from);
    }
    return out;
}

}  // namespace srt
}  // namespace subtitle
