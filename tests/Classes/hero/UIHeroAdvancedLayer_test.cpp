// The advancement screen on the offscreen GL context: the material counts
// and both frames byte for byte, the team-cost box, one request at a time,
// the counts after success and the back key locked until the card view.
#include <gtest/gtest.h>

#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "hero/UIHeroAdvancedLayer.h"
#include "hero/UIHeroInfoLayer.h"
#include "net/data/CardMaterial.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"
#include "shell/ui/ConfirmLayer.h"

// Each test fills the data holders with a small team, opens the screen from place 34 and reads
// what it built: label texts, frame pixels, dialog boxes, journal lines and material counts.
// fill() has to come before open(), because it chooses the card the screen shows. Tests that send
// a request open a server link first, and answer() feeds the reply back until the facade stops
// waiting. A derived fixture then follows the success animation frame by frame. The holders are
// shared by the whole program, so loops over cases call freshHolders() before each fill().
FORMULA_TEST_ENVIRONMENT()

using kelvo::UIHeroAdvancedLayer;
using screentest::Lines;

namespace {

class AdvanceTest : public screentest::ScreenTest {
protected:
    // Both info frames are given the same position, x=150. The screen itself has to move the right
    // one, which the pixel test looks for at x=470.
    std::string layout() const override {
        std::string out =
            "[Advanced_UpgradeBtn]\nNodeType=4\nValue=button.png\nx=500\ny=100\n"
            "[AdvancedBackBtn]\nNodeType=4\nValue=button.png\nx=20\ny=900\n"
            "[Advanced_DownBg]\nNodeType=1\nValue=panel.png\nx=0\ny=400\n"
            "[Advanced_MaterialBgPos]\nNodeType=1\nValue=button.png\nx=60\ny=200\n"
            "[Advanced_MaterialBg]\nNodeType=1\nValue=slot.png\nx=0\ny=0\n"
            "[Advanced_NoMaterialIcon]\nNodeType=1\nValue=button.png\nx=0\ny=0\n"
            "[Advanced_Info_BG]\nNodeType=1\nValue=left.png\nx=150\ny=300\n"
            "[Advanced_Info_BG_Right]\nNodeType=1\nValue=right.png\nx=150\ny=300\n"
            "[Advanced_OldBodyImg]\nNodeType=1\nValue=button.png\nx=320\ny=600\n";
        for (const char* label :
             {"Advanced_Material_Lv", "Advanced_Info_Lv", "Advanced_Info_Lv_Left", "Advanced_Info_title",
              "Advanced_Info_CostValue", "Advanced_Info_HpValue", "Advanced_Info_ActValue", "Advanced_Info_AttackValue",
              "Advanced_ActiveSkillName", "Advanced_Old_Name"})
            out += "[" + std::string(label) + "]\nNodeType=2\nValue=\nx=20\ny=100\nw=200\n";
        return out;
    }
    // The spaces before the line ends are part of the texts. They appear in the expected labels,
    // as in "Cost " followed by the colour code of the value.
    std::string texts() const override {
        return "STR_COST=Cost \nSTR_HP=HP \nSTR_ACTION_VAL=Act \nSTR_ATTACK=Atk \nSTR_ADV_TITLE=Title \n"
               "STR_HERO_SKILL=Skill \nSTR_COST_IS_FULL_UPGRADE_TITLE=Too dear\n"
               "STR_COST_IS_FULL_UPGRADE_DES=Over the cap\n";
    }
    // The two frames have colours of their own so that a single pixel tells them apart: left.png
    // reads back as 0x118844FF and right.png as 0x881166FF.
    std::vector<Picture> pictures() const override {
        return {{"panel.png", 0x33, 0x66, 0x99, 400, 300},     {"button.png", 0xaa, 0xbb, 0xcc, 60, 40},
                {"slot.png", 0x22, 0x44, 0x88, 100, 100},      {"mat1.png", 0xcc, 0x33, 0x11, 80, 80},
                {"left.png", 0x11, 0x88, 0x44, 280, 200},      {"right.png", 0x88, 0x11, 0x66, 280, 200},
                {"hero/h101.png", 0x55, 0x22, 0x77, 120, 160}, {"hero/h201.png", 0x77, 0x55, 0x22, 120, 160}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        freshHolders();
    }
    // Static and separate from SetUp so that loops can call it between cases. Otherwise rows,
    // cards and material counts of one case would still be there in the next.
    static void freshHolders() {
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        shelltest::freshSkillTree();
        shelltest::freshCardMaterial();
    }
    void TearDown() override {
        if (m_context) {
            // Open boxes go first, while the scene they were opened over still exists.
            boxtest::closeAll();
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // A player of level 11 (cap 40) with cards 1 to 3 in the team (costs 10,
    // 12, 8) and card 4 outside it; card `shown` of hero 101 (level 5 of 30,
    // hp formula 100) advances to hero 201 of the given cost (max level 40).
    void fill(const char* materials, int targetCost, int shown = 1, int held3001 = 2) {
        kelvo::HeroLib* lib = game()->getHeroLib();
        const int costs[] = {10, 12, 8};
        for (int i = 0; i < 3; ++i) {
            kelvo::HeroDB* row = kelvo::HeroDB::create();
            row->id = 101 + i;
            row->name = "Hero" + std::to_string(row->id);
            row->cost = costs[i];
            row->act = 3;
            row->max_level = 30;
            row->hp_formula_id = 100;
            row->after_id = 201;
            // The list has the form id>count;id>count. All three rows share it, as they share the
            // target 201, so the shown card's materials do not depend on its hero.
            row->cost_of_upgrade = materials;
            row->active_skill_id = 700;
            row->pic_hero = "hero/h101.png";
            lib->AddHeroInfo(row->id, row);
        }
        // This row has a title but no active skill, the reverse of the three above. The frame test
        // relies on both gaps when it expects empty texts.
        kelvo::HeroDB* target = kelvo::HeroDB::create();
        target->id = 201;
        target->title = "Lord";
        target->cost = targetCost;
        target->act = 4;
        target->max_level = 40;
        target->hp_formula_id = 100;
        target->pic_hero = "hero/h201.png";
        lib->AddHeroInfo(201, target);
        // Slot 0 is what puts card 4 outside the team. It is a second card of hero 101, so its
        // cost below is also 10, written out because costs has only three entries.
        game()->getHeroStorageLib()->AddHeroes(netjson::parse(
            R"([{"id":1,"hero_id":101,"slot_id":1,"level":5},{"id":2,"hero_id":102,"slot_id":2,"level":1},
                {"id":3,"hero_id":103,"slot_id":3,"level":1},{"id":4,"hero_id":101,"slot_id":0,"level":30}])"));
        // The team sum reads the stored cards' own rows.
        for (int id = 1; id <= 4; ++id)
            game()->getHeroStorageLib()->getHeroFromStorage(std::to_string(id).c_str())->heroDB.cost =
                id == 4 ? 10 : costs[id - 1];
        game()->setUserLevel(11);
        // Picks the card the screen will open with, so this has to happen before open().
        game()->SetDetailId(shown, 0);
        herotest::addSkill(*game()->getSkillTree(), "700", 5)->skill_name = "Volley";
        kelvo::CardMaterial* bag = game()->getCardMaterial();
        // 3001 to 3007 are in the table; 3002 is never held.
        for (int id = 3001; id <= 3007; ++id) {
            kelvo::MaterialConfig* row = kelvo::MaterialConfig::create();
            row->id = id;
            row->material_pic = "mat1.png";
            bag->addMaterialTable(std::to_string(id).c_str(), row);
        }
        // A negative count adds no record at all, which is not the same as a record holding 0:
        // heldOf() reports -1 for the first and 0 for the second.
        if (held3001 >= 0) {
            kelvo::MaterialConfig* held = kelvo::MaterialConfig::create();
            held->num = held3001;
            bag->addMaterial(3001, held);  // 3002 never held
        }
    }
    // Gives null when the running scene does not contain the layer, so callers assert on the
    // result before using it.
    UIHeroAdvancedLayer* open() {
        navtest::start({34});
        step(0);
        return find<UIHeroAdvancedLayer>(enter(UIHeroAdvancedLayer::kScene));
    }
    // Joins the texts of all matching labels with " | ". An empty result means that there is no
    // such label or that the labels found hold no text.
    static std::string textOf(engine::Node* root, const char* section) {
        std::string out;
        for (engine::Node* node : named(root, section))
            if (auto* label = dynamic_cast<qk::qkTextLabel*>(node))
                out += (out.empty() ? "" : " | ") + std::string(label->getString());
        return out;
    }
    int heldOf(int id) {
        kelvo::MaterialConfig* row = game()->getCardMaterial()->getMaterialFromTree(std::to_string(id).c_str());
        return row ? row->num : -1;
    }
    // Takes the client's next message and replies under the same id, so a request must already
    // have been sent. It then runs at most 20 steps of 0.05 s, one second in all, and stops as
    // soon as the facade no longer waits. It reports no failure itself if the wait goes on; the
    // caller's checks do that.
    void answer(nettest::ServerConn& link, const std::string& reply) {
        nettest::ClientMessage sent = next(link);
        link.send(nettest::responsePackage(sent.id, reply));
        for (int i = 0; i < 20 && m_facade->isUpgradeAwaited(); ++i) step(0.05f);
    }
    navtest::StandIns<34, 26> m_standIns;
};

TEST_F(AdvanceTest, MaterialCountsBeforeAndAfter) {
    if (!m_context) return;
    // The before text is held/needed, green when enough is held and red when not. The after text
    // is held minus needed, is green in every case here and may fall below zero.
    struct Case {
        const char* text;
        std::string before, after;
        size_t empty;  // slots showing the no-material icon
    };
    // In the first case 3001 has 2 of 2 and ends at 2 - 2 = 0, while 3002 has 0 of 1 and ends at 0
    // - 1 = -1. Malformed lists: an entry without '>' takes no slot, an empty entry is skipped, a
    // count of x or -4 is read as 0, and 5>9 is read as 5.
    const Case cases[] = {
        {"3001>2;3002>1", "{green}2{newColor:ffee7e}/2 | {red}0{newColor:ffee7e}/1",
         "{green}0{newColor:ffee7e}/2 | {green}-1{newColor:ffee7e}/1", 3},
        {"", "", "", 5},
        {"3001", "", "", 5},
        {"3001>x;;3002>5>9", "{green}2{newColor:ffee7e}/0 | {red}0{newColor:ffee7e}/5",
         "{green}2{newColor:ffee7e}/0 | {green}-5{newColor:ffee7e}/5", 3},
        {"3001>-4", "{green}2{newColor:ffee7e}/0", "{green}2{newColor:ffee7e}/0", 4},
        {"3001>3", "{red}2{newColor:ffee7e}/3", "{green}-1{newColor:ffee7e}/3", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        freshHolders();
        fill(c.text, 20);
        UIHeroAdvancedLayer* screen = open();
        ASSERT_NE(nullptr, screen);
        std::string before, after;
        for (engine::Node* label : named(screen, "Advanced_Material_Lv")) {
            // Each listed material has two labels. The one with the after count sits under a
            // parent that is still hidden, so the parent's visibility sorts them.
            std::string& into = label->getParent()->isVisible() ? before : after;
            into += (into.empty() ? "" : " | ") + std::string(static_cast<qk::qkTextLabel*>(label)->getString());
        }
        EXPECT_EQ(c.before, before);
        EXPECT_EQ(c.after, after);
        // There are five slots whatever the list says, and those without a material show the icon:
        // two listed leave 5 - 2 = 3.
        EXPECT_EQ(5u, named(screen, "Advanced_MaterialBg").size());
        EXPECT_EQ(c.empty, named(screen, "Advanced_NoMaterialIcon").size());
        EXPECT_EQ(2, heldOf(3001)) << "showing writes nothing";
    }
}

TEST_F(AdvanceTest, BothFramesByteForByte) {
    if (!m_context) return;
    fill("3001>2", 20);
    UIHeroAdvancedLayer* screen = open();
    ASSERT_NE(nullptr, screen);
    // Level 5 of 30: the level is red; hp formula 100 is 100 + level.
    EXPECT_EQ("{newColor:ffeba4}LV.{newColor:ff0000}5{newColor:ffeba4}/30",
              textOf(screen->getLeftFrame(), "Advanced_Info_Lv_Left"));
    // The advanced form is shown at level 1, not at the card's level 5. Its cap of 40 comes from
    // the target row, and its HP below is 100 + 1 = 101 against 105 on the left.
    EXPECT_EQ("{newColor:ffeba4}LV.{newColor:65c252}1/40", textOf(screen->getRightFrame(), "Advanced_Info_Lv"));
    EXPECT_EQ("{newColor:ffeba4}Title {newColor:65c252}Lord", textOf(screen->getRightFrame(), "Advanced_Info_title"));
    // Only the target row was given a title.
    EXPECT_EQ("", textOf(screen->getLeftFrame(), "Advanced_Info_title"));
    EXPECT_EQ((Lines{"{newColor:8d775c}Cost {newColor:8d775c}10", "{newColor:8d775c}HP {newColor:8d775c}105",
                     "{newColor:8d775c}Act {newColor:8d775c}3", "{newColor:ffeba4}Skill {newColor:ffeba4}Volley"}),
              (Lines{textOf(screen->getLeftFrame(), "Advanced_Info_CostValue"),
                     textOf(screen->getLeftFrame(), "Advanced_Info_HpValue"),
                     textOf(screen->getLeftFrame(), "Advanced_Info_ActValue"),
                     textOf(screen->getLeftFrame(), "Advanced_ActiveSkillName")}));
    EXPECT_EQ((Lines{"{newColor:8d775c}Cost {newColor:65c252}20", "{newColor:8d775c}HP {newColor:65c252}101",
                     "{newColor:8d775c}Act {newColor:65c252}4", ""}),
              (Lines{textOf(screen->getRightFrame(), "Advanced_Info_CostValue"),
                     textOf(screen->getRightFrame(), "Advanced_Info_HpValue"),
                     textOf(screen->getRightFrame(), "Advanced_Info_ActValue"),
                     textOf(screen->getRightFrame(), "Advanced_ActiveSkillName")}))
        << "the target row has no active skill";
    EXPECT_EQ(2, game()->getHeroInfoState());
    EXPECT_EQ(201, game()->getMaterialHeroDetail());
}

TEST_F(AdvanceTest, TheFramesStandSideBySideAfterTheEntry) {
    if (!m_context) return;
    fill("3001>2", 20);
    UIHeroAdvancedLayer* screen = open();
    ASSERT_NE(nullptr, screen);
    engine::Node* scene = director()->getRunningScene();
    EXPECT_FALSE(gltest::near(0x118844FF, probe(scene, 150, 300))) << "still outside";
    // The long step finishes a movement and the short one after it gives the next action a frame
    // to start. By 0.9 s the left frame stands still, and by 1.6 s the right one does too.
    step(0.8f);
    step(0.1f);
    EXPECT_TRUE(gltest::near(0x118844FF, probe(scene, 150, 300))) << "the current card in place";
    // x=470 is 320 to the right of the position the layout gives to both frames.
    EXPECT_FALSE(gltest::near(0x881166FF, probe(scene, 470, 300))) << "the right frame comes later";
    step(0.6f);
    step(0.1f);
    EXPECT_TRUE(gltest::near(0x118844FF, probe(scene, 150, 300))) << "the current card on the left";
    EXPECT_TRUE(gltest::near(0x881166FF, probe(scene, 470, 300))) << "the advanced form on the right";
}

TEST_F(AdvanceTest, TheCostBoxOnlyPastTheCapAndOnlyForATeamCard) {
    if (!m_context) return;
    struct Case {
        const char* name;
        int shown, targetCost;
        bool box;
    };
    // The team costs 30 of a cap of 40; card 1 costs 10.
    const Case cases[] = {
        {"equal to the cap", 1, 20, false},
        {"one over", 1, 21, true},
        {"outside the team", 4, 1000, false},
    };
    // One link for every case: a second one on the same manager never opens.
    nettest::ServerConn link = openLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHolders();
        fill("3001>2", c.targetCost, c.shown);
        UIHeroAdvancedLayer* screen = open();
        ASSERT_NE(nullptr, screen);
        // Drops the lines written while the screen opened, so that the send checks below see only
        // this case's request.
        stubs::resetJournal();
        senttest::RecordSends sends;
        screen->clickToUpgrade(nullptr);
        step(0);
        const std::string request =
            R"(send gamelogic.main.upgrade {"id":)" + std::to_string(c.shown) + R"(,"level":0,"type":1})";
        if (c.box) {
            // Compared as a prefix only; whatever the box's line holds after the last comma is
            // left open.
            const std::string line = "CostIsFullMsg, 39, Too dear, Over the cap, 0, ";
            ASSERT_EQ(1u, boxtest::boxes("CostIsFullMsg").size());
            EXPECT_EQ(0u, boxtest::boxes("CostIsFullMsg")[0].rfind(line, 0)) << boxtest::boxes()[0];
            EXPECT_EQ(Lines{}, journalOf({"send "})) << "nothing before OK";
            // OK sends the same request that the other cases send straight from the tap, so one
            // expected line serves for all.
            boxtest::open("CostIsFullMsg")[0]->OnClickOK(nullptr);
            step(0);
        } else {
            EXPECT_TRUE(boxtest::boxes().empty());
        }
        // This call goes straight to the sending step, past the cost check. The journal must still
        // hold a single request, because the first one is not yet answered.
        screen->clickToUpgradeNext();  // a second tap before the reply
        EXPECT_EQ(Lines{request}, journalOf({"send "}));
        // The refusal ends the wait. Without it the next case could not send, since a request
        // would still be pending.
        answer(link, R"({"success":0,"error":"short"})");
    }
}

// Each step of the success animation with the time it began, from the reply.
struct ChainRun {
    // Each pair holds the step's number and the seconds since the reply was handled, measured in
    // whole frames of 0.025 s.
    std::vector<std::pair<int, float>> steps;
    // Remains -1 when the lock has not cleared by the time the run ends.
    float unlockedAt = -1;
};

TEST_F(AdvanceTest, SuccessLowersTheCountsAndLocksBackUntilTheCardView) {
    if (!m_context) return;
    struct Case {
        int held;  // -1: no record
        int after;
    };
    nettest::ServerConn link = openLink();
    // The list asks for two of 3001. Holding 2 leaves 0, and holding 1 also leaves 0, so the
    // stored count stops at zero although the label may show -1. With no record, none is created.
    for (const Case& c : {Case{2, 0}, Case{1, 0}, Case{-1, -1}}) {
        SCOPED_TRACE(c.held);
        freshHolders();
        fill("3001>2;3002>1", 20, 1, c.held);
        UIHeroAdvancedLayer* screen = open();
        ASSERT_NE(nullptr, screen);
        // The sending step does not stop for missing materials: 3002 is never held and the request
        // still goes out.
        screen->clickToUpgradeNext();
        answer(link, R"({"success":1,"newcard":{"id":1,"hero_id":201,"level":1}})");
        EXPECT_EQ(c.after, heldOf(3001));
        EXPECT_EQ(-1, heldOf(3002)) << "never held: nothing written";
        EXPECT_TRUE(screen->getLockBtn());
    }
}

class AdvanceChainTest : public AdvanceTest {
protected:
    // Sends, answers success and steps the clock until the lock clears,
    // pressing back on every frame.
    ChainRun run(nettest::ServerConn& link, const char* materials) {
        ChainRun out;
        fill(materials, 20);
        UIHeroAdvancedLayer* screen = open();
        if (!screen) return out;
        // The entry animation is run to its end first, so that its movements do not mix with the
        // steps timed below.
        step(2);  // the entry is over
        screen->clickToUpgradeNext();
        answer(link, R"({"success":1,"newcard":{"id":1,"hero_id":201,"level":1}})");
        float at = 0;
        int seen = UIHeroAdvancedLayer::kIdle;
        // 400 frames of 0.025 s are 10 s, enough for an unlock expected near 8.8 s, and they keep
        // a lock that never clears from hanging the test. The lock is read before back is pressed,
        // so the unlocked screen gets no press here.
        for (int frame = 0; frame < 400 && screen->getLockBtn(); ++frame) {
            screen->OnOperBack();
            step(0.025f);
            at += 0.025f;
            // Only changes are recorded, starting from idle, so a step that lasts many frames
            // gives one entry with the time of its first frame.
            if (screen->getChainStep() != seen) {
                seen = screen->getChainStep();
                out.steps.emplace_back(seen, at);
            }
            // The layer is compared by address and not touched again once it is gone. Returning
            // here leaves m_screen null, which is how the caller learns that back got through.
            if (find<UIHeroAdvancedLayer>(director()->getRunningScene()) != screen) return out;
        }
        if (!screen->getLockBtn()) out.unlockedAt = at;
        m_screen = screen;
        return out;
    }
    void expectSevenSteps(const char* materials);
    // Set only when run() reaches its end with the same screen still in the running scene.
    UIHeroAdvancedLayer* m_screen = nullptr;
};

// A flight is 1 + 0.5 (or the same wait without one); the charge 0.1 + two
// shakes of 1.3 + 0.5; the interface 0.625; the stars 0.5 each; the new hero
// 0.5; the card view unlocks after its 1 s fade. Each action in a sequence
// starts a frame after the one before, so later steps come a little later.
void AdvanceChainTest::expectSevenSteps(const char* materials) {
    // The first seven values are the steps and the eighth is the unlock. The charge takes 0.1 + 2
    // * 1.3 + 0.5 = 3.2 s, so 2.5 becomes 5.7; then come 0.625 s, three times 0.5 s, and the 1 s
    // fade from 7.825 to 8.825.
    const float starts[] = {1.0f, 2.5f, 5.7f, 6.325f, 6.825f, 7.325f, 7.825f, 8.825f};
    // The link drops after its 10 s wait: one per run.
    nettest::ServerConn link = openLink();
    const ChainRun chain = run(link, materials);
    ASSERT_NE(nullptr, m_screen) << "back left during the animation";
    ASSERT_EQ(7u, chain.steps.size());
    for (size_t i = 0; i < chain.steps.size(); ++i) {
        EXPECT_EQ(static_cast<int>(i) + 1, chain.steps[i].first);
        EXPECT_GE(chain.steps[i].second, starts[i] - 0.03f) << "step " << i + 1;
        // The allowance grows by 0.06 s a step to take in the frames lost between actions: step 1
        // may begin as late as 1.06 s, step 7 as late as 7.825 + 0.42 = 8.245 s.
        EXPECT_LE(chain.steps[i].second, starts[i] + 0.06f * static_cast<float>(i + 1)) << "step " << i + 1;
    }
    EXPECT_GE(chain.unlockedAt, starts[7] - 0.03f);
    EXPECT_LE(chain.unlockedAt, starts[7] + 0.5f);
    ASSERT_NE(nullptr, m_screen->getCardView());
    EXPECT_TRUE(m_screen->getCardView()->isVisible());
    EXPECT_FALSE(m_screen->getLeftFrame()->isVisible());
    EXPECT_FALSE(m_screen->getRightFrame()->isVisible());
}

TEST_F(AdvanceChainTest, TwoMaterialsRunSevenStepsToTheNewFormsCard) {
    if (!m_context) return;
    expectSevenSteps("3001>2;3002>1");
}

TEST_F(AdvanceChainTest, WithoutMaterialsTheChargeWaitsOneFlight) {
    if (!m_context) return;
    expectSevenSteps("");
}

// Seven entries are more than the five slots, yet the same start times are expected, so the number
// of materials must not lengthen the animation.
TEST_F(AdvanceChainTest, SevenMaterialsTheLastListedStartsTheCharge) {
    if (!m_context) return;
    expectSevenSteps("3001>1;3002>1;3003>1;3004>1;3005>1;3006>1;3007>1");
}

TEST_F(AdvanceChainTest, TheCardViewLeavesToTheStorageOnceUnlocked) {
    if (!m_context) return;
    nettest::ServerConn link = openLink();
    run(link, "3001>2");
    ASSERT_NE(nullptr, m_screen);
    // run() pressed back on every locked frame without effect. This is the first press after the
    // unlock, and it has to leave.
    m_screen->OnOperBack();
    step(0);
    step(0);
    EXPECT_EQ(1, game()->getHeroInfoState());
    EXPECT_EQ(2, game()->getStorageState());
    EXPECT_EQ(0u, navtest::where().rfind("at 26", 0)) << navtest::where();
}

TEST_F(AdvanceTest, TheCardPictureLeavesTheCacheUnlessStillHeld) {
    if (!m_context) return;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const std::string key = engine::TextureCache::fullPath("hero/h101.png");
    for (bool held : {false, true}) {
        SCOPED_TRACE(held);
        freshHolders();
        fill("3001>2", 20);
        ASSERT_NE(nullptr, open());
        // Shows that the picture was in the cache while the screen was open; otherwise its absence
        // later would prove nothing.
        ASSERT_NE(nullptr, cache->textureForKey(key));
        engine::Texture2D* kept = held ? cache->textureForKey(key) : nullptr;
        // Stands for another user of the picture. The reference has to outlast the check below and
        // is released after it, so the count balances.
        if (kept) kept->retain();
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        director()->purge();
        step(0);
        // Looked up by key once the scene is gone and one more frame has run: the entry must
        // remain in the round that holds a reference and be gone in the other.
        EXPECT_EQ(held, cache->textureForKey(key) != nullptr);
        if (kept) kept->release();
    }
}

}  // namespace
