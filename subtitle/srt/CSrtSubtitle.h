// CSrtSubtitle: one block of a SubRip file, made by the SRT parser. Its text is cleaned when it is read
// or drawn: carriage returns go, and mark-up tag pairs ("<i>...</i>", "<font ...>...</font>") are
// stripped pass by pass, so that only the words are drawn. A file's subtitles share one buffer of
// their texts, so that each keeps little more than its times.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "gui/IFont.h"
#include "gui/IRGBAImage.h"
#include "subtitle/ISubtitle.h"

namespace subtitle {
namespace srt {

class CSrtSubtitle : public virtual ISubtitle, public kavu::CObject {
public:
    // The times are kept as given, also an end before the start or -1.0.
    CSrtSubtitle(double start, double end, const kavu::String& text);
    // The text is the length UTF-16 units of texts from offset on; texts is UTF-16 and holds them.
    CSrtSubtitle(double start, double end, const kavu::String& texts, int offset, int length);
    ~CSrtSubtitle() override;

    double getStart() const override;
    double getEnd() const override;
    // In "Segoe UI" of size 36 from the global font factory; the text is drawn once, in red, and its
    // red level becomes the alpha of a picture in the colour. The bytes are red, green, blue, alpha.
    // The bodies of the drawing operations are in CSrtSubtitleRendering.cpp.
    kavu::P<ISubtitlePicture> render(uint32_t colour, int width, int height) override;

    // The text in the colour's red, green and blue (0xAARRGGBB; alpha dropped) on opaque black in a
    // 32-bit DIB image of width x height: lines centred, the block with 80 % of the free height above
    // it. The image keeps its pixels after the drawing surface is gone.
    kavu::P<kavu::gui::IRGBAImage> drawTextImage(kavu::gui::IFont* font, uint32_t colour, int width, int height) const;

    // The cleaned text, lines separated by LF; never null.
    kavu::String getText() const;

private:
    // CRs removed, then the strip passes over the text with its line ends standing as the two
    // characters "\n" (which come back as LF, together with any "\n" the text held itself).
    static kavu::String cleanText(const wchar_t* units, size_t count);

    double m_start;
    double m_end;
    kavu::String m_texts;
    int m_offset;
    int m_length;
};

}  // namespace srt
}  // namespace subtitle
