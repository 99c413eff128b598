/*
 * Sends the hero id under the key "material_id" and, when "success" is not zero, signals the
 * fragment manager; the signal carries no id and nothing from the reply.
 */
#include "net/messages/NetHeroSynthetic.h"

#include <json/value.h>

#include "net/data/FragmentMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kSyntheticShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetHeroSynthetic::NetHeroSynthetic() : NetFamily(kRoute, kSyntheticShape) {}

void NetHeroSynthetic::request(int heroId) {
    Json::Value body(Json::objectValue);
    body["material_id"] = heroId;
    send(body);
}

void NetHeroSynthetic::onSuccess(Json::Value& reply) {
    (void)reply;
    CFragmentMgr::GetInstance()->OnSyntheticSuc();
}

}  // namespace kelvo
