/*
 * Reads the engine's clocks and turns moments into local-time texts and second counts. Elapsed
 * time comes from the monotonic source, measured against a start tick held by a single instance,
 * while dates and waiting times come from the wall clock. The date functions pass through the C
 * library's broken-down time: a moment is split into fields, some fields are replaced, and mktime
 * joins them again. The weekly schedule search picks an entry and leaves the arithmetic to
 * getAfterDateTime.
 */
#include "base/qkDateTime.h"

#include <ctime>
#include <string_view>

#include "engine/base/Clock.h"
#include "engine/base/Macros.h"

namespace qk {

namespace {

uint64_t monotonicMillis() { return static_cast<uint64_t>(engine::clock().monotonicMicros() / 1000); }

int64_t nowSeconds() { return engine::timeOfDay().tv_sec; }

struct tm localTime(int64_t seconds) {
    time_t t = static_cast<time_t>(seconds);
    struct tm parts = {};
    localtime_r(&t, &parts);
    return parts;
}

struct ScheduleEntry {
    int weekday, hour, minute;
};

// Missing trailing fields count as zero, so "3" means Wednesday at 0:00 and "3:18" means Wednesday
// at 18:00.
ScheduleEntry parseEntry(const qkCString& entry) {
    std::vector<qkCString> f = entry.split(":");
    return ScheduleEntry{f[0].toInt(), f.size() > 1 ? f[1].toInt() : 0, f.size() > 2 ? f[2].toInt() : 0};
}

}  // namespace

// Takes the start tick while the program's static data is initialised.
const qkDateTime& qkDateTime::s_startUp = qkDateTime::instance();

qkDateTime::qkDateTime() : m_startTick(monotonicMillis()) {}

// The function-local static is built on the first call, so static initialisers elsewhere that ask
// for running ticks before s_startUp is set still find a start tick.
const qkDateTime& qkDateTime::instance() {
    static const qkDateTime s_instance;
    return s_instance;
}

uint64_t qkDateTime::getTickCount() {
    engine::TimeValue tv = engine::timeOfDay();
    return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

uint64_t qkDateTime::getRunningTicks() { return monotonicMillis() - instance().m_startTick; }

uint64_t qkDateTime::getRunningSecond() { return getRunningTicks() / 1000u; }

qkCString qkDateTime::convertTimeToString(int64_t seconds) {
    struct tm t = localTime(seconds);
    char zone[64] = {0};
    std::strftime(zone, sizeof zone, "%Z", &t);
    qkCString text;
    // The C library counts years from 1900, and months and days of the year from 0. 1 February has
    // tm_mon 1 and tm_yday 31, and is written as month 2 and day 32.
    text.format("%d:%d:%d:%d:%d:%d:%d:%d:%s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                t.tm_wday, t.tm_yday + 1, zone);
    return text;
}

qkCString qkDateTime::getSystemTime() { return convertTimeToString(nowSeconds()); }

int64_t qkDateTime::convertStringToTime(const qkCString& text) {
    std::vector<qkCString> parts = text.split(":");
    // The parts after the seconds matter only for this count; mktime derives the weekday and day
    // of year from the date itself.
    if (parts.size() != 8 && parts.size() != 9) return 0;
    struct tm t = {};
    t.tm_year = parts[0].toInt() - 1900;
    t.tm_mon = parts[1].toInt() - 1;
    t.tm_mday = parts[2].toInt();
    t.tm_hour = parts[3].toInt();
    t.tm_min = parts[4].toInt();
    t.tm_sec = parts[5].toInt();
    t.tm_isdst = 0;
    return static_cast<int64_t>(std::mktime(&t));
}

qkCString qkDateTime::convertTimeToString(const qkCString& serverText) {
    std::string_view text(serverText.c_str(), static_cast<size_t>(serverText.empty() ? 0 : serverText.size()));
    size_t from = 0;
    // The piece from `from` up to the next delimiter (or the end), then past it.
    auto piece = [&](char delimiter) {
        // After the last piece, from stands one past the end, where substr would throw. Returning
        // an empty view here gives missing fields their empty place.
        if (from > text.size()) return std::string_view();
        size_t at = text.find(delimiter, from);
        if (at == std::string_view::npos) at = text.size();
        std::string_view out = text.substr(from, at - from);
        from = at + 1;
        return out;
    };
    qkCString out;
    // For "2015-06-01 12:30:45 +0800" the pieces are "2015", "06", "01" and "12:30:45", each
    // followed by a colon. The time keeps its own colons, so it needs no splitting.
    const char delimiters[] = {'-', '-', ' ', ' '};
    for (char d : delimiters) {
        std::string_view p = piece(d);
        out.addString(p.data(), static_cast<int>(p.size()));
        out.addChar(':');
    }
    size_t plus = from <= text.size() ? text.find('+', from) : std::string_view::npos;
    if (plus != std::string_view::npos) out.addString(text.data() + plus, static_cast<int>(text.size() - plus));
    return out;
}

int64_t qkDateTime::getAfterDateTime(int days, int hour, int minute, int second) {
    int64_t now = nowSeconds();
    // Whole days choose the date, then the clock fields are overwritten. At 20:00, asking for one
    // day ahead at 5:00 gives 32400 seconds, provided the clocks don't change in between.
    struct tm t = localTime(now + static_cast<int64_t>(days) * 86400);
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(std::mktime(&t)) - now;
}

int64_t qkDateTime::getNearestNextDays(const std::vector<qkCString>& entries) {
    if (entries.empty()) {
        ENGINE_ASSERT(false, "schedule is empty");
        return 0;
    }
    struct tm now = localTime(nowSeconds());
    // The first entry that still lies ahead this week wins, which is why ascending order is
    // required. On Wednesday at 10:00, "1:9:0" and "3:8:0" are passed over and "5:20:0" gives two
    // days ahead at 20:00.
    for (const qkCString& text : entries) {
        ScheduleEntry e = parseEntry(text);
        if (e.weekday > now.tm_wday) return getAfterDateTime(e.weekday - now.tm_wday, e.hour, e.minute, 0);
        if (e.weekday == now.tm_wday && (e.hour > now.tm_hour || (e.hour == now.tm_hour && e.minute >= now.tm_min)))
            return getAfterDateTime(0, e.hour, e.minute, 0);
    }
    // Nothing is left this week, so the first entry is taken from the next one. On Friday (5) a
    // Monday entry (1) lies 1 + 7 - 5 = 3 days ahead.
    ScheduleEntry first = parseEntry(entries.front());
    return getAfterDateTime(first.weekday + 7 - now.tm_wday, first.hour, first.minute, 0);
}

}  // namespace qk
