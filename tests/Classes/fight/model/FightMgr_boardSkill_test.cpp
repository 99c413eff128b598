#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/shell/ui/TipTestSupport.h"
#include "Classes/fight/FightBoardOracle.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "engine/input/Touch.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "net/data/SkillTree.h"
#include "shell/DbgMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "shell/GameSingleton.h"
#include "world/EditorLayer.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::Chess;
using kelvo::ChessBoard;
using kelvo::SKILL_EFFECT_ARG;

// Formula id / 10 on top of the base: the effect value of formula 19 is 1.9.
const char* const kTestFormulas = "var skill_formula = { get_result: function (id, x) { return x + id / 10; } };";

constexpr uint32_t kSeed = 4242;

// The fight's Fisher-Yates written out again: i from n - 1 down to 1,
// j = lrand48 % (i + 1).
std::vector<int> oracleShuffle(fighttest::Lrand48& rng, std::vector<int> cells) {
    for (int i = static_cast<int>(cells.size()) - 1; i >= 1; --i)
        std::swap(cells[i], cells[static_cast<int>(rng.next() % (i + 1))]);
    return cells;
}

std::vector<int> range(int from, int to) {
    std::vector<int> cells;
    for (int i = from; i <= to; ++i) cells.push_back(i);
    return cells;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int> column(int c) {
    std::vector<int> cells;
    for (int r = 0; r < 6; ++r) cells.push_back(r * 7 + c);
    return cells;
}

struct Traces {
    std::vector<std::string> lines;
    static void sink(const char* text, void* context) { static_cast<Traces*>(context)->lines.push_back(text); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// Events as "<id> <argument>"; a finished cast (13) names its skill.
struct Heard : Observer {
    std::vector<std::string> lines;
    void OnNotify(int id, long arg) override {
        if (id == 13) arg = reinterpret_cast<const SKILL_EFFECT_ARG*>(arg)->skillId;
        lines.push_back(std::to_string(id) + " " + std::to_string(arg));
    }
};

// The payment and the end of one cast of skill 7001 by hero 2 (cost 2).
const std::vector<std::string> kPaidAndEnded = {"0 0", "15 20", "13 7001"};

// A layout editor in its board mode, handed to the console for the test.
class BoardEditor {
public:
    BoardEditor() {
        kelvo::EditorLayer* editor = new kelvo::EditorLayer();
        stubs::setAnswer("EditorLayer::TestMode", 2LL);
        kelvo::CDbgMgr::GetInstance()->SetEditorLayer(editor);
        editor->release();
    }
    ~BoardEditor() { kelvo::CDbgMgr::Release(); }
    BoardEditor(const BoardEditor&) = delete;
    BoardEditor& operator=(const BoardEditor&) = delete;
};

class BoardSkillTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(kTestFormulas, "formulas.js"));
        // Skill 7001 costs 2 steps, 8001 one.
        kelvo::GameSingleton::purgeGameSingleton();
        tree = kelvo::GameSingleton::shareGameSingleton()->getSkillTree();
        for (int id : {7001, 8001}) {
            kelvo::skillConfig row;
            row.skill_id = id;
            row.act_cost = id == 7001 ? 2 : 1;
            tree->addSkillTable(kelvo::skillTree::skillKey(id).c_str(), &row);
        }
        mgr = kelvo::CFightMgr::GetInstance();
        mgr->SetFightMode(1);
        mgr->GetFightRandom().Reset();
        mgr->ResetBoardSkillTarget();
        board = new ChessBoard(6, 7, 90, 90);
        board->getBoardPicture()->setContentSize(engine::Size(640, 545));  // no border offset
        scene->addChild(board->getBoardPicture());
        mgr->OnInitChessBoard(6, 7, board);
        mgr->SetRandomList(fighttest::kindsOf(fighttest::quietBoard()), 0);
        board->initChessBoard(false);
        mgr->SetRandomList({}, 0);
        mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
        mgr->OperStart();
        board->SetMovingSteps(5);
        mgr->AddObserver(&heard);
        kelvo::SetFightTraceSink(&Traces::sink, &traces);
        stubs::resetJournal();
    }
    void TearDown() override {
        kelvo::SetFightTraceSink(nullptr, nullptr);
        mgr->DelObserver(&heard);
        mgr->ResetBoardSkillTarget();
        mgr->DetachChessBoard(board);
        board->release();
        mgr->GetFightRandom().Reset();
        stubs::resetJournal();
        tree = nullptr;
        kelvo::GameSingleton::purgeGameSingleton();
        RunningSceneFixture::TearDown();
    }
    // The oracle after the board's attach: its 41 draws are taken.
    fighttest::Lrand48 oracle(std::vector<int>* cells = nullptr) {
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
        effect.attribute = fifth % 100;
        effect.valueType = (fifth / 1000) % 10;
        return effect;
    }
    // Prepares an effect the player is to target (nothing is paid yet).
    void prepare(int shape, int type, int limit, int formulaId = 10) {
        mgr->ExcuteBoardSkill(record(limit * 10000 + type * 1000 + 100 + shape, formulaId));
        ASSERT_TRUE(mgr->IsBoardSkillTargeting());
    }
    std::vector<int> targetsAround(int row, int columnIndex) {
        mgr->SetBoardSkillTargetSetByAnchorPoint(row, columnIndex);
        return mgr->GetBoardSkillTargetSet();
    }
    void setKinds(const std::string& digits) {
        const std::vector<int> kinds = fighttest::kindsOf(digits);
        for (int i = 0; i < 42; ++i) {
            kelvo::ChessConfigInfo* info = board->getChessConfigInfo(kinds[i]);
            cell(i)->changeKindOf(info->picture.c_str(), info->kind);
        }
    }
    std::vector<int> cellsOfKind(const std::string& digits, int kind) {
        std::vector<int> cells;
        const std::vector<int> kinds = fighttest::kindsOf(digits);
        for (int i = 0; i < 42; ++i)
            if (kinds[i] == kind) cells.push_back(i);
        return cells;
    }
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
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return cells;
    }
    stubs::ScopedJournal journal;
    kelvo::CFightMgr* mgr = nullptr;
    kelvo::skillTree* tree = nullptr;
    ChessBoard* board = nullptr;
    // Times the PvP action bracket was closed.
    static int actionEnds() {
        int n = 0;
        for (const std::string& line : stubs::journal()) n += line == "CFightMgr::OnActionEnd";
        return n;
    }
    int steps() const { return board->getMovingSteps(); }
    std::vector<int> frozen() {
        std::vector<int> cells;
        for (int i = 0; i < 42; ++i)
            if (cell(i)->TestStatus(kelvo::kChessFreeze)) cells.push_back(i);
        return cells;
    }
    engine::Touch touch;
    Heard heard;
    Traces traces;
};

TEST_F(BoardSkillTest, ShapeTable) {
    const std::string q = fighttest::quietBoard();
    const struct {
        int shape, row, column;
        std::vector<int> cells;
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
        const std::string name =
            "shape " + std::to_string(c.shape) + " at " + std::to_string(c.row) + "," + std::to_string(c.column);
        prepare(c.shape, 3, 0);
        EXPECT_EQ(c.cells, targetsAround(c.row, c.column)) << name;
        const int anchor = c.row * 7 + c.column;
        EXPECT_EQ(anchor, mgr->GetBoardSkillTargetAnchorPoint()) << name;
        EXPECT_EQ(c.points.empty() ? std::vector<int>{anchor} : c.points, mgr->GetBoardSkillTargetEffectPointSet())
            << name;
        EXPECT_EQ((c.mask & 1) != 0, mgr->TestDeutericEffect(1)) << name;
        EXPECT_EQ((c.mask & 2) != 0, mgr->TestDeutericEffect(2)) << name;
        EXPECT_EQ(c.mask == 3, mgr->TestDeutericEffect(3)) << name;
    }
    // Shape 6 is the shuffled cell list as it stands.
    std::vector<int> shuffled;
    oracle(&shuffled);
    prepare(6, 1, 0);
    EXPECT_EQ(shuffled, targetsAround(1, 1));
}

TEST_F(BoardSkillTest, AnchorsAccumulateAndLinesAreNotClipped) {
    prepare(4, 3, 0);
    mgr->SetBoardSkillTargetSetByAnchorPoint(0, 3);
    mgr->AddBoardSkillTargetSetByAnchorPoints({10, 99, -1});
    EXPECT_EQ((std::vector<int>{3, 10}), mgr->GetBoardSkillTargetSet());
    EXPECT_EQ(-1, mgr->GetBoardSkillTargetAnchorPoint());
    // An anchor outside the board: whole lines are computed from it, other
    // shapes keep to the board.
    const struct {
        int shape, row, column;
        std::vector<int> cells;
    } outside[] = {
        {1, 7, 0, range(49, 55)}, {2, 7, 2, column(2)}, {4, 7, 0, {}},
        {56, 6, 2, {37}},         {51, 6, 2, {37}},     {61, 7, 0, concat(range(49, 55), range(42, 48))},
    };
    for (const auto& c : outside) {
        prepare(c.shape, 1, 0);
        EXPECT_EQ(c.cells, targetsAround(c.row, c.column)) << c.shape;
    }
    // The line bits are those of the last anchor.
    prepare(1, 1, 0);
    mgr->SetBoardSkillTargetSetByAnchorPoint(0, 0);
    EXPECT_TRUE(mgr->TestDeutericEffect(1));
    prepare(4, 1, 0);
    mgr->AddBoardSkillTargetSetByAnchorPoint(0, 0);
    EXPECT_FALSE(mgr->TestDeutericEffect(1));
    mgr->AddDeutericEffect(2);
    EXPECT_TRUE(mgr->TestDeutericEffect(2));
    EXPECT_FALSE(mgr->TestDeutericEffect(3));
}

TEST_F(BoardSkillTest, TwelveBluePiecesWithoutALimitStayInRowOrder) {
    const std::vector<std::pair<int, int>> blue = {{0, 0}, {0, 5}, {1, 1}, {1, 6}, {2, 2}, {3, 0},
                                                   {3, 5}, {4, 1}, {4, 3}, {5, 0}, {5, 2}, {5, 6}};
    std::string digits(42, '1');
    for (int i = 0; i < 42; ++i) digits[i] = "145"[i % 3];
    digits = fighttest::withCells(digits, blue, '3');
    setKinds(digits);
    ASSERT_EQ(12u, cellsOfKind(digits, 2).size());
    prepare(12, 3, 0);
    EXPECT_EQ(cellsOfKind(digits, 2), targetsAround(3, 3));
    fighttest::Lrand48 rng = oracle();
    EXPECT_EQ(rng.next(), lrand48()) << "no draw without a cut";
}

TEST_F(BoardSkillTest, LimitsCutAShuffledSet) {
    // A clear of a row limited to 3: the row shuffled with 6 draws, its first 3.
    {
        fighttest::Lrand48 rng = oracle();
        prepare(1, 1, 3);
        const std::vector<int> expected = oracleShuffle(rng, range(14, 20));
        EXPECT_EQ(std::vector<int>(expected.begin(), expected.begin() + 3), targetsAround(2, 0));
        EXPECT_EQ(rng.next(), lrand48());
    }
    // A limit the set does not reach: no draw, the set as built.
    mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
    {
        fighttest::Lrand48 rng = oracle();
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
    for (const auto& c : cases) {
        mgr->GetFightRandom().AttachWithSeed(6, 7, kSeed);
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
        for (int i : oracleShuffle(rng, shuffled))
            if (expected.size() < c.taken && !cell(i)->TestStatus(kelvo::kChessFreeze)) expected.push_back(i);
        const std::vector<int> got = targetsAround(0, 0);
        EXPECT_EQ(expected, got) << c.shape;
        EXPECT_EQ(c.taken, got.size()) << c.shape;
        if (c.fewOpen) {
            EXPECT_EQ(open, sorted(got));
        }
    }
}

TEST_F(BoardSkillTest, StatusEffectsTakeOnlyPiecesTheyChange) {
    // Bomb, largest count 4, three bombs on the board: at most one new bomb.
    for (int i : {35, 36, 37}) cell(i)->AddStatus(kelvo::kChessBomb, 5001);
    {
        fighttest::Lrand48 rng = oracle();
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
        prepare(1, 3, 5, 0);
        std::vector<int> expected;
        for (int i : oracleShuffle(rng, range(7, 13)))
            if (i == 7 || i == 8 || i == 10) expected.push_back(i);
        EXPECT_EQ(expected, targetsAround(1, 0));
    }
    // Cells without a piece are never taken by a status effect; the other
    // effects keep them.
    prepare(1, 3, 1);
    EXPECT_TRUE(targetsAround(7, 0).empty());
    prepare(1, 1, 1);
    EXPECT_EQ(1u, targetsAround(7, 0).size());
}

TEST_F(BoardSkillTest, PreparedEffectAsTheBoardReadsIt) {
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
    // A result past the int range stops at its ends instead of wrapping.
    ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
        "skill_formula.get_result = function (id, x) { return id * 1e20; };", "huge.js"));
    prepare(4, 2, 0, 1);
    EXPECT_EQ(INT_MAX, mgr->GetBoardSkillEffectValue());
    prepare(4, 2, 0, -1);
    EXPECT_EQ(INT_MIN, mgr->GetBoardSkillEffectValue());

    // Commands are taken from the end; an empty list gives 0.
    mgr->ResetBoardSkillClearEffectCommands();
    EXPECT_EQ(0, mgr->GetBoardSkillClearEffectCommand());
    for (int command : {2, 3, 1}) mgr->AddBoardSkillClearEffectCommand(command);
    EXPECT_EQ(1, mgr->GetBoardSkillClearEffectCommand());
    EXPECT_EQ(3, mgr->GetBoardSkillClearEffectCommand());
    EXPECT_EQ(2, mgr->GetBoardSkillClearEffectCommand());
    EXPECT_EQ(0, mgr->GetBoardSkillClearEffectCommand());
    mgr->AddBoardSkillClearEffectCommand(3);
    mgr->ResetBoardSkillClearEffectCommands();
    EXPECT_EQ(0, mgr->GetBoardSkillClearEffectCommand());
}

TEST_F(BoardSkillTest, ARandomAnchorIsTheFirstOfTheReshuffledCells) {
    std::vector<int> cells;
    fighttest::Lrand48 rng = oracle(&cells);
    mgr->ExcuteBoardSkill(record(3204, 10));  // freeze, one cell, random anchor
    cells = oracleShuffle(rng, cells);        // all 42 again: 41 draws
    EXPECT_EQ(std::vector<int>{cells[0]}, mgr->GetBoardSkillTargetSet());
    EXPECT_EQ(std::vector<int>{cells[0]}, frozen());
    EXPECT_FALSE(mgr->IsBoardSkillTargeting());
    EXPECT_EQ(3, steps());
    EXPECT_EQ(kPaidAndEnded, heard.lines);
    EXPECT_EQ(1, actionEnds());
    // The next cast reshuffles again; anchors do not accumulate across casts.
    mgr->ExcuteBoardSkill(record(3204, 10));
    cells = oracleShuffle(rng, cells);
    EXPECT_EQ(std::vector<int>{cells[0]}, mgr->GetBoardSkillTargetSet());
    EXPECT_EQ(rng.next(), lrand48());
}

TEST_F(BoardSkillTest, CastsByTargetModeAndSide) {
    tiptest::TipStage tips;
    // Not paid (one step for a cost of 2): nothing takes effect, the cast does not end.
    board->SetMovingSteps(1);
    mgr->ExcuteBoardSkill(record(3204, 10));
    EXPECT_TRUE(frozen().empty());
    EXPECT_EQ(1, steps());
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_EQ(1, actionEnds());
    EXPECT_EQ(1u, tiptest::shown().size());
    board->SetMovingSteps(5);
    stubs::resetJournal();

    // Target modes other than 1 and 2 neither pay nor act; the record is still prepared.
    for (int mode : {0, 3, 9}) {
        mgr->ExcuteBoardSkill(record(3004 + mode * 100, 10));
        EXPECT_FALSE(mgr->IsBoardSkillTargeting()) << mode;
        EXPECT_EQ(3004 + mode * 100, mgr->GetBoardSkillEffectInfo().fifth) << mode;
    }
    EXPECT_EQ(5, steps());
    EXPECT_TRUE(frozen().empty());
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_EQ(0, actionEnds());

    // Target mode 1 waits for the player's anchor: nothing paid yet.
    mgr->ExcuteBoardSkill(record(3104, 10));
    EXPECT_TRUE(mgr->IsBoardSkillTargeting());
    EXPECT_EQ(5, steps());
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_TRUE(traces.has("  需选点的盘面技能，等待后续操作\n"));

    // Aimed at the rival's board: paid and ended here, applied there.
    SKILL_EFFECT_ARG rival = record(3204, 10);
    rival.skillId = 8001;
    rival.targetSide = 1;
    mgr->ExcuteBoardSkill(rival);
    EXPECT_EQ(4, steps());
    EXPECT_EQ((std::vector<std::string>{"0 0", "15 20", "13 8001"}), heard.lines);
    EXPECT_EQ(1, actionEnds());
    EXPECT_EQ(3104, mgr->GetBoardSkillEffectInfo().fifth) << "the own prepared effect stays";
    EXPECT_TRUE(mgr->IsBoardSkillTargeting());
    EXPECT_TRUE(frozen().empty());
    // Not paid: the PvP action forgets the skill, and the bracket stays open.
    board->SetMovingSteps(0);
    mgr->GetPVPActionRecord().skillId = 8001;
    mgr->ExcuteBoardSkill(rival);
    EXPECT_EQ(0, mgr->GetPVPActionRecord().skillId);
    EXPECT_EQ(1, actionEnds());
}

TEST_F(BoardSkillTest, AClearRefusedWhileTheBoardSettlesIsStillPaidAndEnded) {
    board->setState(kelvo::kGameSettling);
    mgr->ResetBoardSkillClearEffectCommands();
    mgr->AddBoardSkillClearEffectCommand(0);
    mgr->ExcuteBoardSkill(record(1201, 10));  // clear a random row
    EXPECT_EQ(kPaidAndEnded, heard.lines);
    EXPECT_EQ(3, steps());
    EXPECT_TRUE(traces.has("错误：结算中不能执行盘面技能 1\n"));
    for (int i = 0; i < 42; ++i) EXPECT_FALSE(cell(i)->IsEmpty()) << i;
    EXPECT_EQ(kelvo::kGameSettling, board->getState());
}

TEST_F(BoardSkillTest, ThePlayerPicksAndConfirmsTheAnchor) {
    // Without targeting the board's drag has every touch.
    EXPECT_FALSE(mgr->HandleTouchDown(touchOn(2, 4)));
    EXPECT_FALSE(mgr->HandleTouchFinish(touchOn(2, 4)));

    mgr->ExcuteBoardSkill(record(3156, 10));  // freeze a plus of arms 1
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(2, 4)));
    EXPECT_EQ((std::vector<int>{18, 17, 19, 11, 25}), mgr->GetBoardSkillTargetSet());
    EXPECT_EQ((std::vector<int>{11, 17, 18, 19, 25}), shining());
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(2, 4)));  // the same piece: nothing new
    EXPECT_EQ((std::vector<int>{11, 17, 18, 19, 25}), shining());

    // Moving to another piece moves the marks.
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(3, 3)));
    EXPECT_EQ((std::vector<int>{17, 23, 24, 25, 31}), shining());
    EXPECT_EQ(24, mgr->GetBoardSkillTargetAnchorPoint());

    // Off the board: marks and set go, the touch is the board's.
    EXPECT_FALSE(mgr->HandleTouchDown(touchAt(800, 100)));
    EXPECT_TRUE(shining().empty());
    EXPECT_TRUE(mgr->GetBoardSkillTargetSet().empty());

    // Released elsewhere: only the set goes; still targeting, nothing paid.
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(3, 3)));
    EXPECT_TRUE(mgr->HandleTouchFinish(touchOn(0, 0)));
    EXPECT_TRUE(shining().empty());
    EXPECT_TRUE(mgr->GetBoardSkillTargetSet().empty());
    EXPECT_TRUE(mgr->IsBoardSkillTargeting());
    EXPECT_EQ(5, steps());
    EXPECT_TRUE(heard.lines.empty());

    // Touching the picked piece again marks nothing; releasing on it builds
    // the set anew, pays and applies.
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(3, 3)));
    EXPECT_TRUE(shining().empty());
    EXPECT_TRUE(mgr->HandleTouchFinish(touchOn(3, 3)));
    EXPECT_EQ(kPaidAndEnded, heard.lines);
    EXPECT_EQ(3, steps());
    EXPECT_EQ(1, actionEnds());
    EXPECT_EQ((std::vector<int>{17, 23, 24, 25, 31}), frozen());
    EXPECT_TRUE(shining().empty());
    EXPECT_TRUE(mgr->GetBoardSkillTargetSet().empty());
    EXPECT_FALSE(mgr->IsBoardSkillTargeting());
    EXPECT_FALSE(mgr->HandleTouchDown(touchOn(3, 3)));
    EXPECT_FALSE(mgr->HandleTouchFinish(touchOn(3, 3)));
}

TEST_F(BoardSkillTest, AConfirmedAnchorThatCannotBePaidKeepsTargeting) {
    board->SetMovingSteps(1);
    mgr->ExcuteBoardSkill(record(3156, 10));
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(1, 1)));
    EXPECT_TRUE(mgr->HandleTouchFinish(touchOn(1, 1)));
    EXPECT_EQ(1, actionEnds());
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_EQ(1, steps());
    EXPECT_TRUE(frozen().empty());
    EXPECT_TRUE(shining().empty());
    EXPECT_TRUE(mgr->IsBoardSkillTargeting());
    // A cancelled cast ends the targeting: touches go back to the board.
    mgr->CancelCastSkill();
    EXPECT_FALSE(mgr->HandleTouchDown(touchOn(1, 1)));
    EXPECT_FALSE(mgr->HandleTouchFinish(touchOn(1, 1)));
}

TEST_F(BoardSkillTest, TheManagersResetEndsTargeting) {
    mgr->ExcuteBoardSkill(record(3156, 10));
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(2, 4)));
    mgr->Reset();
    EXPECT_FALSE(mgr->IsBoardSkillTargeting());
    EXPECT_TRUE(mgr->GetBoardSkillTargetSet().empty());
    mgr->OnInitChessBoard(6, 7, board);
    mgr->OperStart();
    EXPECT_FALSE(mgr->HandleTouchDown(touchOn(2, 4)));
    EXPECT_FALSE(mgr->HandleTouchFinish(touchOn(2, 4)));
    EXPECT_EQ(5, steps());
}

TEST_F(BoardSkillTest, LoadingAndTheLayoutRevertSwallowTouches) {
    BoardEditor editor;
    mgr->ExcuteBoardSkill(record(3156, 10));
    const int kind = cell(0)->getKind();
    for (const char* why : {"loading", "reverting"}) {
        if (why[0] == 'l')
            mgr->OnInitChessBoard(6, 7, board);  // a board being attached is loading
        else
            mgr->SetRevertingChessLayout(true);
        EXPECT_TRUE(mgr->HandleTouchDown(touchOn(0, 0))) << why;
        EXPECT_TRUE(mgr->HandleTouchFinish(touchOn(0, 0))) << why;
        EXPECT_EQ(kind, cell(0)->getKind()) << why;
        EXPECT_TRUE(shining().empty()) << why;
        EXPECT_TRUE(mgr->IsBoardSkillTargeting()) << why;
        mgr->OperStart();
        mgr->SetRevertingChessLayout(false);
    }
    EXPECT_EQ(5, steps());
}

#if KELVO_DEBUG_CONSOLE
TEST_F(BoardSkillTest, TheBoardEditorStepsAPiecesKind) {
    BoardEditor editor;
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{1, 2}}, '6'));  // kind 5
    mgr->ExcuteBoardSkill(record(3156, 10));                                 // the editor comes before targeting
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(1, 2)));
    EXPECT_EQ(0, cell(9)->getKind());
    char text[64];
    snprintf(text, sizeof text, "Chess %x (1,2), Kind 5 -> 0",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(cell(9))));
    EXPECT_TRUE(traces.has(text));
    const int kind = cell(10)->getKind();
    EXPECT_TRUE(mgr->HandleTouchDown(touchOn(1, 3)));
    EXPECT_EQ(kind + 1, cell(10)->getKind());
    EXPECT_TRUE(mgr->HandleTouchDown(touchAt(800, 100)));  // no piece: still taken
    EXPECT_TRUE(shining().empty());
    EXPECT_TRUE(stubs::journalHas("EditorLayer::TestMode 2"));
}
#else
TEST_F(BoardSkillTest, WithoutTheConsoleTheEditorStepsNothing) {
    BoardEditor editor;
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{1, 2}}, '6'));  // kind 5
    mgr->ExcuteBoardSkill(record(3156, 10));
    mgr->HandleTouchDown(touchOn(1, 2));
    EXPECT_EQ(5, cell(9)->getKind());
    EXPECT_FALSE(stubs::journalHas("EditorLayer::TestMode 2"));
}
#endif

}  // namespace
