// Conversions between UTC and local time in real zones. Each zone runs in a child process of its
// own, since a process reads its zone once; the child tests run only inside such a child.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "system/ITimeManager.h"
#include "system/win32/CTimeManager.h"
#include "system/win32/TimeBase.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace win32 {
namespace {

// Checks the time manager against a small table of offsets and change moments, zone by zone. The
// parent test starts this program again with the zone's name in TZ and in a second variable; the
// child finds that name in the same table and takes its expected values from there. Without a
// matching name the child tests skip themselves, and since a skipped run still exits with 0, the
// parent also reads the counts in the child's report. Times are in microseconds, and an offset is
// what is added to UTC to give local time.
constexpr int64_t kSecond = 1000000LL;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
const wchar_t kChildVariable[] = L"KAVU_TIME_ZONE_CHILD";

// With -300 minutes, noon UTC reads 07:00. Daylight time runs from daylightStarts up to, but not
// including, daylightEnds; in Sydney the start lies later in the year than the end.
struct ZoneExpectation {
    const wchar_t* name;
    int standardMinutes;
    int daylightMinutes;
    // The 2024 changes into and out of daylight saving, in UTC; 0 for a zone without them.
    int64_t daylightStarts;
    int64_t daylightEnds;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// The narrowing cast is enough for the ASCII names in the table.
void PrintTo(const ZoneExpectation& zone, std::ostream* out) {
    for (const wchar_t* c = zone.name; *c; ++c)
        *out << static_cast<char>(*c);
}

int64_t utc(int year, int month, int day, int hour, int minute = 0) {
    SYSTEMTIME split = {};
    split.wYear = static_cast<WORD>(year);
    split.wMonth = static_cast<WORD>(month);
    split.wDay = static_cast<WORD>(day);
    split.wHour = static_cast<WORD>(hour);
    split.wMinute = static_cast<WORD>(minute);
    FILETIME asFileTime;
    SystemTimeToFileTime(&split, &asFileTime);
    return fileTimeToMicroseconds(asFileTime);
}

// New York enters daylight time at 02:00 local, 02:00 + 5 h = 07:00 UTC, and leaves it at 02:00
// local, 02:00 + 4 h = 06:00 UTC. Sydney's 16:00 UTC falls on the next local day.
const ZoneExpectation kZones[] = {
    {L"America/New_York", -300, -240, utc(2024, 3, 10, 7), utc(2024, 11, 3, 6)},
    {L"Australia/Sydney", 600, 660, utc(2024, 10, 5, 16), utc(2024, 4, 6, 16)},
    {L"Asia/Kolkata", 330, 330, 0, 0},
};

const ZoneExpectation* childZone() {
    const std::wstring name = kavu::test::environmentValue(kChildVariable);
    for (const ZoneExpectation& zone : kZones)
        if (name == zone.name)
            return &zone;
    return nullptr;
}

class TimeZoneTest : public ::testing::TestWithParam<ZoneExpectation> {};

TEST_P(TimeZoneTest, ConversionsHoldInTheZone) {
    if (!kavu::test::isRunningOnWine())
        GTEST_SKIP() << "the zone of a child process follows TZ only under Wine";
    const kavu::test::ChildResult child = kavu::test::runThisProgram(
        L"TimeZoneChild.*", {{L"TZ", GetParam().name}, {kChildVariable, GetParam().name}}, true);
    ASSERT_TRUE(child.started) << "CreateProcessW failed with " << child.startError;
    EXPECT_EQ(child.exitCode, 0u) << child.output;
    // The 3 is the number of TimeZoneChild tests below and must change with it.
    EXPECT_NE(child.output.find("tests=\"3\" failures=\"0\" disabled=\"0\" skipped=\"0\""), std::string::npos)
        << child.output;
}

INSTANTIATE_TEST_SUITE_P(Zones, TimeZoneTest, ::testing::ValuesIn(kZones));

class TimeZoneChild : public ::testing::Test {
protected:
    void SetUp() override {
        zone = childZone();
        // A skip in SetUp keeps the test body from running, so the bodies use zone without a null
        // check.
        if (!zone)
            GTEST_SKIP() << "runs in the child process of TimeZoneTest";
    }

    // Moments around each change, at both sides of it, and in midwinter and midsummer, each with a
    // part below the millisecond. The hour at each side of the change out of daylight saving is left
    // out: its local readings occur twice.
    std::vector<int64_t> moments() const {
        std::vector<int64_t> result = {utc(2024, 1, 15, 12) + 123456, utc(2024, 7, 1, 3, 30) + 999,
                                       utc(2024, 12, 31, 23, 59) + 1};
        for (int64_t change : {zone->daylightStarts, zone->daylightEnds}) {
            if (change == 0)
                continue;
            // A start takes all nine steps, an end only the five outside its repeated hours; with
            // the three fixed moments that makes 17, against 3 for a zone without changes.
            for (int64_t step : {-3 * kHour, -kHour - kMinute, -kHour, -kSecond, int64_t(0), kSecond, kHour + kMinute,
                                 3 * kHour, 11 * kHour + 17})
                if (change != zone->daylightEnds || step < -kHour || step >= kHour)
                    result.push_back(change + step);
        }
        return result;
    }

    int expectedMinutes(int64_t moment) const {
        if (zone->daylightStarts == 0)
            return zone->standardMinutes;
        // In the second form the year begins and ends in daylight time: for Sydney 15 January lies
        // before the end in April and gives 660, while 1 July is neither before the end nor after
        // the start and gives 600.
        const bool daylight = zone->daylightStarts < zone->daylightEnds
                                  ? moment >= zone->daylightStarts && moment < zone->daylightEnds
                                  : moment >= zone->daylightStarts || moment < zone->daylightEnds;
        return daylight ? zone->daylightMinutes : zone->standardMinutes;
    }

    const ZoneExpectation* zone = nullptr;
    ITimeManager* times = getGlobal<ITimeManager>();
};

TEST_F(TimeZoneChild, OffsetsFollowTheZoneAndItsChanges) {
    EXPECT_EQ(times->getTimeZoneBias(), zone->standardMinutes * kMinute);
    TIME_ZONE_INFORMATION rules;
    GetTimeZoneInformation(&rules);
    for (int64_t moment : moments()) {
        SCOPED_TRACE(moment);
        const int64_t offset = expectedMinutes(moment) * kMinute;
        EXPECT_EQ(times->getLocalOffset(moment), offset);
        EXPECT_EQ(times->toLocal(moment), moment + offset);
        EXPECT_EQ(CTimeManager::toLocalByRules(moment, rules), moment + offset);
        // The inverse starts from the expected local time, not from the result above, so that
        // errors which cancel each other out still show.
        EXPECT_EQ(CTimeManager::toUTCByRules(moment + offset, rules), moment);
        EXPECT_EQ(times->toUTC(moment + offset), moment);
    }
    const DateTime now = times->getLocalTime();
    EXPECT_EQ(now.zoneMinutes * kMinute, times->getLocalOffset(times->getTime()));
}

TEST_F(TimeZoneChild, LocalRecordsRoundTrip) {
    for (int64_t moment : moments()) {
        SCOPED_TRACE(moment);
        DateTime local;
        times->toLocalTime(local, moment);
        const int64_t belowMs = moment % 1000;
        EXPECT_EQ(local.microsecond, belowMs);
        EXPECT_EQ(local.localOffset, expectedMinutes(moment) * kMinute);
        EXPECT_EQ(local.zoneBias, zone->standardMinutes * kMinute);
        // A record comes back to the millisecond only: 123456 microseconds past the minute return
        // as 123000.
        EXPECT_EQ(times->fromLocalTime(local), moment - belowMs);
        EXPECT_EQ(times->msFromLocalTime(local), (moment - belowMs) / 1000);
        DateTime fromMs;
        times->msToLocalTime(fromMs, moment / 1000);
        EXPECT_EQ(fromMs.hour, local.hour);
        EXPECT_EQ(fromMs.minute, local.minute);

        DateTime split;
        times->toSystemTime(split, moment);
        const DateTime converted = times->systemToLocalTime(split);
        // The day can differ from the UTC one: 23:59 UTC on 31 December is 10:59 on 1 January in
        // Sydney.
        EXPECT_EQ(converted.day, local.day);
        EXPECT_EQ(converted.hour, local.hour);
        EXPECT_EQ(converted.minute, local.minute);
        const DateTime back = times->localToSystemTime(converted);
        EXPECT_EQ(back.day, split.day);
        EXPECT_EQ(back.hour, split.hour);
        EXPECT_EQ(back.minute, split.minute);
    }
}

TEST_F(TimeZoneChild, TheZoneFunctionsArePresent) {
    auto* manager = cast<CTimeManager>(times);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->hasZoneFunctions());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
