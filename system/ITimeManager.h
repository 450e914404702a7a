// The process-wide time source and calendar converter, reached through getGlobal<ITimeManager>.
// Times are signed 64-bit microseconds since 1900-01-01 00:00 UTC; the "ms" operations use
// milliseconds since the same moment. The worker manager stamps its work steps with getTimeMs.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "system/DateTime.h"

namespace kavu {

class String;

// The order of these operations is part of the layout.
class ITimeManager : public virtual IBase {
public:
    virtual int64_t getTimeMs() = 0;
    virtual int64_t getTime() = 0;
    // The clock read as local and as UTC calendar records, to the second.
    virtual DateTime getLocalTime() = 0;
    virtual DateTime getSystemTime() = 0;
    virtual DateTime localToSystemTime(const DateTime& local) = 0;
    virtual DateTime systemToLocalTime(const DateTime& utc) = 0;
    virtual void msToLocalTime(DateTime& out, int64_t ms) = 0;
    virtual void toLocalTime(DateTime& out, int64_t time) = 0;
    virtual void msToSystemTime(DateTime& out, int64_t ms) = 0;
    virtual void toSystemTime(DateTime& out, int64_t time) = 0;
    virtual int64_t fromLocalTime(DateTime local) = 0;
    virtual int64_t msFromLocalTime(DateTime local) = 0;
    virtual int64_t msFromSystemTime(const DateTime& utc) = 0;
    virtual int64_t fromSystemTime(const DateTime& utc) = 0;
    // Local standard time minus UTC, in microseconds; daylight saving is not included.
    virtual int64_t getTimeZoneBias() = 0;
    // What toLocal adds to the UTC time at that moment.
    virtual int64_t getLocalOffset(int64_t time) = 0;
    virtual int64_t toLocal(int64_t utcTime) = 0;
    virtual int64_t toUTC(int64_t localTime) = 0;
    // Texts in the user's locale; the time is formatted as given, without zone conversion.
    virtual String formatDate(int64_t time) = 0;
    virtual String formatTime(int64_t time) = 0;
    virtual String formatDateTime(int64_t time) = 0;
};

template <class T>
P<T> createGlobal();
template <>
P<ITimeManager> createGlobal<ITimeManager>();

}  // namespace kavu
