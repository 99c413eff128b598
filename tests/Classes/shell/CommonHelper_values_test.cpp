// The player values and layout helpers of the common rules: material totals
// from server counts, the team cost cap from the formula script, the time
// left texts, image names, touch conversion and the scaled child.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Classes/shell/SingletonHolders.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/services/FileUtils.h"
#include "net/data/CardMaterial.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/CommonHelper.h"
#include "shell/GameCommonFun.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

// Totals go by item id, not by the key a row is stored under: the rows with keys 1 and 2 both add
// to item 5. Their sum is INT_MAX + 9 and is held at INT_MAX. An item without a row counts as 0.
TEST(CommonHelperValues, ItemTotalsSumWideAndClamp) {
    stubs::ScopedJournal journal;
    kelvo::CardMaterial& store = shelltest::freshCardMaterial();
    EXPECT_EQ(0, kelvo::getItemNumber(5)) << "no count";
    const struct { int key, id, num; } rows[] = {{1, 5, INT_MAX - 1}, {2, 5, 10}, {3, 6, 4}};
    for (const auto& r : rows) {
        auto* row = kelvo::MaterialConfig::create();
        row->id = r.id;
        row->num = r.num;
        ASSERT_TRUE(store.addMaterialInTree(r.key, row));
    }
    EXPECT_EQ(INT_MAX, kelvo::getItemNumber(5)) << "two counts near INT_MAX do not wrap";
    EXPECT_EQ(4, kelvo::getItemNumber(6));
    EXPECT_EQ(0, kelvo::getItemNumber(7));
}

// The script result is cut to a whole number and VIP adds 20: level 5 gives 10 + 2.5, so 12, or 32
// with VIP. NaN and values outside the int range count as 0 before the bonus. The last row must
// come out exact, 2147483520 + 20 = 2147483540, a sum that a 32-bit float could not hold.
TEST(CommonHelperValues, MaxCostFromTheScript) {
    stubs::ScopedJournal journal;
    const struct {
        const char* script;
        int level;
        bool vip;
        int cost;
    } cases[] = {
        {"10 + x / 2", 5, false, 12}, {"10 + x / 2", 5, true, 32}, {"10 + x / 2", 30, false, 25},
        {"10 + x / 2", 30, true, 45}, {"NaN", 5, false, 0},        {"NaN", 5, true, 20},
        {"1e30", 5, false, 0},        {"-1e30", 5, true, 20},      {"2147483520", 1, true, 2147483540},
    };
    for (const auto& c : cases) {
        // Clears the script state first, so a row cannot pass with the formula of the row before.
        ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
            std::string("var formula = { maxCost: function (x) { return ") + c.script + "; } };", "cost.js"));
        stubs::setAnswer("CVipMgr::GetVipStatus", c.vip ? 1LL : 0LL);
        EXPECT_EQ(c.cost, kelvo::getMaxCostForLv(c.level)) << c.script << " at " << c.level << " vip " << c.vip;
    }
}

TEST(CommonHelperValues, TicketCountRefreshesThePvpButtonsOnly) {
    stubs::ScopedJournal journal;
    // These kinds run before 7, while the journal is still empty, so a refresh by one of them
    // would show.
    for (int kind : {1, 6, 8, 301}) kelvo::updateUIMaterial(kind);
    EXPECT_TRUE(stubs::journal().empty());
    kelvo::updateUIMaterial(7);
    EXPECT_EQ(std::vector<std::string>{"PvpRankMgr::updateMainLayerBtnStates"}, stubs::journal());
}

// Tests both ends of the ranges 10011 to 10015 and 10021 to 10025 and the ids just outside them. A
// negative id is not matched by its absolute value.
TEST(CommonHelperValues, MajorHeroes) {
    for (int id : {10011, 10015, 10021, 10025}) EXPECT_TRUE(kelvo::isMajorHero(id)) << id;
    for (int id : {10010, 10016, 10020, 10026, 0, -10011}) EXPECT_FALSE(kelvo::isMajorHero(id)) << id;
}

// Below one hour the text gives whole minutes, 3599 / 60 = 59; from 3600 on it gives whole hours
// only, so 7260 seconds show as 2 hours and the extra minute is dropped. Negative times show as 0
// minutes.
TEST(CommonHelperValues, TimeLeftTexts) {
    testsupport::ScopedFileFolders folders;
    const struct {
        const char* texts;
        int seconds;
        const char* shown;
    } cases[] = {
        {"STR_PASS_GIFT_HOUR=H%d\nSTR_PASS_GIFT_MIN=M%d\n", 3599, "M59"},
        {"STR_PASS_GIFT_HOUR=H%d\nSTR_PASS_GIFT_MIN=M%d\n", 3600, "H1"},
        {"STR_PASS_GIFT_HOUR=H%d\nSTR_PASS_GIFT_MIN=M%d\n", 7260, "H2"},
        {"STR_PASS_GIFT_HOUR=H%d\nSTR_PASS_GIFT_MIN=M%d\n", -1, "M0"},
        {"STR_PASS_GIFT_HOUR=H%d\nSTR_PASS_GIFT_MIN=M%d\n", INT_MIN, "M0"},
        // A text that does not fit its number stands as it is.
        {"STR_PASS_GIFT_HOUR=%s%n\nSTR_PASS_GIFT_MIN=%s\n", 3600, "%s%n"},
        {"STR_PASS_GIFT_HOUR=%s%n\nSTR_PASS_GIFT_MIN=%s\n", 60, "%s"},
    };
    for (const auto& c : cases) {
        shelltest::putFile(folders.resources(), "ini/strRes.ini", std::string("texts\n") + c.texts);
        // Drops the texts already loaded, so the next lookup reads the file just written. The
        // release after the loop keeps this test's texts from reaching later tests.
        kelvo::CStringMgr::Release();
        EXPECT_EQ(c.shown, kelvo::GameCommonFun::getlastTime(c.seconds)) << c.seconds;
    }
    kelvo::CStringMgr::Release();
}

// A .png name becomes .jpg unless the .png file itself exists. Only the extension after the last
// slash counts, so the dot in "dir.v2" is left alone, and null gives an empty name.
TEST(CommonHelperValues, ImageNames) {
    testsupport::ScopedFileFolders folders;
    shelltest::putFile(folders.resources(), "pic/here.png", "x");
    // The file was written after the folders were set up; purging the cache makes sure that its
    // existence is looked up anew.
    engine::FileUtils::shared().purgeCachedEntries();
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"a/b.png", "a/b.jpg"},
        {"noext", "noext"},
        {"dir.v2/pic", "dir.v2/pic"},
        {"dir.v2/p.x.png", "dir.v2/p.x.jpg"},
        {nullptr, ""},
        {"pic/here.png", "pic/here.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.file, kelvo::GetImageFileName(c.name)) << (c.name ? c.name : "null");
}

// Draws in a window of 640 x 1136, taller than the 640 x 960 that TearDown restores, so that
// touches have extra height to correct. The layout sections cover a given size, a zero width and
// no size at all.
class LayoutHelperTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        ASSERT_TRUE(actortest::writePicture(res + "pic/square.png", 32, 255, 0, 0));
        shelltest::putFile(res, "ini/ui_element.ini",
                           "[Real]\nNodeType=1\nValue=pic/square.png\nRealW=100\nRealH=50\n"
                           "[NoWidth]\nNodeType=1\nValue=pic/square.png\nRealW=0\nRealH=50\n"
                           "[Own]\nNodeType=1\nValue=pic/square.png\n");
        if (!makeContext(640, 1136)) return;
        engine::FileUtils::shared().purgeCachedEntries();
        // The layout file was written above, so it has to be loaded again before the sections can
        // be found.
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
    }
    void TearDown() override {
        if (m_context) window(640, 960);
        drawtest::DrawTest::TearDown();
    }
};

// The extra height is 1136 - 960 = 176, and half of it, 88, comes off y: 300 becomes 212. At 960
// there is none and the point stays; x does not change in either window.
TEST_F(LayoutHelperTest, TouchesMoveByHalfTheExtraHeight) {
    if (!m_context) return;
    EXPECT_EQ(engine::Point(10, 212), kelvo::ConvertTouchToLayout(engine::Point(10, 300)));
    window(640, 960);
    EXPECT_EQ(engine::Point(10, 300), kelvo::ConvertTouchToLayout(engine::Point(10, 300)));
}

// The scale is the node's size divided by the section's RealW and RealH: 200 / 100 = 2. A RealW of
// 0 leaves the width at scale 1 instead of dividing by it. Without both values the 32 x 32 picture
// counts, so 64 x 96 gives 2 and 3.
TEST_F(LayoutHelperTest, ScaledChildFillsTheNode) {
    if (!m_context) return;
    const struct {
        const char* layout;
        float width, height;
        float scaleX, scaleY;
    } cases[] = {
        {"Real", 200, 100, 2, 2},
        {"NoWidth", 200, 100, 1, 2},
        {"Own", 64, 96, 2, 3},
    };
    for (const auto& c : cases) {
        engine::Node* node = engine::Node::create();
        node->setContentSize(engine::Size(c.width, c.height));
        kelvo::AddScaleChild(node, c.layout);
        // Guards the objectAtIndex call below, which needs a first child, and shows that exactly
        // one was added.
        ASSERT_EQ(1u, node->getChildrenCount()) << c.layout;
        auto* child = static_cast<engine::Node*>(node->getChildren()->objectAtIndex(0));
        EXPECT_EQ(engine::Point(c.width / 2, c.height / 2), child->getPosition()) << c.layout;
        EXPECT_FLOAT_EQ(c.scaleX, child->getScaleX()) << c.layout;
        EXPECT_FLOAT_EQ(c.scaleY, child->getScaleY()) << c.layout;
    }
    kelvo::AddScaleChild(nullptr, "Real");  // nothing, no crash
}

}  // namespace
