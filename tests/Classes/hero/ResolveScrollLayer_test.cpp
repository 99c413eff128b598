// The resolve and sell list on the offscreen GL context: the cards offered,
// taps that change the choice at once and redraw once on the next frame
// (the tapped cell belongs to the table being reloaded), the totals over
// every picked card, and the selected mark drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "engine/text/LabelTTF.h"
#include "hero/ResolveScrollLayer.h"
#include "qkCore/draw/DrawTestSupport.h"

FORMULA_TEST_ENVIRONMENT()

using kelvo::ResolveScrollLayer;

namespace {

constexpr uint32_t kHeroColour = 0xE0C040FF;
constexpr uint32_t kMarkColour = 0x10F010FF;
constexpr uint32_t kElementColour = 0x3060A0FF;
constexpr uint32_t kBadgeColour = 0xA03060FF;

class ResolveListTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        return "[ResolveTableView]\nNodeType=0\nx=20\ny=100\nw=600\nh=624\nsub=6\ndir=1\norder=0\n";
    }
    std::vector<Picture> pictures() const override {
        return {{"pic/h.png", 0xE0, 0xC0, 0x40, 40, 40},
                {"selected_icon.png", 0x10, 0xF0, 0x10, 16, 16},
                {"charabg_1.png", 0x30, 0x60, 0xA0, 102, 102},
                {"hero_Lv_Bg.png", 0xA0, 0x30, 0x60, 60, 36}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        for (int hero : {301, 10011, 10016, 10025}) herotest::addHero(hero, 0, 1);
        herotest::addCard(1, 301, 0);
        herotest::addCard(2, 301, 0, 1);  // favourite
        herotest::addCard(3, 301, 2);     // in slot 2
        herotest::addCard(4, 10011, 0);   // main heroes
        herotest::addCard(5, 10025, 0);
        herotest::addCard(6, 10016, 0);
    }
    void TearDown() override {
        if (m_context) {
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    ResolveScrollLayer* open() {
        navtest::start({17});
        step(0);
        ResolveScrollLayer* list = ResolveScrollLayer::create();
        if (list) director()->getRunningScene()->addChild(list);
        step(0);
        return list;
    }
};

}  // namespace

TEST_F(ResolveListTest, OffersFreeCardsOnly) {
    if (!m_context) return;
    ResolveScrollLayer* list = open();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("1 6", herotest::ids(list->candidates()));
    EXPECT_EQ(2u + 6u, list->numberOfCellsInTableView(list->getResolveScrollView()));
}

TEST_F(ResolveListTest, TapsInOneFrameRedrawOnce) {
    if (!m_context) return;
    ResolveScrollLayer* list = open();
    ASSERT_NE(nullptr, list);
    const int before = list->getReloadCount();
    // Twenty taps in one frame, through the table's own callback: each
    // changes the choice at once; the cell they came from stays valid.
    for (int i = 0; i < 20; ++i) {
        qk::qkTableView* table = list->getResolveScrollView();
        list->tableCellTouched(table, table->cellAtIndex(static_cast<unsigned>(i % 2)));
    }
    list->selectOneCell(0);  // twenty-one taps on card 1: picked
    EXPECT_EQ(before, list->getReloadCount()) << "nothing redrawn inside the callbacks";
    step(0);
    EXPECT_EQ(before + 1, list->getReloadCount());
    EXPECT_EQ(1, list->getResolveCardNum());
    EXPECT_TRUE(list->getSelection().contains(1));
    // Level 3, star rank 0: baseValue(0, 3) = 3.
    EXPECT_FLOAT_EQ(3.0f, list->getCuteSoulNum());
    ASSERT_EQ(1u, list->getSelectTree().size());
    EXPECT_EQ(1, list->getSelectTree()[0].asInt()) << "the ids the requests take";
    step(0);
    EXPECT_EQ(before + 1, list->getReloadCount()) << "no tap, no redraw";

    // The picked card shows its mark at (5, 3) of its cell.
    engine::TableViewCell* cell = list->getResolveScrollView()->cellAtIndex(0);
    ASSERT_NE(nullptr, cell);
    const engine::Point mark = cell->convertToWorldSpace(engine::Point(12, 10));
    const engine::Point hero = cell->convertToWorldSpace(engine::Point(51, 51));
    engine::Node* scene = director()->getRunningScene();
    EXPECT_TRUE(gltest::near(kMarkColour, probe(scene, mark.x, mark.y)));
    EXPECT_TRUE(gltest::near(kHeroColour, probe(scene, hero.x, hero.y)));
}

// A card cell draws the storage grid's face: element background, level
// badge and "Lv.%d" in its box, right-aligned.
TEST_F(ResolveListTest, CellsShowTheCardFace) {
    if (!m_context) return;
    ResolveScrollLayer* list = open();
    ASSERT_NE(nullptr, list);
    engine::TableViewCell* cell = list->getResolveScrollView()->cellAtIndex(0);
    ASSERT_NE(nullptr, cell);
    engine::Node* scene = director()->getRunningScene();
    const engine::Point back = cell->convertToWorldSpace(engine::Point(92, 92));
    EXPECT_TRUE(gltest::near(kElementColour, probe(scene, back.x, back.y)));
    const engine::Point badge = cell->convertToWorldSpace(engine::Point(30, 30));
    EXPECT_TRUE(gltest::near(kBadgeColour, probe(scene, badge.x, badge.y)));
    std::vector<const engine::LabelTTF*> labels;
    for (engine::Node* node : all(cell))
        if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) labels.push_back(label);
    ASSERT_EQ(1u, labels.size());
    EXPECT_STREQ("Lv.3", labels[0]->getString());
    EXPECT_FLOAT_EQ(-3, labels[0]->getPosition().x);
    EXPECT_FLOAT_EQ(0, labels[0]->getPosition().y);
    EXPECT_FLOAT_EQ(20, labels[0]->getDimensions().height);
}
