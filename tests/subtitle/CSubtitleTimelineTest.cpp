#include "subtitle/CSubtitleTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace subtitle {
namespace {

using Interval = CSubtitleTimeline::Interval;

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The answer by its definition, by looking at every subtitle.
int answerOf(const std::vector<Interval>& intervals, double t) {
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (intervals[i].start <= t && t <= intervals[i].end && !std::isnan(intervals[i].end))
            return static_cast<int>(i);
    }
    int best = -1;
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (std::isnan(intervals[i].end) || !(intervals[i].start > t))
            continue;
        if (best < 0 || intervals[i].start < intervals[best].start)
            best = static_cast<int>(i);
    }
    return best;
}

// Every bound, the values just beside it, and values between bounds.
std::vector<double> probesOf(const std::vector<Interval>& intervals) {
    std::vector<double> probes = {-kInf, kInf, -1e300, 1e300, 0.0};
    for (const Interval& interval : intervals) {
        for (double bound : {interval.start, interval.end}) {
            if (std::isnan(bound))
                continue;
            probes.push_back(bound);
            probes.push_back(std::nextafter(bound, -kInf));
            probes.push_back(std::nextafter(bound, kInf));
            probes.push_back(bound + 0.25);
        }
    }
    return probes;
}

void expectMatchesDefinition(const std::vector<Interval>& intervals) {
    const CSubtitleTimeline timeline(intervals);
    const std::vector<double> probes = probesOf(intervals);
    for (double t : probes) {
        const CSubtitleTimeline::Span span = timeline.find(t);
        ASSERT_EQ(span.index, answerOf(intervals, t)) << "t = " << t;
        ASSERT_TRUE(span.contains(t)) << "t = " << t;
        // The span is exact: every probe inside it has the same answer.
        for (double other : probes) {
            if (span.contains(other)) {
                ASSERT_EQ(answerOf(intervals, other), span.index) << "t = " << t << ", other = " << other;
            }
        }
    }
}

TEST(CSubtitleTimeline, TwoSubtitlesInOrder) {
    const std::vector<Interval> ab = {{1.0, 2.0}, {3.0, 4.0}};
    const CSubtitleTimeline timeline(ab);
    struct Case {
        double t;
        int index;
    };
    for (const Case& c : {Case{0.5, 0}, Case{1.0, 0}, Case{2.0, 0}, Case{2.5, 1}, Case{3.5, 1}, Case{4.0, 1},
                          Case{5.0, -1}, Case{1.5, 0}, Case{-kInf, 0}, Case{kInf, -1}}) {
        EXPECT_EQ(timeline.find(c.t).index, c.index) << "t = " << c.t;
    }
    // Waiting and shown are one span: the answer does not change from -inf up to A's end.
    const CSubtitleTimeline::Span a = timeline.find(0.5);
    EXPECT_TRUE(a.contains(2.0));
    EXPECT_FALSE(a.contains(std::nextafter(2.0, kInf)));
    EXPECT_EQ(timeline.getSpanCount(), 3);
}

TEST(CSubtitleTimeline, NaNHasNoAnswerAndNoSpan) {
    const CSubtitleTimeline timeline({{1.0, 2.0}});
    const CSubtitleTimeline::Span span = timeline.find(kNaN);
    EXPECT_EQ(span.index, -1);
    EXPECT_FALSE(span.contains(kNaN));
    EXPECT_FALSE(span.contains(1.5));
    EXPECT_FALSE(timeline.find(1.5).contains(kNaN));
}

TEST(CSubtitleTimeline, EmptyAnswersNothingAnywhere) {
    const CSubtitleTimeline none;
    EXPECT_EQ(none.find(-kInf).index, -1);
    EXPECT_EQ(none.find(0).index, -1);
    EXPECT_TRUE(none.find(kInf).contains(-kInf));
    EXPECT_EQ(CSubtitleTimeline(std::vector<Interval>{}).getSpanCount(), 1);
}

TEST(CSubtitleTimeline, FilesOutOfOrderOverlappingOrOdd) {
    const std::vector<std::vector<Interval>> files = {
        {{3.0, 4.0}, {1.0, 2.0}},                  // not in time order
        {{0.0, 10.0}, {2.0, 3.0}},                 // the later one inside the first: never shown
        {{2.0, 3.0}, {0.0, 10.0}},                 // the earlier in file order wins where both hold
        {{5.0, 1.0}, {2.0, 3.0}},                  // an end before its start: never held, may wait
        {{-1.0, -1.0}, {-1.0, -1.0}, {1.0, 2.0}},  // blocks without a timestamp line
        {{1.0, 2.0}, {2.0, 3.0}, {3.0, 3.0}},      // touching bounds and a single instant
        {{1.0, 2.0}, {1.0, 2.0}},                  // duplicates: the first
        {{kNaN, 2.0}, {1.0, kNaN}, {3.0, 4.0}},    // incomparable times are never the answer
        {{-kInf, 1.0}, {2.0, kInf}},               // infinite bounds
        {{kInf, kInf}, {-kInf, -kInf}},
    };
    for (size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(f);
        expectMatchesDefinition(files[f]);
    }
}

TEST(CSubtitleTimeline, RandomFilesMatchTheDefinition) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> tick(0, 40);
    std::uniform_int_distribution<int> length(-3, 12);
    std::uniform_int_distribution<int> count(0, 25);
    for (int round = 0; round < 200; ++round) {
        std::vector<Interval> intervals(static_cast<size_t>(count(random)));
        for (Interval& interval : intervals) {
            interval.start = tick(random) * 0.5;
            interval.end = interval.start + length(random) * 0.5;
        }
        SCOPED_TRACE(round);
        expectMatchesDefinition(intervals);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(CSubtitleTimeline, ALargeSortedFileGivesOneSpanPerSubtitle) {
    std::vector<Interval> intervals;
    for (int i = 0; i < 100000; ++i)
        intervals.push_back({i * 2.0, i * 2.0 + 1.0});
    const CSubtitleTimeline timeline(intervals);
    EXPECT_EQ(timeline.getSpanCount(), 100001);
    EXPECT_EQ(timeline.find(123456.5).index, 61728);
    EXPECT_EQ(timeline.find(123457.5).index, 61729);
    EXPECT_EQ(timeline.find(199999.5).index, -1);
}

}  // namespace
}  // namespace subtitle
