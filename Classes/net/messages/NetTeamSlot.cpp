/*
 * Asks the server to put a card into a team slot and, on success, repeats the change in the local
 * data. The reply is not read for this: onSuccess takes the slot, the entering card and the
 * leaving card from GameSingleton, so those must still hold the values of the request when the
 * answer comes. The awaited flag brackets the exchange.
 */
#include "net/messages/NetTeamSlot.h"

#include <string>

#include <json/value.h>

#include "engine/base/Macros.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kSlotShape{NetErrorPolicy::TipStop, true, NetSuccessTest::EqualsOne, "success", 21};
constexpr int kSupportHero = 3;
constexpr int kTeamGuide = 8;
constexpr int kGuideStorageState = 22;
constexpr int kTeamScene = 27;
}  // namespace

NetTeamSlot::NetTeamSlot() : NetFamily(kRoute, kSlotShape) {}

void NetTeamSlot::requestNetTeamSlot(int slot, int cardId) {
    Json::Value body(Json::objectValue);
    body["slot_id"] = slot;
    body["id"] = cardId;
    // A request the manager does not accept leaves the flag as it was, since no reply would come
    // to clear it.
    if (send(body)) m_awaited = true;
}

void NetTeamSlot::netReceiveHandle(Json::Value& message) {
    // Cleared before the base class works on the reply, so code run from there already sees
    // isAwaited() false.
    m_awaited = false;
    NetFamily::netReceiveHandle(message);
}

bool NetTeamSlot::disconnectCb(Json::Value& message) {
    (void)message;
    m_awaited = false;
    return false;
}

void NetTeamSlot::onFailure(Json::Value& reply) {
    (void)reply;
    engine::log("slot error!");
}

void NetTeamSlot::onSuccess(Json::Value& reply) {
    (void)reply;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const int slot = game->getWhichFiledToReplace();
    const int entering = game->GetDetailId();
    const int leaving = game->getBagIdToReplace();
    HeroStorageLib* storage = game->getHeroStorageLib();
    if (game->getBagTypeNeedToReplace() == kSupportHero) {
        if (SupportBag* support = game->getSupportBag()) support->SetFightSlotInfo(slot, 0);
    } else if (leaving != 0) {
        // Cards are looked up by their id as decimal text. A missing card only raises a tip; the
        // remaining steps still run.
        BagDB* card = storage ? storage->getHeroFromStorage(std::to_string(leaving).c_str()) : nullptr;
        if (card)
            card->slot_id = 0;
        else
            TipBox("Lib data wrong in slot!", true);
    }
    // The entering card is written after the leaving one is cleared, so if both ids are the same
    // the card ends up with the new slot, not 0.
    BagDB* card = storage ? storage->getHeroFromStorage(std::to_string(entering).c_str()) : nullptr;
    if (card)
        card->slot_id = slot;
    else
        TipBox("Lib data wrong in new slot!", true);
    GuideStepLayer* guide = game->getGuideStepContent();
    if (guide && guide->hasSearchItem(kTeamGuide)) {
        guide->resetGuide();
        game->setStorageState(kGuideStorageState);
        guide->setGuideArea(kTeamGuide);
        guide->TouchArrow();
    }
    UIMgr::GetInstance()->ReplaceScene(kTeamScene, 0, 0, true);
}

}  // namespace kelvo
