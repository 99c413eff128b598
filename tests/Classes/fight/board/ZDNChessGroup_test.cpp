/*
 * Checks how runs of pieces are joined into groups, first on parts and then on whole boards. Runs
 * and sets built by hand show how a run finds its cells and how one set takes over the runs of
 * another. After that, 1000 seeded boards are laid out on a ChessBoard, whose search must agree
 * with FindChessRuns on the groups, their order, their cells, the masks and the run cells. One
 * board with its 42 pieces serves all these seeds, so a new layout is made by changing the old
 * pieces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/FightBoardOracle.h"
#include "base/qkAvlTree.h"
#include "base/qkList.h"
#include "fight/board/ChessRules.h"
#include "fight/board/ZDNChess.h"
#include "support/EngineTest.h"

namespace {

using kelvo::Chess;
using kelvo::ChessBoard;

std::vector<const ChessBoard::ChessGroup*> listed(const ChessBoard::ChessGroupLinks& set) {
    std::vector<const ChessBoard::ChessGroup*> runs;
    for (qk::qkListNode* n = set.getGroups()->getFirstNode(); n; n = n->m_pNext)
        runs.push_back(static_cast<const ChessBoard::ChessGroup*>(n->m_pObject));
    return runs;
}

std::vector<const ChessBoard::ChessGroup*> keyed(const ChessBoard::ChessGroupLinks& set) {
    std::vector<const ChessBoard::ChessGroup*> runs;
    const qk::qkAVLTree* tree = set.getGroupTree();
    // The walk ends at id -1. The cast is unchecked, so the tree must hold nothing but runs.
    for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
        runs.push_back(static_cast<const ChessBoard::ChessGroup*>(tree->getObjectByProxyId(id)));
    return runs;
}

TEST(ZDNChessGroup, RunsWalkTheirLineAndSetsJoinInOrder) {
    // A ChessColumnGroup steps through columns, so line is its row: cellAt(1, 7) is 2 * 7 + 1 =
    // 15. A ChessRowGroup steps through rows and line is its column: cellAt(1, 7) is 1 * 7 + 2 =
    // 9.
    ChessBoard::ChessColumnGroup* along = new ChessBoard::ChessColumnGroup();  // row 2, columns 1..3
    along->first = 1;
    along->last = 3;
    along->line = 2;
    ChessBoard::ChessRowGroup* down = new ChessBoard::ChessRowGroup();  // column 2, rows 0..2
    down->first = 0;
    down->last = 2;
    down->line = 2;
    ChessBoard::ChessRowGroup* other = new ChessBoard::ChessRowGroup();
    other->line = 4;
    EXPECT_EQ((std::vector<int>{15, 16, 17}),
              (std::vector<int>{along->cellAt(1, 7), along->cellAt(2, 7), along->cellAt(3, 7)}));
    EXPECT_EQ((std::vector<int>{2, 9, 16}),
              (std::vector<int>{down->cellAt(0, 7), down->cellAt(1, 7), down->cellAt(2, 7)}));

    // Two sets in a list of sets, each run pointing at its set's node.
    qk::qkList* links = new qk::qkList();
    ChessBoard::ChessGroupLinks* first = new ChessBoard::ChessGroupLinks();
    ChessBoard::ChessGroupLinks* second = new ChessBoard::ChessGroupLinks();
    links->addObject(first);
    links->addObject(second);
    first->addGroup(other);
    other->linksNode = links->getFirstNode();
    second->addGroup(down);
    second->addGroup(along);
    // A run reaches its set through this list node, so a takeover has to repoint the node of each
    // run it moves; the getLinks checks after the join depend on that.
    down->linksNode = along->linksNode = links->getLastNode();
    EXPECT_EQ(first, other->getLinks());
    EXPECT_EQ(second, along->getLinks());

    first->moveFrom(second);
    first->moveFrom(first);  // a set never takes itself over
    first->moveFrom(nullptr);
    const std::vector<const ChessBoard::ChessGroup*> joined = {other, down, along};
    EXPECT_EQ(joined, listed(*first));
    EXPECT_EQ(joined, keyed(*first));  // insertion order, not the runs' addresses
    for (const ChessBoard::ChessGroup* run : joined) EXPECT_EQ(first, run->getLinks());
    EXPECT_EQ(3, first->getGroupTree()->count());

    // Drops the node of the set that was taken over; the three runs must stay in the first set.
    links->removeNode(links->getLastNode(), true);
    EXPECT_EQ(3, first->getGroups()->count());
    for (engine::Object* o : std::vector<engine::Object*>{along, down, other, first, second, links}) o->release();
}

class GroupBoardTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        board = new ChessBoard(6, 7, 90, 90);
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column) board->addChess(column, row, 0);
    }
    void TearDown() override {
        // The board goes before the scene fixture is torn down, the reverse of the order in SetUp.
        board->release();
        RunningSceneFixture::TearDown();
    }
    void setKinds(const std::vector<int>& kinds) {
        for (int i = 0; i < 42; ++i) {
            Chess* piece = board->getChess(i % 7, i / 7);
            // A negative kind means a vanished piece and has no entry to look up, so the piece is
            // emptied and the loop moves on. A later layout can give the same piece a kind again.
            if (kinds[i] < 0) {
                piece->makeEmpty();
                continue;
            }
            const kelvo::ChessConfigInfo* info = board->getChessConfigInfo(kinds[i]);
            piece->changeKindOf(info->picture.c_str(), info->kind);
        }
    }
    ChessBoard* board = nullptr;
};

TEST_F(GroupBoardTest, TheBoardsGroupsAreTheForecastsOnEveryBoard) {
    // Few kinds and some vanished cells, so crosses, T, L, long runs and
    // columns through several row runs come often.
    size_t joined = 0;
    size_t groups = 0;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        fighttest::Lrand48 rng(seed);
        const long kindCount = 2 + static_cast<long>(seed % 3);
        std::vector<int> kinds;
        for (int i = 0; i < 42; ++i) {
            // The highest value drawn stands for a vanished cell and the rest are spread evenly
            // over the kinds. With 2 kinds there are 17 values: 16 becomes -1, and 0 to 15 give
            // each kind eight chances.
            const long draw = rng.next() % (kindCount * 8 + 1);
            kinds.push_back(draw == kindCount * 8 ? -1 : static_cast<int>(draw % kindCount));
        }
        setKinds(kinds);
        const kelvo::ChessRunSearch expected = kelvo::FindChessRuns(kinds, 6, 7);
        // Remembers where this seed's run cells will begin, because the list keeps growing from
        // seed to seed in this test.
        const size_t before = board->getRunCells().size();
        board->findCanEliminateChesses(true);

        ASSERT_EQ(expected.groups.size(), board->getGroups().size()) << fighttest::digitsOf(kinds);
        for (size_t g = 0; g < expected.groups.size(); ++g) {
            std::vector<int> cells;
            for (const Chess* piece : board->getGroups()[g]) cells.push_back(piece->getRow() * 7 + piece->getColumn());
            EXPECT_EQ(expected.groups[g].cells, cells) << fighttest::digitsOf(kinds) << " group " << g;
            // Only groups of more than one run needed joining; the total is held against a floor
            // at the end.
            if (expected.groups[g].runs.size() > 1) ++joined;
        }
        groups += expected.groups.size();
        EXPECT_EQ(expected.masks, board->getCurrentRunMasks()) << fighttest::digitsOf(kinds);
        // The search appends to the run cells; the caller empties them.
        const std::vector<int> appended(board->getRunCells().begin() + static_cast<long>(before),
                                        board->getRunCells().end());
        EXPECT_EQ(expected.runCells, appended) << fighttest::digitsOf(kinds);
        EXPECT_EQ(0, board->getChain());
    }
    EXPECT_GT(joined, 200u);  // the boards did exercise the joining
    EXPECT_GT(groups, 2000u);
}

}  // namespace
