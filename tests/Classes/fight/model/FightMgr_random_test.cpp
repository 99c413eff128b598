/*
 * Checks that CFightMgr's random helpers share one seeded source, by replaying the same seed in a
 * separate oracle, and that an added observer hears the manager's notifications.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Classes/fight/FightBoardOracle.h"
#include "fight/model/FightMgr.h"

namespace {

struct Heard : Observer {
    std::vector<std::pair<int, long>> events;
    void OnNotify(int id, long arg) override { events.push_back({id, arg}); }
};

TEST(FightMgrRandom, MembersUseTheManagersOneSource) {
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    mgr->GetFightRandom().AttachWithSeed(6, 7, 99);
    mgr->SetHighestChessKind(4);
    mgr->SetRandomList({4, 0}, 0);
    EXPECT_EQ(4, mgr->ChessRandom(0, 1, 2));
    EXPECT_EQ(0, mgr->ChessRandom(0, 1, 2));
    // The two draws above used up the list {4, 0}. The oracle must shuffle the 42 cells before its
    // next value can match the third draw.
    fighttest::Lrand48 oracle(99);
    std::vector<int> cells = fighttest::shuffledCells(oracle, 42);
    EXPECT_EQ(static_cast<int>(oracle.next() % 5), mgr->ChessRandom(0, 4, 1));
    EXPECT_EQ(3u, mgr->GetFightRandom().GetRandomList().size());
    for (int i = 41; i >= 1; --i) std::swap(cells[i], cells[static_cast<int>(oracle.next() % (i + 1))]);
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.begin() + 5), mgr->RandomPointIndexs(5));
    mgr->CheckPredictResult();
    EXPECT_EQ(0, mgr->GetPredictInfo().firstScreenGroups);
    mgr->GetFightRandom().Reset();
}

TEST(FightMgrRandom, TheManagerIsTheBoardsSubject) {
    Heard heard;
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    mgr->AddObserver(&heard);
    mgr->NotifyObserver(18, 0);
    // heard lives on the stack and the manager outlives it, so it has to be removed here.
    mgr->DelObserver(&heard);
    ASSERT_EQ(1u, heard.events.size());
    EXPECT_EQ(18, heard.events[0].first);
}

}  // namespace
