// The Windows time manager, bound to the global ITimeManager. It reads the clock with CoFileTimeNow
// and converts between UTC and local time with the Windows time-zone functions where the running
// Windows has them, or with the zone rules of GetTimeZoneInformation where it has not. Its state is
// fixed at construction, so any thread may call it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/object/CObject.h"
#include "system/ITimeManager.h"

namespace kavu {
namespace win32 {

class CTimeManager : public CObject, public virtual ITimeManager {
public:
    CTimeManager();

    int64_t getTimeMs() override;
    int64_t getTime() override;
    // Zone minutes come from the zone's current bias, daylight saving included.
    DateTime getLocalTime() override;
    DateTime getSystemTime() override;
    DateTime localToSystemTime(const DateTime& local) override;
    DateTime systemToLocalTime(const DateTime& utc) override;
    void msToLocalTime(DateTime& out, int64_t ms) override;
    void toLocalTime(DateTime& out, int64_t time) override;
    void msToSystemTime(DateTime& out, int64_t ms) override;
    void toSystemTime(DateTime& out, int64_t time) override;
    // The offset is taken at the moment the local time names, so times just after a daylight-saving
    // change convert back to the UTC they came from.
    int64_t fromLocalTime(DateTime local) override;
    int64_t msFromLocalTime(DateTime local) override;
    int64_t msFromSystemTime(const DateTime& utc) override;
    int64_t fromSystemTime(const DateTime& utc) override;
    int64_t getTimeZoneBias() override;
    int64_t getLocalOffset(int64_t time) override;
    // Both keep the part of the time below the millisecond, which the Windows conversions drop.
    int64_t toLocal(int64_t utcTime) override;
    int64_t toUTC(int64_t localTime) override;
    String formatDate(int64_t time) override;
    String formatTime(int64_t time) override;
    String formatDateTime(int64_t time) override;

    // The conversions by the zone rules alone, used where Windows lacks the time-zone functions.
    static int64_t toLocalByRules(int64_t utcTime, const TIME_ZONE_INFORMATION& zone);
    static int64_t toUTCByRules(int64_t localTime, const TIME_ZONE_INFORMATION& zone);
    // -1, 0 or 1: time before, at or after the transition rule (day-in-month form) of its year.
    static int compareWithRule(const SYSTEMTIME& time, const SYSTEMTIME& rule);

    bool hasZoneFunctions() const;

private:
    using GetTimeZoneInformationForYearFunction = BOOL(WINAPI*)(USHORT, PDYNAMIC_TIME_ZONE_INFORMATION,
                                                                LPTIME_ZONE_INFORMATION);
    using ZoneConversionFunction = BOOL(WINAPI*)(const TIME_ZONE_INFORMATION*, const SYSTEMTIME*, LPSYSTEMTIME);

    GetTimeZoneInformationForYearFunction m_getTimeZoneInformationForYear = nullptr;
    ZoneConversionFunction m_tzSpecificLocalTimeToSystemTime = nullptr;
    ZoneConversionFunction m_systemTimeToTzSpecificLocalTime = nullptr;
};

}  // namespace win32
}  // namespace kavu
