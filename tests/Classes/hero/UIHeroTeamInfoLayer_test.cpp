// The team screen (scene 27) on the offscreen GL context at 640 x 960: the
// totals of hand-made line-ups under the fixture formulas (a formula id plus
// the level), the differences after a replacement, slot taps by storage
// state, the unlock marker, the entry tip, the reset through the server and
// leaving.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "base/qkAvlTree.h"
#include "base/qkIntent.h"
#include "hero/UIHeroTeamInfoLayer.h"
#include "net/data/IntegerObject.h"
#include "net/data/SupportBag.h"
#include "net/qkNetManager.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/QMyMenu.h"
#include "world/GuideStepLayer.h"

// Drives the team screen from hand-made storage and support rows to its labels, its slot taps and
// its reset request. The screen works out its totals when it is built, so a test fills the storage
// first and builds the screen again to see a change. Between two builds it passes values through
// the shared intent, under keys that begin with the user name, and through flags of the shared
// game object. The fixture clears the intent before and after a test, since it outlives the
// screens. The reset goes over a real test link, so its reply needs the net manager's dispatch as
// well as frames.
FORMULA_TEST_ENVIRONMENT()

using kelvo::UIHeroTeamInfoLayer;
using screentest::Lines;

namespace {

// These are the colours of bagbg.png, leader.png, charabg_1.png and pic/h.png in pictures(). The
// frame colour is the element's picture and not frame.png, although the layout names that one for
// the slot.
constexpr uint32_t kPageColour = 0x303030FF;
constexpr uint32_t kLeaderColour = 0xC0A020FF;
constexpr uint32_t kFrameColour = 0x2060E0FF;
constexpr uint32_t kHeroColour = 0xE0C040FF;

// A stat is its formula id plus the card's level: A at level 10 has 100 + 10 = 110 hp. C differs
// from B by +10 hp and -5 attack and equals it in recovery and armour, so replacing one by the
// other gives a rise, a fall and two unchanged totals.
struct Hero {
    int id;
    int hp, atk, rec, def;  // formula ids
    int cost, leaderSkill;
};
// A, B and C of the totals; 9 the support hero's row.
const Hero kHeroes[] = {{201, 100, 200, 300, 400, 10, 77},
                        {202, 110, 210, 310, 410, 12, 0},
                        {203, 120, 205, 310, 410, 12, 0},
                        {209, 1000, 1000, 1000, 1000, 1, 0}};

// Holds the screen's data and helpers. Scenes 7, 17 and 26 are the ones the screen leaves for, and
// m_sends records what goes to the server, so that a test can count the requests.
class TeamTest : public screentest::ScreenTest {
protected:
    // The digit picture is 110 wide for the 11 characters of Dict, which makes 10 for each. The
    // buttons' positions, (500, 150) for the reset and (100, 150) for going back, are the points
    // the tests tap.
    std::string layout() const override {
        return "[TeamInfo_Team_Bg]\nNodeType=0\nx=0\ny=0\n"
               "[TeamInfo_Btn]\nNodeType=4\nValue=reset.png\nx=500\ny=150\n"
               "[TeamInfo_BackBtn]\nNodeType=4\nValue=back.png\nx=100\ny=150\n"
               "[TeamInfo_HeroIconLeaderFrame]\nNodeType=1\nValue=leader.png\nx=51\ny=51\nAnchorType=5\n"
               "[TeamInfo_HeroIconFrame]\nNodeType=1\nValue=frame.png\nx=51\ny=51\nAnchorType=5\n"
               "[TeamInfo_HeroIcon]\nNodeType=1\nValue=pic/h.png\nx=50\ny=50\nAnchorType=5\n"
               "[Team_str_Hp]\nNodeType=2\nx=40\ny=400\n[Team_str_Attack]\nNodeType=2\nx=40\ny=370\n"
               "[Team_str_Recovery]\nNodeType=2\nx=340\ny=400\n[Team_str_Armor]\nNodeType=2\nx=340\ny=370\n"
               "[Team_LeaderSkill_Str]\nNodeType=2\nx=40\ny=300\n[Team_LeaderSkill_Des]\nNodeType=2\nx=40\ny=270\n"
               "[Team_ActVal]\nNodeType=2\nx=40\ny=330\n[Team_ActVal_Num]\nNodeType=2\nx=140\ny=330\n"
               "[Team_ChangeHp]\nNodeType=2\nx=200\ny=400\n[Team_ChangeAttack]\nNodeType=2\nx=200\ny=370\n"
               "[Team_ChangeRecovery]\nNodeType=2\nx=500\ny=400\n[Team_ChangeArmor]\nNodeType=2\nx=500\ny=370\n"
               "[Team_ChangeNumNode]\nNodeType=2\nx=0\ny=0\n"
               "[TeamCostNum]\nNodeType=14\nDictImage=digits.png\nDict=0123456789/\nx=500\ny=330\n"
               "[showMaterial_Bg]\nNodeType=1\nValue=tipbg.png\nx=0\ny=0\n"
               "[teamLevelTip]\nNodeType=2\nx=0\ny=0\n"
               "[teamUnlock_Actor]\nNodeType=0\n";
    }
    // STR_LEADER_SKILL_FORMAT is a true format and takes the colour tag, the "Lead " text and the
    // skill's name. The name must go in as an argument, since it holds a "%s" of its own.
    std::string texts() const override {
        return "STR_HP=HP\nSTR_ATTACK=ATK\nSTR_RECOVERY=REC\nSTR_ARMOR=DEF\nSTR_LEADER_SKILL=Lead \n"
               "STR_LEADER_SKILL_FORMAT={%s}%s%s\nSTR_LEADER_SKILL_NAME_NULL=no skill\n"
               "STR_LEADER_SKILL_DES_NULL=no effect\nSTR_TEAM_ACTION_VAL=Act\nSTR_NEED_SET_TEAM=set a team\n"
               "STR_CONFIRM_TO_RESET_TEAM=reset?\nSTR_TEAM_RESET=Reset\n";
    }
    std::vector<Picture> pictures() const override {
        return {page("bagbg.png", 0x30, 0x30, 0x30),           {"heroBack.png", 0x60, 0x60, 0x60, 102, 102},
                {"leader.png", 0xC0, 0xA0, 0x20, 100, 100},    {"frame.png", 0x50, 0x50, 0x50, 100, 100},
                {"charabg_1.png", 0x20, 0x60, 0xE0, 100, 100}, {"pic/h.png", 0xE0, 0xC0, 0x40, 40, 40},
                {"digits.png", 0x10, 0x10, 0x10, 110, 20},     {"tipbg.png", 0x90, 0x90, 0x10, 100, 40},
                {"reset.png", 0x70, 0x20, 0x20, 60, 40},       {"back.png", 0x20, 0x70, 0x20, 60, 40}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        // The tip stage is created here and not with the fixture object, because it must come
        // after the context check above.
        m_tips.emplace();
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        shelltest::freshSupportBag();
        kelvo::skillTree& skills = shelltest::freshSkillTree();
        // The key "77" is A's leader skill. B and C carry 0, so the leader texts depend on who
        // holds slot 1.
        kelvo::skillConfig* blaze = herotest::addSkill(skills, "77", 5);
        blaze->skill_name = "Blaze %s";  // a name is a text, never a format
        blaze->skill_des = "fire up";
        for (const Hero& h : kHeroes) {
            kelvo::HeroDB* row = kelvo::HeroDB::create();
            row->id = h.id;
            row->element_type = 1;
            row->pic_res = "pic/h.png";
            row->hp_formula_id = h.hp;
            row->damage_formula_id = h.atk;
            row->hp_recovery_formula_id = h.rec;
            row->armor_formula_id = h.def;
            row->cost = h.cost;
            row->leader_skill_id = h.leaderSkill;
            game()->getHeroLib()->AddHeroInfo(h.id, row);
        }
        game()->setUserLevel(11);
        // The user name becomes the front part of the intent keys, so "key8" is stored as
        // "annkey8". The tests below use the full keys and depend on this name.
        engine::UserDefault::shared().setStringForKey("userName", "ann");
        game()->convertUserKey();
        qk::qkIntent::shareIntent()->cleanAllObjects();
    }
    // Boxes and tips go before the director drops its scenes, and the tip stage is ended here
    // because a member would otherwise outlive them. The intent is emptied even without a context.
    void TearDown() override {
        herotest::closeDialogs();
        boxtest::closeAll();
        m_tips.reset();
        qk::qkIntent::shareIntent()->cleanAllObjects();
        if (m_context) {
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // A card of the storage: A is card 1 and so on.
    static void card(int id, int hero, int slot, int level, int act) {
        // slot_id places the card in the line-up, where 0 means no slot, and act is its share of
        // the action total.
        game()->getHeroStorageLib()->AddHeroes(
            netjson::parse("[{\"id\": " + std::to_string(id) + ", \"hero_id\": " + std::to_string(hero) +
                           ", \"slot_id\": " + std::to_string(slot) + ", \"level\": " + std::to_string(level) +
                           ", \"act\": " + std::to_string(act) + "}]"));
    }
    static void teamAB() {
        card(1, 201, 1, 10, 3);
        card(2, 202, 2, 5, 2);
    }
    // Scene 27 over the world map, the journal fresh.
    UIHeroTeamInfoLayer* open() {
        // Scene 17 becomes the way back. The journal and the tips are cleared after the build, so
        // a test counts what happens from then on and not what the build itself sent or showed.
        navtest::start({17});
        step(0);
        engine::Node* scene = enter(27);
        step(0);
        stubs::resetJournal();
        tiptest::clear();
        return find<UIHeroTeamInfoLayer>(scene);
    }
    // Tells a missing node ("none") from a node of another kind ("no label") and from an empty
    // text. With several nodes of one section it reads the first.
    static std::string label(engine::Node* root, const char* section) {
        std::vector<engine::Node*> found = named(root, section);
        if (found.empty()) return "none";
        auto* text = dynamic_cast<qk::qkTextLabel*>(found.front());
        return text ? text->getString() : "no label";
    }
    std::optional<tiptest::TipStage> m_tips;
    navtest::StandIns<7, 17, 26> m_standIns;
    senttest::RecordSends m_sends;
};

}  // namespace

// A at level 10 and B at level 5 give 110 + 115 = 225 hp, 210 + 215 = 425 attack, an action value
// of 3 + 2 = 5 and a cost of 10 + 12 = 22. The empty line-up must show zeros and the "null" leader
// texts, not blank labels.
TEST_F(TeamTest, TotalsOfALineUp) {
    if (!m_context) return;
    struct Case {
        const char* name;
        void (*fill)();
        Lines texts;  // hp, attack, recovery, armour, act, leader, description
        std::string cost;
    };
    const Case cases[] = {
        {"A and B",
         teamAB,
         {"{newColor:ffeba4}HP225", "{newColor:ffeba4}ATK425", "{newColor:ffeba4}REC625", "{newColor:ffeba4}DEF825",
          "{newColor:ffeba4}5", "{newColor:ffeba4}Lead Blaze %s ", "{newColor:ffeba4}fire up"},
         "22/40"},
        {"empty",
         [] {},
         {"{newColor:ffeba4}HP0", "{newColor:ffeba4}ATK0", "{newColor:ffeba4}REC0", "{newColor:ffeba4}DEF0",
          "{newColor:ffeba4}0", "{newColor:ffeba4}Lead no skill ", "{newColor:ffeba4}no effect"},
         "0/40"},
        // The support hero in the fight holds slot 2: card 2 is not counted.
        {"support at slot 2",
         [] {
             // The support hero at level 0 has 1000 in each stat and takes B's place: 110 + 1000 =
             // 1110 hp, 3 + 7 = 10 action and 10 + 1 = 11 cost. Counting B as well would give 1225
             // hp.
             teamAB();
             game()->getSupportBag()->AddSupportHeroes(
                 netjson::parse(R"([{"id": 900, "hero_id": 209, "slot_id": 2, "level": 0, "act": 7}])"));
         },
         {"{newColor:ffeba4}HP1110", "{newColor:ffeba4}ATK1210", "{newColor:ffeba4}REC1310", "{newColor:ffeba4}DEF1410",
          "{newColor:ffeba4}10", "{newColor:ffeba4}Lead Blaze %s ", "{newColor:ffeba4}fire up"},
         "11/40"},
    };
    for (const Case& c : cases) {
        shelltest::freshHeroStorageLib();
        shelltest::freshSupportBag();
        // No support hero holds a slot unless the case's fill puts one there, so the slot of the
        // case before cannot hide a card of this one.
        game()->getSupportBag()->SetFightSlotInfo(0, 0);
        // The line-up must be complete before open(), as the labels are written during the build.
        c.fill();
        UIHeroTeamInfoLayer* team = open();
        ASSERT_NE(nullptr, team) << c.name;
        Lines got;
        for (const char* section : {"Team_str_Hp", "Team_str_Attack", "Team_str_Recovery", "Team_str_Armor",
                                    "Team_ActVal_Num", "Team_LeaderSkill_Str", "Team_LeaderSkill_Des"})
            got.push_back(label(team, section));
        EXPECT_EQ(c.texts, got) << c.name;
        EXPECT_EQ(c.cost, team->getCostText()) << c.name;
        EXPECT_EQ("{newColor:ffeba4}Act", label(team, "Team_ActVal")) << c.name;
        EXPECT_TRUE(named(team, "Team_ChangeNumNode").empty()) << c.name << ": nothing saved, no differences";
    }
    // The support hero's card is the one in the team tree.
    auto* shown = dynamic_cast<kelvo::BagDB*>(game()->getTeamTree()->searchObject(std::string("2")));
    // This reads what the last case left behind, so the support case has to stay at the end of the
    // table. The tree is searched by the slot number as text.
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(900, shown->id);
    EXPECT_TRUE(shown->isHelper);
}

TEST_F(TeamTest, LeaderFrameAndSlotsAreDrawn) {
    if (!m_context) return;
    teamAB();
    ASSERT_NE(nullptr, open());
    engine::Node* scene = director()->getRunningScene();
    struct Probe {
        float x, y;
        uint32_t colour;
    };
    // The hero picture is 40 wide and the frames are 100. A point 40 to the left of the slot's
    // middle, like 90 beside 130, is therefore off the hero but still on the frame.
    const Probe probes[] = {
        {130, 532, kHeroColour}, {90, 532, kLeaderColour},  // slot 1: hero on the leader frame
        {282, 532, kHeroColour}, {242, 532, kFrameColour},  // slot 2: the element's frame
        {396, 532, kPageColour}, {510, 532, kPageColour},   // 3 and 4 empty
    };
    for (const Probe& p : probes) EXPECT_TRUE(gltest::near(p.colour, probe(scene, p.x, p.y))) << p.x;
}

// The first half taps slot 2, which saves the current totals in the intent. The second half
// changes the line-up and builds the screen again, which compares the new totals with the saved
// ones.
TEST_F(TeamTest, AReplacementShowsEachChangedTotal) {
    if (!m_context) return;
    teamAB();
    game()->setStorageState(19);
    kelvo::GuideStepLayer* guide = game()->getGuideStepContent();
    ASSERT_NE(nullptr, guide);
    // The eighth field stands for guide 8, and a 1 there makes it pending. The tap then records
    // its choice and saves the totals but leaves the scene at 27.
    game()->setGuideStep("0:0:0:0:0:0:0:1");  // guide 8: a slot tap opens nothing
    ASSERT_TRUE(guide->hasSearchItem(8));
    UIHeroTeamInfoLayer* team = open();
    ASSERT_NE(nullptr, team);
    // With guide 8 pending the build leaves the storage state alone; without it the state would be
    // set to 1.
    EXPECT_EQ(19, game()->getStorageState());
    // The slot buttons are tagged with their slot numbers, so tag 2 is B's slot.
    team->ReplaceOneHero(team->GetMenu()->getChildByTag(2));
    EXPECT_EQ("at 27, 0, 0 back 17", navtest::where());
    EXPECT_EQ(2, game()->getWhichFiledToReplace());
    EXPECT_EQ(2, game()->getBagIdToReplace());
    EXPECT_EQ(2, game()->getBagTypeNeedToReplace());
    // The flag makes the saved totals outlive this screen. Without it they would be dropped on
    // leaving, and the next build would have nothing to compare with.
    EXPECT_TRUE(game()->getRetainOriginalTeam());
    EXPECT_TRUE(game()->getInSelectTeamState());
    ASSERT_NE(nullptr, dynamic_cast<kelvo::TeamAttr*>(qk::qkIntent::shareIntent()->getObject("annkey8")));

    // The server put C into slot 2; the screen is built again.
    game()->setGuideStep("0");
    // B gives up slot 2 before C is added to it, so that the slot never holds two cards.
    game()->getHeroStorageLib()->setSlotId(0, 2);
    // At level 5 C brings 125 hp against B's 115 and 210 attack against 215, hence +10 and -5.
    // Recovery 315 and armour 415 are the same for both.
    card(3, 203, 2, 5, 2);
    team = open();
    ASSERT_NE(nullptr, team);
    ASSERT_NE(nullptr, dynamic_cast<kelvo::TeamAttr*>(qk::qkIntent::shareIntent()->getObject("annkey8")));
    EXPECT_EQ("{newColor:00ff00}(+10)", label(team, "Team_ChangeNumNode")) << "hp first";
    // Each difference on the node of its total (hp at (200, 400), attack at
    // (200, 370)); recovery and armour kept theirs and show none.
    Lines changes;
    // The differences share one section name, so they are told apart by their place in the world.
    for (engine::Node* node : named(team, "Team_ChangeNumNode")) {
        const engine::Point at = node->convertToWorldSpace(engine::Point(0, 0));
        changes.push_back(std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) + " " +
                          static_cast<qk::qkTextLabel*>(node)->getString());
    }
    EXPECT_EQ((Lines{"200,400 {newColor:00ff00}(+10)", "200,370 {newColor:ff0000}(-5)"}), changes);
    // Equal totals give an empty text, which is why recovery and armour have no node above.
    EXPECT_EQ("", UIHeroTeamInfoLayer::ChangeText(3, 3));

    // An entry of another kind under "key8" is no saved team.
    game()->setRetainOriginalTeam(true);
    // The flag is raised again because leaving the last screen lowered it. Otherwise the entry
    // could be dropped before the build, and the check below would pass without testing its kind.
    qk::qkIntent::shareIntent()->addObject("annkey8", kelvo::IntegerObject::create(1));
    team = open();
    ASSERT_NE(nullptr, team);
    EXPECT_TRUE(named(team, "Team_ChangeNumNode").empty());
}

// States 1 and 2 lead to scene 26 and state 3 to scene 7, with 27 as the way back. States 19 and 5
// open nothing, yet the chosen slot and card are still recorded.
TEST_F(TeamTest, SlotTapsByStorageState) {
    if (!m_context) return;
    teamAB();
    struct Case {
        int state;
        const char* where;
    };
    const Case cases[] = {{1, "at 26, 0, 0 back 27"},
                          {2, "at 26, 0, 0 back 27"},
                          {3, "at 7, 0, 0 back 27"},
                          {19, "at 27, 0, 0 back 17"},
                          {5, "at 27, 0, 0 back 17"}};
    for (const Case& c : cases) {
        UIHeroTeamInfoLayer* team = open();
        ASSERT_NE(nullptr, team);
        game()->setStorageState(c.state);  // the build sets 1 without the guide
        game()->setRetainOriginalTeam(false);
        engine::Node* slot = team->GetMenu()->getChildByTag(1);
        team->ReplaceOneHero(slot);
        team->ReplaceOneHero(slot);      // a double tap: once
        team->ResetHeroInTeam(nullptr);  // and no reset until built again
        step(0);
        step(0);
        EXPECT_EQ(c.where, navtest::where()) << c.state;
        // Opening a scene puts one more entry on the stack, which is taken off for states 1 to 3.
        // A second opening by the double tap would leave 2 here instead of 1.
        EXPECT_EQ(1u, kelvo::UIMgr::GetInstance()->GetSceneStack().size() - (c.state <= 3 ? 1 : 0)) << c.state;
        // An accepted reset would have opened its confirm box.
        EXPECT_TRUE(boxtest::boxes().empty()) << c.state;
        EXPECT_EQ(1, game()->getWhichFiledToReplace()) << c.state;
        EXPECT_EQ(1, game()->getBagIdToReplace()) << c.state;
    }
}

// Marker 1 plays the unlock of the third slot and becomes 2; marker 3 plays the fourth and becomes
// 4. The node stands 150 to the left of and 50 below the file's position: (400, 600) becomes (250,
// 550) and (520, 600) becomes (370, 550).
TEST_F(TeamTest, UnlockMarkerAndEntryTip) {
    if (!m_context) return;
    shelltest::putFile(m_folders.resources(), kelvo::GameCommonFun::kGuidePosFile,
                       "[UnlockThirdSlotPos]\nx=400\ny=600\n[UnlockFourthSlotPos]\nx=520\ny=600\n");
    // Entries cached before the file was written must not hide it from the build.
    engine::FileUtils::shared().purgeCachedEntries();
    qk::qkIntent* intent = qk::qkIntent::shareIntent();
    struct Case {
        int marker;  // -1: an entry of another kind, which plays nothing
        bool plays;
        float x;
        int after;
    };
    const Case cases[] = {{1, true, 250, 2}, {3, true, 370, 4}, {2, false, 0, 2}, {-1, false, 0, -1}};
    for (const Case& c : cases) {
        // The two branches create different types, so one is cast to the common base to give the
        // expression a single type.
        intent->addObject("annkey2", c.marker < 0 ? static_cast<engine::Object*>(kelvo::BoolObject::create(true))
                                                  : kelvo::IntegerObject::create(c.marker));
        UIHeroTeamInfoLayer* team = open();
        ASSERT_NE(nullptr, team);
        EXPECT_EQ(c.plays, team->getUnlockNode() != nullptr) << c.after;
        if (team->getUnlockNode()) {
            EXPECT_EQ(c.x, team->getUnlockNode()->getPosition().x);
            EXPECT_EQ(550, team->getUnlockNode()->getPosition().y);
        }
        auto* now = dynamic_cast<kelvo::IntegerObject*>(intent->getObject("annkey2"));
        // Here -1 means that the entry is still of the other kind, so the build has neither
        // replaced nor converted it.
        EXPECT_EQ(c.after, now ? now->getValue() : -1);
        // A second build finds the new value and plays nothing.
        team = open();
        EXPECT_EQ(nullptr, team->getUnlockNode());
    }

    intent->addObject("annkey7", kelvo::BoolObject::create(true));
    UIHeroTeamInfoLayer* team = open();
    ASSERT_NE(nullptr, team);
    ASSERT_NE(nullptr, team->getTipsManager()->getCurrentTips());
    EXPECT_EQ("set a team", label(team, "teamLevelTip"));
    auto* due = dynamic_cast<kelvo::BoolObject*>(intent->getObject("annkey7"));
    ASSERT_NE(nullptr, due);
    // The build lowers the flag as it shows the tip, which keeps the next build from showing it
    // again.
    EXPECT_FALSE(due->value);
    // This goes past the tip's 0.5 s, and the frame after it lets the node be removed.
    step(0.6f);
    step(0);
    EXPECT_EQ("none", label(team, "teamLevelTip")) << "gone after 0.5 s";
    team = open();
    EXPECT_EQ("none", label(team, "teamLevelTip")) << "once";
    intent->addObject("annkey7", kelvo::IntegerObject::create(1));
    team = open();
    EXPECT_EQ("none", label(team, "teamLevelTip")) << "another kind shows nothing";
}

// The path is tap, confirm box, OK, request, reply. Result 1 empties the slots and builds the
// screen again; result 0 changes nothing and shows a tip if the reply brings an error text. A good
// reply that arrives after the screen was left must change nothing either.
TEST_F(TeamTest, ResetThroughTheServer) {
    if (!m_context) return;
    nettest::ServerConn link = openLink();
    struct Case {
        const char* reply;
        bool cleared;
        Lines tips;
        bool leaveFirst;
    };
    const Case cases[] = {
        {R"({"result":1})", true, {}, false},
        {R"({"result":0})", false, {}, false},
        {R"({"result":0,"error":"busy"})", false, {"Tip busy"}, false},
        {R"({"result":1})", false, {}, true},  // late: the screen was left
    };
    for (const Case& c : cases) {
        shelltest::freshHeroStorageLib();
        teamAB();
        // The support hero takes slot 3, so a reset has two places to clear: the slot of the
        // stored card and the fight slot of the bag.
        game()->getSupportBag()->AddSupportHeroes(
            netjson::parse(R"([{"id": 900, "hero_id": 209, "slot_id": 3, "level": 1}])"));
        UIHeroTeamInfoLayer* team = open();
        ASSERT_NE(nullptr, team);
        // The rebuilt screen is scene 27 again, so it can be told from the old one only by its
        // object.
        engine::Node* before = kelvo::UIMgr::GetInstance()->GetCurrentSceneObject();
        tap(500, 150);
        std::ostringstream box;
        // The box text contains the address of its target, so it has to be put together at run
        // time. The cast matters because an object's address as its base type can differ from its
        // address as the derived type.
        box << "Team, 4, reset?, Reset, 0, " << static_cast<const void*>(static_cast<engine::Object*>(team))
            << ", false";
        EXPECT_EQ(Lines{box.str()}, boxtest::boxes()) << c.reply;
        std::vector<kelvo::ConfirmLayer*> boxes = boxtest::open();
        ASSERT_EQ(1u, boxes.size());
        boxes.front()->OnClickOK(nullptr);
        step(0);
        // The request is kept for its id, which the reply must carry to be matched with it.
        const nettest::ClientMessage sent = next(link);
        EXPECT_EQ("gamelogic.help.clear {}", sent.route + " " + std::string(sent.body.begin(), sent.body.end()));
        // Another OK before the reply (the box's action asks the facade
        // again) sends nothing.
        m_facade->requesetResetSlot(team);
        step(0);
        // open() cleared the journal, so this counts the requests of this case alone: one,
        // although two were asked for.
        EXPECT_EQ(1u, journalOf({"send gamelogic.help.clear"}).size()) << c.reply;
        if (c.leaveFirst) {
            // This is the back button. The team screen is gone after the next frame, so its
            // pointer is not used again below.
            tap(100, 150);
            step(0);
        }
        // Tips shown so far do not count; the table lists the ones caused by the reply.
        tiptest::clear();
        link.send(nettest::responsePackage(sent.id, c.reply));
        // The reply comes over a socket: frames until it is handled (bounded).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_facade->isResetSlotAwaited() && std::chrono::steady_clock::now() < end) {
            qk::qkNetManager::shareNetManager()->dispatch();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // After a timeout the test stops here, where the cause is plain, and not at the state
        // checks below.
        ASSERT_FALSE(m_facade->isResetSlotAwaited()) << c.reply;
        for (int i = 0; i < 5; ++i) step(0.05f);
        step(0);
        // Card 1 started in slot 1 and the support hero in slot 3, so these are the values when
        // nothing was cleared.
        EXPECT_EQ(c.cleared ? 0 : 1, game()->getHeroStorageLib()->getHeroFromStorage("1")->slot_id) << c.reply;
        EXPECT_EQ(c.cleared ? 0 : 3, game()->getSupportBag()->GetFightSlot()) << c.reply;
        EXPECT_EQ(c.tips, tiptest::shown()) << c.reply;
        engine::Node* now = kelvo::UIMgr::GetInstance()->GetCurrentSceneObject();
        // Both halves are needed: in the late case the scene object differs too, but it is scene
        // 17. Only a new object that is again scene 27 counts as rebuilt.
        EXPECT_EQ(c.cleared, now != before && kelvo::UIMgr::GetInstance()->GetCurrentSceneType() == 27) << c.reply;
        if (c.cleared) {
            EXPECT_EQ("{newColor:ffeba4}HP0", label(now, "Team_str_Hp"));
        }
        boxtest::closeAll();
    }
}

// The first loop checks the flag that decides over the saved totals, the second what the back
// button does with and without a pending guide.
TEST_F(TeamTest, LeavingKeepsOrDropsTheSavedTotals) {
    if (!m_context) return;
    teamAB();
    qk::qkIntent* intent = qk::qkIntent::shareIntent();
    for (bool keep : {true, false}) {
        ASSERT_NE(nullptr, open());
        // The totals are put in after the build, so that leaving is what keeps or drops them.
        intent->addObject("annkey8", kelvo::TeamAttr::create(1, 2, 3, 4));
        game()->setRetainOriginalTeam(keep);
        kelvo::UIMgr::GetInstance()->ReplaceScene(17, 0, 0, false);
        step(0);
        step(0);
        // The screen that was left is let go completely before the intent is checked.
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        director()->purge();
        EXPECT_EQ(keep, intent->getObject("annkey8") != nullptr) << keep;
        // Leaving lowers the flag in both cases, so a request to keep the totals lasts for one
        // leaving.
        EXPECT_FALSE(game()->getRetainOriginalTeam()) << keep;
    }

    // Back with guide 8 pending: the world map, guide 8 done, the confirm
    // guide in state 23.
    for (bool guided : {false, true}) {
        game()->setGuideStep(guided ? "0:0:0:0:0:0:0:1" : "0");
        ASSERT_NE(nullptr, open());
        tap(100, 150);
        step(0);
        EXPECT_EQ("at 17, 0, 0 back 27", navtest::where()) << guided;
        // Going back with the guide pending reports guide 8 to the server once; without it nothing
        // is sent at all.
        EXPECT_EQ(guided ? Lines{R"(send gamelogic.main.guideHandle {"guide_id":8})"} : Lines{}, journalOf({"send "}))
            << guided;
        // The 1 is what the build set when no guide was pending; going back does not change it.
        EXPECT_EQ(guided ? 23 : 1, game()->getStorageState()) << guided;
    }
}
