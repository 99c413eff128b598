/*
 * Checks over 200 seeds that the cascade a board really plays equals the one forecast when its
 * settlement starts. Each round makes four random exchanges, which use up the steps and so start
 * the settlement. Screen then takes the forecast, collects the groups the board hands over and
 * reports the end. The test compares both sets of groups and the position in the random list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "draw/qkShaderSprite.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"

namespace {

using kelvo::Chess;
using kelvo::ChessBoard;

// Forecasts at settlement start, as the fight screen does, and keeps the
// groups the board hands over.
class Screen : public kelvo::ChessDelegate {
public:
    // The forecast has to be taken before the first group vanishes. It is copied, and the groups
    // of the round before are dropped, so each round compares its own.
    void OnSettleBegin() override {
        kelvo::CFightMgr::GetInstance()->Predict();
        forecast = kelvo::CFightMgr::GetInstance()->GetPredictInfo();
        groups.clear();
        done = false;
    }
    void effectHandle(kelvo::ELIMINATE_CHESS_INFO* info) override {
        std::vector<int> cells;
        for (Chess* piece : *info->pieces) cells.push_back(piece->getRow() * 7 + piece->getColumn());
        std::sort(cells.begin(), cells.end());
        groups.push_back({(*info->pieces)[0]->getKind(), cells});
        if (m_chessBoard->getChain() == forecast.firstScreenGroups)
            firstScreenCount = m_chessBoard->GetFirstScrEliminateCount();
    }
    void settlementHandle() override { done = true; }
    kelvo::PREDICTION forecast;
    std::vector<std::pair<int, std::vector<int>>> groups;
    int firstScreenCount = -1;
    bool done = false;
};

class ForecastTest : public enginetest::RunningSceneFixture {};

TEST_F(ForecastTest, TheBoardsCascadeEqualsTheForecast) {
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    stubs::ScopedJournal journal;
    int settled = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        mgr->GetFightRandom().Reset();
        ChessBoard* board = new ChessBoard(6, 7, 90, 90);
        scene->addChild(board->getBoardPicture());
        mgr->OnInitChessBoard(6, 7, board);
        mgr->GetFightRandom().AttachWithSeed(6, 7, seed);
        board->initChessBoard(false);
        Screen screen;
        board->setChessDelegate(&screen);
        // A generator of its own keeps the choice of moves from using up the board's draws, and
        // makes a failing seed repeatable.
        std::mt19937 drag(seed);
        for (int round = 0; round < 3; ++round) {
            board->SetMovingSteps(4);
            Chess* held = board->getChess(static_cast<int>(drag() % 7), static_cast<int>(drag() % 6));
            for (int step = 0; step < 4; ++step) {
                static const int dr[] = {-1, 1, 0, 0};
                static const int dc[] = {0, 0, -1, 1};
                const int d = static_cast<int>(drag() % 4);
                Chess* target = board->getChess(held->getColumn() + dc[d], held->getRow() + dr[d]);
                // At an edge the step goes the other way: from column 0, left gives column -1 and
                // null, so column 1 is taken.
                if (!target) target = board->getChess(held->getColumn() - dc[d], held->getRow() - dr[d]);
                board->exchangeChess(held, target);
                for (int i = 0; i < 6; ++i) frame(0.01f);
            }
            // At most 20 virtual seconds. From the second round on, done stays true until
            // OnSettleBegin clears it, so the frames after the fourth exchange must already have
            // started the settlement.
            for (int i = 0; i < 2000 && !screen.done; ++i) frame(0.01f);
            ASSERT_TRUE(screen.done) << seed;
            std::vector<std::pair<int, std::vector<int>>> expected;
            for (const kelvo::PREDICTION_STEP& step : screen.forecast.steps) {
                std::vector<int> cells;
                for (const kelvo::CHESS_INFO& c : step.cells) cells.push_back(c.row * 7 + c.column);
                std::sort(cells.begin(), cells.end());
                expected.push_back({step.kind, cells});
            }
            std::vector<std::pair<int, std::vector<int>>> got = screen.groups;
            // Sorted on both sides, so the groups must match but their order may differ.
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(expected, got) << "seed " << seed << " round " << round;
            // The first-screen groups lead the list of steps: groups of 3 and 4 cells there must
            // give a count of 7.
            if (screen.forecast.firstScreenGroups > 0) {
                int cells = 0;
                for (int i = 0; i < screen.forecast.firstScreenGroups; ++i)
                    cells += static_cast<int>(screen.forecast.steps[static_cast<size_t>(i)].cells.size());
                EXPECT_EQ(cells, board->GetFirstScrEliminateCount()) << seed;
                ++settled;
            }
            EXPECT_EQ(static_cast<int>(mgr->GetFightRandom().GetRandomList().size()), mgr->GetFightRandom().GetCursor())
                << seed << ": the cursor ends where the forecast ended";
            board->setState(kelvo::kGamePlaying);
        }
        // The manager drops the board before its release; screen, declared later in the loop body,
        // outlives both calls.
        mgr->OnInitChessBoard(6, 7, nullptr);
        board->release();
    }
    // Rounds without a run compare empty with empty, so enough of the 600 must settle something
    // for the test to mean anything.
    EXPECT_GT(settled, 100);  // about a quarter of the rounds settle something
    mgr->GetFightRandom().Reset();
}

}  // namespace
