/*
 * Sends the chosen icon id and, on success, tells the icon picker if it is still on stage.
 * setPlayerIcon works apart from the message: it only looks up a picture in the hero library.
 */
#include "net/messages/NetSetUserIcon.h"

#include <json/value.h>

#include "hero/HeroGrowthScreens.h"
#include "net/data/HeroLib.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kIconShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

void setPlayerIcon(int iconId, std::string& picture) {
    HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    // A missing library counts like a missing row, so the caller can preset a fallback picture.
    if (const HeroDB* row = lib ? lib->GetHeroInfo(iconId) : nullptr) picture = row->pic_res;
}

NetSetUserIcon::NetSetUserIcon() : NetFamily(kRoute, kIconShape) {}

void NetSetUserIcon::request(int iconId) {
    Json::Value body(Json::objectValue);
    body["iconId"] = iconId;
    send(body);
}

void NetSetUserIcon::onSuccess(Json::Value& reply) {
    (void)reply;
    if (auto* picker = dynamic_cast<ChoosePlayerIconBtnLayer*>(getIconBtnLayer())) picker->doSetIconOk();
}

}  // namespace kelvo
