/*
 * Reports a boss fight's damage or a give-up and ends the fight's screen when the reply comes. The
 * reply is matched to its own request, whose "give_up" and "damage" decide the next step. Player
 * and boss values are stored in either case, while the screen is touched only if the scene noted
 * at the last report still runs.
 */
#include "net/messages/NetSetRolePassWorld.h"

#include <json/value.h>

#include "engine/base/Macros.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "net/PlayError.h"
#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/UIMgr.h"
#include "world/FightBossResultLayer.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {
// The box's button goes back one scene.
constexpr int kErrorBoxAction = 18;
constexpr NetReplyShape kReportShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetSetRolePassWorld::NetSetRolePassWorld() : NetFamily(kRoute, kReportShape) {}

void NetSetRolePassWorld::ReportDamage(int damage) {
    Json::Value body(Json::objectValue);
    body["damage"] = damage;
    body["give_up"] = 0;
    report(body);
}

void NetSetRolePassWorld::ReportGiveUp() {
    Json::Value body(Json::objectValue);
    body["give_up"] = 1;
    report(body);
}

void NetSetRolePassWorld::report(const Json::Value& body) {
    // Noted before the send, so the scene is in place however soon the reply comes.
    m_reportScene.set(engine::Director::getInstance()->getRunningScene());
    send(body);
}

void NetSetRolePassWorld::netReceiveHandle(Json::Value& message) {
    // A message that answers no request stops here. onSuccess relies on this: it looks the request
    // up again and uses the result without a null test.
    if (!answeredRequest(message, routeText())) return;
    NetFamily::netReceiveHandle(message);
}

void NetSetRolePassWorld::onSuccess(Json::Value& reply) {
    const std::string error = replyErrorText(reply);
    // The shape leaves errors alone, so they are handled here: a box takes the place of a tip, and
    // none of the values below are stored.
    if (!error.empty()) {
        MsgBox("SingleBtn", kErrorBoxAction, error.c_str(), "", 0, nullptr);
        return;
    }
    // Stored before the scene check, so a late reply still updates the boss data.
    WorldBossMgr::GetInstance()->OnRecevieMyInfo(replyObject(reply, "role"));
    WorldBossMgr::GetInstance()->OnReceiveBossInfo(replyObject(reply, "boss"));
    // Only on the scene the report was made on.
    auto* scene = dynamic_cast<engine::Node*>(m_reportScene.get());
    if (!scene || !scene->isRunning()) {
        engine::log("%s: the report's scene is gone; only the boss values are taken", routeText().c_str());
        return;
    }
    const Json::Value* sent = answeredRequest(reply, routeText());
    // A give-up (1) just leaves the fight scene. A damage report (0) goes on to the result layer:
    // 500 sent shows a result for 500.
    if (replyInt(*sent, "give_up") != 0) {
        UIMgr::GetInstance()->PopScene();
        return;
    }
    if (FightBossResultLayer* layer = FightBossResultLayer::create(replyInt(*sent, "damage")))
        layer->MakeSureShowMe(true, false);
}

}  // namespace kelvo
