/*
 * Checks which cells a board skill picks. A test packs shape, effect type and limit into a skill
 * record, the fight manager prepares it, an anchor cell is given and the resulting target set is
 * read back. Random picks are compared with an independent lrand48 that starts from the same seed,
 * so both the order of the cells and the number of draws count. A test that compares draws must
 * therefore begin from a freshly attached random state. Cells are numbered row * 7 + column, from
 * 0 to 41.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/fight/FightBoardOracle.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "engine/input/Touch.h"
#include "fight/FightMgr.h"
#include "fight/ZDNChess.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::Chess;
using kelvo::ChessBoard;
using kelvo::SKILL_EFFECT_ARG;

// Formula id / 10 on top of the base: the effect value of formula 19 is 1.9.
const char* const kTestFormulas = "var skill_formula = { get_result: function (id, x) { return x + id / 10; } };";

// Shared by the fight's random state and by the oracle; they agree only while both start from this
// value.
constexpr uint32_t kSeed = 4242;

// The fight's Fisher-Yates written out again: i from n - 1 down to 1,
// j = lrand48 % (i + 1).
std::vector<int> oracleShuffle(fighttest::Lrand48& rng, std::vector<int> cells) {
    // A list of n cells costs n - 1 draws, so 7 cells take 6, and a list of one or none takes no
    // draw. The draw count matters as much as the result, because later draws are compared too.
    for (int i = static_cast<int>(cells.size()) - 1; i >= 1; --i)
        std::swap(cells[i], cells[static_cast<int>(rng.next() % (i + 1))]);
    return cells;
}

// Both ends are included: range(14, 20) is the 7 cells of row 2.
std::vector<int> range(int from, int to) {
    std::vector<int> cells;
    for (int i = from; i <= to; ++i) cells.push_back(i);
    return cells;
}

// Keeps order and duplicates, which the row-and-column shape needs: its anchor stands in both
// parts.
std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Top to bottom, so column 4 is 4, 11, 18, 25, 32, 39.
std::vector<int> column(int c) {
    std::vector<int> cells;
    for (int r = 0; r < 6; ++r) cells.push_back(r * 7 + c);
    return cells;
}

struct Heard : Observer {
    std::vector<int> ids;
    void OnNotify(int id, long) override { ids.push_back(id); }
};

// Puts a real board of 6 rows and 7 columns into a running scene with known pieces and a known
// random state. The fight manager is a singleton, so whatever a test leaves in it has to be
// cleared on both sides of the test.
class BoardSkillTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        // Runs first, because the scene that receives the board's picture below comes from the
        // base fixture.
        RunningSceneFixture::SetUp();
        ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
        // Effect values come from this script, so it has to be loaded before a skill is prepared.
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(kTestFormulas, "formulas.js"));
        mgr = kelvo::CFightMgr::GetInstance();
        mgr->GetFightRandom().Reset();
        mgr->ResetBoardSkillTarget();
        board = new ChessBoard(6, 7, 90, 90);
        board->getBoardPicture()->setContentSize(engine::Size(640, 545));  // no border offset
        scene->addChild(board->getBoardPicture());
        mgr->OnInitChessBoard(6, 7, board);
        // Feeds the deal a board without runs, so that the tests know the kind at each cell. The
        // list is emptied again right after the deal.
        mgr->SetRandomList(fighttest::kindsOf(fighttest::quietBoard()), 0);
        board->initChessBoard(false);
        mgr->SetRandomList({}, 0);
        // Attached after the deal, so draws made while dealing cannot shift the sequence. From
        // here the state is the seed plus the 41 draws of the first shuffle, which is where
        // oracle() stands.
        mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
        board->SetMovingSteps(5);
        mgr->AddObserver(&heard);
    }
    void TearDown() override {
        // The observer is a member of the fixture and must be off the manager's list before it is
        // destroyed.
        mgr->DelObserver(&heard);
        mgr->ResetBoardSkillTarget();
        // The manager gives up its pointer before the board is released; the other way round it
        // would hold a dead board for a while.
        mgr->OnInitChessBoard(6, 7, nullptr);
        board->release();
        mgr->GetFightRandom().Reset();
        RunningSceneFixture::TearDown();
    }
    // The oracle after the board's attach: its 41 draws are taken.
    fighttest::Lrand48 oracle(std::vector<int>* cells = nullptr) {
        // Shuffling 42 cells uses up the 41 draws, so the returned generator stands at the next
        // value that the fight will draw. The shuffled list itself is handed out on request.
        fighttest::Lrand48 rng(kSeed);
        std::vector<int> shuffled = fighttest::shuffledCells(rng, 42);
        if (cells) *cells = shuffled;
        return rng;
    }
    static SKILL_EFFECT_ARG record(int fifth, int formulaId) {
        SKILL_EFFECT_ARG effect;
        effect.skillId = 7001;
        effect.index = 1;
        effect.count = 1;
        effect.casterUnit = 2;
        effect.fifth = fifth;
        effect.formulaId = formulaId;
        // Takes the packed number apart again: 45101 gives shape 45101 % 100 = 1 and type 45101 /
        // 1000 % 10 = 5, and the 4 in front is the limit.
        effect.attribute = fifth % 100;
        effect.valueType = (fifth / 1000) % 10;
        return effect;
    }
    // Prepares an effect the player is to target (nothing is paid yet).
    void prepare(int shape, int type, int limit, int formulaId = 10) {
        // The shape must stay below 100 and the type below 10, or they spill into the next digits.
        // Limit 13, type 1 and shape 3 make 131103.
        mgr->ExcuteBoardSkill(record(limit * 10000 + type * 1000 + 100 + shape, formulaId));
        // A failed ASSERT leaves this helper but not the calling test, which would then go on
        // without a prepared effect.
        ASSERT_TRUE(mgr->IsBoardSkillTargeting());
    }
    std::vector<int> targetsAround(int row, int columnIndex) {
        mgr->SetBoardSkillTargetSetByAnchorPoint(row, columnIndex);
        return mgr->GetBoardSkillTargetSet();
    }
    // Changes the pieces in place, so statuses are not touched by this loop itself. The text must
    // yield 42 kinds from '1' to '6', because the loop reads 42 entries without checking the
    // length.
    void setKinds(const std::string& digits) {
        const std::vector<int> kinds = fighttest::kindsOf(digits);
        for (int i = 0; i < 42; ++i) {
            kelvo::ChessConfigInfo* info = board->getChessConfigInfo(kinds[i]);
            cell(i)->changeKindOf(info->picture.c_str(), info->kind);
        }
    }
    // The kind counts from 0, so digit '3' on the board is kind 2 here.
    std::vector<int> cellsOfKind(const std::string& digits, int kind) {
        std::vector<int> cells;
        const std::vector<int> kinds = fighttest::kindsOf(digits);
        for (int i = 0; i < 42; ++i)
            if (kinds[i] == kind) cells.push_back(i);
        return cells;
    }
    // getChess wants the column first: index 18 becomes getChess(4, 2).
    Chess* cell(int index) { return board->getChess(index % 7, index / 7); }
    // One touch at a cell's centre (or anywhere in board points).
    engine::Touch* touchAt(float x, float y) {
        touch.setTouchInfo(0, x, 960 - y);
        return &touch;
    }
    engine::Touch* touchOn(int row, int columnIndex) {
        const engine::Point p = board->GetChessStdPos(row, columnIndex);
        return touchAt(p.x, p.y);
    }
    std::vector<int> shining() {
        std::vector<int> cells;
        for (int i = 0; i < 42; ++i)
            if (cell(i)->TestStatus(kelvo::kChessShine)) cells.push_back(i);
        return cells;
    }
    static std::vector<int> sorted(std::vector<int> cells) {
        std::sort(cells.begin(), cells.end());
        // unique drops only neighbouring duplicates, so the sort has to come first.
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return cells;
    }
    stubs::ScopedJournal journal;
    kelvo::CFightMgr* mgr = nullptr;
    ChessBoard* board = nullptr;
    engine::Touch touch;
    Heard heard;
};

TEST_F(BoardSkillTest, ShapeTable) {
    const std::string q = fighttest::quietBoard();
    // Anchor (2, 4) is cell 18. Shapes 10 to 14 pick kinds 0 to 4 over the whole board, and shape
    // 5 picks the kind of the anchor's own piece, here kind 3.
    const struct {
        int shape, row, column;
        std::vector<int> cells;
        // 1 stands for a row, 2 for a column, 3 for both.
        int mask;                 // the line bits
        std::vector<int> points;  // empty: the anchor alone
    } cases[] = {
        {1, 2, 4, range(14, 20), 1, {}},
        {2, 2, 4, column(4), 2, {}},
        // The anchor twice: 13 entries, 12 cells.
        {3, 2, 4, concat(range(14, 20), column(4)), 3, {}},
        {4, 2, 4, {18}, 0, {}},
        {5, 2, 4, cellsOfKind(q, 3), 0, {}},
        {7, 2, 4, {}, 0, {}},
        {8, 2, 4, {}, 0, {}},
        {9, 2, 4, {}, 0, {}},
        {10, 2, 4, cellsOfKind(q, 0), 0, {}},
        {11, 2, 4, cellsOfKind(q, 1), 0, {}},
        {12, 2, 4, cellsOfKind(q, 2), 0, {}},
        {13, 2, 4, cellsOfKind(q, 3), 0, {}},
        {14, 2, 4, cellsOfKind(q, 4), 0, {}},
        {0, 2, 4, {}, 0, {}},
        {15, 2, 4, {}, 0, {}},
        {21, 2, 4, {}, 0, {}},
        {41, 2, 4, {}, 0, {}},
        {50, 2, 4, {}, 0, {}},
        {63, 2, 4, {}, 0, {}},
        {51, 2, 4, {11, 17, 18, 19, 25}, 0, {}},
        // Radius 3 in the corner: rows 0 to 3, 10 cells.
        {53, 0, 0, {0, 1, 2, 3, 7, 8, 9, 14, 15, 21}, 0, {}},
        {55, 5, 6, concat(concat({6, 12, 13, 18, 19, 20}, range(24, 27)), concat(range(30, 34), range(36, 41))), 0, {}},
        {56, 2, 4, {18, 17, 19, 11, 25}, 0, {}},
        // The right arm of index 6 goes on at the start of row 1.
        {57, 0, 6, {6, 5, 7, 13, 4, 8, 20}, 0, {}},
        {60, 0, 0, {0, 1, 7, 2, 14, 3, 21, 4, 28, 5, 35}, 0, {}},
        {61, 0, 3, concat(range(0, 6), range(7, 13)), 1, {3, 10}},
        {61, 3, 1, concat(range(21, 27), range(14, 20)), 1, {22, 15}},
        {62, 2, 0, concat(column(0), column(1)), 2, {14, 15}},
        {62, 4, 6, concat(column(6), column(5)), 2, {34, 33}},
    };
    for (const auto& c : cases) {
        const std::string name = "shape " + std::to_string(c.shape) + " at " + std::to_string(c.row) + "," +
                                 std::to_string(c.column);
        // Limit 0 means no cut, so the set shows the bare shape with its order and its duplicates.
        prepare(c.shape, 3, 0);
        EXPECT_EQ(c.cells, targetsAround(c.row, c.column)) << name;
        const int anchor = c.row * 7 + c.column;
        EXPECT_EQ(anchor, mgr->GetBoardSkillTargetAnchorPoint()) << name;
        EXPECT_EQ(c.points.empty() ? std::vector<int>{anchor} : c.points, mgr->GetBoardSkillTargetEffectPointSet())
            << name;
        EXPECT_EQ((c.mask & 1) != 0, mgr->TestDeutericEffect(1)) << name;
        EXPECT_EQ((c.mask & 2) != 0, mgr->TestDeutericEffect(2)) << name;
        // Asking for 3 asks for both lines at once; one of them is not enough.
        EXPECT_EQ(c.mask == 3, mgr->TestDeutericEffect(3)) << name;
    }
    // Shape 6 is the shuffled cell list as it stands.
    std::vector<int> shuffled;
    oracle(&shuffled);
    prepare(6, 1, 0);
    // The list comes from the shuffle made at attach, so the anchor has no influence on it.
    EXPECT_EQ(shuffled, targetsAround(1, 1));
}

TEST_F(BoardSkillTest, AnchorsAccumulateAndLinesAreNotClipped) {
    prepare(4, 3, 0);
    mgr->SetBoardSkillTargetSetByAnchorPoint(0, 3);
    // 99 lies outside the board and is still kept: without a limit, the set is taken as computed.
    mgr->AddBoardSkillTargetSetByAnchorPoints({10, 99});
    EXPECT_EQ((std::vector<int>{3, 10, 99}), mgr->GetBoardSkillTargetSet());
    EXPECT_EQ(99, mgr->GetBoardSkillTargetAnchorPoint());
    // A whole row computed from an anchor below the board.
    prepare(1, 1, 0);
    // Row 7 starts at 7 * 7 = 49, and its cells run to 55 although the board ends at 41.
    EXPECT_EQ(range(49, 55), targetsAround(7, 0));
    // The line bits are those of the last anchor.
    prepare(1, 1, 0);
    mgr->SetBoardSkillTargetSetByAnchorPoint(0, 0);
    EXPECT_TRUE(mgr->TestDeutericEffect(1));
    prepare(4, 1, 0);
    mgr->AddBoardSkillTargetSetByAnchorPoint(0, 0);
    EXPECT_FALSE(mgr->TestDeutericEffect(1));
    mgr->AddDeutericEffect(2);
    EXPECT_TRUE(mgr->TestDeutericEffect(2));
    // Only the column bit was added by hand; the row bit is still off, so the test for both fails.
    EXPECT_FALSE(mgr->TestDeutericEffect(3));
}

TEST_F(BoardSkillTest, TwelveBluePiecesWithoutALimitStayInRowOrder) {
    const std::vector<std::pair<int, int>> blue = {{0, 0}, {0, 5}, {1, 1}, {1, 6}, {2, 2}, {3, 0},
                                                   {3, 5}, {4, 1}, {4, 3}, {5, 0}, {5, 2}, {5, 6}};
    std::string digits(42, '1');
    // The background uses kinds 0, 3 and 4, so the blue pieces, kind 2, are exactly the listed
    // ones.
    for (int i = 0; i < 42; ++i) digits[i] = "145"[i % 3];
    digits = fighttest::withCells(digits, blue, '3');
    setKinds(digits);
    ASSERT_EQ(12u, cellsOfKind(digits, 2).size());
    prepare(12, 3, 0);
    EXPECT_EQ(cellsOfKind(digits, 2), targetsAround(3, 3));
    fighttest::Lrand48 rng = oracle();
    // The oracle stands right behind the attach draws, so equal values mean that targeting drew
    // nothing. The check itself takes a draw from the fight's sequence, so further random checks
    // need a new attach.
    EXPECT_EQ(rng.next(), lrand48()) << "no draw without a cut";
}

TEST_F(BoardSkillTest, LimitsCutAShuffledSet) {
    // A clear of a row limited to 3: the row shuffled with 6 draws, its first 3.
    {
        fighttest::Lrand48 rng = oracle();
        prepare(1, 1, 3);
        const std::vector<int> expected = oracleShuffle(rng, range(14, 20));
        EXPECT_EQ(std::vector<int>(expected.begin(), expected.begin() + 3), targetsAround(2, 0));
        // Equal again after 6 draws on each side, which shows that the shuffle took neither more
        // nor fewer.
        EXPECT_EQ(rng.next(), lrand48());
    }
    // A limit the set does not reach: no draw, the set as built.
    mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
    {
        fighttest::Lrand48 rng = oracle();
        // The anchor counts twice, so the cross has 13 entries for 12 cells, which just meets the
        // limit and does not exceed it.
        prepare(3, 1, 13);
        EXPECT_EQ(13u, targetsAround(2, 4).size());
        EXPECT_EQ(rng.next(), lrand48());
    }
    // A colour change has no status: frozen pieces are taken like any other.
    mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
    {
        for (int i = 14; i <= 20; ++i) cell(i)->AddStatus(kelvo::kChessFreeze, 1);
        fighttest::Lrand48 rng = oracle();
        prepare(1, 2, 2, 20);
        const std::vector<int> expected = oracleShuffle(rng, range(14, 20));
        EXPECT_EQ(std::vector<int>(expected.begin(), expected.begin() + 2), targetsAround(2, 0));
    }
}

TEST_F(BoardSkillTest, ShapesOfACountTakeRandomCellsOfTheWholeBoard) {
    const std::vector<int> open = {5, 17, 40};
    const struct {
        int shape;
        bool fewOpen;  // every piece frozen but the three open cells
        size_t taken;
    } cases[] = {{25, false, 5}, {22, false, 2}, {40, false, 20}, {25, true, 3}};
    // Shapes of 20 + n ask for n cells: 25 asks for 5 and 40 for 20. In the last case just three
    // pieces can still be frozen, so 3 come back instead of 5.
    for (const auto& c : cases) {
        mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
        // Sets the freeze state of all 42 cells anew, so nothing from the previous case remains.
        for (int i = 0; i < 42; ++i) {
            const bool frozen = c.fewOpen && std::find(open.begin(), open.end(), i) == open.end();
            if (frozen)
                cell(i)->AddStatus(kelvo::kChessFreeze, 1);
            else
                cell(i)->DelStatus(kelvo::kChessFreeze);
        }
        std::vector<int> shuffled;
        fighttest::Lrand48 rng = oracle(&shuffled);
        // Freeze, value 1, a largest count of 9 that the shape replaces.
        prepare(c.shape, 3, 9);
        std::vector<int> expected;
        // The list shuffled at attach is shuffled a second time with 41 more draws, then walked
        // from the front, skipping frozen pieces until enough are found. Filtering before the
        // shuffle would change the draws and the order.
        for (int i : oracleShuffle(rng, shuffled))
            if (expected.size() < c.taken && !cell(i)->TestStatus(kelvo::kChessFreeze)) expected.push_back(i);
        const std::vector<int> got = targetsAround(0, 0);
        EXPECT_EQ(expected, got) << c.shape;
        EXPECT_EQ(c.taken, got.size()) << c.shape;
        if (c.fewOpen) {
            // With three open cells the choice is forced, whatever the order.
            EXPECT_EQ(open, sorted(got));
        }
    }
}

TEST_F(BoardSkillTest, StatusEffectsTakeOnlyPiecesTheyChange) {
    // Bomb, largest count 4, three bombs on the board: at most one new bomb.
    for (int i : {35, 36, 37}) cell(i)->AddStatus(kelvo::kChessBomb, 5001);
    {
        fighttest::Lrand48 rng = oracle();
        // The limit counts bombs already on the board: 4 - 3 leaves room for one, the first cell
        // of the shuffled row.
        prepare(1, 5, 4);
        const std::vector<int> order = oracleShuffle(rng, range(14, 20));
        EXPECT_EQ(std::vector<int>{order[0]}, targetsAround(2, 0));
        EXPECT_EQ(1, mgr->GetBoardSkillLimitType());
    }
    // A fourth bomb leaves no room.
    cell(38)->AddStatus(kelvo::kChessBomb, 5001);
    prepare(1, 5, 4);
    EXPECT_TRUE(targetsAround(2, 0).empty());
    // The bombs count against no limit as well: a row of 7 stays whole.
    prepare(1, 5, 0);
    EXPECT_EQ(range(14, 20), targetsAround(2, 0));

    // A bonus never goes on an empty piece (kind 5).
    mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{0, 2}, {0, 4}}, '6'));
    {
        fighttest::Lrand48 rng = oracle();
        // Limit 6 is below the row's 7 cells. The whole row is shuffled first and the two empty
        // pieces are skipped afterwards, so 5 cells remain.
        prepare(1, 4, 6);
        std::vector<int> expected;
        for (int i : oracleShuffle(rng, range(0, 6)))
            if (i != 2 && i != 4) expected.push_back(i);
        EXPECT_EQ(expected, targetsAround(0, 0));
    }
    // Value 0 takes a status off: only the pieces that have it.
    mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
    for (int i : {7, 8, 10}) cell(i)->AddStatus(kelvo::kChessFreeze, 1);
    {
        fighttest::Lrand48 rng = oracle();
        // Formula 0 gives value 0. Of row 1 only cells 7, 8 and 10 are frozen, fewer than the
        // limit of 5, so all three are taken in shuffled order.
        prepare(1, 3, 5, 0);
        std::vector<int> expected;
        for (int i : oracleShuffle(rng, range(7, 13)))
            if (i == 7 || i == 8 || i == 10) expected.push_back(i);
        EXPECT_EQ(expected, targetsAround(1, 0));
    }
    // Cells without a piece are never taken by a status effect.
    prepare(4, 3, 1);
    mgr->SetBoardSkillTargetSetByAnchorPoint(0, 0);
    mgr->AddBoardSkillTargetSetByAnchorPoints({99, -3});
    // Here a limit is set and cells are checked one by one, so 99 and -3 drop out; with limit 0
    // such a cell stays in the set.
    EXPECT_EQ(std::vector<int>{0}, mgr->GetBoardSkillTargetSet());
}

TEST_F(BoardSkillTest, PreparedEffectAsTheBoardReadsIt) {
    // The value is the formula id divided by 10 and cut toward zero: 19 gives 1.9 and then 1, and
    // -19 gives -1, not -2. Types 3, 4 and 5 map to statuses 1, 2 and 5; the other types listed
    // have none and report -1.
    const struct {
        int type;
        int formulaId;
        int value;
        int status;
    } cases[] = {
        {1, 0, 0, -1}, {2, 20, 2, -1}, {3, 10, 1, 1}, {4, 19, 1, 2}, {5, -19, -1, 5}, {0, 10, 1, -1}, {9, 10, 1, -1},
    };
    for (const auto& c : cases) {
        prepare(4, c.type, 0, c.formulaId);
        EXPECT_EQ(c.type, mgr->GetBoardSkillEffectType()) << c.type;
        EXPECT_EQ(c.value, mgr->GetBoardSkillEffectValue()) << c.type << ": the formula at base 0, truncated";
        EXPECT_EQ(c.status, mgr->GetBoardSkillTransStatus()) << c.type;
        EXPECT_EQ(c.type == 5 ? 1 : 0, mgr->GetBoardSkillLimitType()) << c.type;
        EXPECT_EQ(7001, mgr->GetBoardSkillEffectInfo().skillId);
    }
    // Commands are taken from the end; an empty list gives 0.
    mgr->ResetBoardSkillClearEffectCommands();
    // 0 also means that nothing is left, so a command with the value 0 could not be told from the
    // end of the list.
    EXPECT_EQ(0, mgr->GetBoardSkillClearEffectCommand());
    for (int command : {2, 3, 1}) mgr->AddBoardSkillClearEffectCommand(command);
    // Added as 2, 3, 1 and read as 1, 3, 2: the last one in comes out first, and each read removes
    // it.
    EXPECT_EQ(1, mgr->GetBoardSkillClearEffectCommand());
    EXPECT_EQ(3, mgr->GetBoardSkillClearEffectCommand());
    EXPECT_EQ(2, mgr->GetBoardSkillClearEffectCommand());
    EXPECT_EQ(0, mgr->GetBoardSkillClearEffectCommand());
    mgr->AddBoardSkillClearEffectCommand(3);
    // A command still waiting is dropped by the reset, so the next read finds the list empty.
    mgr->ResetBoardSkillClearEffectCommands();
    EXPECT_EQ(0, mgr->GetBoardSkillClearEffectCommand());
}

}  // namespace
