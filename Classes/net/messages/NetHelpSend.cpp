/*
 * Covers both directions of lending: sending heroes to a friend, buying more turns, and two pushes
 * that bring or change heroes lent to the player. The first two adjust the support count in the
 * game singleton, while the pushes go to the support bag. Lending subtracts locally from that
 * count; buying overwrites it with the server's number.
 */
#include "net/messages/NetHelpSend.h"

#include <algorithm>
#include <map>
#include <string>

#include <json/value.h>

#include "engine/services/UserDefault.h"
#include "net/ReplyRead.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shop/FriendLib.h"
#include "shop/SyncPriceMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kSendShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
constexpr NetReplyShape kBuyShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
constexpr NetReplyShape kPushShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
constexpr int kFriendScene = 5;
constexpr int kSupportTimesItem = 10020;
constexpr int kSupportTimesPrice = 10;
constexpr int kSupportHeroesArrived = 48;
}  // namespace

NetHelpSend::NetHelpSend() : NetFamily(kRoute, kSendShape) {}

// The hero count is remembered for the success handler and is not taken from the body, so callers
// must pass the number that the body really lends.
void NetHelpSend::request(const Json::Value& body, int heroCount) { send(body, heroCount); }

void NetHelpSend::onSuccess(Json::Value& reply) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const int lent = lastArgs();
    // Each lent hero uses one turn, and the count stops at zero: 5 left and 2 lent gives 3, while
    // 1 left and 2 lent gives 0.
    game->SetSupportCount(std::max(0, game->GetSupportCount() - lent));
    UIMgr* ui = UIMgr::GetInstance();
    ui->ResetSceneStack();
    ui->ReplaceScene(kFriendScene, 0, 0, true);
    // The server's number reaches the tip as text.
    const std::string reward = std::to_string(replyInt(reply, "reward_num"));
    TipBox("GetLucky", CStringMgr::Instance()->GetStr("STR_SUPPORT_SUC"), reward.c_str());
    Analytics_Event("support", std::map<std::string, std::string>{{"amount", std::to_string(lent)}}, 0);
}

NetHelpBuyHelpTimes::NetHelpBuyHelpTimes() : NetFamily(kRoute, kBuyShape) {}

void NetHelpBuyHelpTimes::request() { send(Json::Value(Json::objectValue)); }

void NetHelpBuyHelpTimes::onSuccess(Json::Value& reply) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // Count and gems are the server's totals, not differences, and are set before the support
    // scene opens and the player info is refreshed.
    game->SetSupportCount(replyInt(reply, "support_count"));
    game->setGems(replyInt(reply, "gems"));
    if (FriendLib* friends = game->getFriendLib()) friends->OpenSupportFriendScene();
    game->UpdatePlayerInfo();
    // This price comes from the local price table for 10 and serves the analytics call only; the
    // gem balance above is the server's.
    const double price = Singleton<SyncPriceMgr>::getObject()->GetGemCost(kSupportTimesPrice);
    Analytics_BuyItemWithECoin(kSupportTimesItem, 1, price);
}

NetOnSendCard::NetOnSendCard() : NetFamily(kRoute, kPushShape) {}

void NetOnSendCard::onSuccess(Json::Value& reply) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // The flag and the saved "hasNewAid" mark are set before the bag is tested, so the news is
    // recorded even when there is no bag to fill.
    game->setIsWorldReceiveSupportBag(true);
    engine::UserDefault& defaults = engine::UserDefault::shared();
    defaults.setBoolForKey("hasNewAid", true);
    defaults.flush();
    SupportBag* bag = game->getSupportBag();
    if (!bag) return;
    // Added without clearing, because this push brings further heroes; the list route empties the
    // bag first.
    bag->AddSupportHeroes(reply);
    bag->UpdateSceneView();
    bag->NotifyObserver(kSupportHeroesArrived, 0);
}

NetOnHeroHelp::NetOnHeroHelp() : NetFamily(kRoute, kPushShape) {}

void NetOnHeroHelp::onSuccess(Json::Value& reply) {
    if (SupportBag* bag = GameSingleton::shareGameSingleton()->getSupportBag()) bag->UpdateSupportHeroes(reply);
}

}  // namespace kelvo
