// Casting: the confirmation branches, the cut-in wait on the board's node,
// the payment by the last record, the value effects through the skill
// formula, the clear commands and the passive-skill rule of PvP fights.
#include <gtest/gtest.h>

#include "Classes/fight/GuideTestSupport.h"

#include <string>
#include <vector>

#include "Classes/shell/ui/TipTestSupport.h"
#include "Classes/fight/SkillTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "engine/scene/Node.h"
#include "fight/model/ExcuteSkillHelper.h"
#include "fight/model/FightMonsterInfo.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MonsterLib.h"
#include "shell/ui/UIMgr.h"

namespace {

using kelvo::SKILL_EFFECT_ARG;

// The tests share one manager and one board, both held by the base fixture, which starts a test
// with 3 steps left. A cast that leaves 3 steps has therefore paid nothing.
class CastTest : public skilltest::SkillFixture {
protected:
    // Hero card of slot 2 with the skill at level 3.
    kelvo::BagDB card(int skillId) {
        kelvo::BagDB c;
        c.slot_id = 2;
        c.heroDB.active_skill_id = skillId;
        c.active_skill_level = 3;
        return c;
    }
    // Boxes are closed while the base fixture still stands, so one left open by a failed check
    // does not reach the next test.
    void TearDown() override {
        boxtest::closeAll();
        skilltest::SkillFixture::TearDown();
    }
    // The one open box, else null.
    static kelvo::ConfirmLayer* onlyBox() {
        // Two or more boxes also give null, so a stray second box fails the callers' checks
        // instead of being picked by chance.
        const std::vector<kelvo::ConfirmLayer*> open = boxtest::open();
        return open.size() == 1 ? open[0] : nullptr;
    }
    // The hero faces of "ConfirmSkillFace" the box holds.
    static int facesIn(engine::Node* box) {
        int faces = 0;
        // A null box counts as no faces. The loop condition tests it, so callers may pass the
        // result of onlyBox() unchecked.
        for (unsigned i = 0; box && i < box->getChildrenCount(); ++i) {
            auto* child = static_cast<engine::Node*>(box->getChildren()->objectAtIndex(i));
            // The section may be null for a child, so it is tested before the string is built. The
            // comparison then adds 1 or 0.
            const char* section = kelvo::UIMgr::GetInstance()->GetNodeConfig(child->id());
            faces += section && std::string(section) == "ConfirmSkillFace";
        }
        return faces;
    }
};

// A heal of 100 on the own side (unit 0) at cost 3.
constexpr const char* kHeal = "1:1:0=0:1001:1";

// Each row drives PrepairCastSkill into one branch: too few steps, a target to pick, confirmation
// switched off, the ordinary box, or the guide's box. The prepared unit, skill and level are
// stored in every branch, even when nothing is cast. Unit 2 comes from the card's slot.
TEST_F(CastTest, PrepairBranches) {
    struct Case {
        const char* name;
        int steps;
        const char* effect;
        int confirm;  // setting 8
        int focusSlot;
        int round;
        const char* box;  // the open box, "" for none
        bool castNow;
    };
    // The cost is 3 throughout, so 2 steps give the refusal and 3 are just enough. The guide box
    // needs both the focused slot to be the card's slot 2 and the round to have reached 2; in
    // round 1 the same guide still gets the ordinary box.
    const Case cases[] = {
        {"no act", 2, kHeal, 1, 0, 0, "CastSkill_NoAct, 21, 技能 skill501, des501 步数不足 3, 0, null, false", false},
        {"need select", 3, "1:0:0=0:1104:5", 1, 0, 0,
         "CastSkill_NeedSelect, 11, 技能 skill501, des501 消耗 3, 0, null, false", true},
        {"no confirmation", 3, kHeal, 0, 0, 0, "", true},
        {"confirm", 3, kHeal, 1, 0, 0, "CastSkill, 10, 技能 skill501, des501 消耗 3, 0, null, false", false},
        {"guide before its round", 3, kHeal, 1, 2, 1, "CastSkill, 10, 技能 skill501, des501 消耗 3, 0, null, false",
         false},
        {"guide", 3, kHeal, 1, 2, 2, "CastSkill_Guide, 10, 技能 skill501, des501 消耗 3, 0, null, false", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markJournal();
        // The rows run on the same manager, so values and a cast left pending by the row before
        // are dropped first. A heal carried over would make the checks for 100 and 0 meaningless.
        clearSides();
        mgr->CancelCastSkill();
        addSkill(501, c.effect, 3);
        board->SetMovingSteps(c.steps);
        setting(8, c.confirm);
        const std::string focus = std::to_string(c.focusSlot);
        // The guide lives for one pass of the loop, so its focus slot ends with the row that set
        // it.
        guidetest::Guide guide("10001", {{"FocusSkillSlot", focus.c_str()}, {"FocusSkillTriggerRound", "2"}});
        mgr->GetFightInfo(0).round = c.round;
        kelvo::BagDB hero = card(501);
        mgr->PrepairCastSkill(&hero);

        EXPECT_EQ(2, mgr->GetPrepairCastUnit());
        EXPECT_EQ(501, mgr->GetPrepairCastSkillId());
        EXPECT_EQ(3, mgr->GetPrepairCastSkillLevel());
        const std::vector<std::string> boxes = boxtest::boxes();
        // An empty expected text means that no box may open and that the manager must hold none.
        if (c.box[0]) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(c.box, boxes[0]);
            EXPECT_EQ(onlyBox(), mgr->GetSkillConfirm());
            EXPECT_EQ(1, facesIn(onlyBox())) << "the card's face";
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(nullptr, mgr->GetSkillConfirm());
        }
        // Casting pays the steps: the heal lands, or a target is to be picked.
        if (std::string(c.name) == "need select") {
            // This row is told apart by its name and must be tested before castNow. The cast has
            // started, but its cost stays unpaid until a target is picked, so 3 steps remain.
            EXPECT_TRUE(mgr->IsBoardSkillTargeting());
            EXPECT_EQ(3, steps());
        } else if (c.castNow) {
            // The whole cost is taken at once, 3 - 3 = 0, and the heal of 100 is stored on unit 0
            // of the own side.
            EXPECT_EQ(0, steps());
            EXPECT_EQ(100.0f, value(0, 1, 1, 0));
        } else {
            EXPECT_EQ(c.steps, steps());
            EXPECT_EQ(0.0f, value(0, 1, 1, 0));
        }
        mgr->CancelCastSkill();
        boxtest::closeAll();
    }
}

// The table's own conversions are checked before use: %d and %n for a name, or three %s for the
// info text, must reach the box as written instead of consuming arguments that were never passed.
TEST_F(CastTest, TextsWhoseConversionsDoNotFitStandAsTheyAre) {
    // A replaced text table may ask for other arguments than the cast gives.
    shelltest::putFile(folders->resources(), kelvo::CStringMgr::kFileName,
                       "first line skipped\nSTR_HERO_SKILL_NAME=%d %n\nSTR_HERO_SKILL_INFO=%s %s %s\n");
    // The table already loaded is dropped here, after the new file is in place, so that the next
    // lookup reads the replaced texts.
    kelvo::CStringMgr::Release();
    addSkill(519, kHeal, 3);
    setting(8, 1);
    kelvo::BagDB hero = card(519);
    mgr->PrepairCastSkill(&hero);
    EXPECT_EQ((std::vector<std::string>{"CastSkill, 10, %d %n, %s %s %s, 0, null, false"}), boxtest::boxes());
}

// The skill id is stored before its row is looked up, so an unknown skill 999 still becomes the
// prepared one, without a box. A null card returns before that step and leaves 999 in place.
TEST_F(CastTest, MissingRowStoresThePreparedCastOnly) {
    kelvo::BagDB hero = card(999);
    mgr->PrepairCastSkill(&hero);
    EXPECT_EQ(999, mgr->GetPrepairCastSkillId());
    EXPECT_TRUE(boxtest::boxes().empty());
    mgr->PrepairCastSkill(nullptr);
    EXPECT_EQ(999, mgr->GetPrepairCastSkillId());
}

TEST_F(CastTest, ConfirmAndCancel) {
    addSkill(502, kHeal, 3);
    setting(8, 1);
    kelvo::BagDB hero = card(502);

    mgr->PrepairCastSkill(&hero);
    // Cancelling drops the manager's box and pays nothing: the 3 steps stay and no heal lands.
    mgr->CancelCastSkill();
    EXPECT_EQ(nullptr, mgr->GetSkillConfirm());
    EXPECT_EQ(0.0f, value(0, 1, 1, 0));
    EXPECT_EQ(3, steps());
    EXPECT_EQ(502, mgr->GetPrepairCastSkillId());  // kept after a cancel
    // onlyBox() below answers null unless exactly one box is open, so nothing may remain from the
    // cancelled cast.
    boxtest::closeAll();

    mgr->PrepairCastSkill(&hero);
    kelvo::ConfirmLayer* box = onlyBox();
    ASSERT_NE(nullptr, box);
    // With false the manager casts and lets go of the box without closing it. With true, further
    // down, it keeps the box until CloseSkillConfirm.
    mgr->ConfirmCastSkill(false);
    EXPECT_EQ(nullptr, mgr->GetSkillConfirm());
    EXPECT_EQ(100.0f, value(0, 1, 1, 0));
    EXPECT_EQ(0, steps());
    EXPECT_TRUE(box->isOpened());  // the box closes itself
    boxtest::closeAll();

    // A kept box is closed by CloseSkillConfirm, once.
    board->SetMovingSteps(3);
    // The cast before spent all 3 steps, so they are refilled first. With 0 steps this call would
    // open the refusal box instead of the confirmation.
    mgr->PrepairCastSkill(&hero);
    box = onlyBox();
    ASSERT_NE(nullptr, box);
    // The box is still questioned after it has been closed, so the test holds a reference of its
    // own and gives it back at the end.
    box->retain();
    mgr->ConfirmCastSkill(true);
    EXPECT_EQ(box, mgr->GetSkillConfirm());
    mgr->CloseSkillConfirm();
    // The first call has already cleared the manager's pointer, so the second finds nothing to
    // close and must do no harm.
    mgr->CloseSkillConfirm();
    EXPECT_FALSE(box->isOpened());
    EXPECT_EQ(nullptr, mgr->GetSkillConfirm());
    box->release();
}

// With setting 9 on and a cut-in type on the row, ExcuteSkill only raises the cut-in event and
// waits. The action begins and the effect lands when the wait has run out.
TEST_F(CastTest, CutInWaitsOnTheBoardsNode) {
    kelvo::skillConfig& row = addSkill(503, kHeal, 0);
    row.cg_type = 2;
    setting(9, 1);
    mgr->ExcuteSkill(0, 1, 503, 1);
    EXPECT_EQ(std::vector<std::string>{"event 22 1"}, events.lines);
    EXPECT_EQ(0.0f, value(0, 1, 1, 0));
    // 1590 ms is still too early and 1590 + 20 = 1610 ms is late enough, so the two checks fix the
    // length of the wait to within 20 ms.
    runMs(1590);
    EXPECT_EQ(0.0f, value(0, 1, 1, 0));
    EXPECT_TRUE(journalFrom("CFightMgr::OnActionBegin").empty());
    runMs(20);
    EXPECT_EQ(100.0f, value(0, 1, 1, 0));
    EXPECT_EQ(1u, journalFrom("CFightMgr::OnActionBegin").size());

    // A monster's: event 23; its own side is healed.
    events.lines.clear();
    // The monster keeps a pointer to this row, so the row is declared first and outlives it.
    kelvo::MonsterDB monsterRow;
    monsterRow.monster_skill_id = 503;
    kelvo::FIGHT_MONSTER_INFO monster;
    monster.unit = 3;
    monster.row = &monsterRow;
    monster.CastSkill();
    EXPECT_EQ(std::vector<std::string>{"event 23 3"}, events.lines);
    runMs(1610);
    // The caster is on side 1, and the same record heals side 1: the leading 1 in the effect means
    // the caster's own side, not side 0.
    EXPECT_EQ(100.0f, value(1, 1, 1, 0));
}

TEST_F(CastTest, NoCutIn) {
    struct Case {
        const char* name;
        const char* effect;
        int cgType;
        int unit;
        int setting9;
    };
    // A cut-in needs all of these at once: setting 9 on, a cut-in type other than 0, a unit other
    // than 0, and no record whose target the player picks. Each row breaks just one of them.
    const Case cases[] = {
        {"setting off", kHeal, 2, 1, 0},
        {"cut-in type 0", kHeal, 0, 1, 1},
        {"passive unit 0", kHeal, 2, 0, 1},
        {"target picked by the player", "1:0:0=0:1104:5|1:1:0=0:1001:1", 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSides();
        mgr->CancelCastSkill();
        events.lines.clear();
        // addSkill hands back the stored row by reference, so the cut-in type is set on the row
        // the cast will read.
        addSkill(504, c.effect, 0).cg_type = c.cgType;
        setting(9, c.setting9);
        mgr->ExcuteSkill(0, c.unit, 504, 1);
        EXPECT_EQ(0, events.count("event 22"));
        // No time is run before this check, so the heal must land within the call itself. In the
        // last row it lands even though the record before it waits for a target.
        EXPECT_EQ(100.0f, value(0, 1, 1, 0));
    }
}

TEST_F(CastTest, MissingRow) {
    setting(9, 1);
    mgr->ExcuteSkill(0, 1, 777, 1);
    EXPECT_TRUE(journalFrom("CFightMgr::").empty());
    EXPECT_TRUE(events.lines.empty());
    // 2000 ms is longer than the cut-in wait, so a cast that had merely been put off would show up
    // by now.
    runMs(2000);
    EXPECT_TRUE(journalFrom("CFightMgr::OnActionBegin").empty());

    // Without cut-ins the cast runs and finds no record.
    setting(9, 0);
    // The trace line is printed before the records are looked up, so it appears even for a skill
    // without a row, while no event follows.
    testing::internal::CaptureStdout();
    mgr->ExcuteSkill(0, 1, 777, 1);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(" 释放技能 777 等级 1\n"));
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(CastTest, TraceOfACast) {
    addSkill(505, kHeal, 0);
    testing::internal::CaptureStdout();
    mgr->ExcuteSkillImm(0, 1, 505, 4);
    const std::string out = testing::internal::GetCapturedStdout();
    // Position 0 means the cast's line comes before any other output, led by the text of the
    // caster's side.
    EXPECT_EQ(0u, out.find(std::string(kelvo::CFightMgr::GetSideDes(0)) + " 释放技能 505 等级 4\n")) << out;
}

TEST_F(CastTest, OnlyTheLastRecordPays) {
    // Two heals of the own side; the caster's energy empties once.
    addSkill(506, "1:1:0=0:1001:1|1:1:0=0:1001:1", 2);
    set(0, 2, 1, 2, 80);
    // The cost is 2, so 3 - 2 = 1 step remains. Paying with each record would have needed 4 steps,
    // more than there are.
    mgr->ExcuteSkillImm(0, 2, 506, 1);
    EXPECT_EQ(200.0f, value(0, 1, 1, 0));
    EXPECT_EQ(1, steps());
    EXPECT_EQ(0.0f, value(0, 2, 1, 2));
    // The exact order matters: the last record pays before its effect is applied, and the steps
    // are already lowered when event 15 is raised.
    const std::vector<std::string> expected = {
        "event 0 0 steps 3", "event 13 506",         // first heal, unpaid
        "event 0 0 steps 1", "event 15 20 steps 1",  // payment: unit 2 x 10 + type 0
        "event 0 0 steps 1", "event 13 506",         // second heal
    };
    EXPECT_EQ(expected, events.lines);

    // A passive (type 1) keeps the energy; event 15 carries the type.
    events.lines.clear();
    addSkill(507, kHeal, 1, 1);
    set(0, 2, 1, 1, 80);
    // Unit 1 with type 1 gives the argument 1 x 10 + 1 = 11. The steps are paid by a passive as
    // well, 1 - 1 = 0.
    mgr->ExcuteSkillImm(0, 1, 507, 1);
    EXPECT_EQ(80.0f, value(0, 2, 1, 1));
    EXPECT_EQ(1, events.count("event 15 11"));
    EXPECT_EQ(0, steps());
}

TEST_F(CastTest, PaymentAtExactSteps) {
    tiptest::TipStage tips;
    addSkill(508, kHeal, 3);
    board->SetMovingSteps(3);
    mgr->ExcuteSkillImm(0, 1, 508, 1);
    EXPECT_EQ(0, steps());
    EXPECT_EQ(100.0f, value(0, 1, 1, 0));

    // Not enough at payment time: the tip, no effect, the action closed.
    markJournal();
    // The cast before left 0 steps and the cost is 3. The heal must stay at 100, yet the action
    // still has to be ended, or it would remain open.
    mgr->ExcuteSkillImm(0, 1, 508, 1);
    EXPECT_EQ(100.0f, value(0, 1, 1, 0));
    EXPECT_EQ(std::vector<std::string>{"Tip 步数不足"}, tiptest::shown());
    EXPECT_EQ(1u, journalFrom("CFightMgr::OnActionEnd").size());

    // The enemy never pays.
    mgr->ExcuteSkillImm(1, 3, 508, 1);
    EXPECT_EQ(100.0f, value(1, 1, 1, 0));
    EXPECT_EQ(0, steps());
}

// The focus is released only by a cast from the focused slot: unit 2 leaves slot 3 in focus, unit
// 3 sets it to 0.
TEST_F(CastTest, GuideFocusSlotClearedByItsSkill) {
    addSkill(509, kHeal, 0);
    guidetest::Guide guide("10001", {{"FocusSkillSlot", "3"}});
    mgr->ExcuteSkillImm(0, 2, 509, 1);
    EXPECT_EQ(3, mgr->GetFocusSkillSlot());
    mgr->ExcuteSkillImm(0, 3, 509, 1);
    EXPECT_EQ(0, mgr->GetFocusSkillSlot());
}

// The effect code holds the value type in its thousands and the attribute in its last digits: 2007
// is type 2 of attribute 7. Side-wide values are written once to unit 0, per-unit values to units
// 1 to 4.
TEST_F(CastTest, UnitsOfAValueEffect) {
    struct Case {
        const char* name;
        const char* effect;
        std::vector<float> expected;  // units 0 to 4 of the changed value
        int attribute;
        int valueType;
    };
    // Formula 8 adds the target unit's maximum energy (10 x unit); unit 0
    // stands for the caster, unit 1.
    const Case cases[] = {
        {"heal: unit 0", "1:1:0=0:1001:8", {10, 0, 0, 0, 0}, 1, 1},
        {"attack bonus: unit 0", "1:1:0=0:2007:8", {10, 0, 0, 0, 0}, 7, 2},
        {"plain attack: units 1 to 4", "1:1:0=0:1007:8", {0, 10, 20, 30, 40}, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSides();
        // Every unit gets a different maximum, 10 to 40, so a result shows whose energy the
        // formula has read.
        for (int unit = 1; unit <= 4; ++unit) set(0, 8, 1, unit, 10.0f * unit);
        addSkill(510, c.effect, 0, 1);
        mgr->ExcuteSkillImm(0, 1, 510, 1);
        for (int unit = 0; unit <= 4; ++unit)
            EXPECT_EQ(c.expected[unit], value(0, c.attribute, c.valueType, unit)) << unit;
    }
}

TEST_F(CastTest, FormulaTakesTheStoredValueAndGivesTheNew) {
    addSkill(511, "1:1:0=0:1001:4", 0, 1);
    set(0, 1, 1, 0, 30);
    mgr->ExcuteSkillImm(0, 1, 511, 1);
    EXPECT_EQ(60.0f, value(0, 1, 1, 0));
    const std::vector<double> bases = formulaBases();
    // Calling back() on an empty vector is undefined, so the test stops here if the formula was
    // never called.
    ASSERT_FALSE(bases.empty());
    EXPECT_EQ(30.0, bases.back());
}

TEST_F(CastTest, ClearCommandsTakenFromTheEnd) {
    // Target mode 3 does nothing, so the list stays for the board to take.
    struct Case {
        int clears;
        std::vector<int> taken;
    };
    // A single clear, like an empty list, answers 0. From two on, 1 opens the batch, 3 continues
    // it and 2 ends it, so four clears give 1, 3, 3, 2 and then 0.
    const Case cases[] = {{0, {0}}, {1, {0, 0}}, {2, {1, 2, 0}}, {3, {1, 3, 2, 0}}, {4, {1, 3, 3, 2, 0}}};
    for (const Case& c : cases) {
        std::string effect = "1:0:0=0:2304:5";  // a colour change is no clear
        for (int i = 0; i < c.clears; ++i) effect += "|1:0:0=0:1304:5";
        addSkill(512, effect);
        mgr->ExcuteSkillImm(0, 1, 512, 1);
        std::vector<int> taken;
        // One call more than there are commands is made in each row, to show that the used-up list
        // answers 0.
        for (size_t i = 0; i < c.taken.size(); ++i) taken.push_back(mgr->GetBoardSkillClearEffectCommand());
        EXPECT_EQ(c.taken, taken) << c.clears;
    }
    EXPECT_EQ(3, steps());
}

TEST_F(CastTest, ThreeClearsMakeOneBatch) {
    // Three random single-cell clears: the first opens the batch, the others
    // add to it, so the board holds three groups for one settlement.
    addSkill(516, "1:0:0=0:1204:5|1:0:0=0:1204:5|1:0:0=0:1204:5");
    mgr->ExcuteSkillImm(0, 1, 516, 1);
    EXPECT_EQ(3u, board->getGroups().size());
    // The board has taken every command by itself, so nothing is left in the list.
    EXPECT_EQ(0, mgr->GetBoardSkillClearEffectCommand());
    EXPECT_EQ(3, events.count("event 13 516"));
    // The three groups vanish in the one settlement.
    runMs(3000);
    EXPECT_EQ(3, events.count("event 18"));
    EXPECT_TRUE(board->isPlaying());
}

TEST_F(CastTest, ClearRefusedWhileSettlingStillPays) {
    addSkill(517, "1:0:0=0:1204:5", 2);
    board->setState(kelvo::kGameSettling);
    testing::internal::CaptureStdout();
    // The board's refusal does not stop the record: the cost is paid, 3 - 2 = 1, and events 15 and
    // 13 follow as usual.
    mgr->ExcuteSkillImm(0, 1, 517, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("错误：结算中不能执行盘面技能 1\n")) << out;
    EXPECT_EQ(1, steps());
    EXPECT_EQ(1, events.count("event 15 10"));
    EXPECT_EQ(1, events.count("event 13 517"));
    EXPECT_TRUE(board->isSettling());
    // The settling state was set by hand with no settlement behind it, so it is put back by hand
    // too.
    board->setState(kelvo::kGamePlaying);
}

// The call returns with the record still open: no payment and no event 13 until a cell is picked.
// CancelCastSkill is the other way out and ends the targeting.
TEST_F(CastTest, PickedTargetWaitsForThePlayer) {
    addSkill(518, "1:0:0=0:3104:5", 2);
    testing::internal::CaptureStdout();
    mgr->ExcuteSkillImm(0, 1, 518, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("  需选点的盘面技能，等待后续操作\n")) << out;
    EXPECT_TRUE(mgr->IsBoardSkillTargeting());
    EXPECT_EQ(3, steps());
    EXPECT_EQ(0, events.count("event 13"));
    mgr->CancelCastSkill();
    EXPECT_FALSE(mgr->IsBoardSkillTargeting());
}

// In mode 3 a cast of side 1 leaves the local values alone, and only an own skill aimed at side 1
// is written to the action record, with the rival's role id as its actor.
TEST_F(CastTest, RivalRecordsInPvp) {
    mgr->SetFightMode(3);
    mgr->GetFightInfo(1).roleId = 4242;
    // A rival's heal changes nothing here; its cast still ends.
    addSkill(513, kHeal);
    mgr->ExcuteSkillImm(1, 1, 513, 2);
    EXPECT_EQ(0.0f, value(1, 1, 1, 0));
    EXPECT_EQ(1, events.count("event 13 513"));
    EXPECT_EQ(0, mgr->GetPVPActionRecord().skillId);

    // An own skill aimed at the rival fills the action record.
    addSkill(514, "2:1:0=0:1001:3");
    // The leading 2 in the effect aims at the side opposite the caster, here side 1.
    mgr->ExcuteSkillImm(0, 1, 514, 5);
    EXPECT_EQ(514, mgr->GetPVPActionRecord().skillId);
    EXPECT_EQ(5, mgr->GetPVPActionRecord().skillLevel);
    EXPECT_EQ(4242, mgr->GetPVPActionRecord().actor);
}

TEST_F(CastTest, PassiveSkillsInPvp) {
    struct Case {
        int mode;
        int round;
        int timing;
        int effectKind;
        int valueType;
        bool runs;
    };
    // Outside mode 3 the effect runs. In mode 3, value type 1 and effect kind 0 run in the late
    // rounds too, while the other records of kind 1 run only with timing 1 in round 0 or timing 2
    // in round 1.
    const Case cases[] = {
        {1, 5, 1, 1, 2, true},  {3, 0, 1, 1, 2, true},  {3, 1, 2, 1, 3, true},
        {3, 1, 1, 1, 2, false}, {3, 0, 2, 1, 2, false}, {3, 2, 1, 1, 3, false},
        {3, 2, 1, 1, 1, true},  {3, 2, 2, 0, 2, true},  {3, 2, 1, 1, 4, false},
    };
    for (const Case& c : cases) {
        mgr->SetFightMode(c.mode);
        mgr->GetFightInfo(0).round = c.round;
        SKILL_EFFECT_ARG effect;
        effect.timing = c.timing;
        effect.effectKind = c.effectKind;
        effect.valueType = c.valueType;
        EXPECT_EQ(c.runs, mgr->CheckPVPCastSkill(effect))
            << c.mode << " " << c.round << " " << c.timing << " " << c.effectKind << " " << c.valueType;
    }
}

// The helper takes side, unit, skill and level in that order and casts inside Excute, so the heal
// is there without running any time.
TEST_F(CastTest, HelperCastsNow) {
    addSkill(515, kHeal);
    kelvo::CExcuteSkillHelper* helper = kelvo::CExcuteSkillHelper::create(1, 2, 515, 3);
    EXPECT_EQ(1, helper->GetCasterSide());
    EXPECT_EQ(2, helper->GetCasterUnit());
    EXPECT_EQ(515, helper->GetSkillId());
    EXPECT_EQ(3, helper->GetLevel());
    helper->Excute();
    EXPECT_EQ(100.0f, value(1, 1, 1, 0));
}

}  // namespace
