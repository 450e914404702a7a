// CSrtSubtitleParser: reads a SubRip file (".srt") into its subtitles, one CSrtSubtitle per block of a
// number line, a timestamp line and text lines. The filter instance makes one whenever it needs the
// subtitles of its file.
#pragma once

#include "core/collections/IArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "data/uri/IURI.h"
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
    // A file without a byte-order mark is read in the ANSI code page.
    kavu::P<kavu::IArray> parse() override;

private:
    kavu::P<kavu::IURI> m_uri;
};

}  // namespace srt
}  // namespace subtitle
