/*
 * Asks the server to lock or free a card, then brings the stored card and the detail screen into
 * line with the answer. Both the wanted and the previous state travel with the send, and onSuccess
 * picks between them.
 */
#include "net/messages/NetLockCard.h"

#include <string>

#include <json/value.h>

#include "hero/HeroGrowthScreens.h"
#include "hero/HeroStorageDetailLayer.h"
#include "net/ReplyRead.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kLockShape{NetErrorPolicy::TipGoOn, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetLockCard::NetLockCard() : NetFamily(kRoute, kLockShape) {}

void NetLockCard::request(int cardId, int state, int previousState) {
    Json::Value body(Json::objectValue);
    body["id"] = cardId;
    body["type"] = state;
    // A send that was not accepted leaves the flag alone, since no reply would come to clear it.
    if (send(body, NetLockArgs{state, previousState})) m_awaited = true;
}

void NetLockCard::netReceiveHandle(Json::Value& message) {
    // Cleared first, so code run while handling the reply already sees nothing pending.
    m_awaited = false;
    NetFamily::netReceiveHandle(message);
}

bool NetLockCard::disconnectCb(Json::Value& message) {
    (void)message;
    m_awaited = false;
    return false;
}

void NetLockCard::setTempLayer(engine::Object* detailScreen) { m_detailScreen.set(detailScreen); }

engine::Object* NetLockCard::getTempLayer() const { return m_detailScreen.running(kRoute); }

void NetLockCard::onSuccess(Json::Value& reply) {
    // Starting from the previous state makes any "success" other than 1 a rollback: asking for 1
    // from 0 and getting 0 ends in doLock(false).
    int state = lastArgs().previous;
    if (replyInt(reply, "success") == 1) {
        state = lastArgs().state;
        GameSingleton* game = GameSingleton::shareGameSingleton();
        HeroStorageLib* storage = game->getHeroStorageLib();
        const std::string key = std::to_string(game->GetDetailId());
        if (BagDB* card = storage ? storage->getHeroFromStorage(key.c_str()) : nullptr) {
            card->lock_flag = state;
            storage->setHeroInStorage(key.c_str(), card);
        }
    }
    // The cast gives null for an absent screen or one of another type.
    if (auto* detail = dynamic_cast<HeroStorageDetailLayer*>(getTempLayer())) detail->doLock(state != 0);
}

}  // namespace kelvo
