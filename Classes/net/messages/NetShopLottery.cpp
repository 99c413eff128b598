/*
 * Sends a lottery draw and, on success, makes the analytics reports and then hands the reply to
 * the lottery manager. Kind and currency are read back from the answered request; the gem price
 * and the guide flag, which the server never gets, come from the arguments kept with the send.
 */
#include "net/messages/NetShopLottery.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shell/platform/PlatBridge.h"
#include "shop/LotteryMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kDrawShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
constexpr int kGemCurrency = 0;
// A draw's analytics item is 10000 + its kind.
constexpr int kDrawItemBase = 10000;
}  // namespace

NetShopLottery::NetShopLottery() : NetFamily(kRoute, kDrawShape) {}

void NetShopLottery::request(int kind, int currency, int gemPrice) {
    Json::Value body(Json::objectValue);
    body["num"] = kind;
    body["type"] = currency;
    // The guide may move on before the reply: the flag is taken now.
    const bool guide = GameSingleton::shareGameSingleton()->JudgeGuide() == kLotteryGuide;
    // Only the body goes out as the message; the price is kept for the analytics report.
    send(body, NetLotteryArgs{gemPrice, guide});
}

void NetShopLottery::netReceiveHandle(Json::Value& message) {
    if (answersOurRequest(message, kRoute)) NetFamily::netReceiveHandle(message);
}

void NetShopLottery::onSuccess(Json::Value& reply) {
    const Json::Value& sent = sentRequest(reply);
    if (lastArgs().guide) Analytics_Event("guide_lottery", nullptr);
    // Only draws paid in gems are reported: kind 3 becomes item 10003, with a count of 1 and the
    // kept price.
    if (replyInt(sent, "type") == kGemCurrency)
        Analytics_BuyItemWithECoin(kDrawItemBase + replyInt(sent, "num"), 1, static_cast<double>(lastArgs().gemPrice));
    CLotteryMgr::GetInstance()->OnGetReward(reply);
}

}  // namespace kelvo
