#include "net/messages/NetFightRebirth.h"

#include "engine/services/AudioEngine.h"
#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"
#include "shell/platform/PlatBridge.h"

namespace kelvo {

namespace {
constexpr int kRebirthItem = 10010;
}

void NetFightRebirth::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightRebirth::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    // A refused purchase changes nothing.
    if (replyInt(message, "result") == 0) return;
    engine::AudioEngine::shared().stopBackgroundMusic();
    CFightMgr* fight = CFightMgr::GetInstance();
    fight->Rebirth(true);
    Analytics_BuyItemWithECoin(kRebirthItem, 1, fight->GetRebirthCost());
}

}  // namespace kelvo
