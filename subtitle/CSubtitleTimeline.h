// CSubtitleTimeline: which subtitle of a file a frame time asks for, made once per file so that a host
// may seek anywhere, backwards too, and files need not be in time order. The filter instance keeps one
// beside its subtitle array and looks up each frame time that leaves the span of the current answer.
//
// The answer for a time t: among the subtitles whose interval holds t (start <= t <= end), the first in
// file order; when none holds t, the one with the smallest start after t (the first in file order
// among equal starts), which waits to be shown; when none starts after t either, no subtitle (-1).
// A subtitle whose start or end is NaN is never the answer. A NaN time has no answer.
//
// Every interval bound cuts the time axis into points and the open stretches between them; the answer
// is the same over each of these pieces, and adjacent pieces with the same answer form one span. The
// spans are kept sorted by their lower bounds, so a look-up is one binary search.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace subtitle {

class CSubtitleTimeline {
public:
    struct Interval {
        double start;
        double end;
    };

    // A stretch of time over which the answer stays the same. Bounds may be infinite; a time that
    // is not within the bounds (a NaN time included) is not contained.
    struct Span {
        double lower;
        double upper;
        bool lowerIncluded;
        bool upperIncluded;
        // The subtitle's position in file order, or -1.
        int32_t index;

        bool contains(double t) const {
            return (lowerIncluded ? t >= lower : t > lower) && (upperIncluded ? t <= upper : t < upper);
        }

        // A span that contains no time, with the answer -1.
        static Span none() {
            const double infinity = std::numeric_limits<double>::infinity();
            return {infinity, -infinity, false, false, -1};
        }
    };

    // No subtitles: every time answers -1. Allocates nothing.
    CSubtitleTimeline() noexcept = default;
    // The intervals in file order. Raises std::bad_alloc when the spans do not fit in memory.
    explicit CSubtitleTimeline(const std::vector<Interval>& intervals);

    // The span that holds t with its answer. For a NaN time: index -1 and a span that contains
    // nothing, so the next time is looked up again.
    Span find(double t) const;

    // How many spans the file gives; at least 1.
    int getSpanCount() const { return m_spans.empty() ? 1 : static_cast<int>(m_spans.size()); }

    void swap(CSubtitleTimeline& other) noexcept { m_spans.swap(other.m_spans); }

private:
    // A span's lower bound and answer; its upper bound is where the next span begins.
    struct SpanStart {
        double lower;
        bool lowerIncluded;
        int32_t index;
    };

    std::vector<SpanStart> m_spans;
};

}  // namespace subtitle
