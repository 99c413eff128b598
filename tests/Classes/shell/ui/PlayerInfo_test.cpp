// The player bar on the offscreen GL context at 640 x 960: the numbers read
// back by probes of the digit strips' cells (digit d in a colour of its own),
// the unit pictures, the level's place and the experience bar; then names,
// rebuild rules, the mark and the two buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/gl/GLStateCache.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "net/data/HeroLib.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"

// Puts a real player bar into a scene and judges it mostly by the pixels it draws, not by its
// fields. The fixture writes pictures and layout, makes the context, loads the formula script,
// fills the game singleton and only then creates the bar, which stays off stage until a test calls
// onStage. From there a test writes new values to the singleton with player, has the bar read them
// with UpdateNum, and probes the frame with at or digits. The singleton, the script host and the
// stored role name are shared by the process, so SetUp brings each to a known state.
FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::PlayerInfo;
using Lines = std::vector<std::string>;

constexpr const char* kLayoutFile = "ini/ui_element.ini";
// Places of the numbers; the digit sprites have no picture of their own.
const char* const kLayout =
    "[InPlayerInfo_coinNum]\nNodeType=1\nx=100\ny=700\n"
    "[InPlayerInfo_cuteSoleNum]\nNodeType=1\nx=100\ny=600\n"
    "[InPlayerInfo_RMBNum]\nNodeType=1\nx=100\ny=500\n"
    "[InPlayerInfo_UserLevelNum]\nNodeType=1\nx=300\ny=400\n"
    "[PlayerInfoName]\nNodeType=2\nx=300\ny=300\n"
    "[PlayerExpNumPos]\nNodeType=2\nx=300\ny=250\n"
    "[InPlayerInfo_VipIcon]\nNodeType=1\nValue=vip.png\nx=500\ny=100\n"
    "[PlayerPVPRankMedals]\nNodeType=1\nx=560\ny=100\n"
    "[InPlayerInfo_entrySetting]\nNodeType=4\nNormalImage=setting.png\nx=600\ny=920\n"
    "[InPlayerInfo_IconSetting]\nNodeType=4\nNormalImage=setting.png\nx=30\ny=820\n";
// Whole experience 100 x, need 50 x.
const char* const kScript =
    "var formula = {playerUpgradeWholeExp: function (x) { return 100 * x; },"
    " playerUpgradeRequireExp: function (x) { return 50 * x; },"
    " maxEnergy: function (x) { return 10; }, energyRecovery: function (x) { return 300; }};";

constexpr int kCell = 14;
constexpr int kStripHeight = 20;

// Digit d of strip s (0: topNum1, 1: topNum2).
uint32_t digitColour(int strip, int d) {
    // Red rises and green falls by 20 a digit, so two digits of a strip lie 20 apart on both
    // channels, far beyond the tolerance of 2 in near. Digit 3 of strip 0 is (80, 180, 60).
    // writeStrip repeats this arithmetic and has to change along with it.
    return drawtest::rgbaOf((20 + 20 * d) / 255.0f, (240 - 20 * d) / 255.0f, (strip ? 200 : 60) / 255.0f, 1);
}

// Writes 11 cells of 14 pixels side by side, 154 x 20 in all, each filled with one flat colour.
// Any pixel inside a cell therefore tells the digit, and no glyph shapes are needed.
bool writeStrip(const std::string& path, int strip) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < 11 * kCell; ++x) {
            // Whole division gives the cell: x 0 to 13 is digit 0, x 14 starts digit 1, and 140 to
            // 153 is cell 10, the slash.
            const int d = x / kCell;
            // "/" in grey
            const uint8_t r = d == 10 ? 90 : static_cast<uint8_t>(20 + 20 * d);
            const uint8_t g = d == 10 ? 90 : static_cast<uint8_t>(240 - 20 * d);
            const uint8_t b = d == 10 ? 90 : static_cast<uint8_t>(strip ? 200 : 60);
            rgba.insert(rgba.end(), {r, g, b, 255});
        }
    return engine::Image::writePNG(path, rgba.data(), 11 * kCell, kStripHeight, true);
}

// Within 2/255 on each colour channel (the frame's alpha is not compared).
bool near(uint32_t a, uint32_t b) {
    // The shifts 8, 16 and 24 visit the three colour bytes and leave out the lowest one, the
    // alpha.
    for (int shift = 8; shift < 32; shift += 8) {
        // Taken as signed ints so that the differences below can go negative instead of wrapping
        // round.
        const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
        if (x - y > 2 || y - x > 2) return false;
    }
    return true;
}

class PlayerInfoTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        // Calls the base of the base: the context is made further down, once the files it needs
        // are written. Without a context SetUp returns early, which is why each test on this
        // fixture checks m_context first.
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        ASSERT_TRUE(writeStrip(res + "topNum1.png", 0));
        ASSERT_TRUE(writeStrip(res + "topNum2.png", 1));
        ASSERT_TRUE(actortest::writePicture(res + "wan.png", 20, 255, 0, 255));
        ASSERT_TRUE(actortest::writePicture(res + "thousand.png", 20, 0, 255, 255));
        ASSERT_TRUE(actortest::writePicture(res + "bluewan.png", 20, 128, 0, 255));
        ASSERT_TRUE(actortest::writePicture(res + "thousand_blue.png", 20, 0, 128, 255));
        ASSERT_TRUE(actortest::writePicture(res + "marking.png", 100, 255, 255, 255));
        ASSERT_TRUE(actortest::writePicture(res + "face.png", 100, 200, 100, 50));
        ASSERT_TRUE(actortest::writePicture(res + "vip.png", 20, 250, 250, 0));
        ASSERT_TRUE(actortest::writePicture(res + "setting.png", 20, 10, 10, 250));
        std::vector<uint8_t> bar;
        // One flat green over 200 x 10 pixels, so the drawn width alone tells how full the bar is.
        for (int i = 0; i < 200 * 10; ++i) bar.insert(bar.end(), {0, 200, 0, 255});
        ASSERT_TRUE(engine::Image::writePNG(res + "exp.png", bar.data(), 200, 10, true));
        shelltest::putFile(res, kLayoutFile, kLayout);
        if (!makeContext(640, 960, 1)) return;
        reload();
        ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(kScript, "formula.js"));
        // Has to come before the hero row and the player values are set: both live in the
        // singleton and would be lost with the old one.
        kelvo::GameSingleton::purgeGameSingleton();
        // The stored name is not part of the singleton, so purging that does not clear it.
        // RebuildRules needs it to start empty.
        engine::UserDefault::shared().setStringForKey("roleName", "");
        // The id matches the icon id that player sets, so the bar finds a row with a picture.
        heroes().AddHeroInfo(7, face());
        player(0, 0, 0, 1, 0);
        m_scene = runStable(engine::Scene::create());
        m_bar = PlayerInfo::create();
        ASSERT_NE(nullptr, m_bar);
    }
    // Clears the shared state before the base goes down: the current scene object is dropped
    // first, then the layout is read again and the singleton and the director are purged.
    void TearDown() override {
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        if (m_context) reload();
        kelvo::GameSingleton::purgeGameSingleton();
        director()->purge();
        drawtest::DrawTest::TearDown();
    }
    static kelvo::HeroDB* face() {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->pic_res = "face.png";
        return row;
    }
    // Cached file lookups are dropped before the layout is read, so that the file as it now stands
    // on disk is the one found.
    static void reload() {
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kLayoutFile);
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // Changes only the singleton; the bar shows the new values after the next UpdateNum. Each call
    // also sets the icon id back to 7.
    static void player(double coins, double soul, int gems, int level, double exp) {
        game()->setCoin(coins);
        game()->setCuteSoleNum(soul);
        game()->setGems(gems);
        game()->setUserLevel(level);
        game()->setUserExp(exp);
        game()->setuserIconId(7);
    }
    // The zero step lets the bar enter without moving the clock. Entering alone already fills it,
    // as RebuildRules shows with the name.
    void onStage() {
        m_scene->addChild(m_bar);
        step(0);
    }
    // Draws the scene afresh for each probe but does not step the director, so probing moves no
    // action forward.
    uint32_t at(float x, float y) {
        glClear(GL_COLOR_BUFFER_BIT);
        m_scene->visit();
        return pixel(static_cast<int>(x), static_cast<int>(y));
    }
    // The digits read at the centres of the cells from (x, y), as far as a
    // cell shows a digit of the strip.
    std::string digits(float x, float y, int strip) {
        glClear(GL_COLOR_BUFFER_BIT);
        m_scene->visit();
        std::string out;
        // Probes the middle of each cell: from x = 100 that is 107, 121, 135 and so on. The first
        // cell without a digit colour ends the number, be it background or a unit picture, so an
        // empty string means that no digit stands at x. Sixteen cells are the upper bound.
        for (int k = 0; k < 16; ++k) {
            const uint32_t seen = pixel(static_cast<int>(x + k * kCell + kCell / 2), static_cast<int>(y));
            int found = -1;
            for (int d = 0; d < 10; ++d)
                if (near(seen, digitColour(strip, d))) found = d;
            if (found < 0) break;
            out += static_cast<char>('0' + found);
        }
        return out;
    }

    // The singleton's hero table.
    static kelvo::HeroLib& heroes() { return *kelvo::GameSingleton::shareGameSingleton()->getHeroLib(); }
    engine::Scene* m_scene = nullptr;
    PlayerInfo* m_bar = nullptr;
    stubs::ScopedJournal m_journal;
};

// One value is used for both coins and soul, which must show the same digits, each in the colours
// of its own strip.
struct AmountRow {
    double value;
    bool english;
    std::string digits;
    const char* unit;  // null: no unit picture
};

TEST_F(PlayerInfoTest, CoinsAndSoulAsDigitsAndUnits) {
    if (!m_context) return;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rest is cut off, not rounded: 12,345,678 gives 1234 in units of 10,000 and 12345 in
    // units of 1,000. Abbreviation starts at 1,000,000, so 999,999 is still written in full. NaN,
    // infinity and negative amounts show 0, and the cap turns 1e15 into 999,999,999,999 / 10,000 =
    // 99999999.
    const std::vector<AmountRow> rows = {
        {999999, false, "999999", nullptr},
        {1000000, false, "100", "wan"},
        {1000000, true, "1000", "thousand"},
        {12345678, false, "1234", "wan"},
        {12345678, true, "12345", "thousand"},
        {nan, false, "0", nullptr},
        {-5, false, "0", nullptr},
        {INFINITY, false, "0", nullptr},
        {1e15, false, "99999999", "wan"},  // capped at 999,999,999,999
    };
    onStage();
    for (const AmountRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + (row.english ? " english" : ""));
        if (row.english) {
            // The number mode is read once per process from the text table:
            // the English rows are checked on the text alone.
            std::string unit;
            EXPECT_EQ(row.digits, PlayerInfo::AmountText(row.value, true, "thousand.png", "wan.png", &unit));
            EXPECT_EQ("thousand.png", unit);
            continue;
        }
        player(row.value, row.value, 250, 9, 900);
        m_bar->UpdateNum();
        EXPECT_EQ(row.digits, digits(100, 700, 0));
        EXPECT_EQ(row.digits, digits(100, 600, 1));
        // The unit picture follows the digits: characters x 14 + 4 + half its width.
        const float unitX = 100 + static_cast<float>(row.digits.size()) * kCell + 4 + 10;
        // For the digits "100" unitX is 100 + 42 + 4 + 10 = 156, the middle of a picture 20 wide.
        // The probe sits 10 below the y of the number.
        const uint32_t coinUnit = at(unitX, 690), soulUnit = at(unitX, 590);
        if (!row.unit) {
            EXPECT_FALSE(near(coinUnit, drawtest::rgbaOf(1, 0, 1, 1)));
        } else if (std::string(row.unit) == "wan") {
            EXPECT_TRUE(near(coinUnit, drawtest::rgbaOf(1, 0, 1, 1))) << std::hex << coinUnit;
            EXPECT_TRUE(near(soulUnit, drawtest::rgbaOf(128 / 255.0f, 0, 1, 1))) << std::hex << soulUnit;
        } else {
            EXPECT_TRUE(near(coinUnit, drawtest::rgbaOf(0, 1, 1, 1))) << std::hex << coinUnit;
            EXPECT_TRUE(near(soulUnit, drawtest::rgbaOf(0, 128 / 255.0f, 1, 1))) << std::hex << soulUnit;
        }
        // Gems never abbreviate.
        EXPECT_EQ("250", digits(100, 500, 0));
    }
    // Negative gems show 0, as negative coins do.
    game()->setGems(-3);
    m_bar->UpdateNum();
    EXPECT_EQ("0", digits(100, 500, 0));
}

TEST_F(PlayerInfoTest, LevelPlacesAndTheExperienceBar) {
    if (!m_context) return;
    onStage();
    // Each further digit moves the start left by 7, half a cell, so the number stays centred on x
    // = 307: 300 + 7, 293 + 14 and 286 + 21.
    for (const auto& c : std::vector<std::pair<int, float>>{{9, 300}, {10, 293}, {100, 286}}) {
        player(0, 0, 0, c.first, 100.0 * c.first);
        m_bar->UpdateNum();
        EXPECT_EQ(std::to_string(c.first), digits(c.second, 400, 0)) << c.first;
    }
    // Level 10: whole 1,000, need 500; 1,250 is half the bar (x 392 to 592).
    const uint32_t green = drawtest::rgbaOf(0, 200 / 255.0f, 0, 1);
    // The filled part is (experience - whole) / need, held between 0 and 1: 1,250 gives 250 / 500
    // = 0.5, 900 would give -0.2 and shows empty, 1,600 would give 1.2 and shows full.
    const std::vector<std::pair<double, float>> bars = {{1250, 0.5f}, {1000, 0}, {900, 0}, {1600, 1}};
    for (const auto& b : bars) {
        player(0, 0, 0, 10, b.first);
        m_bar->UpdateNum();
        // The edge is probed 2 pixels to either side. Half a bar is 100 pixels, so x = 490 must be
        // green and x = 494 must not. An empty bar has no inner side to probe and a full one no
        // outer side, hence the two conditions.
        const float filled = b.second * 200;
        if (filled > 2) {
            EXPECT_TRUE(near(at(392 + filled - 2, 890), green)) << b.first;
        }
        if (filled < 198) {
            EXPECT_FALSE(near(at(392 + filled + 2, 890), green)) << b.first;
        }
    }
    // Starts again from half a bar, which ends at x = 492, so green at 590 can only come from the
    // changed need.
    player(0, 0, 0, 10, 1250);
    m_bar->UpdateNum();
    // A need of 0 (a failed script) shows a full bar.
    ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
        "formula.playerUpgradeRequireExp = function (x) { return 0; };", "need.js"));
    // No player value has changed since the last call, so the bar has to ask the script again for
    // the need.
    m_bar->UpdateNum();
    EXPECT_TRUE(near(at(590, 890), green));
}

TEST(PlayerInfoNames, ShownNames) {
    // The rows fit a limit of 12 columns, with an ASCII character as one and a CJK character as
    // two, and a cut at 12 bytes of UTF-8. Six CJK characters are 12 columns and stay whole; seven
    // are cut to four, which is 12 bytes. With "ab" in front the fourth would end at byte 14, so
    // only three stay. An "@" ends the name unless it is the first character, and percent signs
    // are plain text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abcdefghijkl", "abcdefghijkl"},
        {"abcdefghijklm", "abcdefghijkl..."},
        {"\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05", "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05"},
        {"\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06", "\u4e00\u4e01\u4e02\u4e03..."},
        {"ab\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05", "ab\u4e00\u4e01\u4e02..."},  // no half character
        {"word@server", "word"},
        {"@name", "@name"},
        {"@a@b", "@a@b"},
        {"%s%n%d", "%s%n%d"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, PlayerInfo::DisplayName(c.first)) << c.first;
}

// UpdateNum does its work only on stage and while not held. The test goes through both conditions,
// then through the parts that depend on the VIP state, the rank and the hero's picture.
TEST_F(PlayerInfoTest, RebuildRules) {
    if (!m_context) return;
    engine::UserDefault::shared().setStringForKey("roleName", "first");
    m_bar->UpdateNum();  // off stage: nothing
    EXPECT_EQ("", m_bar->getDisplayName());
    onStage();
    EXPECT_EQ("first", m_bar->getDisplayName());
    // The 5 coins must stay unseen while the bar is held; the 0 on screen dates from when it
    // entered the stage.
    player(5, 0, 0, 1, 100);
    m_bar->setHold(true);
    m_bar->UpdateNum();
    EXPECT_EQ("0", digits(100, 700, 0)) << "held";
    m_bar->setHold(false);
    stubs::resetJournal();
    // The stub answers have to be in place before UpdateNum, which asks for them while it
    // rebuilds. Rank 3 and 1,200 points must then reach the medal lookup together.
    stubs::setAnswer("CVipMgr::GetVipStatus", 1LL);
    stubs::setAnswer("PvpRankMgr::getRankInfo.rank", 3LL);
    stubs::setAnswer("PvpRankMgr::getRankInfo.points", 1200LL);
    m_bar->UpdateNum();
    EXPECT_EQ("5", digits(100, 700, 0));
    EXPECT_TRUE(near(at(500, 100), drawtest::rgbaOf(250 / 255.0f, 250 / 255.0f, 0, 1)));
    EXPECT_TRUE(stubs::journalHas("PvpRankMgr::getMedalsPath 3, 1200"));
    // The icon: the face in the mask at (70, 860).
    EXPECT_TRUE(near(at(70, 860), drawtest::rgbaOf(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1)));
    // Without a face no icon, and its action touches nothing.
    game()->setuserIconId(99);
    // The hero exists but names no picture, so this covers a missing face and not a missing table
    // row.
    heroes().AddHeroInfo(99, kelvo::HeroDB::create());
    m_bar->UpdateNum();
    EXPECT_FALSE(near(at(70, 860), drawtest::rgbaOf(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1)));
    m_bar->HeroIconAction();
    // Half a second gives anything HeroIconAction might have started the time to run; the test
    // passes if nothing breaks without an icon.
    step(0.5f);
}

TEST_F(PlayerInfoTest, TheMarkAndTheTicker) {
    if (!m_context) return;
    // A white ground behind the bar makes the result of blending known: 255 - 207 = 48 on each
    // channel.
    m_scene->addChild(engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}), -1);
    onStage();
    const uint32_t plain = at(320, 800);
    m_bar->addMark();
    // (0, 0, 0, 207) over white, from H - 250 to the top band.
    const uint32_t dark = drawtest::rgbaOf(48 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1);
    EXPECT_TRUE(near(at(320, 800), dark)) << std::hex << at(320, 800);
    // The lower edge is 960 - 250 = 710, so 712 is still covered and 708 below is not.
    EXPECT_TRUE(near(at(320, 712), dark));
    EXPECT_EQ(plain, at(320, 708)) << "250 high";
    m_bar->removeMark();
    EXPECT_EQ(plain, at(320, 800));
    // The ticker goes off with the mark and comes back with it, once each and in that order. Only
    // its own lines are picked from the journal, so other stub calls do not disturb the
    // comparison.
    EXPECT_EQ((Lines{"ScrollMessageMgr::setVisible false", "ScrollMessageMgr::setVisible true"}), [] {
        Lines out;
        for (const std::string& line : stubs::journal())
            if (line.rfind("ScrollMessageMgr::", 0) == 0) out.push_back(line);
        return out;
    }());
}

TEST_F(PlayerInfoTest, ButtonsSwitchOnceAndOnlyWhenShown) {
    if (!m_context) return;
    navtest::StandIns<3, 41> standIns;
    onStage();
    m_bar->entryInSetting(nullptr);
    // The press leaves 6 in the singleton. The id is set to 0 next, so that a second press getting
    // through would be seen.
    EXPECT_EQ(6, game()->getNetReplaceSelectId());
    // The switch is under way: a second press does nothing.
    game()->setNetReplaceSelectId(0);
    m_bar->entryInSetting(nullptr);
    m_bar->SelectIcon(nullptr);
    EXPECT_EQ(0, game()->getNetReplaceSelectId());
    // One entry of type 3 on the stack shows that the first press took effect and that SelectIcon
    // did not put another scene in its place.
    ASSERT_EQ(1u, kelvo::UIMgr::GetInstance()->GetSceneStack().size());
    EXPECT_EQ(3, kelvo::UIMgr::GetInstance()->GetCurrentSceneParam().type);
}

// Hiding the bar by hide or by setVisible has to switch its menu off as well, and showing it has
// to switch the menu back on.
TEST_F(PlayerInfoTest, AHiddenBarTakesNoTouch) {
    if (!m_context) return;
    onStage();
    ASSERT_NE(nullptr, m_bar->GetMenu());
    EXPECT_TRUE(m_bar->GetMenu()->isEnabled());
    m_bar->hide();
    EXPECT_FALSE(m_bar->GetMenu()->isEnabled());
    m_bar->show();
    EXPECT_TRUE(m_bar->GetMenu()->isEnabled());
    m_bar->setVisible(false);
    EXPECT_FALSE(m_bar->GetMenu()->isEnabled());
    m_bar->setVisible(true);
    // The bar is visible again at this point, so the menu goes off through the touch switch alone.
    m_bar->setPlayerTouchEnable(false);
    EXPECT_FALSE(m_bar->GetMenu()->isEnabled());
}

}  // namespace
