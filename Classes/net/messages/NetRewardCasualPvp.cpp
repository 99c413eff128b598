/*
 * Takes pushed rewards into the fight manager's list and then tells its observers who won. The old
 * list goes first, so a push without rewards leaves an empty list and still notifies.
 */
#include "net/messages/NetRewardCasualPvp.h"

#include <json/value.h>

#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"
#include "shell/ResourceInfo.h"
#include "world/CombatReportMgr.h"

namespace kelvo {

namespace {
constexpr int kCasualRewardEvent = 27;
// More rewards than one match ever gives are not read.
constexpr int kMaxRewards = 64;
}  // namespace

// Registers with the manager directly and has no reply shape, so the handler below reads the
// message without a success test.
NetRewardCasualPvp::NetRewardCasualPvp() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetRewardCasualPvp::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    CFightMgr* fight = CFightMgr::GetInstance();
    fight->clearCasualReward();
    const Json::Value& rewards = replyAsList(message);
    const int read = replyReadCount(rewards, kMaxRewards, kRoute, "rewards");
    for (int i = 0; i < read; ++i) {
        RESOUCRE_INFO reward;
        reward.type = replyInt(rewards[i], "type");
        reward.id = replyInt(rewards[i], "id");
        reward.amount = replyInt(rewards[i], "num");
        fight->pushCasualReward(reward);
    }
    // Sent after the loop, so that observers find the complete list when they react.
    fight->NotifyObserver(kCasualRewardEvent, CombatReportMgr::GetInstance()->getWinner());
}

}  // namespace kelvo
