/*
 * Keeps the support bag in step with the server: one route reloads the lent heroes, the other
 * places one of them in the team. Both work on the bag held by the game singleton and skip it when
 * there is none. Placing a hero ends by opening the team scene, with or without a bag.
 */
#include "net/messages/NetHelpList.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kListShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
constexpr NetReplyShape kPosShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
constexpr int kOwnCard = 2;
constexpr int kTeamScene = 27;
}  // namespace

NetHelpList::NetHelpList() : NetFamily(kRoute, kListShape) {}

void NetHelpList::request() { send(Json::Value(Json::objectValue)); }

void NetHelpList::onSuccess(Json::Value& reply) {
    SupportBag* bag = GameSingleton::shareGameSingleton()->getSupportBag();
    if (!bag) return;
    // The reply replaces the old list, so the bag is emptied before the heroes are added; the view
    // is refreshed last to show the result.
    bag->ClearSupportHero();
    bag->AddSupportHeroes(replyMember(reply, "heros"));
    bag->UpdateSceneView();
}

NetHelpSetHeroPos::NetHelpSetHeroPos() : NetFamily(kRoute, kPosShape) {}

void NetHelpSetHeroPos::request(int slot, int id) {
    Json::Value body(Json::objectValue);
    body["id"] = id;
    body["slot_id"] = slot;
    send(body, NetHeroPosArgs{slot, id});
}

void NetHelpSetHeroPos::onSuccess(Json::Value& reply) {
    (void)reply;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // If the card being replaced is the player's own (type 2), its slot is set to 0 before the
    // support hero takes the place.
    if (game->getBagTypeNeedToReplace() == kOwnCard) {
        if (HeroStorageLib* storage = game->getHeroStorageLib()) storage->setSlotId(0, game->getBagIdToReplace());
    }
    if (SupportBag* bag = game->getSupportBag()) bag->SetFightSlotInfo(lastArgs().slot, lastArgs().id);
    UIMgr::GetInstance()->ReplaceScene(kTeamScene, 0, 0, true);
}

}  // namespace kelvo
