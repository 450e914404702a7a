// CSrtSubtitleParser: reads a SubRip file (".srt") into its subtitles, one CSrtSubtitle per block of a
// number line, a timestamp line and text lines. The filter instance makes one whenever it needs the
// subtitles of its file.
#pragma once

#include <vector>

#include "core/collections/IArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/uri/IURI.h"
#include "subtitle/CSubtitleTimeline.h"
#include "subtitle/ISubtitleParser.h"

namespace subtitle {
namespace srt {

class CSrtSubtitleParser : public virtual ISubtitleParser, public kavu::CObject {
public:
    // Keeps an independent copy of the URI, so later changes to the caller's URI do not reach it.
    explicit CSrtSubtitleParser(kavu::IURI* uri);
    ~CSrtSubtitleParser() override;

    // Reads the whole file anew at every call. Raises CSubtitleException for a URI without the
    // ".srt" extension (in any case) and for a block whose number or timestamp line cannot be read,
    // naming the line (counted from 1 over all lines); errors of reading the file pass on unchanged.
    // A file without a byte-order mark is read as UTF-8 when its bytes are well-formed UTF-8 with a
    // character beyond ASCII, else in the ANSI code page. Each subtitle is a CSrtSubtitle.
    kavu::P<kavu::IArray> parse() override;
    // The same, also giving the subtitles' intervals in file order, so that the filter builds its
    // timeline without asking each subtitle for its times.
    kavu::P<kavu::IArray> parse(std::vector<CSubtitleTimeline::Interval>& intervals);

private:
    kavu::P<kavu::IURI> m_uri;
};

}  // namespace srt
}  // namespace subtitle
