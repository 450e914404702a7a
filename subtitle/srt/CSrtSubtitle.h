// CSrtSubtitle: one block of a SubRip file, made by the SRT parser. Its constructor cleans the text:
// carriage returns go, and mark-up tag pairs ("<i>...</i>", "<font ...>...</font>") are stripped pass
// by pass, so that only the words are drawn.
#pragma once

#include "core/object/CObject.h"
#include "core/text/String.h"
#include "subtitle/ISubtitle.h"

namespace subtitle {
namespace srt {

class CSrtSubtitle : public virtual ISubtitle, public kavu::CObject {
public:
    // The times are kept as given, also an end before the start or -1.0.
    CSrtSubtitle(double start, double end, const kavu::String& text);
    ~CSrtSubtitle() override;

    double getStart() const override;
    double getEnd() const override;

    // The cleaned text, lines separated by LF; never null.
    kavu::String getText() const;

private:
    // CRs removed, then the strip passes over the text with its line ends standing as the two
    // characters "\n" (which come back as LF, together with any "\n" the text held itself).
    static kavu::String cleanText(const kavu::String& text);

    double m_start;
    double m_end;
    kavu::String m_text;
};

}  // namespace srt
}  // namespace subtitle
