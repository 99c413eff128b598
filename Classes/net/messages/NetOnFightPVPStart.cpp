/*
 * Starts a PvP fight on the server's push: it re-arms the result handler, marks the server start,
 * then shows scene 16 unless a relaxed match does so itself.
 */
#include "net/messages/NetOnFightPVPStart.h"

#include "fight/model/FightMgr.h"
#include "net/messages/NetOnFightPVPResult.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/ui/UIMgr.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {
constexpr int kFightWaitScene = 16;
}  // namespace

NetOnFightPVPStart::NetOnFightPVPStart() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPStart::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    // Must run before the early return below, or a relaxed fight's result would be dropped as a
    // repeat of the last one.
    NetOnFightPVPResult::fightStarted();
    Singleton<PvpRankMgr>::getObject()->setServerStart(true);
    // A relaxed match screen counts down and opens the fight itself.
    if (GameSingleton::shareGameSingleton()->getRelaxPvpStart() == 1) return;
    UIMgr::GetInstance()->ReplaceScene(kFightWaitScene, 0, 1, true);
    CFightMgr::GetInstance()->clearCasualReward();
}

}  // namespace kelvo
