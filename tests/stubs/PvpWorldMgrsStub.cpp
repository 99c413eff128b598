// The fight recorder's and the rank manager's PvP operations until they
// land: recorded; the winner is what a test set.
#include <json/value.h>

#include "stubs/StubJournal.h"
#include "world/CombatReportMgr.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

void CombatReportMgr::setPvpType(int type) { stubs::record("CombatReportMgr::setPvpType", type); }

// Recorded only; the value does not reach getWinner.
void CombatReportMgr::setWinner(int winner) { stubs::record("CombatReportMgr::setWinner", winner); }

// Returns the answer set under its own name, 0 without one. After setWinner(2) alone it still
// gives 0, so a test that needs a winner sets the answer itself.
int CombatReportMgr::getWinner() {
    stubs::record("CombatReportMgr::getWinner");
    return static_cast<int>(stubs::intAnswer("CombatReportMgr::getWinner"));
}

void PvpRankMgr::setServerStart(bool started) { stubs::record("PvpRankMgr::setServerStart", started); }

// The reply is written as one line of compact JSON and nothing is kept from it, so getRankInfo
// does not change.
void PvpRankMgr::s2c_result(const Json::Value& result) {
    stubs::record("PvpRankMgr::s2c_result", stubs::jsonText(result));
}

void PvpRankMgr::clearRankData() { stubs::record("PvpRankMgr::clearRankData"); }

void PvpRankMgr::s2c_rank(const Json::Value& ranks) { stubs::record("PvpRankMgr::s2c_rank", stubs::jsonText(ranks)); }

void PvpRankMgr::s2c_tips(const Json::Value& tips) { stubs::record("PvpRankMgr::s2c_tips", stubs::jsonText(tips)); }

void CombatReportMgr::setEnemyVictory(int wins, int currentWins) {
    stubs::record("CombatReportMgr::setEnemyVictory", wins, currentWins);
}

void PvpRankMgr::s2c_match(const Json::Value& match) { stubs::record("PvpRankMgr::s2c_match", stubs::jsonText(match)); }

// No standing is saved here; the line shows only when, among the other calls, this one came.
void PvpRankMgr::setPreRankInfo() { stubs::record("PvpRankMgr::setPreRankInfo"); }

void PvpRankMgr::s2c_start(const Json::Value& match) { stubs::record("PvpRankMgr::s2c_start", stubs::jsonText(match)); }

}  // namespace kelvo
