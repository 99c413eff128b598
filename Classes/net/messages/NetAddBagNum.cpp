/*
 * Sends an empty body to enlarge the bag, then stores the new limit from the reply and tells the
 * waiting bag screen.
 */
#include "net/messages/NetAddBagNum.h"

#include <json/value.h>

#include "hero/HeroGrowthScreens.h"
#include "hero/StorageScene.h"
#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kBagShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetAddBagNum::NetAddBagNum() : NetFamily(kRoute, kBagShape) {}

void NetAddBagNum::request(engine::Object* bagScreen) {
    setScreen(bagScreen);
    send(Json::Value(Json::objectValue));
}

void NetAddBagNum::onSuccess(Json::Value& reply) {
    GameSingleton::shareGameSingleton()->setMaxBagNum(replyInt(reply, "maxBagNum"));
    // The cast gives null when the running screen is none or of another type; the limit above is
    // stored either way.
    if (auto* bag = dynamic_cast<BagScrollViewLayer*>(runningScreen())) bag->addBagNumOk();
}

}  // namespace kelvo
