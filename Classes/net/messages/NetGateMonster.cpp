/*
 * Enters a gate and turns the reply into a prepared fight and a scene change. One entry runs at a
 * time: the request stores the gate and the resume flag, and the success handler uses those stored
 * values, as it does not read them from the reply. The wait ends with a reply or a disconnect.
 */
#include "net/messages/NetGateMonster.h"

#include <json/value.h>

#include <string>

#include "engine/base/Macros.h"
#include "fight/model/FightMgr.h"
#include "net/PlayError.h"
#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shell/platform/PlatBridge.h"
#include "shell/ui/UIMgr.h"
#include "shop/GalleryMgr.h"

namespace kelvo {

namespace {
// The gallery backup comes before the error test, so the error is read here.
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
constexpr int kLoadingScene = 25;
constexpr int kWorldScene = 17;
constexpr int kWaitingScene = 16;
constexpr int kEndlessPassType = 4;
}  // namespace

NetGateMonster::NetGateMonster() : NetFamily(kRoute, kShape) {}

void NetGateMonster::request(int gateId, int flag, int customize) {
    // Leaving before the fields are written keeps the gate and resume flag of the pending entry
    // intact for its reply.
    if (m_awaiting) return;
    Json::Value body(Json::objectValue);
    body["pass_id"] = gateId;
    if (customize != 0) body["pass_schedule"] = customize;
    m_passId = gateId;
    m_reload = flag != 0;
    // A send that is not accepted leaves the wait off, so the next entry can go out at once.
    m_awaiting = send(body);
}

void NetGateMonster::netReceiveHandle(Json::Value& message) {
    // Cleared before the reply is handled, so a refused entry also lets the player try again.
    m_awaiting = false;
    NetFamily::netReceiveHandle(message);
}

bool NetGateMonster::disconnectCb(Json::Value& message) {
    (void)message;
    m_awaiting = false;
    return false;
}

void NetGateMonster::onSuccess(Json::Value& reply) {
    if (CGalleryMgr* gallery = CGalleryMgr::GetInstance()) gallery->BackupCollectStatus();
    UIMgr* ui = UIMgr::GetInstance();
    if (replyErrorTip(reply)) {
        // A failed resume at login must not leave the player on the loading screen.
        if (ui->GetCurrentSceneType() == kLoadingScene) ui->ReplaceScene(kWorldScene, 0, 0, true);
        return;
    }
    CFightMgr* fight = CFightMgr::GetInstance();
    fight->SetGateFootPrint(m_passId);
    fight->OnReceivePassInfo(reply);
    fight->SetFightMode(1);
    fight->SetPassTime(replyInt(reply, "pass_time"));
    engine::log("NetGateMonster::netReceiveHandle reload %d", m_reload ? 1 : 0);
    Analytics_StartStage(std::to_string(m_passId).c_str());
    const bool endless = GameSingleton::shareGameSingleton()->getGateState(m_passId) == kEndlessPassType;
    fight->SetActMode(endless ? 1 : 0);
    // A resumed fight (flag 1) opens the waiting scene with 2, a fresh one (flag 0) with 1.
    ui->ReplaceScene(kWaitingScene, 0, m_reload ? 2 : 1, true);
    fight->SetMonsterDrop(replyMember(reply, "pass_reward"));
}

}  // namespace kelvo
