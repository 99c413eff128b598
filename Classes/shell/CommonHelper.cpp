/*
 * Parses and compares versions, orders pass ids, reads the language number, throttles rank queries
 * and tests whether a timed gate is open. Two things persist between calls: the language number
 * once it is known, and the tick of the last query let through for each of two kinds. The gate
 * test is the longest path: it takes the server clock, splits it into local fields and lets the
 * first schedule filled in on the gate decide, using the two small parsers above it.
 */
#include "shell/CommonHelper.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <tuple>
#include <vector>

#include "base/qkDateTime.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "world/GatePointConfig.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

VER_INFO::VER_INFO(const char* text) {
    if (!text) return;
    int a = 0, b = 0, c = 0;
    if (std::sscanf(text, "%d.%d.%d", &a, &b, &c) == 3) {
        nMajor = a, nMinor = b, nPatch = c;
    } else if (std::sscanf(text, "%d.%d", &a, &b) == 2) {
        nMajor = a, nMinor = b;
    }
}

bool VER_INFO::operator<(const VER_INFO& other) const {
    return std::tie(nMajor, nMinor, nPatch) < std::tie(other.nMajor, other.nMinor, other.nPatch);
}

bool VER_INFO::operator==(const VER_INFO& other) const {
    return nMajor == other.nMajor && nMinor == other.nMinor && nPatch == other.nPatch;
}

std::string VER_INFO::ToString() const {
    // Three ten-digit parts, two dots and the terminator need 33 bytes, so 40 cannot truncate.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", nMajor < 0 ? 0 : nMajor, nMinor < 0 ? 0 : nMinor,
                  nPatch < 0 ? 0 : nPatch);
    return buffer;
}

int CmpPassId(int a, int b) {
    // Moves the high ids onto the low range, so 20003 compares equal to 3 and falls before 4. A
    // result of 0 therefore does not prove that the ids are the same.
    if (a > 9999) a -= 20000;
    if (b > 9999) b -= 20000;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int getDigit(int n) {
    // Widened before the sign is changed, because the lowest int has no positive counterpart in
    // int.
    long long value = n < 0 ? -static_cast<long long>(n) : n;
    int digits = 0;
    for (; value > 0; value /= 10) ++digits;
    return digits;
}

namespace {
// 0 means not known yet, so an unrecognised code is looked up again on each call.
int s_langVer = 0;
int64_t s_queryTicks[2] = {0, 0};
}  // namespace

int GetLangVer() {
    if (s_langVer != 0) return s_langVer;
    const std::string code = CStringMgr::Instance()->GetStr("STR_LANGUAGE_CODE");
    if (code == "CN")
        s_langVer = 1;
    else if (code == "TW")
        s_langVer = 2;
    else if (code == "EN")
        s_langVer = 3;
    return s_langVer;
}

bool IsEnglishNumerals() { return GetLangVer() == 3; }

bool isCanPerformQuery(int kind, int64_t intervalMs) {
    const int64_t now = static_cast<int64_t>(qk::qkDateTime::getTickCount());
    // Also guards the index: s_queryTicks has just two slots, and another kind must not reach it.
    // Such a kind is measured from tick 0 and leaves nothing behind.
    const bool kept = kind == EMQueryType_PvpRank || kind == EMQueryType_CustomChallengeRank;
    const int64_t last = kept ? s_queryTicks[kind] : 0;
    // A refused query does not move the stored tick. With an interval of 5000 and a pass at 12000,
    // a call at 16000 is refused and one at 17000 goes through.
    if (now - last < intervalMs) return false;
    if (kept) s_queryTicks[kind] = now;
    return true;
}

namespace {

// Local time of "y:m:d:h:min", seconds 0, daylight saving off.
double localTimeOf(const std::string& text) {
    std::vector<int> fields = StringSplitInt(text.c_str(), ":");
    fields.resize(5, 0);
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so "2024:3:5" is stored as 124 and 2.
    t.tm_year = fields[0] - 1900;
    t.tm_mon = fields[1] - 1;
    t.tm_mday = fields[2];
    t.tm_hour = fields[3];
    t.tm_min = fields[4];
    t.tm_isdst = 0;
    return static_cast<double>(std::mktime(&t));
}

// (hour, minute) of today's entry "x:hour:minute"; missing numbers count as 0.
void entryTime(const std::string& entry, int& hour, int& minute) {
    std::vector<int> fields = StringSplitInt(entry.c_str(), ":");
    fields.resize(3, 0);
    hour = fields[1];
    minute = fields[2];
}

}  // namespace

bool isOpenPassGift(const GatePointConfig& gate) {
    const double now = GameSingleton::shareGameSingleton()->GetCurrentServerTimeMs() / 1000.0;
    const std::vector<int> local =
        StringSplitInt(qk::qkDateTime::convertTimeToString(static_cast<int64_t>(now)).c_str(), ":");
    const int hour = local.size() > 3 ? local[3] : 0;
    const int minute = local.size() > 4 ? local[4] : 0;
    const int weekday = local.size() > 6 ? local[6] : 0;

    // Schedules are tried in the order time, date, week, and the first one filled in decides
    // alone. Hours are half open: "10:22" is open from 10:00 until just before 22:00. A text with
    // too few parts leaves the gate open.
    if (!gate.time.empty()) {
        std::vector<std::string> parts = StringSplit(gate.time.c_str(), ":");
        if (parts.size() < 2) return true;
        return std::atoi(parts[0].c_str()) <= hour && hour < std::atoi(parts[1].c_str());
    }
    if (!gate.date.empty()) {
        std::vector<std::string> parts = StringSplit(gate.date.c_str(), "|");
        if (parts.size() < 2) return true;
        return localTimeOf(parts[0]) <= now && now < localTimeOf(parts[1]);
    }
    if (!gate.weekstart.empty() && !gate.weekend.empty()) {
        std::vector<std::string> starts = StringSplit(gate.weekstart.c_str(), "|");
        std::vector<std::string> ends = StringSplit(gate.weekend.c_str(), "|");
        // The weekday indexes both lists, so each needs seven entries and the index must lie in 0
        // to 6 before entryTime reads them.
        if (starts.size() < 7 || ends.size() < 7 || weekday < 0 || weekday > 6) return true;
        int startHour, startMinute, endHour, endMinute;
        entryTime(starts[weekday], startHour, startMinute);
        entryTime(ends[weekday], endHour, endMinute);
        // The plain window: the minute bound of the start applies at the
        // start hour, that of the end at the end hour.
        if (hour < startHour || hour > endHour) return false;
        // Unlike the two schedules above, the end is included: with 10:30 and 22:00, minute 10:29
        // is closed, 10:30 and 22:00 are open, and 22:01 is closed.
        if (hour == startHour && minute < startMinute) return false;
        if (hour == endHour && minute > endMinute) return false;
        return true;
    }
    return true;
}

void updateUIMaterial(int materialId) {
    if (materialId == 7) Singleton<PvpRankMgr>::getObject()->updateMainLayerBtnStates();
}

void RunTestCase() { Test_VER_INFO(); }
void Test_VER_INFO() {}
void Test_UI_Cfg() {}

}  // namespace kelvo
