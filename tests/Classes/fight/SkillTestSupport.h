// Shared pieces of the casting and buff tests: skill rows in a skill tree the
// game singleton hands out, skill formulas of a small script of our own, the
// texts and settings in scratch folders, a quiet board on a running scene
// and an observer that writes the manager's events as lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/fight/FightBoardOracle.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/text/StringMgr.h"
#include "shell/platform/UserSetting.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace skilltest {

// Formulas by id, x the base; m is the second unit's maximum energy.
//   1: x + 100   2: 0.5   3: -30   4: x * 2   5: 1   6: 25   7: -25
//   8: x + m     9: 0.25
inline const char* formulaScript() {
    // The base is recorded before the switch, so a call with an unlisted id is recorded too and
    // gets its base back unchanged. Arguments are matched by position: m is the fifteenth, so the
    // unused names before it must stay. For example, id 4 with base 30 returns 60, and id 42
    // returns 30.
    return "var skill_formula = { bases: [], get_result: function(id, x, a, b, c, d, e, f, g, h, i, j, k, l, m, n) {\n"
           "  skill_formula.bases.push(x);\n"
           "  switch (id) {\n"
           "  case 1: return x + 100;\n"
           "  case 2: return 0.5;\n"
           "  case 3: return -30;\n"
           "  case 4: return x * 2;\n"
           "  case 5: return 1;\n"
           "  case 6: return 25;\n"
           "  case 7: return -25;\n"
           "  case 8: return x + m;\n"
           "  case 9: return 0.25;\n"
           "  }\n"
           "  return x;\n"
           "} };\n";
}

// The texts the casting formats.
inline const char* stringTable() {
    // The filler on top keeps the first real key off the skipped line. Where an entry has two
    // placeholders, the text comes before the number, and that order must match the arguments it
    // is formatted with.
    return "first line skipped\n"
           "STR_HERO_SKILL_NAME=技能 %s\n"
           "STR_HERO_SKILL_INFO=%s 消耗 %d\n"
           "STR_HERO_SKILL_INFO_NO_ACT=%s 步数不足 %d\n"
           "STR_SKILL_CAST_FAILED_NO_ACT=步数不足\n";
}

// A message box that counts its closes.
// The manager's events as "event <id> <argument>", the moving steps at the
// time as " steps <n>" for events 0 and 15.
class EventLines : public Observer {
public:
    void OnNotify(int id, long arg) override {
        std::string line = "event " + std::to_string(id);
        // For events 7, 8 and 13 the argument is a pointer carried in a long. Its numeric value
        // would differ between runs, so a key or skill id read through it is written instead.
        if (id != 7 && id != 8 && id != 13) line += " " + std::to_string(arg);
        // The object is read during the notification and the pointer is not kept. It must be valid
        // and not null, as there is no check.
        if (id == 7 || id == 8) line += " " + std::to_string(reinterpret_cast<const kelvo::FIGHT_BUFF*>(arg)->GetKey());
        if (id == 13) line += " " + std::to_string(reinterpret_cast<const kelvo::SKILL_EFFECT_ARG*>(arg)->skillId);
        // Without a board the suffix is dropped. With three steps left, event 0 with argument 2
        // gives "event 0 2 steps 3".
        if ((id == 0 || id == 15) && board)
            line += " steps " + std::to_string(static_cast<int>(board->getMovingSteps()));
        lines.push_back(line);
    }
    int count(const std::string& prefix) const {
        // Counts by prefix, so "event 1" also counts events 13 and 15; "event 1 " with a trailing
        // space counts event 1 alone.
        int n = 0;
        for (const std::string& line : lines) n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // Borrowed from the fixture, which sets it before registering the observer.
    kelvo::ChessBoard* board = nullptr;
    std::vector<std::string> lines;
};

// Gives each test a fresh script state, skill tree and dealt board around the shared fight
// manager. Tests add rows with addSkill(), act through mgr, let time pass with runMs(), then read
// events, formulaBases() and journalFrom(). The script host itself lives for the whole suite.
class SkillFixture : public enginetest::RunningSceneFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(engine::ScriptHost::shared().start()); }
    static void TearDownTestSuite() { engine::ScriptHost::shared().shutdown(); }

    void SetUp() override {
        RunningSceneFixture::SetUp();
        // The scratch folders must exist before the string table is put there, and the two
        // managers are released afterwards so that texts or settings loaded earlier are not
        // carried into this test.
        folders = std::make_unique<testsupport::ScopedFileFolders>();
        shelltest::putFile(folders->resources(), kelvo::CStringMgr::kFileName, stringTable());
        kelvo::CStringMgr::Release();
        kelvo::CUserSetting::Release();
        // Reset comes before the script, which defines skill_formula in the new global object; its
        // list of bases therefore starts empty in each test.
        ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(formulaScript(), "skills.js"));
        kelvo::GameSingleton::purgeGameSingleton();
        // Fetched after the purge, because a tree pointer taken before it would belong to the old
        // singleton.
        tree = kelvo::GameSingleton::shareGameSingleton()->getSkillTree();
        kelvo::GameSingleton::shareGameSingleton()->SetServerTimeMsSync(0.0);
        mgr = kelvo::CFightMgr::GetInstance();
        mgr->SetFightMode(1);
        clearSides();
        mgr->GetFightRandom().Reset();
        board = new kelvo::ChessBoard(6, 7, 90, 90);
        scene->addChild(board->getBoardPicture());
        // The fixed kinds have to be in place before initChessBoard() deals the pieces. The list
        // is emptied right after, so it serves this deal alone.
        mgr->SetRandomList(fighttest::kindsOf(fighttest::quietBoard()), 0);
        board->initChessBoard(false);
        mgr->SetRandomList({}, 0);
        mgr->OnInitChessBoard(6, 7, board);
        board->SetMovingSteps(3);
        events.board = board;
        // Registered last, with its board already set, so events raised by the setup above do not
        // appear among the lines of the test.
        mgr->AddObserver(&events);
        markJournal();
    }
    void TearDown() override {
        // The observer goes first, so that cancelling a pending cast adds no lines. The manager
        // then lets go of the board before the board is released, otherwise it would keep a
        // dangling pointer.
        mgr->DelObserver(&events);
        mgr->CancelCastSkill();
        mgr->OnInitChessBoard(6, 7, nullptr);
        board->release();
        clearSides();
        mgr->SetFightMode(1);
        mgr->GetFightRandom().Reset();
        stubs::resetJournal();
        // The tree was obtained from the singleton, so the pointer is dropped before the purge.
        tree = nullptr;
        kelvo::GameSingleton::purgeGameSingleton();
        kelvo::CUserSetting::Release();
        kelvo::CStringMgr::Release();
        folders.reset();
        RunningSceneFixture::TearDown();
    }
    void clearSides() {
        for (int side = 0; side < kelvo::kFightSides; ++side) {
            kelvo::FIGHT_INFO& info = mgr->GetFightInfo(side);
            info.round = 0;
            info.roleId = 0;
            info.buffs.clear();
            for (kelvo::FIGHT_UNIT_INFO& unit : info.units) unit.Clear();
            // Has to follow the Clear() loop, which would wipe it. It is attribute 6 of value type
            // 1 on unit 0, for both sides.
            info.units[0].value[1][6] = 1000.0f;  // room for heals under the maximum hp
        }
    }
    // One skill row.
    kelvo::skillConfig& addSkill(int id, const std::string& effect, int cost = 0, int type = 0) {
        kelvo::skillConfig row;
        row.skill_id = id;
        row.skill_name = "skill" + std::to_string(id);
        row.skill_des = "des" + std::to_string(id);
        row.skill_effect = effect;
        row.act_cost = cost;
        row.skill_type = type;
        tree->addSkillTable(kelvo::skillTree::skillKey(id).c_str(), &row);
        // Looked up again under the same key, because the local row ends with this function. The
        // reference lets a test adjust further fields of the row in the tree; the lookup has to
        // succeed, as its result is dereferenced unchecked.
        return *tree->getSkillConfigFromTable(kelvo::skillTree::skillKey(id).c_str());
    }
    static void setting(int key, int value) { kelvo::CUserSetting::GetInstance()->SetInt(key, value); }
    float value(int side, int attribute, int valueType, int unit) {
        return mgr->GetValue(side, attribute, valueType, unit);
    }
    void set(int side, int attribute, int valueType, int unit, float v) {
        // The array is indexed by value type first and attribute second, the reverse of the
        // parameter order: set(0, 6, 1, 0, 500) writes value[1][6] of unit 0.
        mgr->GetFightInfo(side).units[unit].value[valueType][attribute] = v;
    }
    int steps() const { return board->getMovingSteps(); }
    void runMs(int ms) {
        // One frame per millisecond, so runMs(250) runs 250 small frames rather than one long one,
        // and delays end close to their exact time. Zero or less runs none.
        for (int i = 0; i < ms; ++i) frame(0.001f);
    }
    // The bases the script's formulas received, in call order.
    static std::vector<double> formulaBases() {
        engine::ScriptHost& host = engine::ScriptHost::shared();
        std::vector<double> bases;
        // The list is read one number at a time through evaluated expressions. It covers all
        // formula calls since SetUp(), as nothing here empties it in between.
        const int n = static_cast<int>(host.evalString("skill_formula.bases.length").number);
        for (int i = 0; i < n; ++i)
            bases.push_back(host.evalString("skill_formula.bases[" + std::to_string(i) + "]").number);
        return bases;
    }
    // The journal's lines of a prefix since the last mark.
    std::vector<std::string> journalFrom(const std::string& prefix) const {
        std::vector<std::string> lines;
        const std::vector<std::string> all = stubs::journal();
        // The start is capped at the journal's length: with a mark of 12 and a journal reset to 5
        // lines, the result is empty. After a reset, a new mark is needed to see the lines that
        // follow.
        for (size_t i = std::min(journalMark, all.size()); i < all.size(); ++i)
            if (all[i].compare(0, prefix.size(), prefix) == 0) lines.push_back(all[i]);
        return lines;
    }
    void markJournal() { journalMark = stubs::journal().size(); }
    static void setServerMs(double ms) { kelvo::GameSingleton::shareGameSingleton()->SetServerTimeMsSync(ms); }

    stubs::ScopedJournal journal;
    size_t journalMark = 0;
    // A pointer rather than a plain member, so the folders last from SetUp() to TearDown() and go
    // after the managers that used them have been released.
    std::unique_ptr<testsupport::ScopedFileFolders> folders;
    kelvo::skillTree* tree = nullptr;
    kelvo::CFightMgr* mgr = nullptr;
    // Owned by the fixture, which gives up its reference with release() in TearDown().
    kelvo::ChessBoard* board = nullptr;
    EventLines events;
};

}  // namespace skilltest
