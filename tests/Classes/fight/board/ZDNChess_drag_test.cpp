/*
 * Plays scripted touches against a 6 x 7 board dealt with known kinds and checks what a drag
 * moves, costs and leaves held. A test calls fresh to deal, then play to feed touches and frames.
 * The drag's state lives in the board, so one drag may be split over several play calls until the
 * next fresh discards it. Several cases differ just in the frames after a touch, because an
 * exchange counts at once but takes time to finish.
 */
#include <gtest/gtest.h>

#include "Classes/fight/GuideTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "Classes/fight/ConfiguredNodes.h"
#include "Classes/fight/FightBoardOracle.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/Touch.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"

namespace {

using kelvo::Chess;
using kelvo::ChessBoard;

struct Heard : Observer {
    std::vector<int> ids;
    void OnNotify(int id, long) override { ids.push_back(id); }
};

// One touch of a script: phase 'd' down, 'm' moved, 'u' up; at a cell
// centre, or at a raw board point when row is -1; then ms of 1 ms frames.
struct Touch {
    char phase;
    int row;
    int column;
    float x, y;
    // With 0 no frame runs, so the next touch comes at the same virtual time.
    int waitMs;
};

Touch at(char phase, int row, int column, int waitMs = 0) { return {phase, row, column, 0, 0, waitMs}; }
Touch raw(char phase, float x, float y, int waitMs = 0) { return {phase, -1, -1, x, y, waitMs}; }

class DragTest : public enginetest::RunningSceneFixture {
protected:
    // The manager is shared between tests, so its random state is reset here and in TearDown, and
    // the observer, a member of the fixture, must be taken off before the fixture goes.
    void SetUp() override {
        RunningSceneFixture::SetUp();
        mgr = kelvo::CFightMgr::GetInstance();
        mgr->GetFightRandom().Reset();
        mgr->AddObserver(&heard);
    }
    void TearDown() override {
        mgr->DelObserver(&heard);
        if (board) board->release();
        mgr->GetFightRandom().Reset();
        RunningSceneFixture::TearDown();
    }
    // The 42 kinds go in as the random list, the deal draws them from cursor 0, and the list is
    // then emptied so that later draws don't repeat them. Events heard up to here are dropped.
    void fresh(const std::string& digits, int steps) {
        if (board) board->release();
        board = new ChessBoard(6, 7, 90, 90);
        board->getBoardPicture()->setContentSize(engine::Size(640, 545));  // offset 0
        scene->addChild(board->getBoardPicture());
        mgr->SetRandomList(fighttest::kindsOf(digits), 0);
        board->initChessBoard(false);
        mgr->SetRandomList({}, 0);
        board->SetMovingSteps(steps);
        heard.ids.clear();
    }
    // Returns the result of the script's last 'd', or false if it has none, so a call that merely
    // continues a drag says nothing about the pick.
    bool play(const std::vector<Touch>& script) {
        bool picked = false;
        for (const Touch& t : script) {
            engine::Point p(t.x, t.y);
            if (t.row >= 0) p = board->GetChessStdPos(t.row, t.column);
            engine::Touch touch;
            // Touch y is flipped against a height of 960: the centre of row 2, at y 320, is sent
            // as 640.
            touch.setTouchInfo(0, p.x, 960 - p.y);
            if (t.phase == 'd') picked = board->pickUpChess(&touch);
            if (t.phase == 'm') board->moveChess(&touch);
            if (t.phase == 'u') board->throwChess();
            for (int i = 0; i < t.waitMs; ++i) frame(0.001f);
        }
        return picked;
    }
    kelvo::CFightMgr* mgr = nullptr;
    ChessBoard* board = nullptr;
    Heard heard;
    stubs::ScopedJournal journal;
};

// Takes the board by value, so the caller's string stays as it was and calls can be nested to
// follow a piece over several steps.
std::string swapped(std::string board, int a, int b) {
    std::swap(board[a], board[b]);
    return board;
}

TEST_F(DragTest, Scripts) {
    const std::string q = fighttest::quietBoard();
    // Cells 16, 17 and 18. Two steps right swap 16 with 17, then 17 with 18: the held piece ends
    // on 18 and the two it passed each shift one cell left.
    const int c22 = 2 * 7 + 2, c23 = 2 * 7 + 3, c24 = 2 * 7 + 4;
    // The columns end at 5 + 7 x 90 = 635, so x 650 and 700 are outside. Cell (2, 2) has its
    // centre at (230, 320), so (230, 300) is still inside it.
    const struct Case {
        const char* name;
        int steps;
        std::function<void(ChessBoard*)> prepare;
        std::vector<Touch> script;
        bool picked;
        int stepsAfter;
        // A diagonal or a two-cell jump lets go without costing a step; a frozen target or a point
        // off the board keeps the piece.
        bool held;
        // A release during an exchange waits for its end: with no frames after the move it is
        // pending and the piece still held, after 60 ms both are over.
        bool pending;
        std::string kinds;
    } cases[] = {
        {"no step left", 0, nullptr, {at('d', 2, 2)}, false, 0, false, false, q},
        {"frozen piece",
         3,
         [](ChessBoard* b) { b->getChess(2, 2)->AddStatus(kelvo::kChessFreeze, 1); },
         {at('d', 2, 2)},
         false,
         3,
         false,
         false,
         q},
        {"vanished cell",
         3,
         [](ChessBoard* b) { b->getChess(2, 2)->makeEmpty(); },
         {at('d', 2, 2)},
         false,
         3,
         false,
         false,
         fighttest::withCells(q, {{2, 2}}, '.')},
        {"falling piece",
         3,
         [](ChessBoard* b) { b->getChess(2, 2)->getPicture()->runAction(engine::DelayTime::create(1)); },
         {at('d', 2, 2)},
         false,
         3,
         false,
         false,
         q},
        {"outside the board", 3, nullptr, {raw('d', 650, 100)}, false, 3, false, false, q},
        {"settling",
         3,
         [](ChessBoard* b) { b->setState(kelvo::kGameSettling); },
         {at('d', 2, 2)},
         false,
         3,
         false,
         false,
         q},
        {"two steps right",
         3,
         nullptr,
         {at('d', 2, 2), at('m', 2, 3, 60), at('m', 2, 4, 60)},
         true,
         1,
         true,
         false,
         swapped(swapped(q, c22, c23), c23, c24)},
        {"diagonal lets go", 3, nullptr, {at('d', 2, 2), at('m', 3, 3, 60)}, true, 3, false, false, q},
        {"a fast finger lets go", 3, nullptr, {at('d', 2, 2), at('m', 2, 4, 60)}, true, 3, false, false, q},
        {"outside keeps the piece",
         3,
         nullptr,
         {at('d', 2, 2), raw('m', 700, 200, 60), at('m', 2, 3, 60)},
         true,
         2,
         true,
         false,
         swapped(q, c22, c23)},
        {"a frozen target",
         3,
         [](ChessBoard* b) { b->getChess(3, 2)->AddStatus(kelvo::kChessFreeze, 1); },
         {at('d', 2, 2), at('m', 2, 3, 60)},
         true,
         3,
         true,
         false,
         q},
        {"the held cell itself", 3, nullptr, {at('d', 2, 2), raw('m', 230, 300, 60)}, true, 3, true, false, q},
        {"let go during the move",
         3,
         nullptr,
         {at('d', 2, 2), at('m', 2, 3), at('u', 0, 0)},
         true,
         2,
         true,
         true,
         swapped(q, c22, c23)},
        {"let go after the move",
         3,
         nullptr,
         {at('d', 2, 2), at('m', 2, 3), at('u', 0, 0, 60)},
         true,
         2,
         false,
         false,
         swapped(q, c22, c23)},
    };
    for (const Case& c : cases) {
        fresh(q, c.steps);
        if (c.prepare) c.prepare(board);
        EXPECT_EQ(c.picked, play(c.script)) << c.name;
        EXPECT_EQ(c.stepsAfter, static_cast<int>(board->getMovingSteps())) << c.name;
        EXPECT_EQ(c.held, board->getCursor()->isActive()) << c.name;
        EXPECT_EQ(c.pending, board->isThrowPending()) << c.name;
        EXPECT_EQ(c.kinds, fighttest::digitsOf(board->GetBoardKinds())) << c.name;
        // No case spends its last step, so the board stays playing except where prepare changes
        // the state. That case is picked out by its name, so the two strings must match.
        EXPECT_EQ(kelvo::kGamePlaying == board->getState(), std::string(c.name) != "settling") << c.name;
    }
}

TEST_F(DragTest, TheLastStepStartsTheSettlement) {
    fresh(fighttest::quietBoard(), 1);
    // Two frames leave the exchange unfinished, so the piece is still held although no step is
    // left.
    play({at('d', 2, 2), at('m', 2, 3, 2)});
    EXPECT_TRUE(board->getCursor()->isActive());
    play({raw('m', 0, 0, 60)});  // no step left: the next move lets go
    EXPECT_FALSE(board->getCursor()->isActive());
    EXPECT_EQ(kelvo::kGameSettling, board->getState());
    ASSERT_FALSE(heard.ids.empty());
    EXPECT_EQ(19, heard.ids.front());
}

TEST_F(DragTest, TheLastExchangeSettlesWithTheFingerDown) {
    fresh(fighttest::quietBoard(), 1);
    // Here 60 ms let the exchange finish, which ends the drag and starts the settlement without
    // another touch.
    play({at('d', 2, 2), at('m', 2, 3, 60)});
    EXPECT_EQ(kelvo::kGameSettling, board->getState());
    EXPECT_FALSE(board->getCursor()->isActive());
    EXPECT_EQ(std::vector<int>{19}, heard.ids);
}

TEST_F(DragTest, NewRunEffectOnlyForChangedRuns) {
    // Row 0 is 6 ? 6 with a 6 below the gap: moving it up makes 6 6 6.
    const std::string board0 = fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 2}, {1, 1}}, '6');
    fresh(board0, 5);
    // Steps remain after this one, so the new run stays on the board with its marks instead of
    // being settled.
    play({at('d', 1, 1), at('m', 0, 1, 60)});
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(board->getChess(c, 0)->TestStatus(kelvo::kChessRunMark)) << c;
    fighttest::ConfiguredNodes nodes(fighttest::boardNodeNames());
    auto newRuns = [&nodes] { return nodes.built("Fight_ChessNewChain"); };  // all since the drag began
    EXPECT_EQ(0, newRuns());
    play({at('u', 0, 0, 10)});
    EXPECT_EQ(3, newRuns());
    // Nothing moves in this drag, and the count is cumulative: 3 again means the old run built no
    // further nodes.
    play({at('d', 3, 3), at('u', 0, 0, 10)});
    EXPECT_EQ(3, newRuns());
}

TEST_F(DragTest, AnInvalidGuideLayoutIsPutBack) {
    fresh(fighttest::quietBoard(), 3);
    // The guide forces two steps right from column 1, row 1; the player
    // drags one step elsewhere.
    guidetest::Guide guide("10001", {{"ForceMove", "1 1 4 4"}});
    mgr->OnInitChessBoard(6, 7, board);
    engine::Node* arrow = mgr->CreateGuideArrow();
    ASSERT_NE(nullptr, arrow);
    play({at('d', 2, 2), at('m', 2, 3, 60)});
    // No frame runs after the release, so the checks see the revert while it is under way.
    play({at('u', 0, 0)});
    EXPECT_FALSE(board->getCursor()->isActive());
    EXPECT_TRUE(mgr->IsGuideLayerNeedMask());
    EXPECT_TRUE(mgr->IsRevertingChessLayout());
    // The manager must let go of the board before TearDown releases it.
    mgr->DetachChessBoard(board);
}

TEST_F(DragTest, TheCursorCopyCarriesTheStatuses) {
    fighttest::ConfiguredNodes nodes(fighttest::boardNodeNames());
    fresh(fighttest::quietBoard(), 3);
    Chess* piece = board->getChess(2, 2);
    piece->AddStatus(kelvo::kChessBonus, 1);
    piece->AddStatus(kelvo::kChessActReward, 7);
    piece->AddStatus(kelvo::kChessBomb, 31);
    // The piece has just built a node for each status; counting from here makes the expected 1 the
    // copy's own.
    nodes.mark();
    ASSERT_TRUE(play({at('d', 2, 2)}));
    const Chess* copy = board->getCursor()->getCopy();
    ASSERT_NE(nullptr, copy);
    const struct {
        int slot;
        int value;
        // The reward's value is part of its node name but the bomb's is not, so 31 is checked
        // through GetStatusValue alone.
        std::string key;
    } slots[] = {{kelvo::kChessBonus, 1, std::string("Fight_ChessBonus_") + kelvo::GetChessColorName(piece->getKind())},
                 {kelvo::kChessActReward, 7, "Fight_ChessActReward_7"},
                 {kelvo::kChessBomb, 31, "Fight_ChessBomb"}};
    for (const auto& s : slots) {
        EXPECT_TRUE(copy->TestStatus(s.slot)) << s.key;
        EXPECT_EQ(s.value, copy->GetStatusValue(s.slot)) << s.key;
        EXPECT_EQ(1, nodes.built(s.key)) << s.key;
    }
    EXPECT_FALSE(copy->TestStatus(kelvo::kChessFreeze));
    EXPECT_FALSE(copy->TestStatus(kelvo::kChessShine));
    // The copy's nodes are its own: the piece keeps its three.
    EXPECT_EQ(3u, copy->getPicture()->getChildrenCount());
    EXPECT_EQ(3u, piece->getPicture()->getChildrenCount());
    EXPECT_EQ(piece->getKind(), copy->getKind());
    play({at('u', 0, 0, 60)});
    EXPECT_TRUE(piece->TestStatus(kelvo::kChessBonus));
}

}  // namespace
