// The player-against-player action bracket until it lands: recorded.
#include "fight/model/FightMgr.h"

#include <json/value.h>

#include "shell/ResourceInfo.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// Begin and end are journalled separately and no state ties them together, so a test checks their
// pairing from the order of the entries.
void CFightMgr::OnActionBegin() { stubs::record("CFightMgr::OnActionBegin"); }

void CFightMgr::OnActionEnd() { stubs::record("CFightMgr::OnActionEnd"); }

// The change is only written down; no action or hp value moves, so later queries are unaffected.
void CFightMgr::ChangePVPEnemyActionByDeltaHp(float delta) {
    stubs::record("CFightMgr::ChangePVPEnemyActionByDeltaHp", delta);
}

// PvP fight messages
void CFightMgr::ReportMyFightInfo(int type) { stubs::record("CFightMgr::ReportMyFightInfo", type); }

// The message is turned into text before it is journalled, so a test can compare its content as a
// string. The two handlers below do the same.
void CFightMgr::OnPVPFightInfo(const Json::Value& info) {
    stubs::record("CFightMgr::OnPVPFightInfo", stubs::jsonText(info));
}

void CFightMgr::OnPVPAction(const Json::Value& action) {
    stubs::record("CFightMgr::OnPVPAction", stubs::jsonText(action));
}

void CFightMgr::OnPVPRoundOver(const Json::Value& over) {
    stubs::record("CFightMgr::OnPVPRoundOver", stubs::jsonText(over));
}

// Kept only as a journal entry. GetTimePauseEnd answers from its own text key, so an end time
// given here does not come back from there.
void CFightMgr::SetTimePauseEnd(double endMs) { stubs::record("CFightMgr::SetTimePauseEnd", endMs); }

void CFightMgr::SetTimeOutFlag(int type) { stubs::record("CFightMgr::SetTimeOutFlag", type); }

void CFightMgr::clearCasualReward() { stubs::record("CFightMgr::clearCasualReward"); }

// The reward is journalled as its type, id and amount, and nothing is queued, so clearCasualReward
// has nothing to empty.
void CFightMgr::pushCasualReward(const RESOUCRE_INFO& reward) {
    stubs::record("CFightMgr::pushCasualReward", reward.type, reward.id, reward.amount);
}

// The fighter a test set as JSON text ({} when unset).
Json::Value CFightMgr::GenerateMyFightInfo() {
    stubs::record("CFightMgr::GenerateMyFightInfo");
    Json::Value fighter(Json::objectValue);
    // The answer is read as an integer and stored as the id, so an unset answer gives an object
    // whose id is 0.
    fighter["id"] = static_cast<int>(stubs::intAnswer("CFightMgr::GenerateMyFightInfo"));
    return fighter;
}

}  // namespace kelvo
