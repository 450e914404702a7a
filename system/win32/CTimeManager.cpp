#include "system/win32/CTimeManager.h"

#include <objbase.h>

#include <cstdint>

#include "core/errors/CInvalidArgError.h"
#include "core/text/String.h"
#include "core/text/win32/GrowingText.h"
#include "core/win32/ProcAddress.h"
#include "core/win32/WindowsVersion.h"
#include "system/win32/TimeBase.h"

namespace kavu {
namespace win32 {

namespace {

constexpr int64_t kMicrosecondsPerMinute = 60000000LL;
constexpr int64_t kMicrosecondsPerDay = 86400000000LL;
constexpr uint32_t kNever = 0xFFFFFFFFu;

// The latest time whose FILETIME Windows can still split: its value must stay below 2^63.
constexpr int64_t kLatestTime = INT64_MAX / 10 - kMicrosecondsFrom1601To1900;

[[noreturn]] void throwUnconvertibleTime() {
    throw CInvalidArgError(String("time outside the years 1601 to 30827"), String("CTimeManager"));
}

// A record of zeros would read as a date, so a time that Windows cannot split is an error.
SYSTEMTIME toSystemTimeRecord(int64_t time) {
    if (time < -kMicrosecondsFrom1601To1900 || time > kLatestTime)
        throwUnconvertibleTime();
    FILETIME fileTime;
    microsecondsToFileTime(time, fileTime);
    SYSTEMTIME result = {};
    if (!FileTimeToSystemTime(&fileTime, &result))
        throwUnconvertibleTime();
    return result;
}

// Milliseconds in the time base's microseconds, an error where the product would not fit.
int64_t microsecondsOf(int64_t ms) {
    if (ms > INT64_MAX / 1000 || ms < INT64_MIN / 1000)
        throwUnconvertibleTime();
    return ms * 1000;
}

int64_t fromSystemTimeRecord(const SYSTEMTIME& time) {
    FILETIME fileTime = {};
    SystemTimeToFileTime(&time, &fileTime);
    return fileTimeToMicroseconds(fileTime);
}

// Far more than any date or clock text of a locale.
constexpr DWORD kMaxFormattedUnits = 0x10000;

// The text of GetDateFormatW or GetTimeFormatW (format (buffer, size)), which count the NUL in what
// they answer and, asked with no room, tell the size they need; a failure gives the empty string.
template <class Format>
String formatted(Format format) {
    DWORD error = ERROR_SUCCESS;
    const String text = readGrowingText(
        0, kMaxFormattedUnits,
        [&format](DWORD size, wchar_t* buffer, DWORD* answer) {
            const int written = format(buffer, static_cast<int>(size));
            if (written <= 0)
                return false;
            *answer = size == 0 ? static_cast<DWORD>(written) : static_cast<DWORD>(written - 1);
            return true;
        },
        &error);
    return text->isNull() ? String() : text;
}

// The part of a time below its millisecond, which SYSTEMTIME cannot carry.
int64_t belowMillisecond(int64_t time) {
    const int64_t rest = time % 1000;
    return rest < 0 ? rest + 1000 : rest;
}

SYSTEMTIME fromRecord(const DateTime& record) {
    SYSTEMTIME result = {};
    result.wYear = static_cast<WORD>(record.year);
    result.wMonth = static_cast<WORD>(record.month);
    result.wDay = static_cast<WORD>(record.day);
    result.wHour = static_cast<WORD>(record.hour);
    result.wMinute = static_cast<WORD>(record.minute);
    result.wSecond = static_cast<WORD>(record.second);
    result.wMilliseconds = static_cast<WORD>(record.millisecond);
    return result;
}

// A cleared record with the date, the time to the second and the day of the week.
DateTime toRecord(const SYSTEMTIME& time) {
    DateTime result;
    result.year = time.wYear;
    result.month = time.wMonth;
    result.day = time.wDay;
    result.hour = time.wHour;
    result.minute = time.wMinute;
    result.second = time.wSecond;
    result.dayOfWeek = time.wDayOfWeek;
    return result;
}

// Whether daylight saving is in force, from the comparisons with the two transition rules.
bool isDaylight(const TIME_ZONE_INFORMATION& zone, int withDaylightStart, int withStandardStart) {
    // In the southern hemisphere daylight saving spans the turn of the year.
    if (zone.DaylightDate.wMonth < zone.StandardDate.wMonth)
        return withDaylightStart >= 0 && withStandardStart < 0;
    return withDaylightStart >= 0 || withStandardStart < 0;
}

}  // namespace

CTimeManager::CTimeManager() {
    // kernel32 is loaded into every process for its whole life: borrowed, nothing to give back.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (isWindowsVersionAtLeast(5, 1, kNever, kNever))
        m_tzSpecificLocalTimeToSystemTime =
            procAddress<ZoneConversionFunction>(kernel, "TzSpecificLocalTimeToSystemTime");
    if (isWindowsNT())
        m_systemTimeToTzSpecificLocalTime =
            procAddress<ZoneConversionFunction>(kernel, "SystemTimeToTzSpecificLocalTime");
    if (isWindowsVersionAtLeast(6, 0, kNever, kNever))
        m_getTimeZoneInformationForYear =
            procAddress<GetTimeZoneInformationForYearFunction>(kernel, "GetTimeZoneInformationForYear");
}

bool CTimeManager::hasZoneFunctions() const {
    return m_tzSpecificLocalTimeToSystemTime && m_systemTimeToTzSpecificLocalTime;
}

int64_t CTimeManager::getTimeMs() {
    return getTime() / 1000;
}

int64_t CTimeManager::getTime() {
    FILETIME now = {};
    CoFileTimeNow(&now);
    return fileTimeToMicroseconds(now);
}

DateTime CTimeManager::getLocalTime() {
    TIME_ZONE_INFORMATION zone;
    SYSTEMTIME now;
    DWORD zoneState;
    // Read again when a daylight-saving change falls between the clock and the zone.
    do {
        zoneState = GetTimeZoneInformation(&zone);
        GetLocalTime(&now);
    } while (GetTimeZoneInformation(&zone) != zoneState);
    DateTime result = toRecord(now);
    LONG bias = zone.Bias;
    if (zoneState == TIME_ZONE_ID_DAYLIGHT)
        bias += zone.DaylightBias;
    else if (zoneState == TIME_ZONE_ID_STANDARD)
        bias += zone.StandardBias;
    result.zoneMinutes = -bias;
    return result;
}

DateTime CTimeManager::getSystemTime() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return toRecord(now);
}

DateTime CTimeManager::localToSystemTime(const DateTime& local) {
    const SYSTEMTIME localTime = fromRecord(local);
    SYSTEMTIME utc;
    if (m_tzSpecificLocalTimeToSystemTime && m_tzSpecificLocalTimeToSystemTime(nullptr, &localTime, &utc))
        return toRecord(utc);
    return local;
}

DateTime CTimeManager::systemToLocalTime(const DateTime& utc) {
    const SYSTEMTIME utcTime = fromRecord(utc);
    TIME_ZONE_INFORMATION yearZone;
    const TIME_ZONE_INFORMATION* zone = nullptr;
    if (m_getTimeZoneInformationForYear &&
        m_getTimeZoneInformationForYear(static_cast<USHORT>(utc.year), nullptr, &yearZone))
        zone = &yearZone;
    SYSTEMTIME local;
    if (m_systemTimeToTzSpecificLocalTime && m_systemTimeToTzSpecificLocalTime(zone, &utcTime, &local))
        return toRecord(local);
    return utc;
}

void CTimeManager::msToLocalTime(DateTime& out, int64_t ms) {
    toLocalTime(out, microsecondsOf(ms));
}

void CTimeManager::msToSystemTime(DateTime& out, int64_t ms) {
    toSystemTime(out, microsecondsOf(ms));
}

void CTimeManager::toLocalTime(DateTime& out, int64_t time) {
    const int64_t offset = getLocalOffset(time);
    const int64_t local = time + offset;
    toSystemTime(out, local);
    out.zoneBias = getTimeZoneBias();
    out.localOffset = offset;
}

void CTimeManager::toSystemTime(DateTime& out, int64_t time) {
    const SYSTEMTIME split = toSystemTimeRecord(time);
    out.year = split.wYear;
    out.month = split.wMonth;
    out.day = split.wDay;
    out.hour = split.wHour;
    out.minute = split.wMinute;
    out.second = split.wSecond;
    out.millisecond = split.wMilliseconds;
    out.dayOfWeek = split.wDayOfWeek;
    out.zoneBias = 0;
    out.localOffset = 0;
    const int64_t back = fromSystemTimeRecord(split);
    out.microsecond = back < time ? static_cast<int32_t>(time - back) : 0;
}

int64_t CTimeManager::fromLocalTime(DateTime local) {
    const int64_t time = fromSystemTimeRecord(fromRecord(local));
    // The offset at the moment the local reading would name read as UTC is off by the daylight
    // change for hours after a transition; the offset at the moment it gives is right.
    const int64_t estimate = time - getLocalOffset(time);
    return time - getLocalOffset(estimate);
}

int64_t CTimeManager::msFromLocalTime(DateTime local) {
    return fromLocalTime(local) / 1000;
}

int64_t CTimeManager::msFromSystemTime(const DateTime& utc) {
    return fromSystemTime(utc) / 1000;
}

int64_t CTimeManager::fromSystemTime(const DateTime& utc) {
    return fromSystemTimeRecord(fromRecord(utc));
}

int64_t CTimeManager::getTimeZoneBias() {
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    return static_cast<int64_t>(zone.Bias) * -kMicrosecondsPerMinute;
}

int64_t CTimeManager::getLocalOffset(int64_t time) {
    return toLocal(time) - time;
}

int64_t CTimeManager::toLocal(int64_t utcTime) {
    if (m_systemTimeToTzSpecificLocalTime) {
        const SYSTEMTIME utc = toSystemTimeRecord(utcTime);
        SYSTEMTIME local;
        if (m_systemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
            return fromSystemTimeRecord(local) + belowMillisecond(utcTime);
    }
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    return toLocalByRules(utcTime, zone);
}

int64_t CTimeManager::toUTC(int64_t localTime) {
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    if (m_tzSpecificLocalTimeToSystemTime) {
        const SYSTEMTIME local = toSystemTimeRecord(localTime);
        SYSTEMTIME utc;
        if (m_tzSpecificLocalTimeToSystemTime(&zone, &local, &utc))
            return fromSystemTimeRecord(utc) + belowMillisecond(localTime);
    }
    return toUTCByRules(localTime, zone);
}

int64_t CTimeManager::toLocalByRules(int64_t utcTime, const TIME_ZONE_INFORMATION& zone) {
    const int64_t standardTime = utcTime - (zone.Bias + zone.StandardBias) * kMicrosecondsPerMinute;
    const int64_t daylightTime = utcTime - (zone.Bias + zone.DaylightBias) * kMicrosecondsPerMinute;
    if (zone.DaylightDate.wMonth == 0)
        return utcTime - zone.Bias * kMicrosecondsPerMinute;
    // The same moment read as standard time and as daylight time, each compared with the rule
    // that is written in its own terms.
    const SYSTEMTIME asStandard = toSystemTimeRecord(standardTime);
    const SYSTEMTIME asDaylight = toSystemTimeRecord(daylightTime);
    int withDaylightStart = compareWithRule(asStandard, zone.DaylightDate);
    int withStandardStart = compareWithRule(asDaylight, zone.StandardDate);
    if (asDaylight.wYear < asStandard.wYear)
        withDaylightStart = 1;
    if (asDaylight.wYear > asStandard.wYear)
        withStandardStart = 1;
    return isDaylight(zone, withDaylightStart, withStandardStart) ? daylightTime : standardTime;
}

int64_t CTimeManager::toUTCByRules(int64_t localTime, const TIME_ZONE_INFORMATION& zone) {
    if (zone.DaylightDate.wMonth == 0)
        return localTime + zone.Bias * kMicrosecondsPerMinute;
    const SYSTEMTIME local = toSystemTimeRecord(localTime);
    const bool daylight =
        isDaylight(zone, compareWithRule(local, zone.DaylightDate), compareWithRule(local, zone.StandardDate));
    return localTime + (zone.Bias + (daylight ? zone.DaylightBias : zone.StandardBias)) * kMicrosecondsPerMinute;
}

int CTimeManager::compareWithRule(const SYSTEMTIME& time, const SYSTEMTIME& rule) {
    if (time.wMonth != rule.wMonth)
        return time.wMonth < rule.wMonth ? -1 : 1;
    const int64_t firstOfMonth = fromSystemTimeRecord(time) - (time.wDay - 1) * kMicrosecondsPerDay;
    const int firstWeekday = toSystemTimeRecord(firstOfMonth).wDayOfWeek;
    int64_t candidate = firstOfMonth + (rule.wDayOfWeek - firstWeekday) * kMicrosecondsPerDay;
    if (firstWeekday > rule.wDayOfWeek)
        candidate += 7 * kMicrosecondsPerDay;
    // The n-th such weekday, or the last one when the month has fewer.
    int ruleDay = 0;
    for (int occurrence = 1; occurrence <= rule.wDay; ++occurrence) {
        const SYSTEMTIME day = toSystemTimeRecord(candidate);
        if (day.wMonth != time.wMonth)
            break;
        ruleDay = day.wDay;
        candidate += 7 * kMicrosecondsPerDay;
    }
    if (time.wDay != ruleDay)
        return time.wDay > ruleDay ? 1 : -1;
    if (time.wHour != rule.wHour)
        return time.wHour < rule.wHour ? -1 : 1;
    if (time.wMinute != rule.wMinute)
        return time.wMinute < rule.wMinute ? -1 : 1;
    return time.wSecond > 0 || time.wMilliseconds > 0 ? 1 : 0;
}

String CTimeManager::formatDate(int64_t time) {
    DateTime split;
    toSystemTime(split, time);
    SYSTEMTIME date = {};
    date.wYear = static_cast<WORD>(split.year);
    date.wMonth = static_cast<WORD>(split.month);
    date.wDay = static_cast<WORD>(split.day);
    return formatted([&date](wchar_t* buffer, int size) {
        return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, buffer, size);
    });
}

String CTimeManager::formatTime(int64_t time) {
    DateTime split;
    toSystemTime(split, time);
    SYSTEMTIME clock = {};
    clock.wHour = static_cast<WORD>(split.hour);
    clock.wMinute = static_cast<WORD>(split.minute);
    clock.wSecond = static_cast<WORD>(split.second);
    clock.wMilliseconds = static_cast<WORD>(split.millisecond);
    return formatted([&clock](wchar_t* buffer, int size) {
        return GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &clock, nullptr, buffer, size);
    });
}

String CTimeManager::formatDateTime(int64_t time) {
    const String date = formatDate(time);
    if (date->isEmpty())
        return date;
    const String clock = formatTime(time);
    if (clock->isEmpty())
        return date;
    return date + L" " + clock;
}

}  // namespace win32
}  // namespace kavu
