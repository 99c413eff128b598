/*
 * Sends a selection of cards by id and takes those cards out of the storage on success. The ids go
 * with the send as its arguments, and removeSelected reads them back, so the reply need not list
 * them. One selection waits at a time, because a second would replace the ids the first reply
 * still needs.
 */
#include "net/messages/NetSellCard.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kSellShape{NetErrorPolicy::TipGoOn, true, NetSuccessTest::EqualsOne, "success", 21};
constexpr int kStorageScene = 26;
}  // namespace

std::vector<int> selectedCardIds(const Json::Value& cards) {
    std::vector<int> ids;
    if (!cards.isArray()) return ids;
    // For example [5, {"id": 7}, 0] gives 5 and 7. A repeated id is kept twice.
    for (const Json::Value& card : cards) {
        const int id = card.isObject() ? replyInt(card, "id") : replyAsInt(card);
        if (id > 0) ids.push_back(id);
    }
    return ids;
}

void NetCardSelection::sendSelection(const Json::Value& cards) {
    if (m_awaited) return;
    const std::vector<int> ids = selectedCardIds(cards);
    if (ids.empty()) return;
    Json::Value body(Json::objectValue);
    Json::Value& list = body["ids"] = Json::Value(Json::arrayValue);
    for (int id : ids) list.append(id);
    // Set only on an accepted send: otherwise no reply would come to clear the flag and later
    // selections would be blocked.
    if (send(body, ids)) m_awaited = true;
}

void NetCardSelection::netReceiveHandle(Json::Value& message) {
    // Cleared before the base handler, so the flag goes off whether or not the reply reaches
    // onSuccess.
    m_awaited = false;
    NetFamily::netReceiveHandle(message);
}

bool NetCardSelection::disconnectCb(Json::Value& message) {
    (void)message;
    m_awaited = false;
    return false;
}

void NetCardSelection::removeSelected() {
    if (HeroStorageLib* storage = GameSingleton::shareGameSingleton()->getHeroStorageLib())
        storage->removeHeroes(lastArgs());
}

NetSellCard::NetSellCard() : NetCardSelection(kRoute, kSellShape) {}

void NetSellCard::request(const Json::Value& cards) { sendSelection(cards); }

void NetSellCard::onSuccess(Json::Value& reply) {
    (void)reply;
    GameSound::PlayGameSound("SOUND_SOLD");
    removeSelected();
    UIMgr::GetInstance()->ReplaceScene(kStorageScene, 0, 0, true);
}

}  // namespace kelvo
