#include "net/messages/NetFightRebirth.h"

#include "engine/base/Macros.h"
#include "engine/services/AudioEngine.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightSpoilBase.h"
#include "net/ReplyRead.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"

namespace kelvo {

namespace {
constexpr int kRebirthItem = 10010;
}

void NetFightRebirth::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightRebirth::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    // A refused purchase changes nothing in the fight, but the player is not
    // left dead behind a closed offer: the reason shows and the offer opens
    // again.
    if (replyInt(message, "result") == 0) {
        const std::string reason = replyText(message, "error");
        engine::log("NetFightRebirth: revival refused (%s)", reason.c_str());
        TipBox(reason.empty() ? CStringMgr::Instance()->GetStr("STR_FIGHT_REBIRTH_REFUSED") : reason.c_str(), false);
        if (CFightRebirthLayer* offer = CFightRebirthLayer::create()) offer->MakeSureShowMe(false, false);
        return;
    }
    engine::AudioEngine::shared().stopBackgroundMusic();
    CFightMgr* fight = CFightMgr::GetInstance();
    fight->Rebirth(true);
    Analytics_BuyItemWithECoin(kRebirthItem, 1, fight->GetRebirthCost());
}

}  // namespace kelvo
