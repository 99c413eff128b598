// What the message boxes' actions call of subsystems not built yet:
// recorded. The layers they create are real layers of the right kind
// (initialised, autoreleased) so a box can show them; the create call is
// recorded, and the layer made last is its pointer answer.
#include "fight/model/FightMgr.h"
#include "hero/HeroGrowthScreens.h"
#include "shop/BuyEMoneyTableViewLayer.h"
#include "shop/BuyMoreConfirmLayer.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/FriendLib.h"
#include "shop/InvitationMgr.h"
#include "shop/MailMgr.h"
#include "shop/VipMgr.h"
#include "engine/scene/Node.h"
#include "stubs/StubJournal.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {

template <class Layer>
Layer* made(const char* call) {
    stubs::record(call);
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    stubs::setAnswer(call, static_cast<void*>(layer));
    return layer;
}

}  // namespace

void FriendLib::ReqFriendDelete(int friendId) { stubs::record("FriendLib::ReqFriendDelete", friendId); }
void FriendLib::ReqFriendRefuseAll() { stubs::record("FriendLib::ReqFriendRefuseAll"); }
void FriendLib::ReqHelpBuyHelpTimes() { stubs::record("FriendLib::ReqHelpBuyHelpTimes"); }

void CEMoneyShopMgr::ReqBuyPromotionsGoods() { stubs::record("CEMoneyShopMgr::ReqBuyPromotionsGoods"); }
void CEMoneyShopMgr::ReqFlushPromotions() { stubs::record("CEMoneyShopMgr::ReqFlushPromotions"); }
void CEMoneyShopMgr::SetBuyGoods(int goodsId) { stubs::record("CEMoneyShopMgr::SetBuyGoods", goodsId); }

void CMailMgr::ReqDelMails() { stubs::record("CMailMgr::ReqDelMails"); }

void CVipMgr::RequestBuyVip(int packageId) { stubs::record("CVipMgr::RequestBuyVip", packageId); }

void InvitationMgr::reqGetInvited(const char* code) { stubs::record("InvitationMgr::reqGetInvited", code); }

BuyEMoneyTableViewLayer* BuyEMoneyTableViewLayer::create() {
    return made<BuyEMoneyTableViewLayer>("BuyEMoneyTableViewLayer::create");
}
BuyMoreConfirmLayer* BuyMoreConfirmLayer::create() { return made<BuyMoreConfirmLayer>("BuyMoreConfirmLayer::create"); }

void CFightMgr::RequestPVPGiveUp() { stubs::record("CFightMgr::RequestPVPGiveUp"); }

void WorldBossMgr::confirmRequestWorldBoss() { stubs::record("WorldBossMgr::confirmRequestWorldBoss"); }
void CustomizeChallengeMgr::entry() { stubs::record("CustomizeChallengeMgr::entry"); }

}  // namespace kelvo
