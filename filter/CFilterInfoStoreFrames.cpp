// The frame road of the filter instance: reading the file, choosing the subtitle for a frame time,
// rendering it when it becomes current, and handing the host its frame.
#include "filter/CFilterInfoStore.h"

#include <cstdint>
#include <vector>

#include "core/memory/CMemoryBlock.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "subtitle/srt/CSrtSubtitleParser.h"

namespace {

const char kOpenFailure[] = "tarvelo: could not open subtitle url";
const char kOpenException[] = "tarvelo: could not open subtitle url. Exception: %s %s";
const char kInvalidSize[] = "tarvelo: invalid frame size %d x %d";
const char kRenderException[] = "tarvelo: could not render subtitle. Exception: %s %s";
// The filter draws every subtitle in opaque white.
const uint32_t kSubtitleColour = 0xFFFFFFFF;

// The bytes of a width x height frame of 4-byte pixels, or -1 when that is no frame size: a side of
// 0 or less, or more bytes than a signed 32-bit count holds.
int32_t frameBytesOf(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return -1;
    const int64_t bytes = static_cast<int64_t>(width) * height * 4;
    return bytes > INT32_MAX ? -1 : static_cast<int32_t>(bytes);
}

}  // namespace

int CFilterInfoStore::readFrameAnew(double t, void** data, int32_t* stride) noexcept {
    lastFrame.valid = false;
    bool unread = true;
    try {
        unread = subtitles->isEmpty();
    } catch (...) {
        return failWithCurrentException(kRenderException);
    }
    if (unread && !open())
        return -1;
    // The file comes first: with no URI or a failing file, that failure is the one reported.
    const int32_t frameBytes = frameBytesOf(width, height);
    if (frameBytes < 0) {
        formatLastError(kInvalidSize, static_cast<int>(width), static_cast<int>(height));
        return -1;
    }
    try {
        // The blank frame always has the size in force; the old block goes before a new one is made.
        if (!blank || blank->getSize() != frameBytes) {
            blank = nullptr;
            kavu::P<kavu::IMemoryBlock> block = kavu::New<kavu::CMemoryBlock>(frameBytes);
            block->fill(0);
            blank = block;
        }
        selectSubtitle(t);
        LastFrame answer;
        answer.width = width;
        answer.height = height;
        answer.blank = blank->getData();
        // No times at all while nothing is current: such a frame is always blank.
        answer.start = current ? current->getStart() : 1.0;
        answer.end = current ? current->getEnd() : 0.0;
        if (current) {
            answer.picture = const_cast<uint8_t*>(picture->getData());
            answer.pictureStride = picture->getStride();
        }
        const bool shown = current && answer.start <= t && answer.end >= t;
        if (data)
            *data = shown ? answer.picture : answer.blank;
        if (stride)
            *stride = shown ? answer.pictureStride : width * 4;
        // While the file gave no subtitles, every frame reads it again.
        answer.valid = !subtitles->isEmpty();
        lastFrame = answer;
        return 0;
    } catch (...) {
        // makeCurrent sets current and picture together or leaves both null, so nothing to undo.
        return failWithCurrentException(kRenderException);
    }
}

bool CFilterInfoStore::open() noexcept {
    if (!uri) {
        setLastError(kOpenFailure);
        return false;
    }
    try {
        if (uri->getExtension()->compareIgnoreCase(L".srt") != 0) {
            setLastError(kOpenFailure);
            return false;
        }
        std::vector<subtitle::CSubtitleTimeline::Interval> intervals;
        kavu::P<kavu::IArray> read = kavu::New<subtitle::srt::CSrtSubtitleParser>(uri.get())->parse(intervals);
        useSubtitles(read, intervals);
        return true;
    } catch (...) {
        failWithCurrentException(kOpenException);
        return false;
    }
}

void CFilterInfoStore::useSubtitles(const kavu::P<kavu::IArray>& read) {
    const int count = read->getCount();
    std::vector<subtitle::CSubtitleTimeline::Interval> intervals(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const subtitle::ISubtitle* item = kavu::castOrThrow<subtitle::ISubtitle>(read->get(i));
        intervals[static_cast<size_t>(i)] = {item->getStart(), item->getEnd()};
    }
    useSubtitles(read, intervals);
}

void CFilterInfoStore::useSubtitles(const kavu::P<kavu::IArray>& read,
                                    const std::vector<subtitle::CSubtitleTimeline::Interval>& intervals) {
    subtitle::CSubtitleTimeline made(intervals);
    // Nothing below raises: the array, its timeline and the selection change together.
    lastFrame.valid = false;
    subtitles = read;
    timeline.swap(made);
    span = subtitle::CSubtitleTimeline::Span::none();
    current = nullptr;
    picture = nullptr;
    currentIndex = -1;
}

void CFilterInfoStore::selectSubtitle(double t) {
    if (!span.contains(t))
        span = findSubtitle(t);
    if (span.index != currentIndex) {
        makeCurrent(span.index);
        return;
    }
    if (picture && (picture->getWidth() != width || picture->getHeight() != height))
        makeCurrent(currentIndex);
}

subtitle::CSubtitleTimeline::Span CFilterInfoStore::findSubtitle(double t) const {
    return timeline.find(t);
}

void CFilterInfoStore::makeCurrent(int32_t index) {
    lastFrame.valid = false;
    // The old picture goes first, so that two frame-sized pictures are never held at once.
    current = nullptr;
    picture = nullptr;
    currentIndex = -1;
    if (index < 0)
        return;
    kavu::P<subtitle::ISubtitle> next = kavu::castOrThrow<subtitle::ISubtitle>(subtitles->get(index));
    kavu::P<subtitle::ISubtitlePicture> rendered = next->render(kSubtitleColour, width, height);
    if (!rendered)
        return;
    current = next;
    picture = rendered;
    currentIndex = index;
}
