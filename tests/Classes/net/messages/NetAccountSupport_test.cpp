// Account, guide and support-hero messages through the facade (or their
// owners) on a loopback link: bodies on the wire, and what the replies and
// pushes do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/FacadeLink.h"
#include "analytics/MobClickCpp.h"
#include "engine/scene/Director.h"
#include "engine/services/UserDefault.h"
#include "hero/HeroGrowthScreens.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "net/messages/NetHelpList.h"
#include "net/messages/NetHelpSend.h"
#include "net/messages/NetSetUserIcon.h"
#include "shell/Subject.h"
#include "shop/FriendLib.h"
#include "world/GuideStepLayer.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

using namespace nettest;

// Keeps each notification as "id,arg" text, so that a test can compare the whole sequence at once:
// id 48 with argument 0 is stored as "48,0".
struct Heard : Observer {
    void OnNotify(int id, long arg) override { events.push_back(std::to_string(id) + "," + std::to_string(arg)); }
    std::vector<std::string> events;
};

// Adds to the working link what these messages touch: a running scene, the support bag, four
// message objects of the test's own and a hero storage with one card. The tests share c, and run()
// calls answers() to put the game's state back before the request and again before the reply.
class AccountSupportTest : public facadetest::FacadeLinkTest {
protected:
    // "%d" in the texts shows they are never used as formats.
    std::string texts() const override {
        return "STR_SETTING_SIGNATURE_OK=Saved %d\nSTR_EXCHANGE_SUC=Redeemed\nSTR_SUPPORT_SUC=Lent %s\n";
    }
    void SetUp() override {
        FacadeLinkTest::SetUp();
        // Cleared here so that a true value seen later can only come from the pushed heroes.
        engine::UserDefault::shared().setBoolForKey("hasNewAid", false);
        analytics::MobClickCpp::reset();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        frame(0);
        c = open();
        // Made after the link's manager: they register with it.
        bag = shelltest::game()->getSupportBag();
        help = new kelvo::NetHelpSend();
        buy = new kelvo::NetHelpBuyHelpTimes();
        onSendCard = new kelvo::NetOnSendCard();
        onHeroHelp = new kelvo::NetOnHeroHelp();
        storage = &shelltest::freshHeroStorageLib();
        // The one own card, 57, starts in slot 2, the slot both placement exchanges ask for.
        // Whether it is still there afterwards tells the two kinds of replacement apart.
        storage->AddHeroes(netjson::parse(R"([{"id":57,"hero_id":7,"slot_id":2}])"));
    }
    void TearDown() override {
        // These four were made with new and are released here, before the base TearDown() purges
        // the manager they registered with.
        for (engine::Object* o : std::vector<engine::Object*>{help, buy, onSendCard, onHeroHelp}) o->release();
        FacadeLinkTest::TearDown();
    }
    void answers() override {
        // Set before every request and again before its reply, so no case inherits the count an
        // earlier reply left: each reply starts from two turns.
        game()->SetSupportCount(2);
        // The price shows up again in the analytics of the "turns bought" case, as 30.00.
        stubs::setAnswer("SyncPriceMgr::GetGemCost", 30LL);
        // Kind and id together say what a placed hero replaces. In these tests kind 2 is the own
        // card 57 and kind 3 is a support hero.
        game()->setBagTypeNeedToReplace(static_cast<int>(replacedKind));
        game()->setBagIdToReplace(57);
    }
    // The pending guides of the guide layer among 1 to 9, "2 3".
    static std::string pendingGuides() {
        // Numbers are joined by single spaces with none in front. The steps "0:1:1:0:0:0:1" give
        // "2 3 7": the fields count from 1, and a 1 marks a pending guide.
        std::string out;
        for (int n = 1; n <= 9; ++n)
            if (game()->getGuideStepContent()->hasSearchItem(n)) out += (out.empty() ? "" : " ") + std::to_string(n);
        return out;
    }
    engine::Scene* scene = nullptr;
    ServerConn c;
    kelvo::SupportBag* bag = nullptr;
    kelvo::NetHelpSend* help = nullptr;
    kelvo::NetHelpBuyHelpTimes* buy = nullptr;
    kelvo::NetOnSendCard* onSendCard = nullptr;
    kelvo::NetOnHeroHelp* onHeroHelp = nullptr;
    kelvo::HeroStorageLib* storage = nullptr;
    // Read each time answers() runs, so a test changes it before calling run(), not between the
    // request and the reply.
    long long replacedKind = 2;
};

// Every case goes through run() on one link and one singleton. What a reply changes stays for the
// next case, so cases that depend on such state set it in their own call. The refused cases pair
// an error with success 1 to show that the error wins, except for the signature, where the result
// decides and the error only adds a tip.
TEST_F(AccountSupportTest, AccountAndGuideCases) {
    auto* picker = new kelvo::ChoosePlayerIconBtnLayer();
    picker->autorelease();
    scene->addChild(picker);
    const facadetest::ExchangeCase cases[] = {
        {"icon",
         [&] {
             // Handed over again in each icon case, so that neither relies on what the reply
             // before it left in the facade.
             facade->setIconBtnLayer(picker);
             facade->requestSetIcon(9);
         },
         "gamelogic.main.setUserIcon",
         R"({"iconId":9})",
         R"({"success":1})",
         {"ChoosePlayerIconBtnLayer::doSetIconOk"},
         {}},
        {"icon refused",
         [&] {
             facade->setIconBtnLayer(picker);
             facade->requestSetIcon(9);
         },
         "gamelogic.main.setUserIcon",
         R"({"iconId":9})",
         R"({"error":"no","success":1})",
         {"Tip no"},
         {}},
        // Both tips, and the kept text is stored.
        {"signature",
         [&] { facade->requestSetSignature("hello %s"); },
         "gamelogic.set.signatrue",
         R"({"text":"hello %s"})",
         R"({"error":"slow","result":1})",
         {"Tip slow", "Tip Saved %d"},
         {},
         [&] { EXPECT_EQ("hello %s", game()->getUserSignature()); }},
        {"signature refused",
         [&] { facade->requestSetSignature("x"); },
         "gamelogic.set.signatrue",
         R"({"text":"x"})",
         R"({"result":0})",
         {},
         {}},
        {"exchange",
         [&] { facade->requestExchange("ABCD-1"); },
         "gamelogic.role.exchange",
         R"({"code":"ABCD-1"})",
         R"({"success":1})",
         {"Tip Redeemed"},
         {}},
        {"exchange refused",
         [&] { facade->requestExchange("ABCD-1"); },
         "gamelogic.role.exchange",
         R"({"code":"ABCD-1"})",
         R"({"error":"used","success":1})",
         {"Tip used"},
         {}},
        {"guide 2",
         [&] {
             // Guides 2, 3 and 7 are pending. The reply for 2 takes out only that one, leaving "3
             // 7", and reports one analytics event.
             game()->setGuideStep("0:1:1:0:0:0:1");
             facade->requestGuideType(2);
         },
         "gamelogic.main.guideHandle",
         R"({"guide_id":2})",
         R"({"success":1,"guide_id":2})",
         {},
         {"event guide_uplev null"},
         [&] { EXPECT_EQ("3 7", pendingGuides()); }},
        {"guide 7",
         [&] {
             game()->setGuideStep("0:1:1:0:0:0:1");
             facade->requestGuideType(7);
         },
         "gamelogic.main.guideHandle",
         R"({"guide_id":7})",
         R"({"success":1,"guide_id":7})",
         {},
         {"event guide_teamset null"},
         [&] { EXPECT_EQ("2 3", pendingGuides()); }},
        {"guide 3",
         [&] {
             // Guide 3 is taken out like the others but reports no event. The empty analytics list
             // is compared too, so an unexpected event would fail the case.
             game()->setGuideStep("0:1:1:0:0:0:1");
             facade->requestGuideType(3);
         },
         "gamelogic.main.guideHandle",
         R"({"guide_id":3})",
         R"({"success":1,"guide_id":3})",
         {},
         {},
         [&] { EXPECT_EQ("2 7", pendingGuides()); }},
        {"guide refused",
         [&] {
             // With an error in the reply nothing is taken out: all three guides stay pending and
             // no event is reported.
             game()->setGuideStep("0:1:1:0:0:0:1");
             facade->requestGuideType(2);
         },
         "gamelogic.main.guideHandle",
         R"({"guide_id":2})",
         R"({"error":"e","success":1})",
         {"Tip e"},
         {},
         [&] { EXPECT_EQ("2 3 7", pendingGuides()); }},
    };
    for (const auto& k : cases) run(c, k);
}

// The cases run in order on one bag and one storage. The list reply brings in hero 500, the last
// case places it, and the checks after the loop read the state both have left.
TEST_F(AccountSupportTest, SupportCases) {
    // The body goes out as given here; the number of heroes lent is passed beside it and matches
    // its "num" of 3.
    Json::Value lend = netjson::parse(R"({"ids":[{"id":57,"num":3}],"target_id":88})");
    const facadetest::ExchangeCase cases[] = {
        // Three lent with two turns left leaves none, not -1.
        {"lend",
         [&] { help->request(lend, 3); },
         "gamelogic.help.send",
         R"({"ids":[{"id":57,"num":3}],"target_id":88})",
         R"({"success":1,"reward_num":15})",
         {"Tip GetLucky: Lent %s | 15", "at 5, 0, 0 back 17"},
         {"eventWithAttributesString support amount,3 0"},
         [&] { EXPECT_EQ(0, game()->GetSupportCount()); }},
        {"lend not taken",
         [&] { help->request(lend, 3); },
         "gamelogic.help.send",
         R"({"ids":[{"id":57,"num":3}],"target_id":88})",
         R"({"success":0})",
         {},
         {}},
        {"turns bought",
         [&] { buy->request(); },
         "gamelogic.help.buyHelpTimes",
         "{}",
         R"({"support_count":5,"gems":70})",
         {"FriendLib::OpenSupportFriendScene", "SyncPriceMgr::GetGemCost 10"},
         {"buy 10020 1 30.00"},
         [&] {
             // The reply's count replaces the old one: from the 2 set by answers() it becomes 5,
             // not 2 + 5 = 7.
             EXPECT_EQ(5, game()->GetSupportCount());
             EXPECT_EQ(70, game()->getGems());
         }},
        {"turns refused",
         [&] { buy->request(); },
         "gamelogic.help.buyHelpTimes",
         "{}",
         R"({"error":"gems"})",
         {"Tip gems"},
         {}},
        {"list",
         [&] { bag->RequestInfo(); },
         "gamelogic.help.list",
         "{}",
         R"({"heros":[{"id":500,"hero_id":7}]})",
         {},
         {}},
        // The own card leaves its slot; the fight slot takes the hero.
        {"placed over an own card",
         [&] { bag->RequestSetHeroPos(2, 500); },
         "gamelogic.help.setHeroPos",
         R"({"id":500,"slot_id":2})",
         R"({"success":1})",
         {"at 27, 0, 0 back 17"},
         {}},
    };
    for (const auto& k : cases) run(c, k);
    EXPECT_NE(nullptr, bag->GetSupportHeroInfo(500));
    // Card 57 was in slot 2. Being the replaced own card, it is moved to slot 0 when the reply
    // succeeds.
    EXPECT_EQ(0, storage->getHeroFromStorage("57")->slot_id);
    // The reply holds nothing but success, so the hero and slot found here are the ones the
    // request was made with.
    EXPECT_EQ(500, bag->GetFightId());
    EXPECT_EQ(2, bag->GetFightSlot());

    // Over a support hero, every own card keeps its slot.
    storage->getHeroFromStorage("57")->slot_id = 2;
    // Must come before run(), whose answers() calls pass the kind on to the game. The id to
    // replace is still 57, so only the kind can keep that card in its slot this time.
    replacedKind = 3;
    run(c, {"placed over a support hero",
            [&] { bag->RequestSetHeroPos(2, 501); },
            "gamelogic.help.setHeroPos",
            R"({"id":501,"slot_id":2})",
            R"({"success":1})",
            {"at 27, 0, 0 back 17"},
            {}});
    EXPECT_EQ(2, storage->getHeroFromStorage("57")->slot_id);
    // The list reply named only hero 500, yet 501 becomes the fighting hero: the id comes from the
    // request, not from a lookup in the list.
    EXPECT_EQ(501, bag->GetFightId());
}

// A push has no request of ours before it, so run() does not fit: the test sets the state itself,
// sends the message and waits for its results.
TEST_F(AccountSupportTest, LentHeroesPushed) {
    Heard heard;
    bag->AddObserver(&heard);
    answers();
    // Lowered first, because the wait below ends as soon as this flag is up; a flag left over from
    // before would end it too early.
    game()->setIsWorldReceiveSupportBag(false);
    pushUntil(c, "onSendCard", R"([{"id":600,"hero_id":7}])", [] { return game()->getIsWorldReceiveSupportBag(); });
    // Waited for separately, so the test does not depend on the flag and the notification coming
    // in the same tick.
    ASSERT_TRUE(pumpUntil(*mgr, [&] { return !heard.events.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"48,0"}, heard.events);
    EXPECT_NE(nullptr, bag->GetSupportHeroInfo(600));
    EXPECT_TRUE(engine::UserDefault::shared().getBoolForKey("hasNewAid", false));
    bag->DelObserver(&heard);
}

// The picture is written into the caller's string. Hero 8 is tried first, while the string still
// holds the default, to show that a missing row leaves it alone; hero 7 then overwrites the same
// string.
TEST_F(AccountSupportTest, PlayerIconTakesTheHeroPicture) {
    kelvo::HeroLib& lib = shelltest::freshHeroLib();
    auto* row = kelvo::HeroDB::create();
    row->id = 7;
    row->pic_res = "hero_7.png";
    lib.AddHeroInfo(7, row);
    std::string picture = "default.png";
    kelvo::setPlayerIcon(8, picture);
    EXPECT_EQ("default.png", picture) << "no row: unchanged";
    kelvo::setPlayerIcon(7, picture);
    EXPECT_EQ("hero_7.png", picture);
}

}  // namespace
