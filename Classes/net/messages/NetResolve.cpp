/*
 * Resolves selected cards and shows what they gave. Sending, the one-at-a-time rule and the
 * removal of the cards come from NetCardSelection. On a reply with a numeric soul the handler
 * fills the singleton's soul and material list, refreshes the player, removes the cards and opens
 * the result scene, in that order.
 */
#include "net/messages/NetResolve.h"

#include <string>

#include <json/value.h>

#include "base/qkAvlTree.h"
#include "engine/base/Macros.h"
#include "net/ReplyRead.h"
#include "net/data/CardMaterial.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kResolveShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
constexpr int kResolveResultScene = 29;
}  // namespace

NetResolve::NetResolve() : NetCardSelection(kRoute, kResolveShape) {}

void NetResolve::requestNetResolve(const Json::Value& cards) { sendSelection(cards); }

void NetResolve::onSuccess(Json::Value& reply) {
    // The reply carries no success member: without its soul it is no result.
    if (!replyMember(reply, "soul").isNumeric()) {
        ENGINE_LOG("NetResolve: a reply without a numeric soul, the cards stay");
        // Nothing has been changed yet at this point, and the awaited flag is already off, so the
        // same cards can be sent again.
        return;
    }
    GameSingleton* game = GameSingleton::shareGameSingleton();
    game->setCurResolveSoul(replyDouble(reply, "soul"));
    if (qk::qkAVLTree* gained = game->getcurMaterialArray()) {
        // Emptied before "resource" is looked at: a reply without that array leaves no materials
        // from an earlier resolve.
        gained->clear();
        CardMaterial* materials = game->getCardMaterial();
        const Json::Value& resource = replyMember(reply, "resource");
        if (resource.isArray()) {
            for (const Json::Value& element : resource) {
                MaterialConfig* row = MaterialConfig::create();
                row->id = replyInt(element, "material_id");
                row->num = replyInt(element, "num");
                // The key is the id as decimal text, so material 12 is looked up and stored as
                // "12".
                const std::string key = std::to_string(row->id);
                if (const MaterialConfig* known = materials ? materials->getMaterialFromTable(key.c_str()) : nullptr)
                    row->material_pic = known->material_pic;
                gained->setObject(key.c_str(), row);
            }
        }
    }
    game->closeGuide();
    game->UpdatePlayerInfo();
    // The cards leave the storage before the scene is replaced, so the result scene does not open
    // over cards that are gone.
    removeSelected();
    UIMgr::GetInstance()->ReplaceScene(kResolveResultScene, 0, 0, true);
}

}  // namespace kelvo
