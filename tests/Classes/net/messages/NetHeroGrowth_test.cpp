// Growth, lock and team-slot messages through the facade on a loopback link:
// bodies on the wire, and what the replies do to the stored cards, the
// waiting screens (only while they are on stage) and the team.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/FacadeLink.h"
#include "engine/scene/Director.h"
#include "hero/HeroGrowthScreens.h"
#include "hero/HeroStorageDetailLayer.h"
#include "hero/UIHeroUpdateLayer.h"
#include "hero/UIUpdateSkillLayer.h"
#include "hero/StorageScene.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "net/data/CardMaterial.h"
#include "net/messages/NetHeroSynthetic.h"
#include "net/messages/NetHeroUpgrade.h"
#include "support/TestSupport.h"
#include "shell/ui/MaskLayer.h"
#include "shell/ui/UIMgr.h"
#include "world/GuideStepLayer.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

using namespace nettest;

// Builds the JSON of one card, used both for the stored cards and for the newcard of a reply. Slot
// 0 means the card is in no team slot.
std::string card(int id, int heroId, int rank, int level, int slot = 0) {
    return "{\"id\":" + std::to_string(id) + ",\"hero_id\":" + std::to_string(heroId) +
           ",\"rank\":" + std::to_string(rank) + ",\"level\":" + std::to_string(level) +
           ",\"slot_id\":" + std::to_string(slot) + "}";
}

// Starts from two stored cards of hero 7: card 57 in team slot 2 and card 58 in no slot. The tests
// call the facade, answer as the server, then look at the stored cards and at the screens.
class HeroGrowthTest : public facadetest::FacadeLinkTest {
protected:
    void SetUp() override {
        FacadeLinkTest::SetUp();
        storage = &shelltest::freshHeroStorageLib();
        lib = &shelltest::freshHeroLib();
        auto* seven = kelvo::HeroDB::create();
        seven->id = 7;
        seven->name = "Seven";
        lib->AddHeroInfo(7, seven);
        // No stored card belongs to hero 9; its row is there for the advancement that turns card
        // 58 into this hero.
        auto* nine = kelvo::HeroDB::create();
        nine->id = 9;
        nine->name = "Nine";
        lib->AddHeroInfo(9, nine);
        answerLibraries();
        // Comes after the hero rows, so that hero 7 is known when the cards naming it are read.
        storage->AddHeroes(netjson::parse("[" + card(57, 7, 1, 1, 2) + "," + card(58, 7, 1, 1) + "]"));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // One frame lets the scene take the stage before the link opens. Screens count as on stage
        // only as children of a running scene.
        frame(0);
        c = open();
    }
    void TearDown() override { FacadeLinkTest::TearDown(); }
    void answers() override { answerLibraries(); }
    // Sets the card the detail screens work on. It is repeated after resetEffects() so that
    // detailId is in force when the next screen or reply needs it.
    void answerLibraries() { game()->SetDetailId(static_cast<int>(detailId), game()->GetDBTypeHeroDetail()); }
    // After autorelease() the scene holds the lasting reference, so the pointer stays good while
    // the screen is its child. A test that removes the screen needs another owner for it, such as
    // the facade's slot.
    template <class Screen>
    Screen* onStage() {
        auto* screen = new Screen();
        screen->autorelease();
        scene->addChild(screen);
        return screen;
    }
    // The one request the call writes, and the effects of its reply.
    std::vector<std::string> exchange(const std::string& route, const std::string& body, const std::string& reply) {
        std::vector<ClientMessage> sent = written(c, 1);
        EXPECT_EQ(1u, sent.size());
        // Lets a test that sent nothing fail on the count above and go on, instead of reading an
        // empty vector.
        if (sent.empty()) return {};
        EXPECT_EQ(route, sent[0].route);
        EXPECT_EQ(bytesOf(body), sent[0].body) << body;
        // Clears what the request left behind, so the returned lines belong to the reply alone.
        resetEffects();
        answerLibraries();
        answer(c, sent[0].id, reply);
        return effects();
    }
    // Gives null for a card that is not stored, which GrowthReplyCases uses to show that card 99
    // was not added.
    kelvo::BagDB* stored(int id) { return storage->getHeroFromStorage(std::to_string(id).c_str()); }

    kelvo::HeroStorageLib* storage = nullptr;
    kelvo::HeroLib* lib = nullptr;
    // SetUp has already applied the default 0, so a test that changes it before creating a screen
    // also calls answerLibraries().
    long long detailId = 0;
    engine::Scene* scene = nullptr;
    ServerConn c;
};

TEST_F(HeroGrowthTest, LevelUpFinishesGuideThreeAndUpdatesTheCard) {
    detailId = 57;
    answerLibraries();
    // Created after the detail id is set, because the screen shows the card with that id.
    kelvo::UIHeroUpdateLayer* screen = kelvo::UIHeroUpdateLayer::create();
    ASSERT_NE(nullptr, screen);
    scene->addChild(screen);
    facade->setUpgrade(screen);
    resetEffects();
    answerLibraries();
    kelvo::GuideStepLayer* guide = game()->getGuideStepContent();
    // Gives the request a mask to clear and a running guide to leave alone: the mask must be gone
    // right after the call, while the area stays 3 until the reply.
    guide->setMaskRect(engine::Rect(0, 0, 10, 10), false, false);
    guide->setGuideArea(3);
    // The arguments are card id, type and level, sent as id 57, type 0 and level 30.
    facade->requestUpgrade(57, 0, 30);
    // Guide 3 is not pending: the pointing clears the mask, the guide runs on.
    EXPECT_EQ(std::vector<std::string>{}, effects()) << "before the send";
    EXPECT_EQ(nullptr, guide->getMask());
    EXPECT_EQ(3, guide->getGuideArea());
    EXPECT_TRUE(facade->isUpgradeAwaited());
    // The request already cleared the first mask, so a second one is needed to show that the reply
    // removes a mask as well.
    guide->setMaskRect(engine::Rect(0, 0, 10, 10), false, false);
    // The request asked for level 30 and the reply grants 12. The checks below expect 12 on the
    // screen and in storage, so the server's card counts and not the wish.
    const std::vector<std::string> got = exchange("gamelogic.main.upgrade", R"({"id":57,"level":30,"type":0})",
                                                  "{\"success\":1,\"newcard\":" + card(57, 7, 4, 12, 2) + "}");
    EXPECT_EQ((std::vector<std::string>{"CGalleryMgr::OnGetCard 7"}), got);
    EXPECT_FALSE(facade->isUpgradeAwaited());
    EXPECT_EQ(nullptr, guide->getMask()) << "the level-up removes the mask";
    EXPECT_EQ(0, guide->getGuideArea()) << "the screen ends the guide";
    // The screen heard it: the stored card reloaded, touch off for the animation.
    EXPECT_EQ(12, screen->getInfo()->currentLevel);
    EXPECT_EQ(12, screen->getTargetLevel());
    EXPECT_FALSE(screen->isTouchEnabled());
    EXPECT_EQ(12, stored(57)->level);
    EXPECT_EQ(4, stored(57)->rank);
    EXPECT_FLOAT_EQ(7040.0f, stored(57)->soulNum) << "4 x 4 x 22 x 20";
}

TEST_F(HeroGrowthTest, AdvancementToANewHeroTakesItsRow) {
    auto* screen = onStage<kelvo::UIHeroAdvancedLayer>();
    facade->setHeroAdvancedLayer(screen);
    // The level goes on the wire for type 0 alone. Here 30 is passed with type 1 and the body says
    // 0.
    facade->requestUpgrade(58, 1, 30);
    const std::vector<std::string> got = exchange("gamelogic.main.upgrade", R"({"id":58,"level":0,"type":1})",
                                                  "{\"success\":1,\"newcard\":" + card(58, 9, 2, 1) + "}");
    EXPECT_EQ((std::vector<std::string>{"CGalleryMgr::OnGetCard 9"}), got);
    EXPECT_TRUE(screen->getLockBtn()) << "the screen heard: locked for its animation";
    // The card keeps its id 58 while its hero changes from 7 to 9, and the hero row it carries
    // must change with it; otherwise the name would still be "Seven".
    EXPECT_EQ(9, stored(58)->hero_id);
    EXPECT_EQ("Nine", stored(58)->heroDB.name);
}

TEST_F(HeroGrowthTest, GrowthReplyCases) {
    struct Case {
        const char* name;
        int type;
        std::string reply;
        std::vector<std::string> effects;
        bool skillHeard = false;    // the skill-up screen's animation began
        bool advanceFreed = false;  // the advancement screen unlocked
    };
    // Type 1 is the advancement and type 2 the skill-up. The flags left out stay false, so those
    // rows also check that the other screen hears nothing. A success of 2 counts neither as done
    // nor as refused: no tip, no card, no unlock.
    const Case cases[] = {
        {"refused advancement unlocks", 1, R"({"error":"50% short","success":0})", {"Tip 50% short"}, false, true},
        {"refused skill-up unlocks", 2, R"({"error":"no","success":0})", {"Tip no"}},
        {"skill-up",
         2,
         "{\"success\":1,\"newcard\":" + std::string(card(58, 7, 1, 3)) + "}",
         {"CGalleryMgr::OnGetCard 7"},
         true},
        // A card that is not stored is not added; the screen still hears.
        {"unknown card",
         2,
         "{\"success\":1,\"newcard\":" + std::string(card(99, 7, 1, 3)) + "}",
         {"CGalleryMgr::OnGetCard 7"},
         true},
        {"other success", 2, R"({"success":2})", {}},
    };
    // Both screens wait in their slots for every case, so a reply that reached the wrong one would
    // show.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* advance = onStage<kelvo::UIHeroAdvancedLayer>();
        // Locked beforehand, because a refused advancement is recognised by the lock coming off.
        advance->setLockBtn(true);
        facade->setHeroAdvancedLayer(advance);
        auto* skill = onStage<kelvo::UIUpdateSkillLayer>();
        // Touch starts enabled, because the animation of a successful skill-up is recognised by
        // touch going off.
        skill->setTouchEnabled(true);
        facade->setUpdateSkill(skill);
        facade->requestUpgrade(58, k.type, 5);
        EXPECT_EQ(k.effects, exchange("gamelogic.main.upgrade",
                                      "{\"id\":58,\"level\":0,\"type\":" + std::to_string(k.type) + "}", k.reply));
        EXPECT_EQ(k.skillHeard, !skill->isTouchEnabled());
        EXPECT_EQ(k.advanceFreed, !advance->getLockBtn());
    }
    EXPECT_EQ(nullptr, stored(99));
    // Level 3 comes from the skill-up case; the unknown card and the other success after it left
    // card 58 alone.
    EXPECT_EQ(3, stored(58)->level);
}

// Covers two ways for a waiting screen to miss its reply: it was never added to the scene, or it
// was taken off before the request. In both the card is still updated and the reply must not reach
// the screen.
TEST_F(HeroGrowthTest, AScreenReleasedOrOffStageHearsNothing) {
    testsupport::LogRecorder log;
    auto* gone = new kelvo::UIHeroUpdateLayer();
    facade->setUpgrade(gone);
    gone->release();  // the slot keeps it alive until the reply
    facade->requestUpgrade(57, 0, 2);
    EXPECT_EQ((std::vector<std::string>{"CGalleryMgr::OnGetCard 7"}),
              exchange("gamelogic.main.upgrade", R"({"id":57,"level":2,"type":0})",
                       "{\"success\":1,\"newcard\":" + card(57, 7, 1, 2) + "}"));
    auto* left = onStage<kelvo::UIHeroUpdateLayer>();
    facade->setUpgrade(left);
    // The scene gives up its reference here, so from now on the slot is what keeps the screen
    // alive.
    left->removeFromParent();
    facade->requestUpgrade(57, 0, 3);
    EXPECT_EQ((std::vector<std::string>{"CGalleryMgr::OnGetCard 7"}),
              exchange("gamelogic.main.upgrade", R"({"id":57,"level":3,"type":0})",
                       "{\"success\":1,\"newcard\":" + card(57, 7, 1, 3) + "}"));
    EXPECT_TRUE(log.contains("gamelogic.main.upgrade: the waiting screen left the stage; its reply is dropped"));
    EXPECT_EQ(3, stored(57)->level) << "the card is updated all the same";
}

// The arguments are card id, wanted state, previous state and the waiting pop-up. The previous
// state is not sent; it is kept for a refusal.
TEST_F(HeroGrowthTest, LockStoresTheStateOrPutsThePreviousBack) {
    auto* detail = onStage<kelvo::HeroStorageDetailLayer>();
    detailId = 57;
    facade->requesetLock(57, 1, 0, detail);
    EXPECT_TRUE(facade->isLockAwaited());
    EXPECT_EQ(std::vector<std::string>{}, exchange("gamelogic.main.lock", R"({"id":57,"type":1})", R"({"success":1})"));
    EXPECT_EQ(1, stored(57)->lock_flag);
    EXPECT_TRUE(detail->isFavourite()) << "the pop-up shows the lock";
    EXPECT_FALSE(facade->isLockAwaited());
    // Asks to unlock a card that is now locked. The refusal puts the previous flag 1 back on the
    // pop-up, and the stored flag stays 1 because storage is written on success alone.
    facade->requesetLock(57, 0, 1, detail);
    EXPECT_EQ((std::vector<std::string>{"Tip busy"}),
              exchange("gamelogic.main.lock", R"({"id":57,"type":0})", R"({"error":"busy","success":0})"));
    EXPECT_EQ(1, stored(57)->lock_flag) << "a refused lock changes nothing";
    EXPECT_TRUE(detail->isFavourite()) << "the previous flag shown again";
    EXPECT_FALSE(facade->isLockAwaited()) << "whatever the reply says";
}

TEST_F(HeroGrowthTest, TeamSlotCases) {
    kelvo::SupportBag& support = shelltest::freshSupportBag();
    // Kind 2 means one of the player's own cards leaves the slot, kind 3 a support hero. The last
    // two numbers are the slots cards 57 and 58 should have afterwards.
    struct Case {
        const char* name;
        int kind;
        int leaving;
        int entering;
        bool guideWaits;
        const char* reply;
        std::vector<std::string> effects;
        int slot57;
        int slot58;
    };
    // In the first row card 57 goes from slot 2 to 0 and card 58 from 0 to 3. When the support
    // hero leaves, 57 keeps slot 2. Unknown cards give one tip each and the scene still changes,
    // whereas a leaving id of 0 gives no tip, since nobody has to leave.
    const Case cases[] = {
        {"own card leaves", 2, 57, 58, false, R"({"success":1})", {"at 27, 0, 0 back 17"}, 0, 3},
        {"support hero leaves", 3, 500, 58, false, R"({"success":1})", {"at 27, 0, 0 back 17"}, 2, 3},
        {"unknown cards",
         2,
         77,
         78,
         false,
         R"({"success":1})",
         {"Tip Lib data wrong in slot!", "Tip Lib data wrong in new slot!", "at 27, 0, 0 back 17"},
         2,
         0},
        {"guide 8 waits", 2, 0, 58, true, R"({"success":1})", {"at 27, 0, 0 back 17"}, 2, 3},
        {"refused", 2, 57, 58, false, R"({"error":"full"})", {"Tip full"}, 2, 0},
        {"not a success", 2, 57, 58, false, R"({"success":0})", {}, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Puts the starting team back, because the successful rows move the cards and one of them
        // frees the support hero.
        stored(57)->slot_id = 2;
        stored(58)->slot_id = 0;
        support.SetFightSlotInfo(3, 500);
        facade->requestTeamSlot(3, k.entering);
        std::vector<ClientMessage> sent = written(c, 1);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ("gamelogic.main.setHeroPos", sent[0].route);
        EXPECT_EQ(bytesOf("{\"id\":" + std::to_string(k.entering) + ",\"slot_id\":3}"), sent[0].body);
        resetEffects();
        answerLibraries();
        // The reply says nothing about who leaves or enters. The handler takes the slot, the
        // entering card, the leaving card and its kind from the shared game data, so they are set
        // before the answer.
        game()->setWhichFiledToReplace(3);
        // Has to follow answerLibraries(), which has just set the detail id back to 0 in this
        // test.
        game()->SetDetailId(k.entering, game()->GetDBTypeHeroDetail());
        game()->setBagIdToReplace(k.leaving);
        game()->setBagTypeNeedToReplace(k.kind);
        game()->setStorageState(0);
        kelvo::GuideStepLayer* guide = game()->getGuideStepContent();
        // The eighth field is 1, which makes guide 8 pending; an empty text leaves no guide
        // waiting.
        game()->setGuideStep(k.guideWaits ? "0:0:0:0:0:0:0:1" : "");
        // Clears the area and mask of the row before. Without it the rows after the guide row
        // would not see area 0 and no mask.
        guide->resetGuide();
        answer(c, sent[0].id, k.reply);
        EXPECT_EQ(k.effects, effects());
        // Guide 8 runs again on state 22: its mask over the design width.
        EXPECT_EQ(k.guideWaits ? 8 : 0, guide->getGuideArea());
        // A missing mask is compared as width 0, so the check does not read through a null
        // pointer.
        EXPECT_EQ(k.guideWaits ? 900.0f : 0.0f, guide->getMask() ? guide->getMask()->GetHole().size.width : 0.0f);
        EXPECT_EQ(k.slot57, stored(57)->slot_id);
        EXPECT_EQ(k.slot58, stored(58)->slot_id);
        // Scene 27, built again, sets the storage state 1 outside the guide.
        const bool rebuilt = !k.effects.empty() && k.effects.back() == "at 27, 0, 0 back 17";
        // With guide 8 the state ends at 22. Otherwise it is 1 when scene 27 was built again, and
        // the 0 set above when the reply was refused or not a success.
        EXPECT_EQ(k.guideWaits ? 22 : rebuilt ? 1 : 0, game()->getStorageState()) << "the storage waits for guide 8";
        // The whole condition decides between the two numbers: the support hero is released,
        // giving 0, only when the leaving one is a support hero and the reply is a success.
        // Comparing with a std::string compares the text and not the pointers.
        EXPECT_EQ(k.kind == 3 && k.reply == std::string(R"({"success":1})") ? 0 : 500, support.GetFightId());
    }
}

TEST_F(HeroGrowthTest, TeamResetBagRoomItemAndSynthesisCases) {
    // Made by the test and not reached through the facade, so the test releases it at the end,
    // after the last case has been answered.
    auto* synthetic = new kelvo::NetHeroSynthetic();
    kelvo::CardMaterial& materials = shelltest::freshCardMaterial();
    auto* team = onStage<kelvo::UIHeroTeamInfoLayer>();
    auto* bag = onStage<kelvo::BagScrollViewLayer>();
    // The refused rows repeat the call of a successful one with an error or success 0. An error
    // beats a success in the same reply: the refused bag room shows its tip and checks no new
    // capacity.
    const facadetest::ExchangeCase cases[] = {
        {"team reset",
         [&] { facade->requesetResetSlot(team); },
         "gamelogic.help.clear",
         "{}",
         // Scene 27 is not running: the reset reaches no screen.
         R"({"result":1})",
         {},
         {},
         [&] { EXPECT_NE(27, kelvo::UIMgr::GetInstance()->GetCurrentSceneType()); }},
        {"team reset refused, goes on",
         [&] { facade->requesetResetSlot(team); },
         "gamelogic.help.clear",
         "{}",
         R"({"error":"e","result":0})",
         {"Tip e"}},
        {"bag room",
         [&] { facade->requestAddBagNum(bag); },
         "gamelogic.shop.buyHeroBag",
         "{}",
         R"({"success":1,"maxBagNum":35})",
         {},
         {},
         // The grid took the new capacity.
         [&] {
             // The reply's maxBagNum must reach both the shared game data and the grid of the
             // waiting screen, which would otherwise go on showing the old number of slots.
             EXPECT_EQ(35, game()->getMaxBagNum());
             EXPECT_EQ(35, bag->getGrid().slotCount());
         }},
        {"bag room refused",
         [&] { facade->requestAddBagNum(bag); },
         "gamelogic.shop.buyHeroBag",
         "{}",
         R"({"error":"gems","success":1})",
         {"Tip gems"}},
        {"item",
         [&] { facade->requestUseItem(301); },
         "gamelogic.shop.useItem",
         R"({"id":301})",
         R"({"success":1,"info":[{"material_id":301,"num":4},{"material_id":7,"num":1}]})",
         {"PvpRankMgr::updateMainLayerBtnStates", "at 49, 0, 0 back 17"}},
        {"item not used",
         [&] { facade->requestUseItem(301); },
         "gamelogic.shop.useItem",
         R"({"id":301})",
         R"({"success":0})",
         {}},
        {"synthesis",
         [&] { synthetic->request(9); },
         "gamelogic.role.heroSynthetic",
         R"({"material_id":9})",
         R"({"success":1})",
         {"CGalleryMgr::OnSelectHero 0", "CGalleryMgr::GetSelectBagDB", "at 20, 0, 0 back 17"},
         {},
         [&] { EXPECT_EQ(2, game()->GetDBTypeHeroDetail()) << "scene 20 shows the gallery's card"; }},
        {"synthesis refused",
         [&] { synthetic->request(9); },
         "gamelogic.role.heroSynthetic",
         R"({"material_id":9})",
         R"({"error":"few"})",
         {"Tip few"}},
    };
    for (const auto& k : cases) run(c, k);
    // Read after all the cases have run: the reply that used the item stored a count of 4 for
    // material 301, and the later one with success 0 must not have changed it.
    kelvo::MaterialConfig* counted = materials.getMaterialFromTree("301");
    ASSERT_NE(nullptr, counted);
    EXPECT_EQ(4, counted->num);
    synthetic->release();
}

}  // namespace
