// Millisecond clock and date texts of the engine layer. Everything reads the
// engine's injectable clock (engine::clock()), so tests step time instead of
// sleeping. Local-time conversions use the C library (not re-entrant): main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/qkCString.h"

namespace qk {

class qkDateTime {
public:
    // Wall-clock milliseconds since the epoch (seconds * 1000 + microseconds /
    // 1000 of the engine's time of day, in 64 bits). Seeds the fight, so it
    // follows the wall clock, also when that is set back. Any thread.
    static uint64_t getTickCount();
    // Milliseconds since the program started, from the engine's monotonic
    // source: never goes back when the wall clock is set. Any thread.
    static uint64_t getRunningTicks();
    // getRunningTicks() in whole seconds.
    static uint64_t getRunningSecond();

    // "year:month:day:hour:minute:second:weekday:dayOfYear:zone" in local time,
    // numbers without leading zeros, weekday 0 = Sunday, day of year from 1.
    static qkCString convertTimeToString(int64_t seconds);
    // The same text of now.
    static qkCString getSystemTime();
    // The inverse of the colon text, read as local time without daylight saving;
    // 0 unless the text has 8 or 9 parts.
    static int64_t convertStringToTime(const qkCString& text);
    // "2015-06-01 12:30:45 +0800" -> "2015:06:01:12:30:45:+0800" (fields kept as
    // they came). Missing parts stay empty.
    static qkCString convertTimeToString(const qkCString& serverText);

    // Seconds from now until hour:minute:second local time, days days ahead;
    // negative when that moment has passed.
    static int64_t getAfterDateTime(int days, int hour, int minute, int second);
    // Seconds from now until the next moment of a weekly schedule of
    // "weekday:hour:minute" entries (0 = Sunday) in ascending order. An empty
    // schedule asserts and answers 0.
    static int64_t getNearestNextDays(const std::vector<qkCString>& entries);

    qkDateTime(const qkDateTime&) = delete;
    qkDateTime& operator=(const qkDateTime&) = delete;

private:
    qkDateTime();
    static const qkDateTime& instance();

    uint64_t m_startTick;  // monotonic milliseconds at start-up
    static const qkDateTime& s_startUp;
};

}  // namespace qk
