// The slot replacement card: what it shows of the picked hero, what confirm
// sends by the detail source, once per wait, a refused change, the team
// guide on entry, hero information, and return as a dialog and as scene 35.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "engine/sprites/Scale9Sprite.h"
#include "hero/UIReplaceHeroLayer.h"
#include "net/data/SupportBag.h"
#include "ui/qkModuleDialog.h"
#include "world/GuideStepLayer.h"

// Opens the card that puts a picked hero into a team slot and checks its texts, the requests its
// confirm sends, and where its buttons lead. The picked card and its source come from the shared
// detail id and the slot from the shared replace field, so both are set before the card is built.
// It is mostly shown as a dialog over scene 26, and once as scene 35 of its own. Confirming starts
// a wait held outside the card, so a reply has to be pumped through before the next confirm can
// send.
FORMULA_TEST_ENVIRONMENT()

using kelvo::UIReplaceHeroLayer;
using screentest::Lines;

namespace {

// The order matters: the layout and the bars() helper both walk this list, and the expected texts
// are written as cost, act, hp, recovery, attack, defence.
const char* const kBars[] = {"Detail_Img_IconCost", "Detail_Img_IconAct",    "Detail_Img_IconHp",
                             "Detail_Img_Recovery", "Detail_Img_IconAttack", "Detail_Img_IconDef"};

// Stores the same hero twice, as card 12 in the hero storage and as card 900 in the support bag,
// so a test can pick either by id and source.
class ReplaceTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        std::string out =
            "[Detail_Img_TipBg]\nNodeType=1\nValue=panel.png\nx=320\ny=480\n"
            "[Detail_HeroName]\nNodeType=2\nx=10\ny=600\n"
            "[Detail_Img_HeroBack]\nNodeType=1\nx=60\ny=500\n[Detail_Img_HeroIcon]\nNodeType=1\nx=0\ny=0\n"
            "[Detail_Lv]\nNodeType=2\nx=0\ny=0\n"
            "[ReplaceHero_confirm]\nNodeType=4\nValue=button.png\nx=120\ny=100\n"
            "[ReplaceHero_Return]\nNodeType=4\nValue=button.png\nx=320\ny=100\n"
            "[ReplaceHero_HeroInfo]\nNodeType=4\nValue=button.png\nx=520\ny=100\n";
        // The bar picture is 8 by 8 pixels, much smaller than the bar on screen, so a test can see
        // that it was stretched.
        for (const char* bar : kBars) out += "[" + std::string(bar) + "]\nNodeType=1\nValue=barbg.png\nx=40\ny=40\n";
        return out + "[Detail_AttriStr]\nNodeType=2\nWidth=160\n";
    }
    std::string texts() const override {
        return "STR_COST=Cost\nSTR_ACTION_VAL=Act\nSTR_HP=HP\nSTR_RECOVERY=REC\nSTR_ATTACK=ATK\nSTR_ARMOR=DEF\n";
    }
    std::vector<Picture> pictures() const override {
        return {page("bagbg.png", 0x30, 0x30, 0x30),       {"panel.png", 0x50, 0x50, 0x20, 400, 700},
                {"button.png", 0x20, 0x80, 0x20, 120, 60}, {"pic/h.png", 0xE0, 0xC0, 0x40, 40, 40},
                {"barbg.png", 0x40, 0x40, 0x40, 8, 8},     {"pvp_enterline2.png", 0x60, 0x60, 0x20, 12, 12}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        // Built here and not with the fixture, because the tip stage should exist only once the
        // base setup has run and there is a context.
        m_tips.emplace();
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        shelltest::freshSupportBag();
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = 203;
        row->name = "Cleo";
        row->element_type = 1;
        row->pic_res = "pic/h.png";
        // The four formula ids are far apart, and a stat is its id plus the level, so a value
        // shown in the wrong bar stands out: at level 5, 120 gives 125 and 310 gives 315.
        row->hp_formula_id = 120;
        row->damage_formula_id = 205;
        row->hp_recovery_formula_id = 310;
        row->armor_formula_id = 410;
        row->cost = 12;
        row->act = 4;
        game()->getHeroLib()->AddHeroInfo(203, row);
        game()->getHeroStorageLib()->AddHeroes(
            netjson::parse(R"([{"id": 12, "hero_id": 203, "slot_id": 0, "level": 5}])"));
        game()->getSupportBag()->AddSupportHeroes(
            netjson::parse(R"([{"id": 900, "hero_id": 203, "slot_id": 0, "level": 5}])"));
        // This is the slot that confirm must send, as slot_id 2. Both stored cards have slot 0, so
        // the number cannot have come from them.
        game()->setWhichFiledToReplace(2);
    }
    void TearDown() override {
        // Dialogs are closed first, while the scene beneath them and the tip stage still exist.
        // The scene pointer is cleared before the purge for the same kind of reason.
        herotest::closeDialogs();
        m_tips.reset();
        if (m_context) {
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // The card as the bag shows it, over the bag.
    UIReplaceHeroLayer* openCard(int id, int source) {
        // Navigation starts over on every call, so a test may open several cards as long as it
        // closes the one before.
        navtest::start({26});
        step(0);
        game()->SetDetailId(id, source);
        UIReplaceHeroLayer* card = UIReplaceHeroLayer::create();
        if (!card) return nullptr;
        card->MakeSureShowMe(true, false);
        step(0);
        // Requests and tips from opening the card are dropped, so what a test reads afterwards
        // comes from its own calls.
        stubs::resetJournal();
        tiptest::clear();
        return card;
    }
    // Gives one entry per bar in the order of kBars. A missing bar or one without a label becomes
    // "none", so the rest keep their places and a failure shows which bar is wrong.
    static Lines bars(engine::Node* root) {
        Lines out;
        for (const char* bar : kBars) {
            const std::vector<engine::Node*> found = named(root, bar);
            auto* text = found.empty() ? nullptr : find<qk::qkTextLabel>(found.front());
            out.push_back(text ? text->getString() : "none");
        }
        return out;
    }
    std::optional<tiptest::TipStage> m_tips;
    navtest::StandIns<17, 24, 26, 27> m_standIns;
    senttest::RecordSends m_sends;
};

}  // namespace

TEST_F(ReplaceTest, ThePickedHeroOrNone) {
    if (!m_context) return;
    UIReplaceHeroLayer* card = openCard(12, 0);
    ASSERT_NE(nullptr, card);
    // Level 5: hp 125, recovery 315, attack 210, armour 415.
    EXPECT_EQ((Lines{"{newColor:ffeba4}Cost12", "{newColor:ffeba4}Act4", "{newColor:ffeba4}HP125",
                     "{newColor:ffeba4}REC315", "{newColor:ffeba4}ATK210", "{newColor:ffeba4}DEF415"}),
              bars(card));
    const std::vector<engine::Node*> name = named(card, "Detail_HeroName");
    ASSERT_EQ(1u, name.size());
    EXPECT_EQ(std::string("{newColor:ffeba4}Cleo"), static_cast<qk::qkTextLabel*>(name.front())->getString());
    const std::vector<engine::Node*> bar = named(card, "Detail_Img_IconHp");
    ASSERT_EQ(1u, bar.size());
    ASSERT_NE(nullptr, find<engine::Scale9Sprite>(bar.front()));
    // The bar is 165 by 30 although its picture is 8 by 8, so it must be drawn as a stretched
    // nine-part sprite.
    EXPECT_EQ(engine::Size(165, 30), find<engine::Scale9Sprite>(bar.front())->getContentSize());
    // Entering again rebuilds the card once, not beside the first.
    card->UpdateView();
    EXPECT_EQ(1u, named(card, "Detail_HeroName").size());
    // The first dialog has to go before another card is opened, or both would be on the dialog
    // stack.
    herotest::closeDialogs();

    card = openCard(99, 0);  // no such card: empty texts, zero values
    ASSERT_NE(nullptr, card);
    EXPECT_EQ((Lines{"{newColor:ffeba4}Cost0", "{newColor:ffeba4}Act0", "{newColor:ffeba4}HP0", "{newColor:ffeba4}REC0",
                     "{newColor:ffeba4}ATK0", "{newColor:ffeba4}DEF0"}),
              bars(card));
}

TEST_F(ReplaceTest, ConfirmSendsBySource) {
    if (!m_context) return;
    nettest::ServerConn link = openLink();
    struct Case {
        int id, source;
        Lines sent;
    };
    // Source 0 goes to the main route and source 1 to the help route, with the card's own id in
    // each. Source 2 sends nothing, though card 12 exists.
    const Case cases[] = {
        {12, 0, {R"(send gamelogic.main.setHeroPos {"id":12,"slot_id":2})"}},
        {900, 1, {R"(send gamelogic.help.setHeroPos {"id":900,"slot_id":2})"}},
        {12, 2, {}},
    };
    for (const Case& c : cases) {
        UIReplaceHeroLayer* card = openCard(c.id, c.source);
        ASSERT_NE(nullptr, card);
        card->choiceButton(nullptr);
        card->choiceButton(nullptr);  // a double tap sends once
        EXPECT_EQ(c.sent, journalOf({"send "})) << c.source;
        EXPECT_TRUE(card->isOpened()) << "the reply does the rest";
        // The wait outlasts the card, so the request is answered before the next row; otherwise
        // that row's confirm would be held back. A row that sent nothing has no request to read
        // from the link.
        if (!c.sent.empty()) {
            const nettest::ClientMessage sent = next(link);
            link.send(nettest::responsePackage(sent.id, R"({"success":0})"));
            for (int i = 0; i < 5; ++i) step(0.05f);
        }
        herotest::closeDialogs();
    }
}

TEST_F(ReplaceTest, ARefusedChangeKeepsTheCardAndItsConfirm) {
    if (!m_context) return;
    nettest::ServerConn link = openLink();
    UIReplaceHeroLayer* card = openCard(12, 0);
    ASSERT_NE(nullptr, card);
    // Both rounds use the same card. The second can send only because the error reply ended the
    // wait of the first, while the double tap within a round still gives one request.
    for (int round = 0; round < 2; ++round) {
        card->choiceButton(nullptr);
        card->choiceButton(nullptr);
        const nettest::ClientMessage sent = next(link);
        EXPECT_EQ("gamelogic.main.setHeroPos", sent.route);
        EXPECT_EQ(1u, journalOf({"send "}).size()) << round;
        link.send(nettest::responsePackage(sent.id, R"({"error":"full"})"));
        for (int i = 0; i < 5 && m_facade->isTeamSlotAwaited(); ++i) step(0.05f);
        // The tip is the error text from the reply, and the card and the scene beneath it stay as
        // they were.
        EXPECT_EQ(Lines{"Tip full"}, tiptest::shown()) << round;
        EXPECT_TRUE(card->isOpened()) << round;
        EXPECT_EQ("at 26, 0, 0 back -", navtest::where()) << round;
        // Clearing both records lets the next round again expect exactly one request and one tip.
        stubs::resetJournal();
        tiptest::clear();
    }
}

TEST_F(ReplaceTest, TheTeamGuideMovesOnWhenTheCardEnters) {
    if (!m_context) return;
    // The plain run comes first and shows that entering leaves state 2 and area 0 alone. With the
    // guide string ending in 1, the same entry moves them to 21 and 8.
    for (bool guided : {false, true}) {
        game()->setGuideStep(guided ? "0:0:0:0:0:0:0:1" : "0");
        // State and area are reset before the card opens, because the change happens during entry
        // and the second run must not start from leftovers.
        game()->setStorageState(2);
        game()->getGuideStepContent()->setGuideArea(0);
        ASSERT_NE(nullptr, openCard(12, 0));
        EXPECT_EQ(guided ? 21 : 2, game()->getStorageState()) << guided;
        EXPECT_EQ(guided ? 8 : 0, game()->getGuideStepContent()->getGuideArea()) << guided;
        herotest::closeDialogs();
    }
}

TEST_F(ReplaceTest, HeroInformationAndReturn) {
    if (!m_context) return;
    UIReplaceHeroLayer* card = openCard(12, 0);
    ASSERT_NE(nullptr, card);
    card->heroInfoButton(nullptr);
    step(0);
    // Scene 26 stays as the way back, so the player returns from hero information to the bag.
    EXPECT_EQ("at 24, 0, 0 back 26", navtest::where());
    herotest::closeDialogs();

    card = openCard(12, 0);
    ASSERT_NE(nullptr, card);
    // Closing the dialog may drop the last reference to the card. The extra one keeps the pointer
    // valid for the second call and is given back after the checks.
    card->retain();
    card->returnToStorage(nullptr);
    card->returnToStorage(nullptr);  // once
    step(0);
    // An empty dialog stack and an unchanged scene together show that return closed the dialog and
    // did not navigate.
    EXPECT_EQ(0u, qk::qkModuleDialog::getDialogStack()->count());
    EXPECT_EQ("at 26, 0, 0 back -", navtest::where()) << "the bag stays";
    card->release();

    // Scene 35: the card is no dialog; return pops the scene.
    navtest::start({26});
    step(0);
    game()->SetDetailId(12, 0);
    engine::Node* scene = enter(35);
    card = find<UIReplaceHeroLayer>(scene);
    ASSERT_NE(nullptr, card);
    EXPECT_EQ("at 35, 0, 0 back 26", navtest::where());
    card->returnToStorage(nullptr);
    step(0);
    step(0);
    // The way back is empty again, so return went back to the existing entry and did not add scene
    // 26 a second time.
    EXPECT_EQ("at 26, 0, 0 back -", navtest::where());
}
