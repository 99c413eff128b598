/*
 * Updates the material counts from a push if the game singleton holds materials; otherwise the
 * push is dropped and nothing is kept for later.
 */
#include "net/messages/NetOnResource.h"

#include <json/value.h>

#include "net/data/CardMaterial.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kPushShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnResource::NetOnResource() : NetFamily(kRoute, kPushShape) {}

void NetOnResource::onSuccess(Json::Value& push) {
    if (CardMaterial* materials = GameSingleton::shareGameSingleton()->getCardMaterial())
        materials->UpdateMaterialNum(push);
}

}  // namespace kelvo
