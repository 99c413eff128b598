// The world screens' managers the fight calls, until they land: recorded;
// answers are what a test set (the trial's 60 without a line).
#include "stubs/StubJournal.h"
#include "world/CombatReportMgr.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/InterludeLayer.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

// The instance is built on first use and lives until the program ends, so resetJournal clears what
// was recorded but leaves the object itself in place.
CombatReportMgr* CombatReportMgr::GetInstance() {
    static CombatReportMgr instance;
    return &instance;
}

void CombatReportMgr::gameStart() { stubs::record("CombatReportMgr::gameStart"); }

CustomizeChallengeMgr* CustomizeChallengeMgr::GetInstance() {
    static CustomizeChallengeMgr instance;
    return &instance;
}

void CustomizeChallengeMgr::pointsAccumulated(int points) {
    stubs::record("CustomizeChallengeMgr::pointsAccumulated", points);
}

void CustomizeChallengeMgr::delActMove(int v) { stubs::record("CustomizeChallengeMgr::delActMove", v); }

// An answer of 0 counts as unset: with no answer, or with 0, the result is 60; with 5 it is 5. A
// test therefore cannot make this getter return 0.
int CustomizeChallengeMgr::getSelectAction() {
    stubs::record("CustomizeChallengeMgr::getSelectAction");
    const long long action = stubs::intAnswer("CustomizeChallengeMgr::getSelectAction");
    return action ? static_cast<int>(action) : 60;
}

// The trial's line and points are its values: kept as the getters' answers.
int CustomizeChallengeMgr::getSelect() {
    stubs::record("CustomizeChallengeMgr::getSelect");
    return static_cast<int>(stubs::intAnswer("CustomizeChallengeMgr::getSelect"));
}

// The value goes into the answer that getSelect reads, so setSelect(3) makes the next getSelect
// return 3 until a reset. The cast picks the long long overload of setAnswer; a plain int would be
// ambiguous.
void CustomizeChallengeMgr::setSelect(int line) {
    stubs::record("CustomizeChallengeMgr::setSelect", line);
    stubs::setAnswer("CustomizeChallengeMgr::getSelect", static_cast<long long>(line));
}

// Reading is journalled too, so a test that checks the points through this getter adds a line of
// its own.
int CustomizeChallengeMgr::getCountPoints() {
    stubs::record("CustomizeChallengeMgr::getCountPoints");
    return static_cast<int>(stubs::intAnswer("CustomizeChallengeMgr::getCountPoints"));
}

void CustomizeChallengeMgr::setCountPoints(int points) {
    stubs::record("CustomizeChallengeMgr::setCountPoints", points);
    stubs::setAnswer("CustomizeChallengeMgr::getCountPoints", static_cast<long long>(points));
}

void CustomizeChallengeMgr::addActMove(int v) { stubs::record("CustomizeChallengeMgr::addActMove", v); }

WorldBossMgr* WorldBossMgr::GetInstance() {
    static WorldBossMgr instance;
    return &instance;
}

// Both fields are refilled from the answers at each call, and the same object is returned. A
// reference kept from an earlier call thus changes with the next one. The call leaves no journal
// line.
const WorldBossStageInfo& WorldBossMgr::GetStageInfo() {
    static WorldBossStageInfo stage;
    stage.max_blood = stubs::intAnswer("WorldBossMgr::max_blood");
    stage.act = static_cast<int>(stubs::intAnswer("WorldBossMgr::act"));
    return stage;
}

void WorldBossMgr::OnBossFightBegin(int64_t hp) { stubs::record("WorldBossMgr::OnBossFightBegin", hp); }

void WorldBossMgr::OnBossFightEnd(int64_t hp) { stubs::record("WorldBossMgr::OnBossFightEnd", hp); }

void WorldBossMgr::ReportGiveUp() { stubs::record("WorldBossMgr::ReportGiveUp"); }

int CustomizeChallengeMgr::getSelectGroup() {
    stubs::record("CustomizeChallengeMgr::getSelectGroup");
    return static_cast<int>(stubs::intAnswer("CustomizeChallengeMgr::getSelectGroup"));
}

void CustomizeChallengeMgr::compare(int group, bool flag) {
    stubs::record("CustomizeChallengeMgr::compare", group, flag);
}

// Null unless a test set a pointer. The answer travels as void*, so it must have been stored from
// an InterludeLayer*, not from a pointer to one of its bases.
InterludeLayer* InterludeLayer::create(int n) {
    stubs::record("InterludeLayer::create", n);
    return static_cast<InterludeLayer*>(stubs::pointerAnswer("InterludeLayer::create"));
}

// The answer is fixed at true; setAnswer has no effect on it.
bool InterludeLayer::MakeSureShowMe(bool modal, bool force) {
    stubs::record("InterludeLayer::MakeSureShowMe", modal, force);
    return true;
}

}  // namespace kelvo
