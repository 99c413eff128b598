/*
 * Casts board skills on a real 6 by 7 chess board and checks what they do to its pieces, its state
 * and the calls it sends out. The fixture deals fixed pieces; its cast helpers put the effect,
 * batch command and target cells into the fight manager, then tell the board to apply them. A
 * recorder gathers callbacks and events in one list. The manager is shared between tests, so the
 * teardown has to undo what the setup registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/fight/ConfiguredNodes.h"
#include "Classes/fight/FightBoardOracle.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "io/qkDocument.h"
#include "net/data/MonsterLib.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::Chess;
using kelvo::ChessBoard;

// Board callbacks and manager events share one list because the tests compare their order, such as
// settlementHandle coming after event 18.
class Recorder : public kelvo::ChessDelegate, public Observer {
public:
    // Cells are written as row times 7 plus column, the numbering used for cast targets: row 2,
    // column 0 appears as 14.
    void effectHandle(kelvo::ELIMINATE_CHESS_INFO* info) override {
        std::string cells;
        for (Chess* piece : *info->pieces)
            cells += (cells.empty() ? "" : ",") + std::to_string(piece->getRow() * 7 + piece->getColumn());
        lines.push_back("effect " + std::to_string(info->type) + " [" + cells + "]");
    }
    void settlementHandle() override { lines.push_back("settlementHandle"); }
    void OnNotify(int id, long) override { lines.push_back("event " + std::to_string(id)); }
    std::vector<std::string> lines;
};

class SkillTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        // Formula id / 10: the effect value of formula 10 is 1.
        ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
            "var skill_formula = { get_result: function (id, x) { return x + id / 10; } };", "formulas.js"));
        mgr = kelvo::CFightMgr::GetInstance();
        mgr->GetFightRandom().Reset();
        board = new ChessBoard(6, 7, 90, 90);
        scene->addChild(board->getBoardPicture());
        mgr->OnInitChessBoard(6, 7, board);
        // The kinds are queued before the deal and the list is emptied after it, so the deal is
        // fixed and refills take no leftovers.
        mgr->SetRandomList(fighttest::kindsOf(fighttest::quietBoard()), 0);
        board->initChessBoard(false);
        mgr->SetRandomList({}, 0);
        board->SetMovingSteps(3);
        board->setChessDelegate(&recorder);
        mgr->AddObserver(&recorder);
    }
    // The manager outlives the fixture. The observer goes first because the recorder dies with the
    // fixture, and the board is detached before release gives up the reference held since new.
    void TearDown() override {
        mgr->DelObserver(&recorder);
        mgr->ResetBoardSkillTarget();
        mgr->DetachChessBoard(board);
        board->release();
        mgr->GetFightRandom().Reset();
        RunningSceneFixture::TearDown();
    }
    // Prepares a board effect of the shape around the given anchors (the
    // player's target mode: nothing is paid) and lets the board apply it.
    void castShape(int shape, int type, int value, const std::vector<int>& anchors, int command = 0) {
        kelvo::SKILL_EFFECT_ARG effect;
        effect.skillId = 7001;
        // Packs type and shape into one number: a clear (type 1) over two rows (shape 61) gives
        // 1161.
        effect.fifth = type * 1000 + 100 + shape;
        // The script from SetUp divides the id by 10, so value 7 travels as formula 70 and comes
        // back as 7.
        effect.formulaId = value * 10;
        mgr->ExcuteBoardSkill(effect);
        mgr->ResetBoardSkillClearEffectCommands();
        mgr->AddBoardSkillClearEffectCommand(command);
        // The first anchor sets the target set and the others are added, so anchors must not be
        // empty. Cell 16 becomes row 2, column 2.
        mgr->SetBoardSkillTargetSetByAnchorPoint(anchors[0] / 7, anchors[0] % 7);
        mgr->AddBoardSkillTargetSetByAnchorPoints(std::vector<int>(anchors.begin() + 1, anchors.end()));
        board->skillEffect();
    }
    // The current group's bomb damage formula.
    void bombFormula(int id) {
        kelvo::MonsterGroupDB group;
        group.bomb_damage_formula = id;
        mgr->OnUpdateMonsterGroup(&group);
    }
    // The target set is the given cells (shape 4: each anchor alone).
    void cast(int type, int value, const std::vector<int>& targets, int command = 0) {
        castShape(4, type, value, targets, command);
    }
    void runMs(int ms) {
        for (int i = 0; i < ms; ++i) frame(0.001f);
    }
    // getChess takes the column first: cell 10 is column 3, row 1.
    Chess* cell(int index) { return board->getChess(index % 7, index / 7); }
    int count(const std::string& line) {
        int n = 0;
        for (const std::string& l : stubs::journal()) n += l == line;
        return n;
    }
    stubs::ScopedJournal journal;
    kelvo::CFightMgr* mgr = nullptr;
    ChessBoard* board = nullptr;
    Recorder recorder;
};

// These statuses land at once and leave the board playing. The stored number can differ from the
// effect value: bonus cast with 7 stores 1, while bomb stores the group's damage formula, 5001.
TEST_F(SkillTest, StatusRows) {
    const struct {
        const char* name;
        int type, value, formula;
        int slot;
        int stored;
    } cases[] = {
        {"freeze", 3, 1, 0, kelvo::kChessFreeze, 1},
        {"bonus", 4, 7, 0, kelvo::kChessBonus, 1},
        {"bomb", 5, 1, 5001, kelvo::kChessBomb, 5001},
        {"shine", 9, 1, 0, kelvo::kChessShine, 1},
    };
    for (const auto& c : cases) {
        bombFormula(c.formula);
        castShape(1, c.type, c.value, {49});  // cells 49 to 55 have no piece
        cast(c.type, c.value, {3, 10});
        EXPECT_TRUE(cell(3)->TestStatus(c.slot)) << c.name;
        EXPECT_EQ(c.stored, cell(10)->GetStatusValue(c.slot)) << c.name;
        EXPECT_FALSE(cell(4)->TestStatus(c.slot)) << c.name;
        EXPECT_EQ(kelvo::kGamePlaying, board->getState()) << c.name;
        // The same again keeps the node and the value; value 0 removes it, and
        // does nothing where the status is absent.
        bombFormula(7);
        // The group's formula is now 7, yet the bomb on cell 3 has to keep 5001.
        cast(c.type, c.value, {3});
        EXPECT_EQ(c.stored, cell(3)->GetStatusValue(c.slot)) << c.name;
        cast(c.type, 0, {3, 4});
        EXPECT_FALSE(cell(3)->TestStatus(c.slot)) << c.name;
        EXPECT_FALSE(cell(4)->TestStatus(c.slot)) << c.name;
        EXPECT_TRUE(cell(10)->TestStatus(c.slot)) << c.name;
    }
}

// Looks at a colour change before, during and after its animation. Kinds 5 and 2 are accepted,
// while 6 leaves the board playing. A bonus on the piece survives the change to 2 but not the one
// to 5.
TEST_F(SkillTest, ColourChanges) {
    const struct {
        const char* name;
        int kind;
        bool changes;
        bool bonusKept;
    } cases[] = {{"to 5", 5, true, false}, {"to 2", 2, true, true}, {"to 6", 6, false, true}};
    // The end of a colour change saves the fight.
    testsupport::ScopedFileFolders folders;
    kelvo::GameSingleton::shareGameSingleton()->SetUserId(77);
    mgr->LoadKeyValue();
    mgr->SetGateFootPrint(204);
    const std::string save = folders.writable() + "Fight_77.data";
    for (const auto& c : cases) {
        stubs::resetJournal();
        // Without this, the refused kind 6, which runs last, would find the save written for kind
        // 2.
        std::remove(save.c_str());
        cell(8)->AddStatus(kelvo::kChessBonus, 1);
        const int before = cell(8)->getKind();
        cast(2, c.kind, {8, 9});
        EXPECT_EQ(c.changes ? kelvo::kGameSkillEffect : kelvo::kGamePlaying, board->getState()) << c.name;
        EXPECT_EQ(c.changes, board->isColorTransing()) << c.name;
        runMs(200);
        EXPECT_EQ(before, cell(8)->getKind()) << c.name << ": the kind changes at 0.24 s";
        runMs(200);  // 0.40 s: the pieces' own sequences (0.36 s) are over
        EXPECT_EQ(c.changes ? c.kind : before, cell(8)->getKind()) << c.name;
        EXPECT_EQ(c.bonusKept, cell(8)->TestStatus(kelvo::kChessBonus)) << c.name;
        if (c.bonusKept) {
            EXPECT_EQ(1, cell(8)->GetStatusValue(kelvo::kChessBonus)) << c.name;
        }
        EXPECT_EQ(c.changes, board->getState() == kelvo::kGameSkillEffect) << c.name;
        // At 400 ms the board was still in the skill state; by 620 ms it has to be playing again.
        runMs(220);
        EXPECT_EQ(kelvo::kGamePlaying, board->getState()) << c.name;
        qk::qkDocument saved("Fight");
        ASSERT_EQ(c.changes, saved.loadFullPathFile(save.c_str())) << c.name;
        if (c.changes) {
            EXPECT_EQ(c.kind, saved.getRoot()->getTrunk(0, 0)->getInt(4, 8, -9)) << c.name << ": the new kind is saved";
        }
        cell(8)->DelStatus(kelvo::kChessBonus);
    }
    mgr->SetGateFootPrint(-1);
}

// Commands 1, 3 and 2 stand for the first, a middle and the last clear of a batch. The value picks
// the reported effect: 0 gives effect 2, 1 gives effect 3. Three clears lead to three event 18
// lines but one settlement.
TEST_F(SkillTest, ABatchOfClearsVanishesTogetherInOrder) {
    cast(1, 0, {0, 1}, 1);
    cast(1, 1, {14, 15}, 3);
    EXPECT_EQ(kelvo::kGameSkillEffect, board->getState());
    runMs(100);
    EXPECT_FALSE(cell(0)->IsEmpty());  // nothing vanishes before the last command
    cast(1, 0, {28}, 2);
    const std::vector<std::string> effects = {"effect 2 [0,1]", "effect 3 [14,15]", "effect 2 [28]"};
    ASSERT_GE(recorder.lines.size(), 3u);
    EXPECT_EQ(effects, std::vector<std::string>(recorder.lines.begin(), recorder.lines.begin() + 3));
    runMs(3000);
    std::vector<std::string> rest(recorder.lines.begin() + 3, recorder.lines.end());
    EXPECT_EQ((std::vector<std::string>{"event 18", "event 18", "event 18", "settlementHandle"}), rest);
    EXPECT_EQ(kelvo::kGamePlaying, board->getState());
    EXPECT_TRUE(mgr->GetFightRandom().GetRandomList().empty()) << "a skill clear's refill records nothing";
}

// A clear shown runs until the board plays again: a second one meanwhile
// is refused (it would end the first one's fall), one after it is not.
TEST_F(SkillTest, ASecondClearIsRefusedWhileOneRuns) {
    cast(1, 0, {0, 1, 2});
    runMs(100);
    cast(1, 0, {30, 31});
    runMs(3000);
    EXPECT_EQ((std::vector<std::string>{"effect 2 [0,1,2]", "event 18", "settlementHandle"}), recorder.lines);
    EXPECT_EQ(kelvo::kGamePlaying, board->getState());
    recorder.lines.clear();
    // The same cells now go through, so the refusal came from the timing and not from the targets.
    cast(1, 0, {30, 31});
    runMs(3000);
    EXPECT_EQ((std::vector<std::string>{"effect 2 [30,31]", "event 18", "settlementHandle"}), recorder.lines);
}

// A clear of a whole row or column builds line nodes instead of the colour animation. Row and
// column together add one cross, while two parallel lines add none.
TEST_F(SkillTest, LineAnimationsReplaceTheColourAnimations) {
    const struct {
        const char* name;
        int shape;
        int rows, columns, crosses;  // line nodes built
        bool colours;
    } cases[] = {{"one cell", 4, 0, 0, 0, true},   {"row", 1, 1, 0, 0, false},
                 {"column", 2, 0, 1, 0, false},    {"row and column", 3, 1, 1, 1, false},
                 {"two rows", 61, 2, 0, 0, false}, {"two columns", 62, 0, 2, 0, false}};
    fighttest::ConfiguredNodes nodes(fighttest::boardNodeNames());
    for (const auto& c : cases) {
        stubs::resetJournal();
        // Read before the cast, since the clear takes this piece and its refill may have another
        // kind.
        const std::string colour = kelvo::GetChessDisappKey(cell(16)->getKind());
        nodes.mark();
        castShape(c.shape, 1, 0, {16});
        EXPECT_EQ(c.rows, nodes.built("Fight_RowDisapp")) << c.name;
        EXPECT_EQ(c.columns, nodes.built("Fight_ColDisapp")) << c.name;
        EXPECT_EQ(c.crosses, nodes.built("Fight_CrossDisapp")) << c.name;
        EXPECT_EQ(c.colours, nodes.built(colour) > 0) << c.name;
        // Waits out the clear, because a cast during it would be refused and the next case would
        // build nothing.
        runMs(2000);
        EXPECT_EQ(kelvo::kGamePlaying, board->getState()) << c.name;
    }
}

// The refills are fixed to kind 5, so cells 0 to 2 become a run. Its pieces get a mark but are not
// cleared by themselves, hence no effect 1 line.
TEST_F(SkillTest, AClearWhoseRefillMakesARunOnlyMarksIt) {
    mgr->SetRandomList({5, 5, 5}, 0);
    cast(1, 0, {0, 1, 2});
    runMs(2000);
    EXPECT_EQ(kelvo::kGamePlaying, board->getState());
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(5, cell(c)->getKind()) << c;
        EXPECT_TRUE(cell(c)->TestStatus(kelvo::kChessRunMark)) << c;
    }
    EXPECT_TRUE(std::find(recorder.lines.begin(), recorder.lines.end(), "effect 1 [0,1,2]") == recorder.lines.end());
}

// A colour change is over by 620 ms, so after 700 ms the board must have gone to settling instead
// of playing.
TEST_F(SkillTest, NoStepsLeftSettlesAfterTheSkill) {
    board->SetMovingSteps(0);
    cast(2, 1, {20});
    runMs(700);
    EXPECT_EQ(kelvo::kGameSettling, board->getState());
}

// During settling a clear and a colour change leave no trace, but a status cast does not need the
// playing state.
TEST_F(SkillTest, ClearsAndColourChangesWaitForTheSettlement) {
    board->setState(kelvo::kGameSettling);
    cast(1, 0, {0, 1, 2});
    cast(2, 3, {4});
    runMs(700);
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_FALSE(cell(0)->IsEmpty());
    EXPECT_EQ(kelvo::kGameSettling, board->getState());
    cast(3, 1, {5});  // statuses still apply
    EXPECT_TRUE(cell(5)->TestStatus(kelvo::kChessFreeze));
}

}  // namespace
