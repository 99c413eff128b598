/*
 * Reports a finished guide and, once "success" equals 1, removes it from the local guide layer.
 * The guide number is remembered with the send, since the reply is not read for it.
 */
#include "net/messages/NetGuideHandle.h"

#include <json/value.h>

#include "shell/GameSingleton.h"
#include "shell/platform/PlatBridge.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kGuideShape{NetErrorPolicy::TipStop, true, NetSuccessTest::EqualsOne, "success", 21};
constexpr int kLevelUpGuide = 2;
constexpr int kTeamGuide = 7;
}  // namespace

NetGuideHandle::NetGuideHandle() : NetFamily(kRoute, kGuideShape) {}

void NetGuideHandle::request(int guide) {
    Json::Value body(Json::objectValue);
    body["guide_id"] = guide;
    send(body, guide);
}

void NetGuideHandle::onSuccess(Json::Value& reply) {
    (void)reply;
    const int guide = lastArgs();
    // Accepted: a later tap must not report it again before the next login.
    if (GuideStepLayer* layer = GameSingleton::shareGameSingleton()->getGuideStepContent())
        layer->removeSearchItem(guide);
    // Two guides are also reported to analytics: 2 as "guide_uplev" and 7 as "guide_teamset".
    // Other numbers are removed from the layer without an event.
    if (guide == kLevelUpGuide)
        Analytics_Event("guide_uplev", nullptr);
    else if (guide == kTeamGuide)
        Analytics_Event("guide_teamset", nullptr);
}

}  // namespace kelvo
