// The calendar record of the time manager: a moment split into date, time of day and the zone
// offsets that a local conversion applied. ITimeManager fills and reads it.
#pragma once

#include <cstdint>

namespace kavu {

struct DateTime {
    int32_t year = 0;
    int32_t month = 0;  // 1 to 12
    int32_t day = 0;    // 1 to 31
    int32_t hour = 0;   // 0 to 23
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;  // 0 to 999
    int32_t microsecond = 0;  // 0 to 999, the part below the millisecond
    int32_t dayOfWeek = 0;    // 0 = Sunday, as Windows counts
    // Local time minus UTC in minutes; only the local clock reading fills it.
    int32_t zoneMinutes = 0;
    // The zone's standard bias (local standard time minus UTC) applied by a local conversion, in microseconds.
    int64_t zoneBias = 0;
    // What a local conversion added to the UTC time, in microseconds.
    int64_t localOffset = 0;
};

}  // namespace kavu
