#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/fight/ConfiguredNodes.h"
#include "Classes/fight/FightBoardOracle.h"
#include "Classes/fight/FightValueSupport.h"
#include "draw/qkShaderSprite.h"
#include "fight/board/ChessRules.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace {

using kelvo::Chess;
using kelvo::ChessBoard;

// Writes what the board tells its delegate and the manager's events, with
// the virtual time in milliseconds.
class Recorder : public kelvo::ChessDelegate, public Observer {
public:
    explicit Recorder(engine::ManualClock& clock) : m_clock(clock), m_start(clock.monotonicMicros()) {}
    void effectHandle(kelvo::ELIMINATE_CHESS_INFO* info) override {
        std::string cells;
        for (Chess* piece : *info->pieces)
            cells += (cells.empty() ? "" : ",") + std::to_string(piece->getRow() * 7 + piece->getColumn());
        note("effect " + std::to_string(info->type) + " [" + cells + "] chain " +
             std::to_string(m_chessBoard->getChain()));
    }
    void settlementHandle() override { note("settlementHandle"); }
    void OnSettleBegin() override { note("OnSettleBegin"); }
    void OnNotify(int id, long arg) override { note("event " + std::to_string(id) + " " + std::to_string(arg)); }
    void note(const std::string& what) {
        const long long ms = (m_clock.monotonicMicros() - m_start + 500) / 1000;
        lines.push_back(std::to_string(ms) + " " + what);
    }
    std::vector<std::string> lines;

private:
    engine::ManualClock& m_clock;
    int64_t m_start;
};

class BoardTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        mgr = kelvo::CFightMgr::GetInstance();
        mgr->GetFightRandom().Reset();
        mgr->SetHighestChessKind(4);
        board = new ChessBoard(6, 7, 90, 90);
        mgr->OnInitChessBoard(6, 7, board);
        mgr->GetFightRandom().AttachWithSeed(6, 7, 1234);
        scene->addChild(board->getBoardPicture());
    }
    void TearDown() override {
        mgr->DelObserver(recorder.get());
        mgr->OnInitChessBoard(6, 7, nullptr);
        if (board) board->release();
        mgr->GetFightRandom().Reset();
        RunningSceneFixture::TearDown();
    }
    // A dealt board, then kinds set piece by piece (no filter).
    void setKinds(const std::string& digits) {
        const std::vector<int> kinds = fighttest::kindsOf(digits);
        for (int i = 0; i < 42; ++i) {
            Chess* piece = board->getChess(i % 7, i / 7);
            kelvo::ChessConfigInfo* info = board->getChessConfigInfo(kinds[i]);
            if (info) piece->changeKindOf(info->picture.c_str(), info->kind);
        }
    }
    void listen() {
        recorder.reset(new Recorder(*m_clock));
        board->setChessDelegate(recorder.get());
        mgr->AddObserver(recorder.get());
    }
    void runMs(int ms) {
        for (int i = 0; i < ms; ++i) frame(0.001f);
    }
    // The recorded lines against "ms what" lines: the same calls in the same
    // order, each at its time or one 1 ms frame after it.
    void expectOnTheClock(const std::vector<std::string>& expected) {
        ASSERT_EQ(expected.size(), recorder->lines.size()) << ::testing::PrintToString(recorder->lines);
        for (size_t i = 0; i < expected.size(); ++i) {
            const std::string& got = recorder->lines[i];
            const long long at = std::stoll(got.substr(0, got.find(' ')));
            const long long want = std::stoll(expected[i].substr(0, expected[i].find(' ')));
            EXPECT_GE(at, want) << got << " vs " << expected[i];
            EXPECT_LE(at - want, 1) << got << " vs " << expected[i];
            EXPECT_EQ(expected[i].substr(expected[i].find(' ')), got.substr(got.find(' '))) << i;
        }
    }
    stubs::ScopedJournal journal;
    kelvo::CFightMgr* mgr = nullptr;
    ChessBoard* board = nullptr;
    std::unique_ptr<Recorder> recorder;
};

// A new round's steps from the side's maximum action points (status 12:
// plain x (1 + percentage) + bonus, truncated).
TEST_F(BoardTest, ANewRoundsSteps) {
    const struct {
        const char* name;
        int actMode;
        int round;
        int stepsBefore;
        int stepsAfter;
    } cases[] = {
        {"a gate refills", 0, 3, 2, 7},
        {"a gate's first round", 0, 0, 0, 7},
        {"endless, first round adds", 1, 0, 2, 9},
        {"endless, later rounds keep", 1, 1, 2, 2},
        {"world boss, first round adds", 2, 0, 0, 7},
        {"world boss, later rounds keep", 2, 4, 3, 3},
    };
    fighttest::clearFightValues();
    fighttest::setFightValue(0, 12, 1, 0, 5.0f);
    fighttest::setFightValue(0, 12, 2, 0, 0.5f);   // 7.5
    fighttest::setFightValue(1, 12, 1, 0, 20.0f);  // the enemy's do not count
    for (const auto& c : cases) {
        mgr->SetActMode(c.actMode);
        mgr->GetFightInfo(0).round = c.round;
        board->setState(kelvo::kGameSettling);
        board->SetMovingSteps(c.stepsBefore);
        board->startNewRoundGame();
        EXPECT_EQ(c.stepsAfter, static_cast<int>(board->getMovingSteps())) << c.name;
        EXPECT_TRUE(board->isPlaying()) << c.name;
    }
    // Action points from data past int (three cards of act 2147483647 once
    // gave -2147483648 steps) or no number: held to int's range, then added
    // without overflow.
    const struct {
        const char* name;
        int actMode;
        float points;
        int stepsBefore;
        int stepsAfter;
    } hostile[] = {
        {"a gate, past int", 0, 6.4e9f, 2, INT_MAX},
        {"a gate, below int", 0, -1e12f, 2, INT_MIN},
        {"a gate, no number", 0, std::nanf(""), 2, 0},
        {"endless, added past int", 1, 2147483520.0f, 2147483000, INT_MAX},
        {"endless, added below int", 1, -6.4e9f, -5, INT_MIN},
    };
    fighttest::clearFightValues();
    mgr->GetFightInfo(0).round = 0;
    for (const auto& c : hostile) {
        mgr->SetActMode(c.actMode);
        fighttest::setFightValue(0, 12, 1, 0, c.points);
        board->SetMovingSteps(c.stepsBefore);
        board->startNewRoundGame();
        EXPECT_EQ(c.stepsAfter, static_cast<int>(board->getMovingSteps())) << c.name;
    }
    mgr->SetActMode(0);
    mgr->GetFightInfo(0).round = 0;
    fighttest::clearFightValues();
}

// Each new board takes the timings of the manager's fight mode.
TEST_F(BoardTest, EachDealTakesTheFightModesTimings) {
    for (int mode : {3, 1, 3}) {
        mgr->SetFightMode(mode);
        ChessBoard* another = new ChessBoard(6, 7, 90, 90);
        another->initChessBoard(false);
        EXPECT_FLOAT_EQ(mode == 3 ? 0.09f : 0.12f, kelvo::dropDuration) << mode;
        EXPECT_FLOAT_EQ(mode == 3 ? 0.24f : 0.32f, kelvo::disAppDuration) << mode;
        another->release();
    }
    mgr->SetFightMode(1);
    kelvo::ChangeInterval();
    EXPECT_FLOAT_EQ(0.12f, kelvo::dropDuration);
}

TEST_F(BoardTest, DealingDrawsFortyTwoKindsThenBreaksRuns) {
    board->initChessBoard(false);
    fighttest::Lrand48 oracle(1234);
    fighttest::shuffledCells(oracle, 42);
    std::vector<int> expected;
    for (int i = 0; i < 42; ++i) expected.push_back(static_cast<int>(oracle.next() % 5));
    kelvo::FilterCanEliminateKinds(expected, 6, 7);
    EXPECT_EQ(expected, board->GetBoardKinds());
    EXPECT_EQ(oracle.next(), lrand48());
    EXPECT_EQ(board->GetBoardKinds(), mgr->GetChessLayout());
    std::vector<int> keys;
    for (int i = 0; i < 42; ++i) keys.push_back(i);
    EXPECT_EQ(keys, board->GetChessKeySet());
    EXPECT_FLOAT_EQ(0.12f, kelvo::dropDuration);

    // Geometry of the pieces and lookups.
    Chess* corner = board->getChess(6, 5);
    ASSERT_NE(nullptr, corner);
    EXPECT_FLOAT_EQ(6.5f * 90 + 5, corner->getPicture()->getPosition().x);
    EXPECT_FLOAT_EQ(0.5f * 90 + 5, corner->getPicture()->getPosition().y);
    EXPECT_EQ(nullptr, board->getChess(7, 0));
    EXPECT_EQ(nullptr, board->getChess(0, -1));
    EXPECT_EQ(board->getChess(6, 0), board->getChessClip(9, -4));
    // The picture stands centred on the bottom of a 640-point window; as wide
    // as the window its offset is 0.
    board->getBoardPicture()->setContentSize(engine::Size(640, 545));
    EXPECT_EQ(board->getChess(6, 5), board->getChessWithUI(engine::Point(600, 10)));
    EXPECT_EQ(board->getChess(0, 0), board->getChessWithUI(engine::Point(0, 539)));
    EXPECT_EQ(5, board->getChess(6, 5)->getRow());
}

TEST_F(BoardTest, FactoryAndStatuses) {
    board->initChessBoard(false);
    kelvo::ChessFactory factory;
    for (int kind : kelvo::kChessFactoryOrder)
        factory.addChessConfigInfo(kelvo::ChessConfigInfo::create(kind, kelvo::GetChessPicture(kind)));
    factory.addChessConfigInfo(kelvo::ChessConfigInfo::create(0, "other.png"));  // the first record stays
    EXPECT_EQ("red.png", factory.getChessConfigInfo(0)->picture);
    Chess* high = factory.create(7);
    Chess* low = factory.create(-3);
    EXPECT_EQ(5, high->getKind());
    EXPECT_EQ(0, low->getKind());
    factory.change(low, -1);
    EXPECT_EQ(0, low->getKind());
    high->release();
    low->release();

    fighttest::ConfiguredNodes nodes(fighttest::boardNodeNames());
    Chess* piece = board->getChess(2, 2);
    const int kind = piece->getKind();
    ASSERT_NE(nullptr, piece->AddStatus(kelvo::kChessBonus, 1));
    engine::Node* first = piece->AddStatus(kelvo::kChessActReward, 7);
    EXPECT_EQ(first, piece->AddStatus(kelvo::kChessActReward, 9));
    EXPECT_EQ(7, piece->GetStatusValue(kelvo::kChessActReward));
    EXPECT_EQ(1, nodes.built(std::string("Fight_ChessBonus_") + kelvo::GetChessColorName(kind)));
    EXPECT_EQ(1, nodes.built("Fight_ChessActReward_7"));
    piece->changeKindOf("red.png", kind);  // the same kind keeps the statuses
    EXPECT_TRUE(piece->TestStatus(kelvo::kChessBonus));
    piece->makeEmpty();
    EXPECT_FALSE(piece->TestStatus(kelvo::kChessBonus));
    EXPECT_FALSE(piece->TestStatus(kelvo::kChessActReward));
    EXPECT_EQ(0u, piece->getPicture()->getChildrenCount());
    testsupport::AssertRecorder asserts;
    EXPECT_EQ(nullptr, piece->AddStatus(kelvo::kChessBonus, 1));
    EXPECT_FALSE(asserts.entries().empty());
}

TEST_F(BoardTest, MarkingLeavesCountersAndDelegateAlone) {
    board->initChessBoard(false);
    listen();
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 1}, {0, 2}}, '6'));
    board->MarkCanEliminateChesses();
    EXPECT_EQ(0, board->getChain());
    EXPECT_TRUE(recorder->lines.empty());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), board->getRunCells());
    for (int c = 0; c < 7; ++c) EXPECT_EQ(c < 3, board->getChess(c, 0)->TestStatus(kelvo::kChessRunMark)) << c;
}

TEST_F(BoardTest, SettlementLoopOnTheClock) {
    board->initChessBoard(false);
    listen();
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 1}, {0, 2}}, '6'));
    mgr->SetRandomList({0, 1, 2}, 0);  // the quiet row comes back
    board->SetMovingSteps(0);
    board->settlementStage();
    EXPECT_EQ(kelvo::kGameSettling, board->getState());
    runMs(1500);
    // A step late by a frame takes that frame off the steps it schedules, so
    // the chain never drifts: vanishing 0.32 s, event 18 at 0.08 s, the fall
    // at 0.16 s, the search after it at 0.38 s, the refill's dip and search
    // 0.16 + 0.12 + 0.1 s later.
    expectOnTheClock({
        "0 OnSettleBegin",
        "0 effect 1 [0,1,2] chain 1",
        "80 event 18 0",
        "380 event 17 0",
        "760 settlementHandle",
    });
    EXPECT_EQ(fighttest::quietBoard(), fighttest::digitsOf(board->GetBoardKinds()));
    EXPECT_EQ(3, mgr->GetFightRandom().GetCursor());
    EXPECT_EQ(3u, mgr->GetFightRandom().GetRandomList().size());
    EXPECT_EQ(1, board->getChain());
    EXPECT_EQ(3, board->GetFirstScrEliminateCount());
    EXPECT_DOUBLE_EQ(3.0 / 42, board->getFirstScrBonus());
    EXPECT_FALSE(mgr->IsProcessSettleSkill());
}

TEST_F(BoardTest, ABoardGoneMidSettlementGivesBackItsPieces) {
    // Two groups: the second vanishes a step after the first, so when the
    // board goes its pieces are still held by steps that never run.
    board->initChessBoard(false);
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 1}, {0, 2}, {5, 4}, {5, 5}, {5, 6}}, '6'));
    mgr->SetRandomList({0, 1, 2, 3, 0, 1}, 0);
    board->SetMovingSteps(0);
    board->settlementStage();
    runMs(20);
    ASSERT_EQ(2, board->getChain());
    Chess* pending = board->getChess(5, 5);
    ASSERT_NE(nullptr, pending);
    ASSERT_FALSE(pending->IsEmpty());  // not vanished yet
    pending->retain();
    mgr->OnInitChessBoard(6, 7, nullptr);
    board->release();
    board = nullptr;
    EXPECT_EQ(1u, pending->retainCount());
    pending->release();
}

TEST_F(BoardTest, AFullColumnOnTheClock) {
    // Column 3 all empty-kind pieces: one group of six; nothing falls, and the
    // refill brings six new pieces with nothing below them to dip.
    board->initChessBoard(false);
    listen();
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, '6'));
    mgr->SetRandomList({3, 0, 2, 4, 1, 3}, 0);  // the quiet column comes back, top row first
    board->SetMovingSteps(0);
    board->settlementStage();
    // When each new piece first stands on its cell, and when its dip is over.
    long long landed[6] = {-1, -1, -1, -1, -1, -1};
    long long settled[6] = {-1, -1, -1, -1, -1, -1};
    for (int ms = 1; ms <= 1200; ++ms) {
        frame(0.001f);
        if (recorder->lines.size() < 4) continue;  // until the refill (with event 17)
        for (int row = 0; row < 6; ++row) {
            qk::qkShaderSprite* picture = board->getChess(3, row)->getPicture();
            const bool onCell = std::fabs(picture->getPosition().y - board->GetChessStdPos(row, 3).y) < 0.01f;
            if (landed[row] < 0 && onCell && picture->isVisible()) landed[row] = ms;
            if (settled[row] < 0 && picture->numberOfRunningActions() == 0) settled[row] = ms;
        }
    }
    expectOnTheClock({
        "0 OnSettleBegin", "0 effect 1 [3,10,17,24,31,38] chain 1", "80 event 18 0", "380 event 17 0",
        "600 settlementHandle",  // landing wait 0: 0.12 + 0.1 s after the refill
    });
    // T = 5 x 0.04 + 0.12 = 0.32 s: every piece starts at once, the top one
    // moves 0.32 s, each lower one 0.04 s less; each then dips for 0.16 s.
    // The pictures run plain engine actions, which start a frame after the
    // refill and count their first frame as 0.
    for (int row = 0; row < 6; ++row) {
        const long long move = 320 - 40 * row;
        EXPECT_GE(landed[row], 380 + move) << row;
        EXPECT_LE(landed[row], 380 + move + 1) << row;
        EXPECT_GE(settled[row], 380 + move + 160) << row;
        EXPECT_LE(settled[row], 380 + move + 160 + 2) << row;
    }
    EXPECT_EQ(fighttest::quietBoard(), fighttest::digitsOf(board->GetBoardKinds()));
    EXPECT_EQ(6, mgr->GetFightRandom().GetCursor());
    EXPECT_EQ(6u, mgr->GetFightRandom().GetRandomList().size());
    EXPECT_EQ(6, board->GetFirstScrEliminateCount());
}

TEST_F(BoardTest, ARefillWhileSettlingRecordsItsKinds) {
    board->initChessBoard(false);
    listen();
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{0, 4}, {1, 4}, {2, 4}}, '6'));
    board->SetMovingSteps(0);
    board->settlementStage();
    runMs(4000);
    ASSERT_FALSE(recorder->lines.empty());
    EXPECT_EQ("settlementHandle", recorder->lines.back().substr(recorder->lines.back().find(' ') + 1));
    const auto& list = mgr->GetFightRandom().GetRandomList();
    EXPECT_GE(list.size(), 3u);
    EXPECT_EQ(static_cast<int>(list.size()), mgr->GetFightRandom().GetCursor());
}

TEST_F(BoardTest, ASettlementWithoutRunsEndsAtOnce) {
    board->initChessBoard(false);
    listen();
    setKinds(fighttest::quietBoard());
    board->settlementStage();
    runMs(50);
    ASSERT_EQ(2u, recorder->lines.size()) << ::testing::PrintToString(recorder->lines);
    EXPECT_EQ("OnSettleBegin", recorder->lines[0].substr(recorder->lines[0].find(' ') + 1));
    EXPECT_EQ("settlementHandle", recorder->lines[1].substr(recorder->lines[1].find(' ') + 1));
}

TEST_F(BoardTest, TheForecastMatchesTheBoardsSettlement) {
    board->initChessBoard(false);
    listen();
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{5, 0}, {5, 1}, {5, 2}, {3, 0}, {4, 0}}, '6'));
    mgr->Predict();
    const kelvo::PREDICTION forecast = mgr->GetPredictInfo();
    board->settlementStage();
    runMs(6000);
    std::vector<std::string> effects;
    for (const std::string& line : recorder->lines)
        if (line.find(" effect ") != std::string::npos) effects.push_back(line);
    EXPECT_EQ(forecast.steps.size(), effects.size()) << ::testing::PrintToString(recorder->lines);
    EXPECT_EQ(static_cast<int>(mgr->GetFightRandom().GetRandomList().size()), mgr->GetFightRandom().GetCursor());
}

}  // namespace

namespace {

TEST_F(BoardTest, RefillTimings) {
    // Three holes at the top of column 2, one in column 5, pieces below both.
    board->initChessBoard(false);
    listen();
    setKinds(fighttest::quietBoard());
    for (int row = 0; row < 3; ++row) board->getChess(2, row)->makeEmpty();
    board->getChess(5, 0)->makeEmpty();
    mgr->SetRandomList({0, 1, 2, 3}, 0);
    board->setState(kelvo::kGameSettling);
    board->additionalDropChesses();
    Chess* top = board->getChess(2, 0);
    Chess* third = board->getChess(2, 2);
    Chess* lone = board->getChess(5, 0);
    Chess* below = board->getChess(2, 3);
    EXPECT_FLOAT_EQ((2 * 5 + 0.5f) * 90, top->getPicture()->getPosition().y);  // 445 points above its cell
    EXPECT_FLOAT_EQ(board->GetChessStdPos(0, 2).y + 445, top->getPicture()->getPosition().y);
    EXPECT_EQ((std::vector<int>{0, 1, 2}),
              (std::vector<int>{top->getKind(), board->getChess(2, 1)->getKind(), third->getKind()}));
    EXPECT_EQ(3, lone->getKind());
    runMs(70);
    EXPECT_FALSE(lone->getPicture()->isVisible());  // waits 0.08 s
    runMs(20);
    EXPECT_TRUE(lone->getPicture()->isVisible());
    runMs(35);  // 0.125 s: the lowest new piece (0.12 s) has landed, the top one (0.20 s) has not
    EXPECT_NEAR(board->GetChessStdPos(third).y, third->getPicture()->getPosition().y, 2.0f);
    EXPECT_GT(top->getPicture()->getPosition().y, board->GetChessStdPos(top).y + 50);
    runMs(80);  // 0.205 s
    EXPECT_NEAR(board->GetChessStdPos(top).y, top->getPicture()->getPosition().y, 2.0f);
    EXPECT_NEAR(board->GetChessStdPos(lone).y, lone->getPicture()->getPosition().y, 2.0f);
    runMs(90);  // 0.295 s: the piece below has not dipped yet
    EXPECT_FLOAT_EQ(board->GetChessStdPos(below).y, below->getPicture()->getPosition().y);
    runMs(45);  // 0.34 s: dipping (from 0.30 s for 0.16 s)
    EXPECT_LT(below->getPicture()->getPosition().y, board->GetChessStdPos(below).y - 1);
    runMs(100);
    ASSERT_EQ(1u, recorder->lines.size());
    const long long at = std::stoll(recorder->lines[0]);
    EXPECT_EQ("settlementHandle", recorder->lines[0].substr(recorder->lines[0].find(' ') + 1));
    EXPECT_GE(at, 380);  // the next search at 0.38 s
    EXPECT_LE(at, 381);
}

}  // namespace
