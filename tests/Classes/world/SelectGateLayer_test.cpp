// The gate dialog on the offscreen GL context: the count-down table (the
// window's seconds and their texts), the entry checks in their order with
// the boxes they open and the request they send, the dialog closed by its
// own tap, a count-down from 3 s to the rebuilt dialog, and the selected
// card against its half-opacity neighbours, blended by hand.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/net/NetJson.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SceneData.h"
#include "world/DungeonInfoMgr.h"
#include "world/GatePointConfig.h"
#include "world/SelectGateLayer.h"

namespace {

using kelvo::DungeonInfoMgr;
using kelvo::SelectGateLayer;
using screentest::Lines;

// Seconds of the epoch at a local date and time.
long long localAt(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm when{};
    // The C calendar structure counts years from 1900 and months from 0, so December 2026 is
    // stored as 126 and 11.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies. As the result follows
    // the local time zone, the table below means local hours wherever the test runs.
    when.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&when));
}

// The vacancy box lists the layer as an address, which is known only at run time, so the expected
// line is put together with this text.
std::string address(const void* p) {
    std::ostringstream out;
    out << p;
    return out.str();
}

// Three gates on point 101 at cost 5: 1001 passed, 1002 playable, 1003
// locked; point 102 holds the tutorial's last three gates.
constexpr const char* kScene = R"({"1":{"sub_scene":{"1":{"sub_scene":{"101":{"sub_scene":{
  "1001":{"pass_id":1001,"energy_cost":5,"pass_name":"one","background_pic":"gate_bg.png"},
  "1002":{"pass_id":1002,"energy_cost":5,"pass_name":"two","background_pic":"gate_bg.png"},
  "1003":{"pass_id":1003,"energy_cost":5,"pass_name":"three","background_pic":"gate_bg.png"}}},
  "102":{"sub_scene":{"10002":{"pass_id":10002},"10003":{"pass_id":10003},"10004":{"pass_id":10004}}}}}}}})";

// Cards 100 x 140 in the strip at (0, 250): the selected one centred on
// x 317, y 340.
constexpr const char* kLayout =
    "[SelectGate_SelectBg]\nNodeType=1\nValue=pic/holder.png\nx=0\ny=250\nAnchorType=1\n"
    "[SelectGate_SelectBg1]\nNodeType=1\nValue=pic/card.png\nx=135\ny=90\nAnchorType=5\n"
    "[SelectGate_SelectBg2]\nNodeType=1\nValue=pic/locked.png\nx=135\ny=90\nAnchorType=5\n"
    "[SelectGate_title]\nNodeType=6\nx=0\ny=500\n"
    "[SelectGate_PassName]\nNodeType=2\nx=100\ny=20\n"
    "[SelectGate_Countdown]\nNodeType=2\nx=320\ny=470\n";

// Both colours are used twice, for the pictures themselves and for the blend worked out in the
// last test, so they are kept as separate channels.
constexpr uint8_t kBag[3] = {0x20, 0x30, 0x90};
constexpr uint8_t kCard[3] = {0xE0, 0xC0, 0x20};

class SelectGateTest : public screentest::ScreenTest {
protected:
    std::string layout() const override { return kLayout; }
    std::string texts() const override {
        return "STR_ACTIVITYLEVEL_CONDOWN=%d days\nSTR_ACTIVITYLEVELONEDAY_CONDOWN=%02d:%02d:%02d\n"
               "STR_NO_MEMBER_IN_TEAM=no team\nSTR_NO_MEMBER_IN_TEAM_STR=to the team\n"
               "STR_PHYSICAL_IS_NOT_ENOUGH=tired\nSTR_PHYSICAL_STR=%d items\n"
               "STR_YOUR_BAG_IS_FULL=full\nSTR_YOUR_BAG_IS_FULL_TIP=%d of %d\nSTR_NO_HASVACANCY_IN_TEAM=room\n"
               "STR_FRIEND_PASS_ASSESS=%d pts\n";
    }
    std::vector<Picture> pictures() const override {
        return {page("bagbg.png", kBag[0], kBag[1], kBag[2]),
                {"gate_bg.png", 0x10, 0x80, 0x10, 640, 300},
                {"pic/card.png", kCard[0], kCard[1], kCard[2], 100, 140},
                {"pic/locked.png", 0x80, 0x80, 0x80, 100, 140},
                {"pic/holder.png", kBag[0], kBag[1], kBag[2], 4, 4}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        shelltest::freshSceneData().readMapJson(netjson::parse(kScene));
        // World 1 and area 101 select the first point of kScene. With 1001 cleared, gate 1002 is
        // the next to play, so the dialog opens with index 1 selected.
        game()->setWorldSceneId(1);
        game()->setAreaSceneId(101);
        game()->setDifferentGate(2);
        game()->setCurPassId(1001);
        game()->setEnergyNum(50);
        game()->setMaxBagNum(10);
        navtest::start({17});
        step(0);
        step(0);
        // A box left open by the start of the scene would otherwise show up in the first
        // comparison of a test.
        boxtest::closeAll();
    }
    void TearDown() override {
        if (m_context) {
            boxtest::closeAll();
            // The dialog and the gate list belong to a singleton that outlives the test, so they
            // are cleared before the base class takes the rest down.
            mgr()->clearGateLayer();
            mgr()->clearGateInfo();
        }
        ScreenTest::TearDown();
    }
    static DungeonInfoMgr* mgr() { return DungeonInfoMgr::GetInstance(); }
    // The dialog as the boss reply opens it.
    SelectGateLayer* open() {
        // The request comes first and its answer is then fed in by hand. The asked ids are
        // repeated under "_request", joined with bars, next to one empty entry for each gate. The
        // result can be null, so callers check it before use.
        mgr()->c2s_boss();
        Json::Value reply = netjson::parse(R"({"1001":{},"1002":{},"1003":{}})");
        reply["_request"]["pass_id"] = "1001|1002|1003";
        mgr()->s2c_boss(reply);
        step(0);
        step(0);
        return mgr()->getGateLayer();
    }
    // n stored heroes, the first `inTeam` of them in the team's slots.
    void heroes(int n, int inTeam) {
        // Each call starts from an empty store, so the numbers do not add up between steps. A slot
        // of 0 means the hero is not in the team: heroes(3, 2) fills slots 1 and 2 and leaves hero
        // 3 spare.
        kelvo::HeroStorageLib& storage = shelltest::freshHeroStorageLib();
        for (int id = 1; id <= n; ++id) {
            kelvo::BagDB* card = kelvo::BagDB::create();
            card->id = id;
            card->hero_id = 100 + id;
            card->slot_id = id <= inTeam ? id : 0;
            storage.setHeroInStorage(std::to_string(id).c_str(), card);
        }
    }
    static Lines sends() {
        Lines out;
        for (const std::string& line : stubs::journal())
            if (senttest::isSend(line)) out.push_back(line);
        return out;
    }
    // Being a member, the recorder covers the whole test. Checks that need only the latest
    // requests reset the journal first.
    senttest::RecordSends m_sends;
    navtest::StandIns<17, 16, 27> m_standIns;
};

TEST_F(SelectGateTest, CountDownTable) {
    if (!m_context) return;
    struct Case {
        const char* name;
        const char* time;
        const char* date;
        const char* weekstart;
        const char* weekend;
        long long now;
        int seconds;
    };
    // 2026-12-27 is a Sunday (weekday 0).
    const std::string week = "0:10:30|0:1:0|0:1:0|0:1:0|0:1:0|0:1:0|0:1:0";
    // Each list has seven entries split by bars, picked by weekday from Sunday on. The Sunday pair
    // is the one under test and gives a window from 10:30 to 12:15; the other days are filler.
    const std::string weekEnd = "0:12:15|0:2:0|0:2:0|0:2:0|0:2:0|0:2:0|0:2:0";
    // Inside a window the result is the time to its end: 11:30 to 12:00 is 1800 s, 11:00 to 12:00
    // the next day is 25 hours or 90000 s, and 11:00 to 12:15 is 4500 s. An entry with too few
    // values gives 0, like a gate with no times at all.
    const Case cases[] = {
        {"time 10:12 at 10:30: the start hour shows none", "10:12", "", "", "", localAt(2026, 12, 27, 10, 30), 0},
        {"time 10:12 at 11:30", "10:12", "", "", "", localAt(2026, 12, 27, 11, 30), 1800},
        {"time of one value", "10", "", "", "", localAt(2026, 12, 27, 11, 30), 0},
        {"date inside", "", "2026:12:27:10:0|2026:12:28:12:0", "", "", localAt(2026, 12, 27, 11, 0), 90000},
        {"date at its end", "", "2026:12:27:10:0|2026:12:28:12:0", "", "", localAt(2026, 12, 28, 12, 0), 0},
        {"a short date entry", "", "2026:12:27|2026:12:28:12:0", "", "", localAt(2026, 12, 27, 11, 0), 0},
        {"weekly at 10:45: minute not below the end's 15", "", "", week.c_str(), weekEnd.c_str(),
         localAt(2026, 12, 27, 10, 45), 0},
        {"weekly at 11:00", "", "", week.c_str(), weekEnd.c_str(), localAt(2026, 12, 27, 11, 0), 4500},
        {"weekly at 12:10", "", "", week.c_str(), weekEnd.c_str(), localAt(2026, 12, 27, 12, 10), 0},
        {"a short weekly entry", "", "", "0:10|0:1:0|0:1:0|0:1:0|0:1:0|0:1:0|0:1:0", weekEnd.c_str(),
         localAt(2026, 12, 27, 11, 0), 0},
        {"nothing", "", "", "", "", localAt(2026, 12, 27, 11, 0), 0},
    };
    for (const Case& c : cases) {
        kelvo::GatePointConfig gate;
        gate.time = c.time;
        gate.date = c.date;
        gate.weekstart = c.weekstart;
        gate.weekend = c.weekend;
        EXPECT_EQ(c.seconds, SelectGateLayer::remainingSeconds(gate, c.now)) << c.name;
    }
    // Above one day only whole days are shown, so 90000 s reads as 1 day. Exactly 86400 s is still
    // written as hours, which makes the limit strict. The middle value is 3600 + 2 * 60 + 5.
    EXPECT_EQ("1 days", SelectGateLayer::getCountDownStr(90000));
    EXPECT_EQ("01:02:05", SelectGateLayer::getCountDownStr(3725));
    EXPECT_EQ("24:00:00", SelectGateLayer::getCountDownStr(86400));
}

TEST_F(SelectGateTest, EntryChecksInOrder) {
    if (!m_context) return;
    SelectGateLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    // Index 1 is gate 1002, the one that the last step enters.
    ASSERT_EQ(1, mgr()->getSelectPass());
    struct Step {
        const char* name;
        std::function<void()> given;
        bool entered;
        Lines boxes;
        Lines sends;
    };
    // Steps build on each other, as energy stays as the previous step left it. Each one satisfies
    // the checks before its own: a team of four gets past the first, and energy 5 just meets the
    // cost of 5, so the full bag is reached next. Three heroes with two in the team then fit the
    // bag but leave a slot open and a hero to fill it.
    const Step steps[] = {
        {"no team", [&] { heroes(2, 0); }, false, {"TeamNoMember, 35, no team, to the team, 0, null, false"}, {}},
        {"no energy",
         [&] {
             heroes(4, 4);
             game()->setEnergyNum(4);
         },
         false,
         {"PhysicalIsNotEnough, 34, tired, 0 items, 0, null, false"},
         {}},
        {"a full bag",
         [&] {
             game()->setEnergyNum(5);
             heroes(10, 4);
         },
         false,
         {"BagIsFull, 33, full, 10 of 10, 0, null, false"},
         {}},
        {"a free slot and a hero for it",
         [&] { heroes(3, 2); },
         false,
         {"TeamHasVacancy, 36, room, to the team, 0, " + address(layer) + ", false"},
         {}},
        {"entered", [&] { heroes(4, 4); }, true, {}, {R"(send gamelogic.main.enterPass {"pass_id":1002})"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Boxes are closed before the step and the journal is cleared after its preparation, so
        // both lists hold only what entryPass() caused.
        boxtest::closeAll();
        s.given();
        stubs::resetJournal();
        EXPECT_EQ(s.entered, layer->entryPass());
        EXPECT_EQ(s.boxes, boxtest::boxes());
        EXPECT_EQ(s.sends, sends());
    }
    EXPECT_EQ(1002, game()->getRecordPassId());
}

TEST_F(SelectGateTest, TutorialGatesFinishTheirGuides) {
    if (!m_context) return;
    heroes(4, 4);
    game()->setAreaSceneId(102);
    game()->setCurPassId(10003);
    mgr()->c2s_boss();
    Json::Value reply = netjson::parse(R"({"10002":{},"10003":{},"10004":{}})");
    reply["_request"]["pass_id"] = "10002|10003|10004";
    mgr()->s2c_boss(reply);
    step(0);
    SelectGateLayer* layer = mgr()->getGateLayer();
    ASSERT_NE(nullptr, layer);
    // The key depends on the user, so it is asked for instead of written out. The stored value
    // starts at 0 to keep an earlier run from showing through.
    std::string key;
    game()->spellUserString("guideStepData", key);
    engine::UserDefault::shared().setIntegerForKey(key.c_str(), 0);
    // The first number is the guide expected in the user defaults after entry. With 10003 cleared
    // the dialog starts on 10004, and the rounds then go backwards. Entering 10004 finishes guide
    // 12 and leaves 0, while entering 10003 finishes 11 and leaves 12 to resume.
    const std::pair<int, Lines> steps[] = {
        {0,
         {R"(send gamelogic.main.guideHandle {"guide_id":12})", R"(send gamelogic.main.enterPass {"pass_id":10004})"}},
        {12,
         {R"(send gamelogic.main.guideHandle {"guide_id":11})", R"(send gamelogic.main.enterPass {"pass_id":10003})"}},
        {11,
         {R"(send gamelogic.main.guideHandle {"guide_id":10})", R"(send gamelogic.main.enterPass {"pass_id":10002})"}},
    };
    for (const auto& s : steps) {
        stubs::resetJournal();
        // The last three of the twelve values are 1, at places 10 to 12 like the guides being
        // finished. They are written anew each round, so that no round depends on what the one
        // before changed.
        game()->setGuideStep("0:0:0:0:0:0:0:0:0:1:1:1");
        EXPECT_TRUE(layer->entryPass());
        EXPECT_EQ(s.second, sends());
        EXPECT_EQ(s.first, engine::UserDefault::shared().getIntegerForKey(key.c_str(), 0)) << "the guide to resume";
        // This moves the selection one gate back, and the two steps give the move time to end
        // before the next entry.
        mgr()->passMove(false);
        step(0.2f);
        step(0.2f);
    }
}

TEST_F(SelectGateTest, TheDialogClosedByItsOwnTap) {
    if (!m_context) return;
    heroes(4, 4);
    SelectGateLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    // The tap is made only once the dialog reports itself open, so a failure below cannot come
    // from tapping too early.
    ASSERT_TRUE(layer->isOpened());
    stubs::resetJournal();
    tap(317, 340);
    // The layer may be gone by now, so the manager is asked and the old pointer is not used again.
    EXPECT_TRUE(mgr()->getGateLayer() == nullptr) << "closed by the manager while its touch ran";
    EXPECT_EQ((Lines{R"(send gamelogic.main.enterPass {"pass_id":1002})"}), sends());
    // One more frame runs after the closing, so anything still scheduled for the closed dialog
    // would have its chance to run here.
    step(0);
}

TEST_F(SelectGateTest, ACancelledTouchLeavesNoZoneBehind) {
    if (!m_context) return;
    heroes(4, 4);
    SelectGateLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    stubs::resetJournal();
    engine::GLView* view = director()->getOpenGLView();
    // The view takes window units, a tenth of the design size, with y counted from the top: (317,
    // 340) becomes (31.7, 62). The touch is injected by hand because tap() does not end in a
    // cancel.
    view->injectTouch(1, 31.7f, (960 - 340) / 10.0f, engine::TouchPhase::Began);
    view->injectTouch(1, 31.7f, (960 - 340) / 10.0f, engine::TouchPhase::Cancelled);
    step(0);
    EXPECT_EQ(Lines{}, sends()) << "a cancelled touch on the centre card enters nothing";
    EXPECT_EQ(layer, mgr()->getGateLayer());
    tap(317, 340);
    EXPECT_EQ((Lines{R"(send gamelogic.main.enterPass {"pass_id":1002})"}), sends()) << "the next touch works";
}

TEST_F(SelectGateTest, ACountDownFromThreeSecondsRebuildsTheDialog) {
    if (!m_context) return;
    // The pass-gift map at 11:59:57 of a gate open until 12:00.
    game()->SetServerTimeMsSync(static_cast<double>(localAt(2026, 12, 27, 11, 59, 57)) * 1000.0);
    game()->setPassGiftJson(netjson::parse(
        R"([{"pass_id":3001,"area_id":1,"time":"10:12","pass_name":"gift","background_pic":"gate_bg.png"}])"));
    // Gate kind 4 takes its gates from the gift list, and the area id has to equal the area_id of
    // the entry for the gate to appear.
    game()->setDifferentGate(4);
    game()->setPassGiftAreaId(1);
    mgr()->c2s_boss();
    Json::Value reply = netjson::parse(R"({"3001":{}})");
    reply["_request"]["pass_id"] = "3001";
    mgr()->s2c_boss(reply);
    step(0);
    SelectGateLayer* first = mgr()->getGateLayer();
    ASSERT_NE(nullptr, first);
    // From 11:59:57 to the end of the window at 12:00:00 there are 3 s.
    EXPECT_EQ(3, first->getCountDown());
    step(1.0f);
    EXPECT_EQ(2, first->getCountDown());
    step(1.0f);
    EXPECT_EQ(1, first->getCountDown());
    // At 12:00 the window closes: the list is rebuilt without the gate and
    // no dialog opens again.
    step(1.0f);
    EXPECT_TRUE(mgr()->getGateLayer() == nullptr);
    EXPECT_TRUE(mgr()->getGateInfo().empty());
    // A further second passes after the closing, to run any tick that might have outlived the
    // dialog.
    step(1.0f);
}

TEST_F(SelectGateTest, TheSelectedCardAgainstItsHalfOpacityNeighbours) {
    if (!m_context) return;
    SelectGateLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    engine::Node* scene = director()->getRunningScene();
    // Each colour channel may be off by 2 to allow for rounding in the blend. Alpha, the lowest
    // byte, is not compared.
    auto near = [](uint32_t got, uint32_t want) {
        for (int shift : {24, 16, 8}) {
            const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
            if (std::abs(a - b) > 2) return false;
        }
        return true;
    };
    auto rgba = [](int r, int g, int b) {
        return (static_cast<uint32_t>(r) << 24) | (static_cast<uint32_t>(g) << 16) | (static_cast<uint32_t>(b) << 8) |
               0xFF;
    };
    const uint32_t bag = rgba(kBag[0], kBag[1], kBag[2]);
    const uint32_t card = rgba(kCard[0], kCard[1], kCard[2]);
    // 128 / 255 of the card over the dialog's own background.
    auto half = [](uint8_t c, uint8_t under) { return (c * 128 + under * 127 + 127) / 255; };
    // In numbers, red is (224 * 128 + 32 * 127 + 127) / 255 = 128, green comes to 120 and blue to
    // 88. The added 127 rounds to the nearest value instead of always down.
    const uint32_t blended = rgba(half(kCard[0], kBag[0]), half(kCard[1], kBag[1]), half(kCard[2], kBag[2]));
    EXPECT_TRUE(near(probe(scene, 40, 120), bag)) << std::hex << probe(scene, 40, 120);
    EXPECT_TRUE(near(probe(scene, 317, 340), card)) << std::hex << probe(scene, 317, 340);
    // The selected card is 100 wide around x 317 and so starts at 267; x 225 lies left of it, on
    // the neighbouring card.
    EXPECT_TRUE(near(probe(scene, 225, 340), blended)) << std::hex << probe(scene, 225, 340) << " " << blended;
}

}  // namespace
