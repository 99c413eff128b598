// The fragment tab: its orders through the layer (the sort in use not
// re-applied, a new one without a refill), the manager's notification, taps
// on complete and incomplete entries, a hostile text, and the grid drawn.
#include <gtest/gtest.h>

#include <string>

#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "hero/FragmentBagLayer.h"
#include "net/data/CardMaterial.h"
#include "net/data/FragmentMgr.h"
#include "net/data/HeroLib.h"
#include "shell/GameCommonFunTips.h"
#include "shell/ui/ConfirmLayer.h"
#include "ui/qkModuleDialog.h"

using kelvo::FragmentBagLayer;
using screentest::Lines;

namespace {

constexpr uint32_t kFaceColour = 0x993366FF;

class FragmentBagTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        return "[FragmentBag_TableView]\nNodeType=0\nx=20\ny=100\nw=600\nh=624\nsub=5\ndir=1\norder=0\n"
               "[FragmentBag_TableCell]\nNodeType=1\nValue=heroBack.png\nx=50\ny=50\n";
    }
    std::string texts() const override { return m_text; }
    std::vector<Picture> pictures() const override {
        // The element frames are small here so that the face shows.
        return {{"heroBack.png", 0x22, 0x55, 0x88, 96, 96},
                {"face/f.png", 0x99, 0x33, 0x66, 60, 60},
                {"piece1.png", 0x11, 0x11, 0x11, 4, 4},
                {"piece2.png", 0x11, 0x11, 0x11, 4, 4},
                {"piece3.png", 0x11, 0x11, 0x11, 4, 4}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        shelltest::freshHeroLib();
        shelltest::freshCardMaterial();
        kelvo::CFragmentMgr::GetInstance()->Reset();
        // Hero: need, element. 10005 has fragments but no row.
        const int rows[][3] = {{10001, 10, 3}, {10002, 20, 1}, {10003, 6, 2}, {10004, 10, 1}};
        for (const auto& r : rows) {
            kelvo::HeroDB* hero = kelvo::HeroDB::create();
            hero->id = r[0];
            hero->name = "Hero" + std::to_string(r[0] % 10);
            hero->debris_need = r[1];
            hero->element_type = r[2];
            hero->pic_res = "face/f.png";
            game()->getHeroLib()->AddHeroInfo(r[0], hero);
        }
        const int counts[][2] = {{10001, 10}, {10002, 5}, {10003, 3}, {10004, 12}, {10005, 4}};
        for (const auto& c : counts) hold(c[0], c[1]);
        navtest::start({17});
        step(0);
    }
    void TearDown() override {
        if (m_context) {
            boxtest::closeAll();
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
            kelvo::CFragmentMgr::GetInstance()->Reset();
        }
        ScreenTest::TearDown();
    }
    // The fragment count as the holdings pass it on (material rows of type 5).
    void hold(int id, int count) {
        kelvo::MaterialConfig* row = kelvo::MaterialConfig::create();
        row->id = id;
        row->num = count;
        row->type = 5;
        kelvo::CFragmentMgr::GetInstance()->ProcessAddMaterial(row);
        game()->getCardMaterial()->addMaterialTable(std::to_string(id).c_str(), row);
    }
    FragmentBagLayer* open() {
        FragmentBagLayer* list = FragmentBagLayer::create();
        if (list) director()->getRunningScene()->addChild(list);
        step(0);
        return list;
    }
    static std::string order(const FragmentBagLayer& list) {
        std::string out;
        for (const kelvo::FragmentEntry& e : list.getList())
            out += (out.empty() ? "" : " ") + std::to_string(e.info.id % 10);
        return out;
    }
    std::string m_text = "STR_FRAMENT_FRAGMENT_SYNTHETIC=Use %d for %s?\n";
    navtest::StandIns<17, 20> m_standIns;
};

TEST_F(FragmentBagTest, OrdersByElementThenBySynthesisWithoutARefill) {
    if (!m_context) return;
    FragmentBagLayer* list = open();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(4, list->GetSortType());
    // Element 1 (2 and 4, either way: the sort is not stable), 2, 3; no row last.
    const std::string byElement = order(*list);
    EXPECT_TRUE(byElement == "2 4 3 1 5" || byElement == "4 2 3 1 5") << byElement;
    list->SortWithType(19);
    EXPECT_EQ("4 1 3 2 5", order(*list)) << "complete by count, then by share, then no row";

    // Neither the same type nor a new one refills: 6 is not listed yet, and
    // hero 2 now complete is not re-sorted under the type in use.
    hold(10006, 1);
    game()->getHeroLib()->GetHeroInfo(10002)->debris_need = 5;
    list->SortWithType(19);
    EXPECT_EQ("4 1 3 2 5", order(*list));
    list->SortWithType(4);
    list->SortWithType(19);
    EXPECT_EQ("4 1 2 3 5", order(*list)) << "a new type sorts the list as it stands";

    // The manager's notification refills (6 has no row: listed last).
    kelvo::CFragmentMgr::GetInstance()->NotifyObserver(0, 0);
    EXPECT_EQ("4 1 2 3 5 6", order(*list));
    EXPECT_EQ(6u, list->numberOfCellsInTableView(list->getTable()));
}

TEST_F(FragmentBagTest, ACompleteEntryOffersTheSynthesisAnIncompleteOneItsTip) {
    if (!m_context) return;
    nettest::ServerConn link = openLink();
    FragmentBagLayer* list = open();
    ASSERT_NE(nullptr, list);
    list->SortWithType(19);
    senttest::RecordSends sends;
    stubs::resetJournal();
    list->tapEntry(3);  // hero 2: 5 of 20
    step(0);
    EXPECT_TRUE(boxtest::boxes().empty());
    EXPECT_NE(nullptr, find<kelvo::showMaterialInfo>(director()->getRunningScene())) << "the item tip";
    list->tapEntry(0);  // hero 4: 12 of 10
    step(0);
    ASSERT_EQ(1u, boxtest::boxes().size());
    EXPECT_NE(std::string::npos, boxtest::boxes()[0].find(", 29, Use 10 for Hero4?, , 10004, ")) << boxtest::boxes()[0];
    EXPECT_EQ(Lines{}, journalOf({"send "})) << "nothing before OK";
    boxtest::open()[0]->OnClickOK(nullptr);
    step(0);
    EXPECT_EQ(Lines{R"(send gamelogic.role.heroSynthetic {"material_id":10004})"}, journalOf({"send "}));
    // A refusal ends the wait (and its dimming) before the next case.
    link.send(nettest::responsePackage(next(link).id, R"({"success":0,"error":"no"})"));
    for (int i = 0; i < 10; ++i) step(0.05f);
    // An incomplete entry's tip closes when the list leaves.
    list->tapEntry(3);
    step(0);
    ASSERT_NE(nullptr, find<kelvo::showMaterialInfo>(director()->getRunningScene()));
    list->removeFromParentAndCleanup(true);
    for (int i = 0; i < 20; ++i) step(0.05f);
    EXPECT_EQ(nullptr, find<kelvo::showMaterialInfo>(director()->getRunningScene()));
    EXPECT_EQ(0u, qk::qkModuleDialog::getDialogStack()->count()) << "no box or tip left open";
}

TEST_F(FragmentBagTest, AHostileTextIsShownAsItStands) {
    if (!m_context) return;
    m_text = "STR_FRAMENT_FRAGMENT_SYNTHETIC=%s%s%n\n";
    shelltest::putFile(m_folders.resources(), "ini/strRes.ini", "header\n" + m_text);
    reload();
    FragmentBagLayer* list = open();
    ASSERT_NE(nullptr, list);
    list->SortWithType(19);
    list->tapEntry(0);
    step(0);
    ASSERT_EQ(1u, boxtest::boxes().size());
    EXPECT_NE(std::string::npos, boxtest::boxes()[0].find(", 29, %s%s%n, , 10004, ")) << boxtest::boxes()[0];
}

TEST_F(FragmentBagTest, TheGridShowsEachHerosFace) {
    if (!m_context) return;
    FragmentBagLayer* list = open();
    ASSERT_NE(nullptr, list);
    step(0.1f);
    engine::Node* scene = director()->getRunningScene();
    size_t faces = 0;
    for (unsigned i = 0; i < 4; ++i) {
        engine::TableViewCell* cell = list->getTable()->cellAtIndex(i);
        if (!cell || cell->getChildrenCount() == 0) continue;
        auto* back = static_cast<engine::Node*>(cell->getChildren()->objectAtIndex(0));
        const engine::Size size = back->getContentSize();
        // The face (42 square, centred) in its lower half: the first row's
        // top stands past the table's edge.
        const engine::Point face = back->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2 - 15));
        EXPECT_TRUE(gltest::near(kFaceColour, probe(scene, face.x, face.y))) << i;
        ++faces;
    }
    EXPECT_EQ(4u, faces) << "every hero with a row";
    engine::TableViewCell* noRow = list->getTable()->cellAtIndex(4);
    EXPECT_TRUE(!noRow || noRow->getChildrenCount() == 0);
}

}  // namespace
