// The sort dialog on the offscreen GL context: its entries per bag screen,
// the saved type marked, a choice and an outside tap by touch (what the list
// was asked, what was stored), the entries' slide, and the dialog outliving
// its list's scene.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "engine/services/UserDefault.h"
#include "hero/ZDNSortLayer.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/ui/CreateNode.h"
#include "text/qkTextLabel.h"
#include "ui/qkModuleDialog.h"

using kelvo::ZDNSortLayer;
using screentest::Lines;

namespace {

// These must equal the colours of sortitem.png, sortitem2.png and sortmask.png in pictures().
constexpr uint32_t kItemColour = 0x2040A0FF;
constexpr uint32_t kSavedColour = 0xA0A020FF;
constexpr uint32_t kMaskColour = 0x101010FF;

// A list layer that records what it was asked to sort by.
class RecordingList : public kelvo::QMyLayer, public kelvo::SortDelegate {
public:
    int GetSortType() override { return m_type; }
    // Records without sorting, so the tests can see both which type was asked for and how many
    // times.
    void SortWithType(int sortType) override { sorts.push_back(sortType); }
    // What an outside touch is expected to pass back, since the dialog then repeats the list's
    // current type.
    int m_type = 3;
    std::vector<int> sorts;
};

class SortDialogTest : public screentest::ScreenTest {
protected:
    // An entry uses SortLayer_ItemBk, or SortLayer_ItemBk2 when its type is the saved one. Both
    // sections share a place, so the marking shows in the picture alone.
    std::string layout() const override {
        return "[FullScrMask_SortMark]\nNodeType=1\nValue=pic/sortmask.png\nx=320\ny=100\n"
               "[SortLayer_ItemBk]\nNodeType=4\nValue=pic/sortitem.png\nx=320\ny=700\n"
               "[SortLayer_ItemBk2]\nNodeType=4\nValue=pic/sortitem2.png\nx=320\ny=700\n"
               "[SortLayer_ItemStr]\nNodeType=2\nValue=\nx=0\ny=0\n";
    }
    // Each text is different, so a label tells which type its entry stands for.
    std::string texts() const override {
        return "STR_SORT_SOUL=by kind\nSTR_SORT_SOUL_NUM=by soul\nSTR_SORT_ATTRIBUTE=by element\n"
               "STR_SORT_RANK=by rank\nSTR_SORT_HP=by hp\nSTR_SORT_RECOVERY=by recovery\n"
               "STR_SORT_ATTACK=by attack\nSTR_SORT_ARMOR=by armour\nSTR_SORT_LOVE=by favourite\n"
               "STR_SORT_SELL_VALUE=by price\nSTR_SORT_MATERIAL_ENABLE_TO_USE=usable\n"
               "STR_SORT_MATERIAL_ATTRIBUTE=material element\nSTR_SORT_MATERIAL_SYNTHESIS=synthesis\n";
    }
    std::vector<Picture> pictures() const override {
        // Entries are 50 high and their rows 60 apart, which leaves a gap of 10, so a probe or tap
        // at a row's centre meets one entry.
        return {{"pic/sortitem.png", 0x20, 0x40, 0xA0, 200, 50},
                {"pic/sortitem2.png", 0xA0, 0xA0, 0x20, 200, 50},
                {"pic/sortmask.png", 0x10, 0x10, 0x10, 100, 100}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        // Built only when there is a context, hence the optional. TearDown resets it before the
        // base class takes the screen down.
        m_tips.emplace();
        navtest::start({17});
        step(0);
        step(0);
        stubs::resetJournal();
    }
    // Dialogs close first because an open one holds its list. The test's own references follow,
    // and the base class goes last.
    void TearDown() override {
        closeDialogs();
        for (RecordingList* made : m_lists) made->release();
        m_lists.clear();
        m_tips.reset();
        ScreenTest::TearDown();
    }
    static void closeDialogs() { herotest::closeDialogs(); }
    static int dialogs() { return static_cast<int>(qk::qkModuleDialog::getDialogStack()->count()); }
    // A dialog of the storage state over the running scene, sorting list.
    ZDNSortLayer* open(int state, RecordingList* list, bool selectTeam = false) {
        // State and team flag come before create(), which already chooses and builds the entries
        // from them.
        game()->setStorageState(state);
        game()->setInSelectTeamState(selectTeam);
        ZDNSortLayer* dialog = ZDNSortLayer::create();
        if (!dialog) return nullptr;
        // The list is attached before the dialog opens, so that a choice has something to sort.
        dialog->setSortDelege(list);
        dialog->open(true, false);
        step(0);
        return dialog;
    }
    // Sections and label texts of the entries, in building order.
    static Lines entries(ZDNSortLayer* dialog) {
        Lines out;
        for (engine::Node* node : all(dialog)) {
            const char* section = kelvo::UIMgr::GetInstance()->GetNodeConfig(node->id());
            // The prefix matches both entry sections. Nodes without a section, and those from
            // other sections, are skipped.
            if (!section || std::string(section).rfind("SortLayer_ItemBk", 0) != 0) continue;
            std::string line = section;
            for (engine::Node* child : all(node))
                if (auto* label = dynamic_cast<qk::qkTextLabel*>(child)) line += std::string(" ") + label->getString();
            out.push_back(line);
        }
        return out;
    }
    // An entry's final centre.
    static float rowY(int index) { return 700.0f - 60.0f * index; }
    // A list kept to the end of the test, whatever the dialog does.
    RecordingList* list() {
        auto* made = kelvo::CreateNode<RecordingList>();
        // This reference belongs to the test and is released in TearDown. A retain count of 1
        // later therefore means that nobody else holds the list.
        made->retain();
        m_lists.push_back(made);
        return made;
    }
    std::optional<tiptest::TipStage> m_tips;
    std::vector<RecordingList*> m_lists;
};

}  // namespace

TEST_F(SortDialogTest, EntriesPerBagScreen) {
    if (!m_context) return;
    struct Case {
        int state;
        bool selectTeam;
        std::vector<int> types;
        Lines tips;
    };
    const std::vector<int> stats = {4, 5, 6, 7, 8, 9};
    // Read with the label test, 4 to 9 are element, rank, hp, recovery, attack and armour, 10 is
    // favourite and 11 price. The team flag removes 8 and 9 in states 2, 6 and 10 and changes
    // nothing in state 3. States 1 and 11 offer no types: the dialog is still created, empty, and
    // a tip appears.
    const Case cases[] = {
        {2, false, {10, 4, 5, 6, 7, 8, 9}, {}},
        {2, true, {10, 4, 5, 6, 7}, {}},  // filling a team slot: no attack, no armour
        {6, false, {10, 4, 5, 6, 7, 8, 9}, {}},
        {6, true, {10, 4, 5, 6, 7}, {}},
        {10, false, {10, 4, 5, 6, 7, 8, 9}, {}},
        {10, true, {10, 4, 5, 6, 7}, {}},
        {3, false, stats, {}},
        {3, true, stats, {}},
        {4, false, {15, 18}, {}},
        {5, false, {4, 19}, {}},
        {7, false, {2, 4, 5, 6, 7, 8, 9}, {}},
        {8, false, {11, 4, 5, 6, 7, 8, 9}, {}},
        {9, false, {4, 5}, {}},
        {1, false, {}, {"Tip there is no sort type!"}},
        {11, false, {}, {"Tip there is no sort type!"}},
    };
    for (const Case& c : cases) {
        tiptest::clear();
        // The new variable hides the fixture's list() even inside its own initialiser, so the call
        // needs this->.
        RecordingList* list = this->list();
        ZDNSortLayer* dialog = open(c.state, list, c.selectTeam);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(static_cast<int>(c.types.size()), dialog->GetShownCount()) << c.state;
        std::vector<int> shown;
        for (int i = 0; i < dialog->GetShownCount(); ++i) shown.push_back(dialog->GetEntryType(i));
        EXPECT_EQ(c.types, shown) << c.state << " " << c.selectTeam;
        EXPECT_EQ(c.types.size(), entries(dialog).size()) << c.state;
        EXPECT_EQ("sortSetting_" + std::to_string(c.state), dialog->GetKey());
        EXPECT_EQ(c.tips, tiptest::shown()) << c.state;
        closeDialogs();
        // Lets go of the closed dialog now, before the next case opens its own.
        engine::AutoreleasePool::current().drain();
    }
}

TEST_F(SortDialogTest, LabelsAndTheSavedTypeMarked) {
    if (!m_context) return;
    RecordingList* list = this->list();
    ZDNSortLayer* sell = open(8, list);
    ASSERT_NE(nullptr, sell);
    const Lines plain = {"SortLayer_ItemBk by price", "SortLayer_ItemBk by element",  "SortLayer_ItemBk by rank",
                         "SortLayer_ItemBk by hp",    "SortLayer_ItemBk by recovery", "SortLayer_ItemBk by attack",
                         "SortLayer_ItemBk by armour"};
    EXPECT_EQ(plain, entries(sell)) << "nothing saved: no type is 0";
    closeDialogs();

    // Stored before the dialog is created, because the marked entry is chosen while the entries
    // are built. In state 2 type 6 is the fourth of 10, 4, 5, 6, so index 3.
    engine::UserDefault::shared().setStringForKey("sortSetting_2", "6");
    ZDNSortLayer* bag = open(2, list);
    ASSERT_NE(nullptr, bag);
    EXPECT_EQ(6, bag->GetSavedType());
    const Lines marked = {"SortLayer_ItemBk by favourite", "SortLayer_ItemBk by element",  "SortLayer_ItemBk by rank",
                          "SortLayer_ItemBk2 by hp",       "SortLayer_ItemBk by recovery", "SortLayer_ItemBk by attack",
                          "SortLayer_ItemBk by armour"};
    EXPECT_EQ(marked, entries(bag));
    // Long enough for the slides: the last entry, index 6, takes 6 x 0.05 = 0.3 s.
    step(0.5f);
    engine::Node* scene = director()->getRunningScene();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(gltest::near(i == 3 ? kSavedColour : kItemColour, probe(scene, 320, rowY(i)))) << i;
    EXPECT_TRUE(gltest::near(kMaskColour, probe(scene, 320, 100)));
}

TEST_F(SortDialogTest, EntriesSlideInOneAfterAnother) {
    if (!m_context) return;
    game()->setStorageState(9);
    // Created but not yet opened, so the entries can be seen at their starting places.
    ZDNSortLayer* dialog = ZDNSortLayer::create();
    ASSERT_NE(nullptr, dialog);
    std::vector<engine::Node*> items = named(dialog, "SortLayer_ItemBk");
    ASSERT_EQ(2u, items.size());
    // Built 80 to the right, a row of 60 apart; back in i x 0.05 s.
    EXPECT_EQ(engine::Point(400, 700), items[0]->getPosition());
    EXPECT_EQ(engine::Point(400, 640), items[1]->getPosition());
    dialog->open(true, false);
    step(0);
    step(0.001f);
    EXPECT_EQ(engine::Point(320, 700), items[0]->getPosition()) << "entry 0 on the first frame";
    // 0.026 s have passed, about half of entry 1's 0.05 s, so it must lie strictly between 400 and
    // 320.
    step(0.025f);
    EXPECT_GT(items[1]->getPosition().x, 320.0f);
    EXPECT_LT(items[1]->getPosition().x, 400.0f);
    // Brings the total to 0.076 s, past the end of entry 1's slide.
    step(0.05f);
    EXPECT_EQ(engine::Point(320, 640), items[1]->getPosition());
}

TEST_F(SortDialogTest, AChoiceSortsOnceStoresAndCloses) {
    if (!m_context) return;
    RecordingList* list = this->list();
    ASSERT_NE(nullptr, open(2, list));
    step(0.5f);
    // Two taps on two entries in one frame: the first acts, the second finds
    // the dialog done.
    auto* view = director()->getOpenGLView();
    for (int row : {2, 4}) {
        // The view is a tenth of the design size with y counted from the top: x = 320 becomes 32,
        // and row 2 at y = 580 becomes (960 - 580) / 10 = 38. Row 2 is type 5 in state 2. Row 4,
        // type 7, must leave no trace.
        view->injectTouch(1, 32, (960 - rowY(row)) / 10, engine::TouchPhase::Began);
        view->injectTouch(1, 32, (960 - rowY(row)) / 10, engine::TouchPhase::Ended);
    }
    step(0);
    step(0);
    EXPECT_EQ(std::vector<int>{5}, list->sorts);
    EXPECT_EQ("5", engine::UserDefault::shared().getStringForKey("sortSetting_2", ""));
    EXPECT_EQ(0, dialogs());
    // Pending references are dropped before the count is read; otherwise it could still include
    // the closed dialog's.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(1u, list->retainCount()) << "the closed dialog let its list go";
}

TEST_F(SortDialogTest, ItsOwnCallbacksActOnceInAFrame) {
    if (!m_context) return;
    // An entry twice, then an outside touch, before the frame ends: the
    // first closes the dialog, which lives on to the frame's end and does
    // nothing more.
    RecordingList* list = this->list();
    ZDNSortLayer* dialog = open(2, list);
    ASSERT_NE(nullptr, dialog);
    std::vector<engine::Node*> items = named(dialog, "SortLayer_ItemBk");
    ASSERT_EQ(7u, items.size());
    // In state 2 items[1] is type 4 and items[2] is type 5, so a second call that got through
    // would show up in both the list and the store.
    dialog->ClickSortItem(items[1]);
    dialog->ClickSortItem(items[2]);
    dialog->ccTouchBegan(nullptr, nullptr);
    EXPECT_EQ(std::vector<int>{4}, list->sorts);
    EXPECT_EQ("4", engine::UserDefault::shared().getStringForKey("sortSetting_2", ""));
    step(0);
    EXPECT_EQ(0, dialogs());

    // The store still holds "4" from the first half, yet the outside touch must sort by 3. The
    // type comes from the list's GetSortType() and not from the saved setting.
    ZDNSortLayer* outside = open(2, list);
    ASSERT_NE(nullptr, outside);
    list->sorts.clear();
    outside->ccTouchBegan(nullptr, nullptr);
    outside->ccTouchBegan(nullptr, nullptr);
    EXPECT_EQ(std::vector<int>{3}, list->sorts);
}

TEST_F(SortDialogTest, AnOutsideTapKeepsTheListsSortAndStoresNothing) {
    if (!m_context) return;
    RecordingList* list = this->list();
    // Differs from the default 3, so the recorded type must have been read from this list.
    list->m_type = 9;
    ASSERT_NE(nullptr, open(3, list));
    step(0.5f);
    // The entries span x from 220 to 420, so (600, 50) is clear of them. The second tap finds the
    // dialog already done and must not sort again.
    tap(600, 50);
    tap(600, 50);
    step(0);
    EXPECT_EQ(std::vector<int>{9}, list->sorts);
    EXPECT_EQ("", engine::UserDefault::shared().getStringForKey("sortSetting_3", "")) << "nothing stored";
    EXPECT_EQ(0, dialogs());
}

TEST_F(SortDialogTest, SavedTypeFallsBackWhenNotANumber) {
    if (!m_context) return;
    struct Case {
        const char* saved;  // null: absent
        int expected;
    };
    // The fallback 14 is used only when no number can be read at the start. Leading spaces are
    // passed over, text after the digits is ignored, so "12abc" gives 12, and a negative number is
    // returned as it is.
    const Case cases[] = {{nullptr, 14}, {"", 14}, {"x", 14}, {"7", 7}, {"12abc", 12}, {"-3", -3}, {" 5", 5}};
    game()->setStorageState(7);
    for (const Case& c : cases) {
        engine::UserDefault::shared().setStringForKey("sortSetting_7", c.saved ? c.saved : "");
        EXPECT_EQ(c.expected, ZDNSortLayer::GetSavedSortType(14)) << (c.saved ? c.saved : "absent");
    }
    // A value is left under state 7's key and read from state 2, which must give the fallback and
    // not 8.
    engine::UserDefault::shared().setStringForKey("sortSetting_7", "8");
    game()->setStorageState(2);
    EXPECT_EQ(14, ZDNSortLayer::GetSavedSortType(14)) << "each bag screen its own key";
}

TEST_F(SortDialogTest, GetCurStringKeepsTheTextForATypeWithoutLabel) {
    if (!m_context) return;
    game()->setStorageState(9);
    ZDNSortLayer* dialog = ZDNSortLayer::create();
    ASSERT_NE(nullptr, dialog);
    // Sets a known text first, so that the loop can tell a type that leaves it alone from one that
    // clears it.
    dialog->GetCurString(6);
    EXPECT_EQ("by hp", dialog->GetText());
    for (int type : {3, 12, 13, 14, 0, 99}) {
        dialog->GetCurString(type);
        EXPECT_EQ("by hp", dialog->GetText()) << type;
    }
}

TEST_F(SortDialogTest, TheSceneReplacedUnderAnOpenDialog) {
    if (!m_context) return;
    // The list is a layer of the scene that goes; the open dialog holds it.
    RecordingList* list = this->list();
    // The scene now holds the list as well as the test and the dialog, so a count of 1 at the end
    // proves that both the scene and the dialog let go.
    director()->getRunningScene()->addChild(list);
    ASSERT_NE(nullptr, open(2, list));
    navtest::start({17});
    step(0);
    step(0);
    step(0.5f);
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(0, dialogs()) << "the dialog left with its scene";
    EXPECT_EQ(1u, list->retainCount()) << "and let the list go";
    // Taps where entry 1 stood; a dialog still receiving touches would sort the list.
    tap(320, rowY(1));
    EXPECT_TRUE(list->sorts.empty());
}

TEST_F(SortDialogTest, SceneThirtyNineStoresAndCloses) {
    if (!m_context) return;
    // Scene 39 builds the dialog itself, so the state has to be set before entering. State 9
    // offers types 4 and 5, which makes row 1 type 5.
    game()->setStorageState(9);
    engine::Node* scene = enter(39);
    ASSERT_NE(nullptr, find<ZDNSortLayer>(scene));
    step(0.5f);
    // The test attaches no list here: the choice still has to be stored and the dialog closed.
    tap(320, rowY(1));
    step(0);
    EXPECT_EQ("5", engine::UserDefault::shared().getStringForKey("sortSetting_9", ""));
    EXPECT_EQ(nullptr, find<ZDNSortLayer>(director()->getRunningScene()));
}
