// The shell's shared rules: version numbers, pass-id order, digit counts,
// the language version, the rank-list query throttle and the opening test
// of timed gates. Main thread only (the caches are unguarded).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace kelvo {

struct GatePointConfig;

// A version "x.y.z": "%d.%d.%d", else "%d.%d" with patch 0, else (and for
// null) 0.0.0.
struct VER_INFO {
    int nMajor = 0;
    int nMinor = 0;
    int nPatch = 0;

    VER_INFO() = default;
    VER_INFO(int major, int minor, int patch) : nMajor(major), nMinor(minor), nPatch(patch) {}
    explicit VER_INFO(const char* text);

    bool isValid() const { return nMajor > 0 && nMinor >= 0 && nPatch >= 0; }
    bool operator<(const VER_INFO& other) const;
    bool operator==(const VER_INFO& other) const;
    bool operator<=(const VER_INFO& other) const { return !(other < *this); }
    // "%d.%d.%d", a negative part written as 0.
    std::string ToString() const;
};

// Kinds of throttled rank-list queries.
enum EMQueryType {
    EMQueryType_PvpRank = 0,
    EMQueryType_CustomChallengeRank = 1,
};

// -1, 0 or 1 after taking 20000 from each id above 9999 (guide-map passes).
int CmpPassId(int a, int b);
// Decimal digits of n; 0 for 0.
int getDigit(int n);
// From the text "STR_LANGUAGE_CODE": "CN" 1, "TW" 2, "EN" 3; a known value is
// kept, anything else gives 0 and is read again next time.
int GetLangVer();
bool IsEnglishNumerals();
// True, remembering now for kinds 0 and 1, when intervalMs have passed since
// the last query let through (engine tick count).
bool isCanPerformQuery(int kind, int64_t intervalMs);
// Whether a timed gate is open at the server's time, in local time.
bool isOpenPassGift(const GatePointConfig& gate);

// Self-tests run by the start-up hooks (nothing to check on a release).
void RunTestCase();
void Test_VER_INFO();
void Test_UI_Cfg();

// After a material count changed: for material 7 the qualifying PvP manager
// refreshes its main-screen buttons; other ids do nothing.
void updateUIMaterial(int materialId);
// Shows the highlight of the guide due now; nothing while the first-pass
// reward box is open.
void TestGuideShow();
// On world-map pages 2 to 4 the page's balloon ("BalloonMapPos<page>" less
// the pages before it, 640 each) less the first page's; else (0, 0).
engine::Point GetBalloonOffset();

// ---- player values ----
// The player's total count of the material id over every count row (64-bit
// sum clamped to int); 0 without a material store.
int getItemNumber(int id);
// The hero-team cost cap of the level: the script's maxCost truncated (a
// result that is not finite or outside int counts as 0), plus 20 with VIP.
int getMaxCostForLv(int level);
// The heroes that stand for the player: 10011 to 10015 and 10021 to 10025.
bool isMajorHero(int heroId);

// ---- layout helpers ----
// The name when the file is found, else the name with the extension of its
// last path part replaced by ".jpg" (no extension: unchanged). Null reads "".
std::string GetImageFileName(const char* name);
// A window point in layout units: y less half the height the window has
// beyond the layout; x unchanged.
engine::Point ConvertTouchToLayout(const engine::Point& point);
// Adds the layout's node to the node, centred and scaled so its "RealW" x
// "RealH" (default: its content size) fills the node; an axis whose real
// size is 0 or less keeps scale 1. Nothing for a null node or layout.
void AddScaleChild(engine::Node* node, const char* layout);

// ---- team checks (main toolbar) ----
// No hero card in the fight team and no support hero placed.
bool isNoneTeam();
// Fewer than four in the fight team.
bool isTeamHasVacancy();
// A stored hero or a support hero could join the fight team.
bool isHaveHerosCanIntoTeam();

}  // namespace kelvo
