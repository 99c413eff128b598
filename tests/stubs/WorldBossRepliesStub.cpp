// The world-boss manager's reply handling, until it lands: recorded.
#include <json/value.h>

#include "stubs/StubJournal.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

// jsonText puts the JSON on the call's own journal line, so a test compares both as one string.
// The name in that line keeps this method's spelling, "Recevie", which journalHas must match
// exactly; the list replies below are spelled "Receive".
void WorldBossMgr::OnRecevieMyInfo(const Json::Value& role) {
    stubs::record("WorldBossMgr::OnRecevieMyInfo", stubs::jsonText(role));
}
void WorldBossMgr::OnRecevieEnterPass(const Json::Value& reply) {
    stubs::record("WorldBossMgr::OnRecevieEnterPass", stubs::jsonText(reply));
}
void WorldBossMgr::OnReceiveRankList(const Json::Value& reply) {
    stubs::record("WorldBossMgr::OnReceiveRankList", stubs::jsonText(reply));
}
void WorldBossMgr::OnReceiveRewardList(const Json::Value& reply) {
    stubs::record("WorldBossMgr::OnReceiveRewardList", stubs::jsonText(reply));
}

}  // namespace kelvo
