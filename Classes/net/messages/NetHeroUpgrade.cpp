/*
 * Sends the three kinds of card growth over one route and applies the reply to the stored card and
 * the waiting screen. The type remembered with the send decides which screen is unlocked or
 * refreshed. Screens register themselves before the reply arrives; they are looked up while it is
 * handled and released afterwards. The card is updated before its screen, so the screen works from
 * the new values.
 */
#include "net/messages/NetHeroUpgrade.h"

#include <string>

#include <json/value.h>

#include "hero/HeroGrowthScreens.h"
#include "net/ReplyRead.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shop/GalleryMgr.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {
// The error is a tip and the handler goes on: the screens unlock on it.
constexpr NetReplyShape kGrowthShape{NetErrorPolicy::TipGoOn, true, NetSuccessTest::None, "success", 21};
constexpr int kLevelUpGuide = 3;

template <class Screen>
Screen* screenOf(engine::Object* object) {
    // Gives null for a null object or one of another class, so callers test the result before
    // using it.
    return dynamic_cast<Screen*>(object);
}
}  // namespace

void newCardRec(const Json::Value& reply) {
    BagDB grown;
    getNewCardFromJson::newCard(&grown, replyMember(reply, "newcard"));
    // The gallery learns of the hero id even if the card turns out not to be stored.
    CGalleryMgr::GetInstance()->OnGetCard(grown.hero_id);
    GameSingleton* game = GameSingleton::shareGameSingleton();
    HeroStorageLib* storage = game->getHeroStorageLib();
    // The storage is searched by the card id written as text.
    BagDB* stored = storage ? storage->getHeroFromStorage(std::to_string(grown.id).c_str()) : nullptr;
    if (!stored) return;
    GameCommonFun::copyBagDB_BtoA(stored, &grown);
    // Computed from the stored card after the copy, so it uses the new rank and level and replaces
    // the soul value that came with the copy.
    stored->soulNum = BagDB::soulValue(stored->rank, stored->level);
    HeroLib* lib = game->getHeroLib();
    // An advanced card may have a new hero id. If no row is found for it, the row is emptied so
    // that data of the former hero does not remain.
    if (const HeroDB* row = lib ? lib->GetHeroInfo(stored->hero_id) : nullptr)
        GameCommonFun::copyBtoA(&stored->heroDB, row);
    else
        stored->heroDB = HeroDB();
}

NetHeroUpgrade::NetHeroUpgrade() : NetFamily(kRoute, kGrowthShape) {}

void NetHeroUpgrade::request(int cardId, int type, int level) {
    // A level given with another type is dropped: type 0 with level 12 sends 12, type 1 with level
    // 12 sends 0.
    NetUpgradeArgs args{cardId, type, type == 0 ? level : 0};
    Json::Value body(Json::objectValue);
    body["id"] = args.cardId;
    body["type"] = args.type;
    body["level"] = args.level;
    if (type == 0) GameSingleton::shareGameSingleton()->isFinishWhichGuide(kLevelUpGuide);
    // A refused send leaves the flag as it was, so a request still under way remains awaited.
    if (send(body, args)) m_awaited = true;
}

bool NetHeroUpgrade::disconnectCb(Json::Value& message) {
    (void)message;
    // Only the wait ends here; the registered screens stay in their slots.
    m_awaited = false;
    return false;
}

void NetHeroUpgrade::setUpgrade(engine::Object* levelUpScreen) { m_levelUpScreen.set(levelUpScreen); }

engine::Object* NetHeroUpgrade::getUpgrade() const { return m_levelUpScreen.running(kRoute); }

void NetHeroUpgrade::setHeroAdvancedLayer(engine::Object* advanceScreen) { m_advanceScreen.set(advanceScreen); }

engine::Object* NetHeroUpgrade::getHeroAdvancedLayer() const { return m_advanceScreen.running(kRoute); }

void NetHeroUpgrade::setUpdateSkill(engine::Object* skillScreen) { m_skillScreen.set(skillScreen); }

engine::Object* NetHeroUpgrade::getUpdateSkill() const { return m_skillScreen.running(kRoute); }

void NetHeroUpgrade::netReceiveHandle(Json::Value& message) {
    // Ends the wait before the handler runs, so a screen that asks during its update already sees
    // it as over. The slots are cleared after the handler because it still looks the screens up.
    m_awaited = false;
    NetFamily::netReceiveHandle(message);
    m_levelUpScreen.set(nullptr);
    m_advanceScreen.set(nullptr);
    m_skillScreen.set(nullptr);
}

void NetHeroUpgrade::onSuccess(Json::Value& reply) {
    const int type = lastArgs().type;
    // The shape lets error replies through to here so that the advance or skill screen can release
    // its lock; a level-up has nothing to release at this point.
    if (!replyText(reply, "error").empty()) {
        if (type == 1) {
            if (auto* advance = screenOf<UIHeroAdvancedLayer>(getHeroAdvancedLayer())) advance->resetBtnLock();
        } else if (type == 2) {
            if (auto* skill = screenOf<UIUpdateSkillLayer>(getUpdateSkill())) skill->closeLock();
        }
    }
    // The shape makes no success test, so this check keeps failed replies away from the stored
    // card.
    if (replyInt(reply, "success") != 1) return;
    switch (type) {
    case 0: {
        newCardRec(reply);
        // The guide mask is removed even if the level-up screen has left the stage, so it does not
        // depend on the screen lookup below.
        if (GuideStepLayer* guide = GameSingleton::shareGameSingleton()->getGuideStepContent()) guide->removeMask();
        if (auto* levelUp = screenOf<UIHeroUpdateLayer>(getUpgrade())) {
            levelUp->showFinishActor();
            levelUp->updateSoulAndMoney();
            levelUp->updateData();
        }
        break;
    }
    case 1:
        newCardRec(reply);
        if (auto* advance = screenOf<UIHeroAdvancedLayer>(getHeroAdvancedLayer())) {
            advance->evolutionOk();
            advance->hideBtn();
        }
        break;
    case 2:
        newCardRec(reply);
        if (auto* skill = screenOf<UIUpdateSkillLayer>(getUpdateSkill())) skill->countMaterialNum();
        break;
    default: break;
    }
}

}  // namespace kelvo
