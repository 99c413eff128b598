// The skill-up screen: material texts as a table; on the offscreen GL
// context the level and energy lines byte for byte for each kind of card,
// the counts, then the lock, the reply and the rebuild on the manual clock.
#include <gtest/gtest.h>

#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "hero/UIUpdateSkillLayer.h"
#include "net/data/CardMaterial.h"

FORMULA_TEST_ENVIRONMENT()

using kelvo::UIUpdateSkillLayer;
using screentest::Lines;

namespace {

// Entries are split at ";" and the id from the amount at ">". An entry without ">" is dropped, as
// is an empty one, and a third field is ignored. An amount that is negative or not a number
// becomes 0, while 99999999999 comes back whole, so the amount must be held in more than 32 bits.
TEST(MaterialNeeds, ParsedEntries) {
    struct Case {
        const char* text;
        std::string parsed;  // "id:needed" joined by spaces
    };
    const Case cases[] = {
        {"3001>2;3002>1", "3001:2 3002:1"},
        {"", ""},
        {"3001", ""},
        {"3001>x;;3002>5>9", "3001:0 3002:5"},
        {"3001>-4", "3001:0"},
        {"3001>99999999999", "3001:99999999999"},
    };
    for (const Case& c : cases) {
        std::string got;
        for (const kelvo::MaterialNeed& n : kelvo::parseMaterialNeeds(c.text))
            got += (got.empty() ? "" : " ") + std::to_string(n.id) + ":" + std::to_string(n.needed);
        EXPECT_EQ(c.parsed, got) << c.text;
    }
}

class SkillUpTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        std::string out =
            "[updateSkill_lvBg]\nNodeType=1\nValue=skill_panel.png\nx=0\ny=400\n"
            "[updateSkill_ClickToUpdate]\nNodeType=4\nValue=button.png\nx=500\ny=100\n"
            "[HeroUpdate_Max]\nNodeType=1\nValue=button.png\nx=500\ny=100\n"
            "[HeroUpdateBackBtn]\nNodeType=4\nValue=button.png\nx=20\ny=900\n"
            "[updateSkill_MaterialBgPos]\nNodeType=1\nValue=button.png\nx=60\ny=200\n"
            "[updateSkill_MaterialBg]\nNodeType=1\nValue=slot.png\nx=0\ny=0\n";
        // The labels may all lie on one spot because the tests read their strings and never their
        // pixels.
        for (const char* label : {"updateSkill_skillLv", "updateSkill_skillLvFixed", "updateSkill_EnergyCost",
                                  "updateSkill_EnergyAfter", "updateSkill_Material_Num", "updateSkill_NameDown"})
            out += "[" + std::string(label) + "]\nNodeType=2\nValue=\nx=20\ny=100\nw=200\n";
        return out;
    }
    // The spaces are part of the expected lines: the one before "full" gives "Lv.10/10 full", the
    // one after "Energy" gives "Energy 503".
    std::string texts() const override { return "STR_FULL_LV= full\nSTR_ENERGY_COST=Energy \n"; }
    std::vector<Picture> pictures() const override {
        return {{"skill_panel.png", 0x33, 0x66, 0x99, 400, 300},
                {"button.png", 0xaa, 0xbb, 0xcc, 60, 40},
                {"slot.png", 0x22, 0x44, 0x88, 100, 100},
                {"mat1.png", 0xcc, 0x33, 0x11, 80, 80},
                {"mat2.png", 0x11, 0xcc, 0x33, 80, 80}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        // If the script does not load, SetUp stops here and gtest skips the body, so the energy
        // lines are never compared without their formula.
        ASSERT_TRUE(herotest::loadFormulaScript());
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        shelltest::freshSkillTree();
        shelltest::freshCardMaterial();
    }
    // The manager lets go of the scene before the director purges it, and the base class tears
    // down last.
    void TearDown() override {
        if (m_context) {
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // Card 1 of hero 101 with active skill 700 at the level; the skill's
    // cost formula 500 (500 + level), its max level and cost row as given.
    void addCard(int skillLevel, int maxLevel, bool skillRow, const char* costText) {
        kelvo::HeroDB* hero = kelvo::HeroDB::create();
        hero->id = 101;
        hero->name = "Archer";
        hero->active_skill_id = 700;
        game()->getHeroLib()->AddHeroInfo(101, hero);
        game()->getHeroStorageLib()->AddHeroes(netjson::parse(
            "[{\"id\": 1, \"hero_id\": 101, \"level\": 5, \"active_skill_level\": " + std::to_string(skillLevel) +
            "}]"));
        // The screen takes no card as an argument; it finds the one to show through this id, so it
        // must be set before open().
        game()->SetDetailId(1, 0);
        kelvo::skillTree* tree = game()->getSkillTree();
        if (skillRow) {
            kelvo::skillConfig* skill = herotest::addSkill(*tree, "700", maxLevel);
            skill->skill_id = 700;
            skill->skill_cost = 500;
        }
        if (costText) {
            kelvo::skillCostConfig cost;
            cost.material_cost = costText;
            // The cost row is filed under the skill's id and its current level, with id 0 when the
            // skill has no row. The "no skill row" case relies on that: it still shows its 2 of 2
            // for material 3001.
            tree->addSkillCost(kelvo::skillTree::costKey(skillRow ? 700 : 0, skillLevel).c_str(), &cost);
        }
        kelvo::CardMaterial* materials = game()->getCardMaterial();
        for (int id : {3001, 3002}) {
            kelvo::MaterialConfig* row = kelvo::MaterialConfig::create();
            row->id = id;
            // Each material has its own picture, so both rows need an entry in pictures().
            row->material_pic = id == 3001 ? "mat1.png" : "mat2.png";
            materials->addMaterialTable(std::to_string(id).c_str(), row);
        }
        kelvo::MaterialConfig* held = kelvo::MaterialConfig::create();
        // Two of 3001 are exactly what "3001>2" asks for, so the count shows green and drops to 0
        // after an upgrade.
        held->num = 2;
        materials->addMaterial(3001, held);  // 3002 never held
    }
    UIUpdateSkillLayer* open() {
        navtest::start({34});
        step(0);
        return find<UIUpdateSkillLayer>(enter(33));
    }
    // Joins the strings of all labels built from one section with " | ", in the order named()
    // returns them, and passes over nodes that are not labels. An empty result can mean either no
    // label or one without text.
    static std::string textOf(engine::Node* root, const char* section) {
        std::string out;
        for (engine::Node* node : named(root, section))
            if (auto* label = dynamic_cast<qk::qkTextLabel*>(node))
                out += (out.empty() ? "" : " | ") + std::string(label->getString());
        return out;
    }
    // -1 stands for a material without a held row, which differs from 0, a row that has been used
    // up.
    int heldOf(int id) {
        kelvo::MaterialConfig* row = game()->getCardMaterial()->getMaterialFromTree(std::to_string(id).c_str());
        return row ? row->num : -1;
    }
    navtest::StandIns<34> m_standIns;
};

TEST_F(SkillUpTest, LinesAndMaterialsByCard) {
    if (!m_context) return;
    struct Case {
        const char* name;
        int level, maxLevel;
        bool skillRow;
        const char* cost;
        Lines lines;  // level, fixed, energy, after, counts
        bool button;
    };
    // At level 3 the next-level lines show 4/10 and 504, and material 3002, never held, counts as
    // a red 0. Only level 10 of 10 ends the upgrades: both next-level lines, the counts and the
    // button go. A missing skill row gives a maximum of 0, yet level 1 is not taken as full, and
    // the energy is then the bare level.
    const Case cases[] = {
        {"3 of 10",
         3,
         10,
         true,
         "3001>2;3002>1",
         {"{newColor:e8ce89}Lv.3/10", "{green}4/10{null}", "{newColor:e8ce89}Energy 503", "{green}504{null}",
          "{green}2{newColor:ffee7e}/2 | {red}0{newColor:ffee7e}/1"},
         true},
        {"at the maximum",
         10,
         10,
         true,
         "3001>2",
         {"{newColor:e8ce89}Lv.10/10 full{null}", "", "{newColor:e8ce89}Energy 510{null}", "", ""},
         false},
        {"no skill row",
         1,
         0,
         false,
         "3001>2",
         {"{newColor:e8ce89}Lv.1/0", "{green}2/0{null}", "{newColor:e8ce89}Energy 1", "{green}2{null}",
          "{green}2{newColor:ffee7e}/2"},
         true},
        {"no cost row",
         3,
         10,
         true,
         nullptr,
         {"{newColor:e8ce89}Lv.3/10", "{green}4/10{null}", "{newColor:e8ce89}Energy 503", "{green}504{null}", ""},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp ran once for the whole table, so each case clears what the one before it added.
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        shelltest::freshSkillTree();
        shelltest::freshCardMaterial();
        addCard(c.level, c.maxLevel, c.skillRow, c.cost);
        UIUpdateSkillLayer* screen = open();
        ASSERT_NE(nullptr, screen);
        // The order here must match the one noted at Case::lines.
        EXPECT_EQ(c.lines, (Lines{textOf(screen, "updateSkill_skillLv"), textOf(screen, "updateSkill_skillLvFixed"),
                                  textOf(screen, "updateSkill_EnergyCost"), textOf(screen, "updateSkill_EnergyAfter"),
                                  textOf(screen, "updateSkill_Material_Num")}));
        EXPECT_EQ(c.button, !named(screen, "updateSkill_ClickToUpdate").empty());
        // Five slots are drawn however many materials the cost names, even at the maximum or
        // without a cost row.
        EXPECT_EQ(5u, named(screen, "updateSkill_MaterialBg").size());
    }
}

TEST_F(SkillUpTest, OneRequestThenCountsAndTheRebuildAtTheSixteenthTick) {
    if (!m_context) return;
    addCard(3, 10, true, "3001>2;3002>1");
    UIUpdateSkillLayer* screen = open();
    ASSERT_NE(nullptr, screen);
    nettest::ServerConn link = openLink();
    senttest::RecordSends sends;
    // Two calls with no reply between them: the first locks the screen, and the second adds no
    // request to the journal.
    screen->updateSkillLv(nullptr);
    screen->updateSkillLv(nullptr);
    EXPECT_EQ(Lines{R"(send gamelogic.main.upgrade {"id":1,"level":0,"type":2})"}, journalOf({"send "}));
    EXPECT_TRUE(screen->isLocked());
    // The reply has to carry this request's id, so the message is taken from the server's end
    // first.
    nettest::ClientMessage sent = next(link);
    link.send(nettest::responsePackage(sent.id, R"({"success":0,"error":"short"})"));
    // Steps until the reply has been handled, but for 20 x 0.05 = 1 second at most, so a lost
    // reply fails the checks instead of hanging the test.
    for (int i = 0; i < 20 && m_facade->isUpgradeAwaited(); ++i) step(0.05f);
    EXPECT_FALSE(screen->isLocked()) << "an error unlocks";
    EXPECT_EQ(2, heldOf(3001)) << "counts unchanged";

    // Works only because the refusal unlocked the screen; it sends a second request with its own
    // id, read again below.
    screen->updateSkillLv(nullptr);
    sent = next(link);
    link.send(nettest::responsePackage(
        sent.id, R"({"success":1,"newcard":{"id":1,"hero_id":101,"level":5,"active_skill_level":4}})"));
    for (int i = 0; i < 20 && m_facade->isUpgradeAwaited(); ++i) step(0.05f);
    ASSERT_FALSE(m_facade->isUpgradeAwaited());
    EXPECT_EQ(0, heldOf(3001)) << "2 of 2";
    EXPECT_EQ(-1, heldOf(3002)) << "never held: nothing written";
    // Touch stays off while the counts play, until the screen is rebuilt.
    EXPECT_FALSE(screen->isTouchEnabled());
    // Fifteen ticks are the last moment at which the old screen must still stand; the single tick
    // after the loop triggers the rebuild.
    for (int i = 0; i < 15; ++i) step(UIUpdateSkillLayer::kTickSeconds);
    EXPECT_EQ(screen, find<UIUpdateSkillLayer>(director()->getRunningScene())) << "1.5 s: the old screen";
    step(UIUpdateSkillLayer::kTickSeconds);
    // Two empty frames let the director finish the change of scene before the new screen is looked
    // up.
    step(0);
    step(0);
    UIUpdateSkillLayer* rebuilt = find<UIUpdateSkillLayer>(director()->getRunningScene());
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_NE(screen, rebuilt);
    // Level 4 comes from the reply's newcard, so the rebuilt screen has read the updated card.
    EXPECT_EQ(4, rebuilt->getConfig()->skillLevel);
}

TEST_F(SkillUpTest, ALevelAboveTheMaximumSendsNothingAndBackLeavesDuringTheAnimation) {
    if (!m_context) return;
    // Level 12 is past the maximum of 10. Only an exact match hides the button, so it is still
    // there, and updateSkillLv() itself has to refuse.
    addCard(12, 10, true, "3001>2");
    UIUpdateSkillLayer* screen = open();
    ASSERT_NE(nullptr, screen);
    senttest::RecordSends sends;
    EXPECT_FALSE(named(screen, "updateSkill_ClickToUpdate").empty());
    screen->updateSkillLv(nullptr);
    EXPECT_EQ(Lines{}, journalOf({"send "}));

    // Starts the count animation directly, without a request or a reply.
    screen->countMaterialNum();
    // Half a second is well inside the animation, whose rebuild is due at the sixteenth tick of
    // 0.1 s.
    step(0.5f);
    screen->keyBackClicked();
    step(0);
    step(0);
    EXPECT_EQ("at 34, 0, 0 back -", navtest::where());
    // Thirty ticks go far past the sixteenth, so a timer that outlived the screen would have moved
    // away from scene 34 by now.
    for (int i = 0; i < 30; ++i) step(UIUpdateSkillLayer::kTickSeconds);
    EXPECT_EQ("at 34, 0, 0 back -", navtest::where()) << "no tick of the left screen";
}

}  // namespace
