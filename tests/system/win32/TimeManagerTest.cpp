/*
 * Checks the time base, a signed count of microseconds from the start of 1900 in UTC, at three
 * levels: its conversion to and from FILETIME, the date records and texts of the global time
 * manager, and the daylight saving arithmetic of CTimeManager. The first and last are tested
 * through free and static functions with fixed values, so they don't depend on the zone of the
 * machine. The clock, local time and text tests do use the machine's settings and compare with
 * what Windows or the manager itself answers. Small builders make the Windows structures for the
 * tests and for the parameter tables.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <ostream>

#include "core/errors/CInvalidArgError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/text/String.h"
#include "system/ITimeManager.h"
#include "system/win32/CTimeManager.h"
#include "system/win32/TimeBase.h"

namespace kavu {
namespace win32 {
namespace {

// Splits the count of 100 ns ticks into the two halves of a FILETIME: 0x100000002 gives high 1 and
// low 2. The shift works on the unsigned value so that no sign bits are drawn in.
FILETIME fileTime(int64_t value) {
    FILETIME result;
    result.dwLowDateTime = static_cast<DWORD>(value);
    result.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) >> 32);
    return result;
}

// wDayOfWeek stays 0 whatever the date. SystemTimeToFileTime ignores it, and the rule rows need
// the weekday worked out from the date: 2024-11-28 is a Thursday, yet its row expects a match with
// weekday 4.
SYSTEMTIME systemTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    SYSTEMTIME result = {};
    result.wYear = static_cast<WORD>(year);
    result.wMonth = static_cast<WORD>(month);
    result.wDay = static_cast<WORD>(day);
    result.wHour = static_cast<WORD>(hour);
    result.wMinute = static_cast<WORD>(minute);
    result.wSecond = static_cast<WORD>(second);
    result.wMilliseconds = static_cast<WORD>(ms);
    return result;
}

// A transition rule in the day-in-month form: the occurrence-th weekday of the month at hour:00.
SYSTEMTIME rule(int month, int weekday, int occurrence, int hour) {
    // wYear stays 0, which marks the day-in-month form in Windows. Weekday 0 is Sunday, and
    // occurrence 5 means the last one, even in a month that has four.
    SYSTEMTIME result = {};
    result.wMonth = static_cast<WORD>(month);
    result.wDayOfWeek = static_cast<WORD>(weekday);
    result.wDay = static_cast<WORD>(occurrence);
    result.wHour = static_cast<WORD>(hour);
    return result;
}

// Called from test bodies only, so the global is not asked for while the static tables are being
// built.
ITimeManager* times() {
    return getGlobal<ITimeManager>();
}

// Built with the Windows conversion alone: table rows are made before any test runs.
int64_t utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    // The fields must form a real date from 1601 on, as the result of the conversion is not looked
    // at.
    const SYSTEMTIME split = systemTime(year, month, day, hour, minute, second);
    FILETIME asFileTime;
    SystemTimeToFileTime(&split, &asFileTime);
    return fileTimeToMicroseconds(asFileTime);
}

// In microseconds, the unit of the time base.
constexpr int64_t kMinute = 60000000LL;

// 1601 to 1900 is 109207 days of 864000000000 ticks, which gives the 94354848000000000 used
// throughout as the zero point.
TEST(TimeBaseTest, FileTimesConvertAroundNineteenHundred) {
    EXPECT_EQ(fileTimeToMicroseconds(fileTime(94354848000000000LL)), 0);
    FILETIME back;
    microsecondsToFileTime(0, back);
    EXPECT_EQ(fileTimeValue(back), 94354848000000000LL);
    // 9999 ticks are just under a millisecond and are dropped; 10000 make a full one.
    EXPECT_EQ(fileTimeToMilliseconds(fileTime(94354848000009999LL)), 0);
    EXPECT_EQ(fileTimeToMilliseconds(fileTime(94354848000010000LL)), 1);
    // Before 1900 the time is negative, and the way back gives the smaller FILETIME.
    EXPECT_EQ(fileTimeToMicroseconds(fileTime(94354848000000000LL - 864000000000LL)), -86400000000LL);
    microsecondsToFileTime(-86400000000LL, back);
    EXPECT_EQ(fileTimeValue(back), 94354848000000000LL - 864000000000LL);
    // A microsecond is exactly 10 ticks, so this direction and back loses nothing.
    microsecondsToFileTime(1234567, back);
    EXPECT_EQ(fileTimeToMicroseconds(back), 1234567);
}

// 1234567 splits into 1 s, 234 ms and 567 µs, and the first day of 1900 was a Monday, weekday 1.
// zoneMinutes is filled beforehand to show that toSystemTime leaves that field alone.
TEST(TimeManagerTest, TheSystemRecordOfATimeSplitsItToTheMicrosecond) {
    DateTime record;
    record.zoneMinutes = 99;
    times()->toSystemTime(record, 1234567);
    EXPECT_EQ(record.year, 1900);
    EXPECT_EQ(record.month, 1);
    EXPECT_EQ(record.day, 1);
    EXPECT_EQ(record.hour, 0);
    EXPECT_EQ(record.minute, 0);
    EXPECT_EQ(record.second, 1);
    EXPECT_EQ(record.millisecond, 234);
    EXPECT_EQ(record.microsecond, 567);
    EXPECT_EQ(record.dayOfWeek, 1);
    EXPECT_EQ(record.zoneBias, 0);
    EXPECT_EQ(record.localOffset, 0);
    EXPECT_EQ(record.zoneMinutes, 99);
}

class TimeRoundTripTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(TimeRoundTripTest, SystemRecordsComeBackRoundedDownToTheMillisecond) {
    const int64_t time = GetParam();
    DateTime record;
    times()->toSystemTime(record, time);
    // The remainder in C++ takes the sign of the time, so it is shifted to 0..999 to round down
    // before 1900 too. For -1234567 it is -567, then 433, and the record must come back as
    // -1235000.
    const int64_t belowMs = ((time % 1000) + 1000) % 1000;
    EXPECT_EQ(times()->fromSystemTime(record), time - belowMs);
    EXPECT_EQ(record.microsecond, belowMs);
    EXPECT_EQ(times()->msFromSystemTime(record), (time - belowMs) / 1000);
    DateTime fromMs;
    times()->msToSystemTime(fromMs, (time - belowMs) / 1000);
    EXPECT_EQ(times()->fromSystemTime(fromMs), time - belowMs);
    // Unlike the way back from a record, a FILETIME keeps the whole microsecond.
    FILETIME asFileTime;
    microsecondsToFileTime(time, asFileTime);
    EXPECT_EQ(fileTimeToMicroseconds(asFileTime), time);
}

// The values cover zero, both signs, a time early in 1800 and the largest remainder, 999.
INSTANTIATE_TEST_SUITE_P(Times, TimeRoundTripTest,
                         ::testing::Values(0, 1234567, 3928826096123456LL, -1234567, -86400000000LL * 365 * 100 + 17,
                                           4102444800000000LL + 999));

TEST(TimeManagerTest, TimesOutsideWindowsCalendarAreInvalidArguments) {
    // The earliest time that a FILETIME can hold; one microsecond less must be refused, and the
    // end of the test shows that this one is accepted.
    const int64_t first1601 = -kMicrosecondsFrom1601To1900;
    const int64_t max = INT64_MAX;
    const int64_t min = INT64_MIN;
    // Past 30827 the record has no year; before 1601 there is no FILETIME.
    for (const int64_t time : {first1601 - 1, min, max, max / 10, max / 10 - kMicrosecondsFrom1601To1900 + 1,
                               int64_t{915151392000000000LL}}) {
        SCOPED_TRACE(time);
        DateTime record;
        EXPECT_THROW(times()->toSystemTime(record, time), CInvalidArgError);
        EXPECT_THROW(times()->toLocalTime(record, time), CInvalidArgError);
        // Division cuts towards zero, so (first1601 - 1) / 1000 would be the valid first
        // millisecond of 1601. The extra step away from zero keeps the value out of range.
        EXPECT_THROW(times()->msToSystemTime(record, time / 1000 + (time < 0 ? -1 : 1)), CInvalidArgError);
        EXPECT_THROW(times()->formatDateTime(time), CInvalidArgError);
    }
    // Multiplied by 1000, these leave the range of int64_t, so they must be refused before a
    // wrapped product could pass for a valid time.
    for (const int64_t ms : {max, min, max / 1000 + 1}) {
        DateTime record;
        EXPECT_THROW(times()->msToSystemTime(record, ms), CInvalidArgError) << ms;
        EXPECT_THROW(times()->msToLocalTime(record, ms), CInvalidArgError) << ms;
    }
    DateTime earliest;
    times()->toSystemTime(earliest, first1601);
    EXPECT_EQ(earliest.year, 1601);
    EXPECT_EQ(earliest.month, 1);
    EXPECT_EQ(earliest.day, 1);
    EXPECT_EQ(earliest.microsecond, 0);
    EXPECT_EQ(times()->fromSystemTime(earliest), first1601);
}

TEST(TimeManagerTest, TheClockIsReadInTheTimeBase) {
    FILETIME before;
    GetSystemTimeAsFileTime(&before);
    const int64_t now = times()->getTime();
    const int64_t nowMs = times()->getTimeMs();
    FILETIME after;
    GetSystemTimeAsFileTime(&after);
    // The reading must lie between the two Windows readings, with 20 ms of slack at either end.
    EXPECT_GE(now, fileTimeToMicroseconds(before) - 20000);
    EXPECT_LE(now, fileTimeToMicroseconds(after) + 20000);
    EXPECT_GE(nowMs, now / 1000);
    EXPECT_LE(nowMs, fileTimeToMilliseconds(after) + 20);

    const DateTime utcNow = times()->getSystemTime();
    EXPECT_EQ(utcNow.millisecond, 0);
    EXPECT_EQ(utcNow.zoneMinutes, 0);
    EXPECT_GE(utcNow.year, 2020);
    const DateTime localNow = times()->getLocalTime();
    EXPECT_EQ(localNow.millisecond, 0);
    // zoneMinutes is in minutes and getLocalOffset in microseconds, with the same sign: 60 stands
    // for 3600000000.
    EXPECT_EQ(static_cast<int64_t>(localNow.zoneMinutes) * kMinute, times()->getLocalOffset(times()->getTime()));
}

// expected is -1 before the transition, 0 at its exact moment and 1 after it.
struct RuleCase {
    SYSTEMTIME time;
    SYSTEMTIME rule;
    int expected;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside RuleCase;
// failures would otherwise show raw bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.time.wYear << "-" << c.time.wMonth << "-" << c.time.wDay << " " << c.time.wHour << ":" << c.time.wMinute
         << ":" << c.time.wSecond << "." << c.time.wMilliseconds << " vs month " << c.rule.wMonth << " weekday "
         << c.rule.wDayOfWeek << " #" << c.rule.wDay << " " << c.rule.wHour << "h -> " << c.expected;
}

class CompareWithRuleTest : public ::testing::TestWithParam<RuleCase> {};

// The month decides first, then the day, then the time down to the millisecond: midnight on March
// 11 is after 2:00 on March 10 although its hour is smaller.
TEST_P(CompareWithRuleTest, PlacesATimeAgainstItsYearsTransition) {
    EXPECT_EQ(CTimeManager::compareWithRule(GetParam().time, GetParam().rule), GetParam().expected);
}

// 2024-03-10 is the second Sunday of March; February 2023 has four Sundays, the last on the 26th.
INSTANTIATE_TEST_SUITE_P(Table, CompareWithRuleTest,
                         ::testing::Values(RuleCase{systemTime(2024, 3, 10, 1, 59, 59), rule(3, 0, 2, 2), -1},
                                           RuleCase{systemTime(2024, 3, 10, 2, 0, 0), rule(3, 0, 2, 2), 0},
                                           RuleCase{systemTime(2024, 3, 10, 2, 0, 0, 1), rule(3, 0, 2, 2), 1},
                                           RuleCase{systemTime(2024, 3, 10, 2, 1, 0), rule(3, 0, 2, 2), 1},
                                           RuleCase{systemTime(2024, 3, 9, 23, 0, 0), rule(3, 0, 2, 2), -1},
                                           RuleCase{systemTime(2024, 3, 11, 0, 0, 0), rule(3, 0, 2, 2), 1},
                                           RuleCase{systemTime(2024, 2, 28, 12, 0, 0), rule(3, 0, 2, 2), -1},
                                           RuleCase{systemTime(2024, 4, 1, 0, 0, 0), rule(3, 0, 2, 2), 1},
                                           RuleCase{systemTime(2023, 2, 26, 3, 0, 0), rule(2, 0, 5, 3), 0},
                                           RuleCase{systemTime(2023, 2, 19, 3, 0, 0), rule(2, 0, 5, 3), -1},
                                           RuleCase{systemTime(2024, 10, 6, 2, 0, 0), rule(10, 0, 1, 2), 0},
                                           RuleCase{systemTime(2024, 11, 3, 2, 0, 0), rule(11, 0, 1, 2), 0},
                                           RuleCase{systemTime(2024, 11, 28, 5, 0, 0), rule(11, 4, 4, 5), 0}));

// Windows counts bias in minutes as UTC minus local time, and adds DaylightBias during daylight
// time: 300 - 60 gives 240 for New York in summer.
TIME_ZONE_INFORMATION zone(LONG bias, LONG daylightBias, SYSTEMTIME daylightStart, SYSTEMTIME standardStart) {
    TIME_ZONE_INFORMATION result = {};
    result.Bias = bias;
    result.DaylightBias = daylightBias;
    result.DaylightDate = daylightStart;
    result.StandardDate = standardStart;
    return result;
}

// The expected offset is local time minus UTC, the opposite sign of Bias.
struct ZoneRulesCase {
    TIME_ZONE_INFORMATION zone;
    int64_t utcTime;
    int expectedOffsetMinutes;
};

void PrintTo(const ZoneRulesCase& c, std::ostream* out) {
    *out << "bias " << c.zone.Bias << " at " << c.utcTime << " -> " << c.expectedOffsetMinutes << " min";
}

class ZoneRulesTest : public ::testing::TestWithParam<ZoneRulesCase> {};

// When clocks go back, one local hour occurs twice. New York's 01:59:59 on November 3 must return
// as 05:59:59 UTC, the daylight reading, so the table has no row from the second pass of that
// hour.
TEST_P(ZoneRulesTest, TheRulesGiveTheOffsetOfTheMomentBothWays) {
    const ZoneRulesCase& c = GetParam();
    const int64_t local = CTimeManager::toLocalByRules(c.utcTime, c.zone);
    EXPECT_EQ(local - c.utcTime, c.expectedOffsetMinutes * kMinute);
    EXPECT_EQ(CTimeManager::toUTCByRules(local, c.zone), c.utcTime);
}

// Each transition is given in the local time in force before it: 2:00 standard in March is 7:00
// UTC, 2:00 daylight in November is 6:00 UTC.
const TIME_ZONE_INFORMATION kNewYork = zone(300, -60, rule(3, 0, 2, 2), rule(11, 0, 1, 2));
// Daylight time runs over the new year here, so its start month is greater than its end month. The
// December 31 row is already January 1 in local time and must still get 660.
const TIME_ZONE_INFORMATION kSydney = zone(-600, -60, rule(10, 0, 1, 2), rule(4, 0, 1, 3));
// Month 0 in the rules means no daylight time; the -60 is there to show that it is then not
// applied.
const TIME_ZONE_INFORMATION kKolkata = zone(-330, -60, SYSTEMTIME{}, SYSTEMTIME{});
constexpr int64_t kSecond = 1000000LL;

INSTANTIATE_TEST_SUITE_P(Zones, ZoneRulesTest,
                         ::testing::Values(ZoneRulesCase{kNewYork, utc(2024, 1, 15, 12), -300},
                                           ZoneRulesCase{kNewYork, utc(2024, 7, 1, 3), -240},
                                           ZoneRulesCase{kNewYork, utc(2024, 3, 10, 7) - kSecond, -300},
                                           ZoneRulesCase{kNewYork, utc(2024, 3, 10, 7), -240},
                                           ZoneRulesCase{kNewYork, utc(2024, 11, 3, 6) - kSecond, -240},
                                           ZoneRulesCase{kNewYork, utc(2024, 11, 3, 7), -300},
                                           ZoneRulesCase{kSydney, utc(2024, 1, 15, 12), 660},
                                           ZoneRulesCase{kSydney, utc(2024, 7, 1, 3), 600},
                                           ZoneRulesCase{kSydney, utc(2024, 4, 6, 16) - kSecond, 660},
                                           ZoneRulesCase{kSydney, utc(2024, 4, 6, 17), 600},
                                           ZoneRulesCase{kSydney, utc(2024, 10, 5, 16) - kSecond, 600},
                                           ZoneRulesCase{kSydney, utc(2024, 10, 5, 16), 660},
                                           ZoneRulesCase{kSydney, utc(2024, 12, 31, 13, 30), 660},
                                           ZoneRulesCase{kKolkata, utc(2024, 1, 15, 20, 15) + 123, 330},
                                           ZoneRulesCase{kKolkata, utc(2024, 7, 1, 0), 330}));

// The expected texts come from the same Windows calls with the user's locale, so the test holds
// under any regional setting. The fields go in as UTC, which shows that the formatting makes no
// shift to local time.
TEST(TimeManagerTest, TheDateAndTimeTextsAreTheLocalesShortForms) {
    const int64_t time = utc(2024, 3, 10, 14, 5, 30) + 250000;
    const String date = times()->formatDate(time);
    const String clock = times()->formatTime(time);
    SYSTEMTIME split = systemTime(2024, 3, 10, 14, 5, 30, 250);
    wchar_t expectedDate[100];
    wchar_t expectedTime[100];
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &split, nullptr, expectedDate, 100);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &split, nullptr, expectedTime, 100);
    EXPECT_EQ(date, String(expectedDate));
    EXPECT_EQ(clock, String(expectedTime));
    EXPECT_FALSE(date->isEmpty());
    EXPECT_EQ(times()->formatDateTime(time), date + L" " + clock);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
