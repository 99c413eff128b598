// The bag's material tab (scene 49) on the offscreen GL context: which owned
// materials are listed and in which order, the cells in our colours, what a
// tap on an item or a material opens, and the state the back button leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "base/qkIntent.h"
#include "engine/text/LabelTTF.h"
#include "hero/MaterialBagLayer.h"
#include "net/data/CardMaterial.h"
#include "net/data/IntegerObject.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/GameCommonFunTips.h"
#include "shell/KeyBox.h"
#include "shell/ui/ConfirmLayer.h"
#include "ui/qkTableView.h"

using kelvo::MaterialBagTableView;
using kelvo::MaterialBagUILayer;
using kelvo::MaterialConfig;
using screentest::Lines;

namespace {

// Builds the material tab over a known set of owned materials and checks what it lists, draws,
// sends and leaves behind. The fixture fills the game's material holder from kRows, and open()
// enters the screen over scene 17; the tests then read the grid through getTableLayer() or probe
// rendered pixels. The saved sort, the storage state and the holder are shared state that the
// screen picks up while it is built, so a test sets them before open().
constexpr uint32_t kBack = 0x5588AAFF;
// The bytes are red, green, blue and alpha, so this must stay equal to what pictures() gives
// heroBack_2.png.
constexpr uint32_t kBottom = 0xAA5588FF;
constexpr uint32_t kStone = 0xCC4411FF;
constexpr uint32_t kPotion = 0x11CC44FF;

// One fixture material, which SetUp splits into a table row, added only if inTable is set, and an
// owned record with the count.
struct Row {
    int id, type, attr, num;
    bool inTable;
    const char* picture;
};
// In the holder's order: 104 has no table row, 105 none left.
const Row kRows[] = {
    {103, 2, 1, 7, true, "mat/ore.png"},  {101, 1, 2, 3, true, "mat/stone.png"}, {102, 4, 1, 2, true, "mat/potion.png"},
    {104, 1, 1, 5, false, "mat/ore.png"}, {105, 1, 0, 0, true, "mat/ore.png"},
};

// Joins the ids with single spaces, so one string comparison checks membership and order together;
// an empty list gives an empty string.
std::string ids(const std::vector<MaterialConfig*>& rows) {
    std::string out;
    for (const MaterialConfig* row : rows) out += (out.empty() ? "" : " ") + std::to_string(row->id);
    return out;
}

class MaterialBagTest : public screentest::ScreenTest {
protected:
    // Six columns share 606 units, 101 for each, which is also the width of heroBack_2.png.
    // BackRestoresTheStateItFound taps at (80, 124), so that tap has to move with
    // TeamInfo_BackBtn.
    std::string layout() const override {
        return "[ZDNMaterialBagTableView]\nNodeType=0\nx=20\ny=300\nw=606\nh=500\nsub=6\ndir=1\norder=0\n"
               "[TeamInfo_BackBtn]\nNodeType=4\nValue=btn.png\nx=80\ny=124\nAnchorType=5\n"
               "[Bag_Sort_Btn]\nNodeType=4\nValue=btn.png\nx=560\ny=124\nAnchorType=5\n";
    }
    std::string texts() const override { return "STR_USE_ITEM_DES=Use it?\n"; }
    // Each picture is one plain colour, so a probed pixel tells which picture is on top. The cell
    // test takes its probe points from the sizes 96 x 104 and 40 x 40.
    std::vector<Picture> pictures() const override {
        return {page("bagbg.png", 0x33, 0x66, 0x99),           {"heroBack.png", 0x55, 0x88, 0xAA, 96, 104},
                {"heroBack_2.png", 0xAA, 0x55, 0x88, 101, 18}, {"mat/stone.png", 0xCC, 0x44, 0x11, 40, 40},
                {"mat/potion.png", 0x11, 0xCC, 0x44, 40, 40},  {"mat/ore.png", 0x44, 0x11, 0xCC, 40, 40},
                {"btn.png", 0x20, 0x20, 0x20, 60, 40}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        // Returning from SetUp does not stop the test body, so the tests repeat this check
        // themselves.
        if (!m_context) return;
        engine::UserDefault::shared().setStringForKey("userName", "ann");
        game()->convertUserKey();
        qk::qkIntent::shareIntent()->cleanAllObjects();
        kelvo::CardMaterial& materials = shelltest::freshCardMaterial();
        for (const Row& r : kRows) {
            MaterialConfig row;
            row.id = r.id;
            row.type = r.type;
            row.attr_type = r.attr;
            row.material_pic = r.picture;
            row.material_name = "name " + std::to_string(r.id);
            // The %s stays in the text as plain characters; the tests expect it unchanged in the
            // list and in the confirm box.
            row.des = "%s des " + std::to_string(r.id);
            if (r.inTable) materials.addMaterialTable(std::to_string(r.id).c_str(), &row);
            // The owned record carries only the id and the count.
            MaterialConfig owned;
            owned.id = r.id;
            owned.num = r.num;
            materials.addMaterial(r.id, &owned);
        }
    }
    void TearDown() override {
        if (m_context) {
            boxtest::closeAll();
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // Scene 49 from a storage state, through the factory, over the map.
    MaterialBagUILayer* open(int state = 2) {
        navtest::start({17});
        step(0);
        // Set between the map and scene 49, because the screen keeps the state it finds as its
        // front state and then switches to 4.
        game()->setStorageState(state);
        engine::Node* scene = enter(49);
        return scene ? find<MaterialBagUILayer>(scene) : nullptr;
    }
    navtest::StandIns<17> m_world;
    // Searches the node tree for a cell with this index and gives null when the table holds none,
    // so callers check the result.
    static engine::TableViewCell* cellAt(engine::Node* root, unsigned int index) {
        for (engine::Node* node : all(root))
            if (auto* cell = dynamic_cast<engine::TableViewCell*>(node))
                if (cell->getIdx() == index) return cell;
        return nullptr;
    }
    static std::string intentKey() { return game()->getKeyBox()->keyMaterialSort; }
};

// Sorts the holder's tree directly, without the list's filter, so 104 and 105 stay in the results.
// Type 15 orders by id. Type 18 orders by attr_type, then by id: the values 0, 1, 1, 1, 2 belong
// to 105, 102, 103, 104 and 101. Types 0 and 7 keep the holder's order.
TEST_F(MaterialBagTest, OrdersOfTheStaticSorts) {
    if (!m_context) return;
    qk::qkAVLTree* owned = game()->getCardMaterial()->getMaterialCounts();
    const struct {
        int sortType;
        const char* order;
    } cases[] = {{15, "101 102 103 104 105"},
                 {18, "105 102 103 104 101"},
                 {0, "103 101 102 104 105"},
                 {7, "103 101 102 104 105"}};
    // Attributes from the rows above, as the list fills them in.
    for (const Row& r : kRows)
        if (auto* row = dynamic_cast<MaterialConfig*>(owned->searchObject(std::to_string(r.id).c_str())))
            row->attr_type = r.attr;
    for (const auto& c : cases)
        EXPECT_EQ(c.order, ids(MaterialBagTableView::SortMaterialBag(owned, c.sortType))) << c.sortType;
    EXPECT_TRUE(MaterialBagTableView::SortMaterialBag(nullptr, 15).empty());
}

// Only rows the table knows, with at least one left, in the saved sort.
TEST_F(MaterialBagTest, ListsTheOwnedMaterialsInTheSavedSort) {
    if (!m_context) return;
    // 104 falls out for want of a table row and 105 for its count of 0. Of the rest, type 18 puts
    // 102 and 103 (attribute 1) before 101 (attribute 2); with nothing saved the type is 0 and the
    // holder's order stays.
    const struct {
        const char* saved;  // "sortSetting_4"; null: none
        const char* shown;
        int type;
    } cases[] = {{"15", "101 102 103", 15}, {"18", "102 103 101", 18}, {nullptr, "103 101 102", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "none");
        if (c.saved)
            engine::UserDefault::shared().setStringForKey("sortSetting_4", c.saved);
        else
            engine::UserDefault::shared().setStringForKey("sortSetting_4", "");
        MaterialBagUILayer* root = open();
        ASSERT_NE(nullptr, root);
        MaterialBagTableView* grid = root->getTableLayer();
        ASSERT_NE(nullptr, grid);
        EXPECT_EQ(c.shown, ids(grid->shown()));
        EXPECT_EQ(c.type, grid->GetSortType());
        auto* kept = dynamic_cast<kelvo::IntegerObject*>(qk::qkIntent::shareIntent()->getObject(intentKey()));
        ASSERT_NE(nullptr, kept);
        EXPECT_EQ(c.type, kept->getValue());
        // The cell count comes from the five owned records, not from the three listed, so cells 3
        // to 9 have no material behind them.
        EXPECT_EQ(5u + 5u, grid->numberOfCellsInTableView(grid->getResolveScrollView()))
            << "every owned record and five blanks";
        EXPECT_EQ("%s des 102", grid->shown()[c.type == 18   ? 0
                                              : c.type == 15 ? 1
                                                             : 2]
                                    ->des)
            << "texts filled from the table row";
        director()->purge();
    }
}

// The list is a snapshot: an owned count of 0 changes nothing shown until resortTableView()
// collects the materials again.
TEST_F(MaterialBagTest, AMaterialUsedUpLeavesOnTheNextReload) {
    if (!m_context) return;
    engine::UserDefault::shared().setStringForKey("sortSetting_4", "15");
    MaterialBagUILayer* root = open();
    ASSERT_NE(nullptr, root);
    MaterialBagTableView* grid = root->getTableLayer();
    auto* stone = dynamic_cast<MaterialConfig*>(
        game()->getCardMaterial()->getMaterialCounts()->searchObject(std::string("101").c_str()));
    ASSERT_NE(nullptr, stone);
    stone->num = 0;
    EXPECT_EQ("101 102 103", ids(grid->shown()));
    grid->resortTableView();
    EXPECT_EQ("102 103", ids(grid->shown()));
}

TEST_F(MaterialBagTest, CellsShowBackgroundPictureAndCount) {
    if (!m_context) return;
    engine::UserDefault::shared().setStringForKey("sortSetting_4", "15");
    MaterialBagUILayer* root = open();
    ASSERT_NE(nullptr, root);
    engine::Node* scene = director()->getRunningScene();
    const struct {
        unsigned int index;
        uint32_t picture;
        const char* count;
    } cells[] = {{0, kStone, "3"}, {1, kPotion, "2"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.index);
        engine::TableViewCell* cell = cellAt(scene, c.index);
        ASSERT_NE(nullptr, cell);
        // Background from (-3, 16), 96 x 104; the picture in its middle.
        const engine::Point middle = cell->convertToWorldSpace(engine::Point(-3 + 48, 16 + 52));
        EXPECT_TRUE(gltest::near(c.picture, probe(scene, middle.x, middle.y)));
        // The background spans x -3 to 93, and the 40 x 40 picture only x 25 to 65 around its
        // middle, so x 8 shows bare background.
        const engine::Point back = cell->convertToWorldSpace(engine::Point(8, 60));
        EXPECT_TRUE(gltest::near(kBack, probe(scene, back.x, back.y)));
        // y 0 lies under the background, which starts at 16, so the bottom picture shows here.
        const engine::Point bottom = cell->convertToWorldSpace(engine::Point(90, 0));
        EXPECT_TRUE(gltest::near(kBottom, probe(scene, bottom.x, bottom.y)));
        std::string count;
        for (engine::Node* node : all(cell))
            if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
                count = label->getString();
                EXPECT_FLOAT_EQ(1, label->getPosition().x);
                EXPECT_FLOAT_EQ(2, label->getPosition().y);
            }
        EXPECT_EQ(c.count, count);
    }
    // Checked only if the table has built this cell; index 3 is the first one past the three
    // listed materials.
    if (engine::TableViewCell* blank = cellAt(scene, 3)) {
        EXPECT_EQ(0u, blank->getChildrenCount()) << "a cell past the list stays empty";
    }
}

// An item asks first and its OK sends its id; a material shows its tip,
// the tip shown before closing.
TEST_F(MaterialBagTest, TapsUseAnItemOrShowTheTip) {
    if (!m_context) return;
    engine::UserDefault::shared().setStringForKey("sortSetting_4", "15");
    nettest::ServerConn link = openLink();
    MaterialBagUILayer* root = open();
    ASSERT_NE(nullptr, root);
    MaterialBagTableView* grid = root->getTableLayer();
    engine::Node* scene = director()->getRunningScene();
    qk::qkTableView* table = grid->getResolveScrollView();

    // Sort 15 puts 101, 102 and 103 in cells 0, 1 and 2. Of these only 102 has type 4 and asks for
    // confirmation; types 1 and 2 show a tip.
    grid->tableCellTouched(table, cellAt(scene, 0));
    kelvo::showMaterialInfo* first = grid->getTip();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(std::string::npos, first->getTitle().find("name 101")) << first->getTitle();
    // Holds the first tip alive, since its address and parent are still read after the second tap
    // has closed it.
    first->retain();
    grid->tableCellTouched(table, cellAt(scene, 2));
    EXPECT_NE(nullptr, grid->getTip());
    EXPECT_NE(first, grid->getTip());
    step(1);
    EXPECT_EQ(nullptr, first->getParent()) << "the tip shown before closed";
    first->release();

    senttest::RecordSends record;
    stubs::resetJournal();
    grid->tableCellTouched(table, cellAt(scene, 1));
    EXPECT_EQ(nullptr, grid->getTip()) << "the item's box closes the tip";
    const std::vector<kelvo::ConfirmLayer*> box = boxtest::open("UseMaterialMsg");
    ASSERT_EQ(1u, box.size());
    // rfind from position 0 tests only the start of the line; whatever follows the id is left
    // open.
    EXPECT_EQ(0u, boxtest::boxes("UseMaterialMsg")[0].rfind("UseMaterialMsg, 28, %s des 102, Use it?, 102, ", 0))
        << boxtest::boxes()[0];
    EXPECT_EQ(Lines{}, journalOf({senttest::kSendPrefix})) << "nothing before OK";
    box[0]->OnClickOK(nullptr);
    step(0);
    EXPECT_EQ(Lines{R"(send gamelogic.shop.useItem {"id":102})"}, journalOf({senttest::kSendPrefix}));

    // The reply's counts reach a fresh bag.
    const nettest::ClientMessage sent = next(link);
    // The reply carries the request's id and lowers 102 from 2 to 1.
    link.send(nettest::responsePackage(sent.id, R"({"success":1,"info":[{"material_id":102,"num":1}]})"));
    // Takes up to 40 steps of 0.05 s, 2 s in all, and ends early once the old layer is gone. The
    // asserts below tell a missing layer from one that was not replaced.
    for (int i = 0; i < 40 && find<MaterialBagUILayer>(director()->getRunningScene()) == root; ++i) step(0.05f);
    auto* again = find<MaterialBagUILayer>(director()->getRunningScene());
    ASSERT_NE(nullptr, again);
    ASSERT_NE(root, again);
    ASSERT_EQ(3u, again->getTableLayer()->shown().size());
    EXPECT_EQ(1, again->getTableLayer()->shown()[1]->num);
}

// Two different entry states are tried, so a back button writing one fixed value would fail. While
// the bag is open the state is 4, and the one found on entry waits in getFrontStorageState().
TEST_F(MaterialBagTest, BackRestoresTheStateItFound) {
    if (!m_context) return;
    for (int state : {2, 3}) {
        SCOPED_TRACE(state);
        MaterialBagUILayer* root = open(state);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(4, game()->getStorageState());
        EXPECT_EQ(state, root->getFrontStorageState());
        tap(80, 124);
        step(0);
        step(0);
        EXPECT_EQ(state, game()->getStorageState());
        EXPECT_EQ(17, kelvo::UIMgr::GetInstance()->GetCurrentSceneType());
        director()->purge();
    }
}

TEST_F(MaterialBagTest, TheSceneIsBuiltOnThePage) {
    if (!m_context) return;
    ASSERT_NE(nullptr, open());
    // (620, 900) lies above the grid, which ends at y 800, and far from the buttons at y 124, so
    // it is the page picture that shows.
    EXPECT_TRUE(gltest::near(0x336699FF, probe(director()->getRunningScene(), 620, 900)));
}

}  // namespace
