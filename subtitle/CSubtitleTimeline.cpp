#include "subtitle/CSubtitleTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace subtitle {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool comparable(const CSubtitleTimeline::Interval& interval) {
    return !std::isnan(interval.start) && !std::isnan(interval.end);
}

// The first piece at or after piece, skipping painted ones; path halving keeps the chains short, and
// the loop keeps the stack flat for any file.
int32_t firstUnpainted(std::vector<int32_t>& next, int32_t piece) {
    while (next[piece] != piece) {
        next[piece] = next[next[piece]];
        piece = next[piece];
    }
    return piece;
}

}  // namespace

CSubtitleTimeline::CSubtitleTimeline(const std::vector<Interval>& intervals) {
    // The distinct bounds, sorted: point k is piece 2k + 1, the open stretch just below it piece 2k,
    // and the stretch above the last point piece 2m.
    std::vector<double> points;
    points.reserve(intervals.size() * 2);
    for (const Interval& interval : intervals) {
        if (comparable(interval)) {
            points.push_back(interval.start);
            points.push_back(interval.end);
        }
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    const int32_t pointCount = static_cast<int32_t>(points.size());
    const int32_t pieceCount = 2 * pointCount + 1;
    auto rankOf = [&points](double bound) {
        return static_cast<int32_t>(std::lower_bound(points.begin(), points.end(), bound) - points.begin());
    };

    // A subtitle holds exactly the pieces from its start point to its end point. Painting in file
    // order, each piece keeps the first subtitle that reaches it.
    std::vector<int32_t> answers(static_cast<size_t>(pieceCount), -1);
    std::vector<int32_t> next(static_cast<size_t>(pieceCount) + 1);
    for (int32_t piece = 0; piece <= pieceCount; ++piece)
        next[piece] = piece;
    // The first subtitle in file order that starts at each point.
    std::vector<int32_t> startingAt(static_cast<size_t>(pointCount), -1);
    for (size_t i = 0; i < intervals.size(); ++i) {
        const Interval& interval = intervals[i];
        if (!comparable(interval))
            continue;
        const int32_t index = static_cast<int32_t>(i);
        const int32_t startRank = rankOf(interval.start);
        const int32_t endRank = rankOf(interval.end);
        if (startingAt[startRank] < 0)
            startingAt[startRank] = index;
        if (startRank > endRank)
            continue;
        const int32_t last = 2 * endRank + 1;
        for (int32_t piece = firstUnpainted(next, 2 * startRank + 1); piece <= last;
             piece = firstUnpainted(next, piece)) {
            answers[piece] = index;
            next[piece] = piece + 1;
        }
    }

    // A piece that no subtitle holds waits for the earliest start above it: piece j lies below
    // point k exactly when 2k + 1 > j, that is k >= (j + 1) / 2.
    std::vector<int32_t> waiting(static_cast<size_t>(pointCount) + 1, -1);
    for (int32_t k = pointCount - 1; k >= 0; --k)
        waiting[k] = startingAt[k] >= 0 ? startingAt[k] : waiting[k + 1];
    for (int32_t piece = 0; piece < pieceCount; ++piece) {
        if (answers[piece] < 0)
            answers[piece] = waiting[(piece + 1) / 2];
    }

    for (int32_t piece = 0; piece < pieceCount; ++piece) {
        if (piece > 0 && answers[piece] == answers[piece - 1])
            continue;
        // A point includes itself; an open stretch begins just above the point below it.
        if (piece == 0)
            m_spans.push_back({-kInfinity, true, answers[piece]});
        else if (piece % 2 == 1)
            m_spans.push_back({points[piece / 2], true, answers[piece]});
        else
            m_spans.push_back({points[piece / 2 - 1], false, answers[piece]});
    }
}

CSubtitleTimeline::Span CSubtitleTimeline::find(double t) const {
    if (std::isnan(t))
        return Span::none();
    if (m_spans.empty())
        return {-kInfinity, kInfinity, true, true, -1};
    // Spans are ordered by lower bound, an included bound before an excluded one of the same value;
    // the first span always begins at or below t.
    auto begun = std::partition_point(m_spans.begin(), m_spans.end(), [t](const SpanStart& span) {
        return span.lower < t || (span.lower == t && span.lowerIncluded);
    });
    const SpanStart& span = *(begun - 1);
    Span result{span.lower, kInfinity, span.lowerIncluded, true, span.index};
    if (begun != m_spans.end()) {
        result.upper = begun->lower;
        result.upperIncluded = !begun->lowerIncluded;
    }
    return result;
}

}  // namespace subtitle
