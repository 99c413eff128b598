/*
 * Sends the id of an item to use and, on success, passes the reply's "info" to the material store
 * before opening the bag scene.
 */
#include "net/messages/NetUseItem.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/data/CardMaterial.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kItemShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
constexpr int kMaterialBagScene = 49;
}  // namespace

NetUseItem::NetUseItem() : NetFamily(kRoute, kItemShape) {}

void NetUseItem::request(int itemId) {
    Json::Value body(Json::objectValue);
    body["id"] = itemId;
    send(body);
}

void NetUseItem::onSuccess(Json::Value& reply) {
    // Without a material store the update is skipped, but the scene is still replaced.
    if (CardMaterial* materials = GameSingleton::shareGameSingleton()->getCardMaterial())
        materials->UpdateMaterialNum(replyMember(reply, "info"));
    UIMgr::GetInstance()->ReplaceScene(kMaterialBagScene, 0, 0, true);
}

}  // namespace kelvo
