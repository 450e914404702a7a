// CFilterInfoStore: the state of one filter instance, a plain record that the host holds from
// qfilter_initInfoStore to qfilter_releaseInfoStore. It is not a framework object and has no
// reference count; the exported functions in filter/Exports.cpp work on it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collections/IArray.h"
#include "core/memory/IMemoryBlock.h"
#include "core/object/P.h"
#include "data/uri/IURI.h"
#include "subtitle/CSubtitleTimeline.h"
#include "subtitle/ISubtitle.h"
#include "subtitle/ISubtitlePicture.h"

struct CFilterInfoStore {
    // Room for the longest message and its NUL.
    static constexpr int kLastErrorSize = 512;

    // Subtitles: a new empty array; everything else empty. Raises when the array cannot be made.
    CFilterInfoStore();
    CFilterInfoStore(const CFilterInfoStore&) = delete;
    CFilterInfoStore& operator=(const CFilterInfoStore&) = delete;
    // The members go in reverse order of declaration: the subtitle array, the blank block, the
    // picture, the current subtitle, the URI, then the live-instance count.
    ~CFilterInfoStore();

    // Drops what was read and rendered; the URI, the size and the last-error text stay, and the next
    // frame reads the file anew. Raises, changing nothing, when the new empty array cannot be made.
    void close();

    // The road of one frame (qfilter_beginReadFrame): reads the file while no subtitles are held,
    // checks the frame size, makes the subtitle that t asks for current and hands out its picture
    // while t lies inside it, else the blank frame. Returns 0, or -1 with the message in lastError;
    // never raises, and leaves current and picture both set or both null. Null out-pointers are
    // not written.
    int readFrame(double t, void** data, int32_t* stride) noexcept {
        if (lastFrame.valid && span.contains(t) && lastFrame.width == width && lastFrame.height == height) {
            const bool shown = lastFrame.start <= t && lastFrame.end >= t;
            if (data)
                *data = shown ? lastFrame.picture : lastFrame.blank;
            if (stride)
                *stride = shown ? lastFrame.pictureStride : width * 4;
            return 0;
        }
        return readFrameAnew(t, data, stride);
    }
    // readFrame for a frame that the last answer does not cover.
    int readFrameAnew(double t, void** data, int32_t* stride) noexcept;
    // Reads the subtitle file into subtitles and timeline; false, with the message written, when no
    // URI is set, its extension is not ".srt" or reading fails. Never raises.
    bool open() noexcept;
    // The array (only ISubtitle objects) becomes the subtitles, with its timeline; no subtitle is
    // current. Raises, changing nothing, for an element that is no subtitle or when memory runs out.
    void useSubtitles(const kavu::P<kavu::IArray>& read);
    // The same with the intervals of the array's subtitles, in order, as the parser gave them.
    void useSubtitles(const kavu::P<kavu::IArray>& read,
                      const std::vector<subtitle::CSubtitleTimeline::Interval>& intervals);
    // Makes the subtitle that t asks for current. Frames within the span of the current answer cost
    // a few comparisons; a picture is rendered when its subtitle becomes current, and again when
    // the frame size in force differs from the picture's.
    void selectSubtitle(double t);
    // The span of frame times around t over which the answer stays that of t.
    subtitle::CSubtitleTimeline::Span findSubtitle(double t) const;
    // index < 0: no subtitle current. Otherwise the subtitle at index becomes current, rendered in
    // opaque white at the frame size in force. Raises what rendering raises, leaving none current.
    void makeCurrent(int32_t index);

    // The last-error text. A message never overflows the buffer: it keeps at most 511 bytes and the
    // NUL, cut before a UTF-8 character that would not fit whole. None of these raise.
    // Copies a UTF-8 text.
    void setLastError(const char* text) noexcept;
    // A printf-style message; "%s" arguments are UTF-8 texts.
    void formatLastError(const char* format, ...) noexcept __attribute__((format(printf, 2, 3)));
    // For a catch block: describes the exception being handled with format, which takes a title and
    // a description ("... %s %s"): a framework error's own, "Error" and what() for any other C++
    // exception, "Error" and "Unspecified error" for anything else. Returns -1, the failure result
    // of the exported functions.
    int failWithCurrentException(const char* format) noexcept;

    // Cuts a text of length bytes back to at most limit bytes without splitting a UTF-8 character
    // and writes the NUL there; returns the new length. The text holds at least limit + 1 bytes.
    static int cutAtCharacterBoundary(char* text, int length, int limit) noexcept;

    // Counts the live instances. Declared first, so it goes last, after the picture has given its
    // buffer back: the last instance to go releases the renderer's pools of drawing surfaces and
    // picture buffers, which would otherwise keep tens of megabytes committed in the host.
    struct CLiveInstance {
        CLiveInstance() noexcept;
        ~CLiveInstance();
        CLiveInstance(const CLiveInstance&) = delete;
        CLiveInstance& operator=(const CLiveInstance&) = delete;
    };
    CLiveInstance live;
    // The subtitle file; null until the "uri" parameter is set.
    kavu::P<kavu::IURI> uri;
    // The frame size in pixels; 0 until set.
    int32_t width = 0;
    int32_t height = 0;
    // The current subtitle, or null; set together with its rendered picture, which follows it here.
    kavu::P<subtitle::ISubtitle> current;
    // The rendered picture of the current subtitle; null exactly when current is null.
    kavu::P<subtitle::ISubtitlePicture> picture;
    // The position of current in subtitles; -1 exactly when current is null.
    int32_t currentIndex = -1;
    // The zeroed frame handed out while no subtitle is shown; null until the first frame.
    kavu::P<kavu::IMemoryBlock> blank;
    // The subtitles of the file in file order, only ISubtitle objects; empty until it is read.
    kavu::P<kavu::IArray> subtitles;
    // Which subtitle each frame time asks for, made when subtitles is read; the span of times over
    // which the last answer holds.
    subtitle::CSubtitleTimeline timeline;
    subtitle::CSubtitleTimeline::Span span = subtitle::CSubtitleTimeline::Span::none();
    // What the frames within span hand out at the size in force, so that a host playing a video
    // through one subtitle asks no object per frame. Valid only after a frame that read subtitles
    // and chose its answer; anything that changes the selection makes it invalid.
    struct LastFrame {
        bool valid = false;
        int32_t width = 0;
        int32_t height = 0;
        // The current subtitle's times; the picture is shown from start to end, both included.
        double start = 0.0;
        double end = 0.0;
        void* picture = nullptr;
        int32_t pictureStride = 0;
        void* blank = nullptr;
    };
    LastFrame lastFrame;
    // The message of the latest failure, UTF-8, NUL-terminated; all zero at first.
    char lastError[kLastErrorSize] = {};
};
