/*
 * Runs the fight manager's guide settings on a real 6 by 7 board: forced boards and refills, tips
 * by round, forced moves with their arrow and check, and the story before a fight. Settings come
 * in through a Guide object; a test then asks the manager what it parsed, or plays a drag and lets
 * the manager compare the board with the forced layout. The manager is a singleton, so SetUp hands
 * it a fresh board and observer and TearDown takes both back. Opened boxes, notification ids and
 * the stub journal show what happened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/FightBoardOracle.h"
#include "Classes/fight/GuideTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "engine/scene/Node.h"
#include "fight/board/ZDNChess.h"
#include "fight/model/FightMgr.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/IniMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"
#include "world/StoryLayer.h"

namespace {

using kelvo::ChessBoard;
using Lines = std::vector<std::string>;

// Keeps the ids in order of arrival and drops the second argument, so a test can check both which
// notifications came and their sequence.
struct Heard : Observer {
    std::vector<int> ids;
    void OnNotify(int id, long) override { ids.push_back(id); }
};

class GuideTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        mgr = kelvo::CFightMgr::GetInstance();
        mgr->GetFightRandom().Reset();
        mgr->AddObserver(&heard);
        // Six rows of seven columns make 42 cells; in a list of kinds a cell stands at row * 7 +
        // column.
        board = new ChessBoard(6, 7, 90, 90);
        board->getBoardPicture()->setContentSize(engine::Size(640, 545));
        scene->addChild(board->getBoardPicture());
        mgr->OnInitChessBoard(6, 7, board);
        // The list feeds the opening fill, so it has to be set before initChessBoard. It is
        // emptied again afterwards so that the quiet board's kinds are not drawn a second time.
        mgr->SetRandomList(fighttest::kindsOf(fighttest::quietBoard()), 0);
        board->initChessBoard(false);
        mgr->SetRandomList({}, 0);
        board->SetMovingSteps(5);
    }
    void TearDown() override {
        boxtest::closeAll();
        // The observer dies with the fixture while the manager lives on, so it must be taken off
        // here. For the same reason the board is detached before it is released.
        mgr->DelObserver(&heard);
        mgr->DetachChessBoard(board);
        board->release();
        mgr->GetFightRandom().Reset();
        // Tips are looked up by round and one test moves the round on, so it goes back to 0 for
        // the next.
        mgr->GetFightInfo(0).round = 0;
        RunningSceneFixture::TearDown();
    }
    // Plays a path on the board's kinds as a drag would: swaps and steps.
    void drag(int column, int row, const std::vector<int>& directions) {
        // Directions are 1 up, 2 down, 3 left and 4 right. Column and row count from 0 here but
        // from 1 in a ForceMove text, so "3 2 4 4" is drag(2, 1, {4, 4}). The path must stay on
        // the board.
        for (int d : directions) {
            const int c = column + (d == 3 ? -1 : d == 4 ? 1 : 0), r = row + (d == 1 ? -1 : d == 2 ? 1 : 0);
            // getChess takes the column first, whereas GetChessStdPos takes the row first.
            kelvo::Chess* a = board->getChess(column, row);
            kelvo::Chess* b = board->getChess(c, r);
            // Both kinds are read before either is written; otherwise the second write would put
            // back the kind just set.
            const int ka = a->getKind(), kb = b->getKind();
            board->replaceChessKind(a, kb);
            board->replaceChessKind(b, ka);
            board->SetMovingSteps(static_cast<int>(board->getMovingSteps()) - 1);
            column = c;
            row = r;
        }
    }
    kelvo::CFightMgr* mgr = nullptr;
    ChessBoard* board = nullptr;
    Heard heard;
};

TEST_F(GuideTest, TheFileFillsTheRandomSourceAndTheFlags) {
    // A digit in the settings is the kind plus one: '2' becomes kind 1, the first refill '1'
    // becomes 0 at index 42, '9' becomes 8 at index 50, and MaxChessType 4 gives 3 as the highest
    // kind.
    const std::string board42(42, '2');
    guidetest::Guide guide("10001", {{"ForceChessBoard", board42.c_str()},
                                     {"ForceRandom", "123456789x012345678912"},
                                     {"MaxChessType", "4"},
                                     {"JoinSlot", "1 5 0 4 x"},
                                     {"JET", "Guide_Join"}});
    const std::vector<int>& kinds = mgr->GetFightRandom().GetRandomList();
    ASSERT_EQ(62u, kinds.size()) << "the opening board, then 20 refills ('x' and '0' skipped)";
    EXPECT_EQ(1, kinds[0]);
    EXPECT_EQ(0, kinds[42]);
    EXPECT_EQ(8, kinds[50]);
    EXPECT_EQ(3, mgr->GetFightRandom().GetHighestKind());
    EXPECT_TRUE(mgr->IsGuideForbidReload());
    EXPECT_EQ((std::vector<int>{1, 4}), mgr->GetJoinSlot()) << "slots outside 1 to 4 ignored";
    // A JET tip has no round in front, yet it is found when round 7 is asked for.
    EXPECT_STREQ("Guide_Join", mgr->GetEvnetTipCfg(4, 7));
}

TEST_F(GuideTest, TipEntriesAreARoundThenAName) {
    const std::string longName(300, 'n');
    // The space between round and name is optional, and a name ends at the next space, so "3
    // Guide_C trailing" is Guide_C in round 3. An entry lacking its number or its name gives no
    // tip.
    const std::string rst = "2Guide_A|Guide_NoRound|3 Guide_C trailing|4|5" + longName;
    guidetest::Guide guide("10001", {{"RST", rst.c_str()}, {"DFT", "2Guide_First"}});
    // RST entries answer as kind 3 and DFT entries as kind 2. A null name goes with status 0, a
    // found one with status 1.
    const struct {
        int kind, round;
        const char* name;
    } rows[] = {
        {3, 2, "Guide_A"}, {3, 3, "Guide_C"}, {3, 4, nullptr}, {3, 1, nullptr}, {2, 2, "Guide_First"}, {5, 2, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " " + std::to_string(r.round));
        const char* name = mgr->GetEvnetTipCfg(r.kind, r.round);
        EXPECT_EQ(r.name != nullptr, name != nullptr);
        if (r.name && name) {
            EXPECT_STREQ(r.name, name);
        }
        EXPECT_EQ(r.name ? 1 : 0, mgr->GetEventStatus(r.kind, r.round));
    }
    ASSERT_NE(nullptr, mgr->GetEvnetTipCfg(3, 5));
    EXPECT_EQ(longName, mgr->GetEvnetTipCfg(3, 5)) << "a name of any length";
    // Round 2 with a kind-2 tip: that one opens, the kind-3 tip waits.
    mgr->GetFightInfo(0).round = 1;
    // The stored round is 1 but round 2's tip opens: the call works with the round after the
    // stored one.
    mgr->ProcessMyRound();
    EXPECT_EQ((Lines{"Guide_First, 25, , , 1, null, false"}), boxtest::boxes());
}

// Column 3, row 2, two steps right: the start piece ends two cells right,
// the two it passed one cell left each; the first move's tip is no step.
TEST_F(GuideTest, AForcedMoveAndItsCheck) {
    guidetest::Guide guide("10001", {{"ForceMove", "Guide_First, 3 2 4 4"}});
    const std::vector<int> before = board->GetBoardKinds();
    engine::Node* arrow = mgr->CreateGuideArrow();
    ASSERT_NE(nullptr, arrow);
    EXPECT_FALSE(arrow->isVisible()) << "shown by its own action";
    EXPECT_EQ(board->GetChessStdPos(1, 2).x, arrow->getPosition().x);
    engine::Rect rect;
    ASSERT_TRUE(mgr->GetForceMoveRect(rect));
    const engine::Point start = board->GetChessStdPos(1, 2), end = board->GetChessStdPos(1, 4);
    const float cx = (start.x + end.x) / 2, cy = (start.y + end.y) / 2;
    // The rectangle is centred on the middle of the path. Two steps of 90 make a path of 180,
    // hence 360 by 180 with the origin 180 and 90 less than the centre.
    EXPECT_FLOAT_EQ(cx - 180, rect.origin.x);
    EXPECT_FLOAT_EQ(cy - 90, rect.origin.y);
    EXPECT_FLOAT_EQ(360, rect.size.width) << "twice the path";
    EXPECT_FLOAT_EQ(180, rect.size.height) << "as high as the path is long";

    EXPECT_TRUE(mgr->IsChessLayoutValid()) << "nothing played";
    drag(2, 1, {4, 4});
    EXPECT_EQ(3, mgr->getCurAct());
    std::vector<int> moved = before;
    // Cells 9 and 10 take the kinds of 10 and 11, and cell 11 takes the old kind of 9.
    moved[1 * 7 + 2] = before[1 * 7 + 3];
    moved[1 * 7 + 3] = before[1 * 7 + 4];
    moved[1 * 7 + 4] = before[1 * 7 + 2];
    EXPECT_EQ(moved, board->GetBoardKinds());
    EXPECT_TRUE(mgr->IsChessLayoutValid()) << "the forced path played exactly";
    // Back, then another path of the same length.
    drag(4, 1, {3, 3});
    board->SetMovingSteps(5);
    drag(2, 2, {4, 4});
    // Swapping equal kinds would leave the board as it was, and the check below would then have no
    // difference to find.
    ASSERT_NE(before, board->GetBoardKinds());
    EXPECT_FALSE(mgr->IsChessLayoutValid()) << "a different path";
}

TEST_F(GuideTest, ABrokenForcedMoveEndsTheForcedMoves) {
    // The first text has no direction. The others step off the board: right from column 7, up from
    // row 1, down from row 6.
    const char* moves[] = {"1 1", "7 1 4", "1 1 1", "2 6 2"};
    for (const char* move : moves) {
        SCOPED_TRACE(move);
        guidetest::Guide guide("10001", {{"ForceMove", move}});
        EXPECT_FALSE(mgr->IsChessLayoutValid()) << "the forced layout stands before any arrow";
        testsupport::LogRecorder log;
        engine::Rect rect;
        EXPECT_FALSE(mgr->GetForceMoveRect(rect));
        EXPECT_EQ(nullptr, mgr->CreateGuideArrow());
        // Two failed calls, one line: the rectangle ends the forced moves, so the arrow finds none
        // left and logs nothing more.
        EXPECT_EQ(1u, log.lines().size()) << testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains("guide: forced moves end"));
        EXPECT_TRUE(mgr->IsChessLayoutValid()) << "no stale layout to fail against";
        drag(3, 3, {4});
        EXPECT_TRUE(mgr->IsChessLayoutValid());
        board->SetMovingSteps(5);
    }
}

TEST_F(GuideTest, TheRevertFlashesBackInTheBoardsTime) {
    guidetest::Guide guide("10001", {{"ForceMove", "1 1 4"}});
    const std::vector<int> before = board->GetBoardKinds();
    ASSERT_NE(nullptr, mgr->CreateGuideArrow());
    drag(3, 3, {2});
    ASSERT_FALSE(mgr->IsChessLayoutValid());
    heard.ids.clear();
    mgr->RevertChessLayout();
    EXPECT_EQ((std::vector<int>{21}), heard.ids);
    EXPECT_TRUE(mgr->IsRevertingChessLayout());
    // The wrong drag left 4 steps; the revert gives the fifth back at once, before the pieces have
    // returned.
    EXPECT_EQ(5, mgr->getCurAct()) << "the tagged steps";
    frame(0);  // the actions start on the next frame
    // The revert lasts 0.52 + 0.32 = 0.84 s. 83 frames reach 0.83 s, still inside it; two more
    // reach 0.85 s, just past it.
    for (int i = 0; i < 83; ++i) frame(0.01f);
    EXPECT_TRUE(mgr->IsRevertingChessLayout()) << "(6 + 7) x 0.04 + 0.32 s";
    for (int i = 0; i < 2; ++i) frame(0.01f);
    EXPECT_FALSE(mgr->IsRevertingChessLayout());
    EXPECT_EQ((std::vector<int>{21, 19}), heard.ids);
    EXPECT_EQ(before, board->GetBoardKinds());
}

TEST_F(GuideTest, ConfirmingAForcedMoveTip) {
    for (const bool next : {true, false}) {
        SCOPED_TRACE(next);
        guidetest::Guide guide("10001", {{"DFT", "0Guide_Tip"}, {"RST", "0Guide_Next"}});
        heard.ids.clear();
        // Either value moves the kind-2 tip to status 2 and sends 19, but only true opens the
        // kind-3 tip of the same round. Both tips are for round 0, where the fixture stands.
        mgr->OnDelayForceFin(next);
        EXPECT_EQ(2, mgr->GetEventStatus(2, -1));
        EXPECT_EQ(next ? Lines{"Guide_Next, 21, , , 0, null, false"} : Lines{}, boxtest::boxes());
        EXPECT_EQ((std::vector<int>{19}), heard.ids);
        boxtest::closeAll();
    }
}

// A move after a tip: once the first forced move is played, the next one's
// leading tip opens and stands as the round's kind-2 tip.
TEST_F(GuideTest, TheNextForcedMoveBringsItsTip) {
    guidetest::Guide guide("10001", {{"ForceMove", "3 2 4|Guide_Move, 1 1 2"}});
    ASSERT_NE(nullptr, mgr->CreateGuideArrow());
    drag(2, 1, {4});
    heard.ids.clear();
    mgr->PrepairNextForceMove();
    EXPECT_EQ((Lines{"Guide_Move, 25, , , 0, null, false"}), boxtest::boxes());
    EXPECT_EQ(1, mgr->GetEventStatus(2, -1));
    EXPECT_EQ((std::vector<int>{19}), heard.ids);
    engine::Rect rect;
    EXPECT_TRUE(mgr->GetForceMoveRect(rect)) << "the numbers left after the tip";
    // One step down is 90 long, so now the height is doubled to 180 and the width equals the path.
    EXPECT_FLOAT_EQ(90, rect.size.width);
    EXPECT_FLOAT_EQ(180, rect.size.height);
    // Played again with the steps changed: nothing moves on.
    boxtest::closeAll();
    heard.ids.clear();
    mgr->PrepairNextForceMove();
    EXPECT_TRUE(heard.ids.empty()) << "the layout did not change since";
}

// The story before a fight: looked up by the gate's footprint, once per gate
// unless the debugging check is off.
TEST_F(GuideTest, TheStoryOfAFreshGateOnce) {
    constexpr const char* kDebugFile = "ini/debug_config.debugini";
    const struct {
        const char* name;
        const char* firstCheck;  // null: the key absent
        int passTime, shownGate, footprint;
        bool story;
    } rows[] = {
        {"fresh gate, nothing shown yet", nullptr, 0, 0, 10001, true},
        {"passed before", nullptr, 1, 0, 10001, false},
        {"this gate's story shown", "1", 0, 10001, 10001, false},
        {"a later gate's story shown", "1", 0, 10002, 10001, false},
        {"an earlier gate's story shown", "1", 0, 10001, 10002, true},
        {"check off: passed and shown still play", "0", 3, 10005, 10001, true},
    };
    // Only the address is used: a pointer that is not null says that the gate has a story.
    static int storyData = 0;
    struct Delegate : kelvo::IStoryDelegate {
        void OnStoryEnd() override {}
    } delegate;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Reloading drops the first_check written for the row before, so a row with null really
        // runs without the key.
        CIniMgr::GetInstance()->Reload(kDebugFile);
        if (r.firstCheck) CIniMgr::GetInstance()->SetValue(kDebugFile, "story", "first_check", r.firstCheck);
        stubs::resetJournal();
        stubs::setAnswer("CStoryMgr::GetStoryData", &storyData);
        mgr->SetPassTime(r.passTime);
        mgr->SetGateFootPrint(r.footprint);
        // Setting 5 holds the gate whose story was shown. With the check on, the story needs pass
        // time 0 and a footprint above that gate: 10002 plays after 10001, an equal or lower one
        // does not.
        kelvo::CUserSetting::GetInstance()->SetInt(5, r.shownGate);
        EXPECT_EQ(r.story, mgr->ProcessStory(&delegate));
        const std::string created = "StoryLayer::create " + std::to_string(r.footprint);
        EXPECT_EQ(r.story, stubs::journalHas(created)) << testing::PrintToString(stubs::journal());
        scene->removeAllChildren();
    }
    // No story for the gate: the fight starts at once.
    CIniMgr::GetInstance()->Reload(kDebugFile);
    // The reset also drops the stubbed story data. Pass time and shown gate are both 0 below, so
    // only the lack of data can stop the story.
    stubs::resetJournal();
    kelvo::CUserSetting::GetInstance()->SetInt(5, 0);
    mgr->SetPassTime(0);
    EXPECT_FALSE(mgr->ProcessStory(&delegate));
    EXPECT_FALSE(stubs::journalHas("StoryLayer::create 10002"));
    stubs::resetJournal();
}

}  // namespace
