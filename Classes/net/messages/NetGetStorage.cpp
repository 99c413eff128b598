/*
 * Feeds the hero storage from two routes: the requested library, whose cards sit under "heros",
 * and a push whose whole reply is the card data. The library reply also counts as received data,
 * reports collection sizes and notifies observers; the push does none of this.
 */
#include "net/messages/NetGetStorage.h"

#include <map>
#include <string>

#include <json/value.h>

#include "net/data/HeroStorageLib.h"
#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shell/platform/PlatBridge.h"
#include "shop/FriendLib.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kNoErrorTest{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
constexpr int kStorageArrivedEvent = 40;
}  // namespace

NetGetStorage::NetGetStorage() : NetFamily(kRoute, kNoErrorTest) {}

void NetGetStorage::request() { send(Json::Value(Json::objectValue)); }

void NetGetStorage::onSuccess(Json::Value& reply) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    HeroStorageLib* storage = game->getHeroStorageLib();
    if (storage) storage->AddHeroes(replyMember(reply, "heros"));
    // Counted even when there is no storage to fill, so the count follows replies, not stored
    // cards.
    game->setReceiveDataNum(game->getReceiveDataNum() + 1);
    FriendLib* friends = game->getFriendLib();
    // Taken after the cards are added, so the card count includes this reply; a missing library
    // counts as 0.
    const std::map<std::string, std::string> attributes = {
        {"card", std::to_string(storage ? storage->count() : 0)},
        {"friend", std::to_string(friends ? friends->GetFriendCount() : 0)}};
    Analytics_Event("collect", attributes, 0);
    WorldBossMgr::GetInstance()->NotifyObserver(kStorageArrivedEvent, 0);
}

NetOnNewCard::NetOnNewCard() : NetFamily(kRoute, kNoErrorTest) {}

void NetOnNewCard::onSuccess(Json::Value& reply) {
    if (HeroStorageLib* storage = GameSingleton::shareGameSingleton()->getHeroStorageLib()) storage->AddHeroes(reply);
}

}  // namespace kelvo
