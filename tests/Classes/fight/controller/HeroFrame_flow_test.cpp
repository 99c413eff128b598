#include <gtest/gtest.h>

#include "Classes/shell/ui/BoxTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/ui/TipTestSupport.h"
#include "Classes/fight/FightBoardOracle.h"
#include "Classes/fight/FightMgrFlowSupport.h"
#include "Classes/fight/GuideTestSupport.h"
#include "Classes/fight/FightValueSupport.h"
#include "Classes/fight/RecordingPresenter.h"
#include "draw/qkShaderSprite.h"
#include "engine/base/VisualRandom.h"
#include "fight/controller/FightHeadless.h"
#include "fight/model/FightMgr.h"
#include "fight/controller/HeroFrame.h"
#include "fight/board/ZDNChess.h"
#include "json/json.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MonsterLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "shell/platform/UserSetting.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"

namespace {

using fighttest::setFightValue;
using kelvo::CFightMgr;
using kelvo::HeroFrame;

Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

// Monsters: 1 attacks every 2nd turn from the first (attack 5), 2 every
// 3rd from the second (attack 30), 3 casts skill 700 every 2nd turn.
const char* const kGate = R"({
  "monster_table":[
    {"monster_id":1,"monster_atk":5,"atk_interval":2,"start_round_of_atk":1,"monster_name":"a"},
    {"monster_id":2,"monster_atk":30,"atk_interval":3,"start_round_of_atk":2,"monster_name":"b"},
    {"monster_id":3,"monster_atk":0,"skill_interval":2,"monster_skill_id":700,"start_round_of_skill":1,
     "monster_name":"c"}],
  "monster_list":[
    {"monster_ids":[1,2],"monster_hp":500,"monster_armor":0,"music_res":"m1"},
    {"monster_ids":[3],"monster_hp":300,"monster_armor":0,"music_res":"m2"}]})";

class HeroFrameFlow : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        kelvo::SetFightTraceSink(collect, &traces);
        mgr->Reset();
        for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
        mgr->SetFightResultType(0);
        mgr->SetFightMode(1);
        mgr->SetActMode(0);
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        engine::seedVisualRandom(1);
        mgr->GetFightRandom().Reset();
        mgr->SetHighestChessKind(4);
    }
    void TearDown() override {
        if (events.onEvent) events.onEvent = nullptr;
        mgr->DelObserver(&events);
        headless.reset();
        kelvo::SetFightTraceSink(nullptr, nullptr);
        for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
        mgr->Reset();
        stubs::resetJournal();
        mgr->GetFightRandom().Reset();
        RunningSceneFixture::TearDown();
    }
    static void collect(const char* text, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }
    void addCard(int id, int slot, int activeSkill = 0) {
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->heroDB.active_skill_id = activeSkill;
        card->id = id;
        card->hero_id = 100 + id;
        card->slot_id = slot;
        card->hp = 100;
        card->armor = 10;
        card->act = 10;
        storage().setHeroInStorage(std::to_string(id).c_str(), card);
    }
    void addSkill(int id, const std::string& effect, int cutIn) {
        kelvo::skillConfig row;
        row.skill_id = id;
        row.skill_effect = effect;
        row.skill_type = 1;
        row.cg_type = cutIn;
        skills().addSkillTable(kelvo::skillTree::skillKey(id).c_str(), &row);
    }
    // A new fight of the gate with one hero, started headless; frames until
    // the first group stands and the first round began.
    void startFight(const char* gate = kGate) {
        mgr->OnReceivePassInfo(parse(gate));
        addCard(1, 1);
        headless.reset(new kelvo::FightHeadlessStart(scene));
        entrance = headless->Start(0, &presenter);
        hf = headless->GetFrame();
    }
    // A wait of ms ends on the first frame at or after it; the action's
    // first step takes no time, so one frame more.
    // One such frame per wait of a chain.
    static void expectLate(long long ms, long long got, int chain = 1) {
        EXPECT_GE(got, ms + 16 * chain) << ms;
        EXPECT_LE(got, ms + 35 * chain) << ms;
    }
    void playerValues(float hp, float armour) {
        setFightValue(0, 6, 1, 0, hp);
        setFightValue(0, 1, 1, 0, hp);
        setFightValue(0, 3, 1, 0, armour);
    }
    // Steps 1/60 s frames until a presenter line with the head appears (at
    // most seconds); its time in ms, -1 when it never came.
    long long until(const std::string& head, float seconds = 10) {
        const size_t before = presenter.of(head).size();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            this->frame(1.0f / 60);
            const std::vector<std::string> found = presenter.of(head);
            if (found.size() > before) return std::stoll(found[before]);
        }
        return -1;
    }

    CFightMgr* mgr = CFightMgr::GetInstance();
    static kelvo::skillTree& skills() { return *kelvo::GameSingleton::shareGameSingleton()->getSkillTree(); }
    static kelvo::HeroStorageLib& storage() { return *kelvo::GameSingleton::shareGameSingleton()->getHeroStorageLib(); }
    fighttest::EventLog events;
    fighttest::RecordingPresenter presenter;
    std::unique_ptr<kelvo::FightHeadlessStart> headless;
    HeroFrame* hf = nullptr;
    float entrance = 0;
    std::vector<std::string> traces;
};

TEST(HeroFrameRewardSep, SplitsIntoThreesTwosAndOnes) {
    const struct {
        int count;
        std::vector<int> parts;
    } cases[] = {{7, {3, 2, 1, 1}}, {6, {3, 2, 1}}, {5, {3, 2}}, {4, {3, 1}}, {2, {2}}, {1, {1}}, {0, {}}, {-3, {}}};
    for (const auto& c : cases) EXPECT_EQ(c.parts, kelvo::GetRewardSep(c.count)) << c.count;
}

// The group and FightStart wait the same 1.0 s; the group is built first, so
// event 3 loads the enemy side from it.
TEST_F(HeroFrameFlow, TheFirstGroupStandsBeforeFightStartLoadsIt) {
    size_t monstersAtEvent3 = 99;
    events.onEvent = [&](int id, long) {
        if (id == 3) monstersAtEvent3 = hf->GetMonsters().size();
    };
    mgr->AddObserver(&events);
    startFight();
    EXPECT_FLOAT_EQ(1.0f, entrance);
    ASSERT_NE(nullptr, headless->GetStartNode());
    EXPECT_EQ(std::vector<std::string>{"0 PlayMusic m1"}, presenter.of("PlayMusic"));
    EXPECT_EQ(std::vector<std::string>{"0 PlayCutscene 0"}, presenter.of("PlayCutscene"));
    const long long built = until("UpdateMonsterGroup");
    expectLate(1000, built);
    EXPECT_EQ(2u, monstersAtEvent3);
    EXPECT_FLOAT_EQ(500.0f, mgr->GetValue(1, 1, 1, 0));
    // Cool-downs start at the start round minus 1.
    EXPECT_FLOAT_EQ(0.0f, mgr->GetValue(1, 13, 1, 1));
    EXPECT_FLOAT_EQ(1.0f, mgr->GetValue(1, 13, 1, 2));
    // The first round began (the round-over button back at 39, the act panel at 580).
    EXPECT_EQ(1u, presenter.of("MoveActPanel 39 580 0.25").size());
    EXPECT_EQ(0, mgr->GetMonsterGroupIndex());
}

// Interval 2 from cool-down 0 attacks on turns 1, 3, 5; interval 3 from 1
// on turns 2 and 5. Attack 5 against armour 10 deals the minimum 1.0.
TEST_F(HeroFrameFlow, AttackCadenceAndMinimumDamage) {
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    playerValues(1000, 10);
    const struct {
        std::vector<std::string> attacks;  // "unit delay"
        float hp;
        float cool1, cool2;
    } turns[] = {
        {{"1 0"}, 999, 1, 0},
        {{"2 0"}, 979, 0, 2},
        {{"1 0"}, 978, 1, 1},
        {{}, 978, 0, 0},
        {{"1 0", "2 0.600000024"}, 957, 1, 2},
    };
    int turn = 0;
    for (const auto& t : turns) {
        ++turn;
        presenter.lines.clear();
        hf->enemyActionPVE_attack();
        std::vector<std::string> attacks;
        for (const std::string& line : presenter.of("PlayMonsterAction")) {
            const std::string body = line.substr(line.find("PlayMonsterAction ") + 18);
            attacks.push_back(body.substr(0, body.find(" attack")));
        }
        EXPECT_EQ(t.attacks, attacks) << "turn " << turn;
        EXPECT_FLOAT_EQ(t.hp, mgr->GetValue(0, 1, 1, 0)) << "turn " << turn;
        EXPECT_FLOAT_EQ(t.cool1, mgr->GetValue(1, 13, 1, 1)) << "turn " << turn;
        EXPECT_FLOAT_EQ(t.cool2, mgr->GetValue(1, 13, 1, 2)) << "turn " << turn;
        hf->GetActionNode()->stopAllActions();
    }
    // The numbers shown: 1 and 20, the second 0.6 s later.
    std::vector<std::string> shown;
    for (const std::string& line : presenter.of("DisplayHpChange")) shown.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(std::vector<std::string>({"DisplayHpChange -1 0", "DisplayHpChange -20 0.600000024"}), shown);
}

// The next round waits max(t + 0.6, 0.3) after the attack phase, t of the
// last attacker: 1.6 s after one or two attackers, 0.3 s when nobody attacks.
TEST_F(HeroFrameFlow, WaitBeforeTheNextRound) {
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    playerValues(1000, 10);
    setFightValue(1, 13, 1, 2, 0);
    const struct {
        float cool1, cool2, hp;
        long long wait;
    } cases[] = {{0, 0, 1000, 1600}, {1, 1, 1000, 300}, {0, 5, 1000, 1600}};
    for (const auto& c : cases) {
        setFightValue(1, 13, 1, 1, c.cool1);
        setFightValue(1, 13, 1, 2, c.cool2);
        setFightValue(0, 1, 1, 0, c.hp);
        presenter.lines.clear();
        const long long before = presenter.nowMs();
        hf->enemyActionPVE_attack();
        const long long next = until("MoveActPanel", 3);
        expectLate(c.wait, next - before);
        hf->GetActionNode()->stopAllActions();
    }
}

// A caster animates at 0, casts at 0.6; the cut-in adds 1.6 s and a
// board-changing item 0.7 s more before the attack phase.
TEST_F(HeroFrameFlow, SkillPhaseWaits) {
    addSkill(700, "1:0:0=0:2001:0", 1);
    addSkill(701, "1:1:0=0:1:0", 1);
    const int cutIns = kelvo::CUserSetting::GetInstance()->GetInt(9);
    const struct {
        int cutIn;
        int skill;
        long long attackAt;
    } cases[] = {{1, 700, 2900}, {0, 700, 1300}, {1, 701, 2200}, {0, 701, 600}};
    for (const auto& c : cases) {
        kelvo::CUserSetting::GetInstance()->SetInt(9, c.cutIn);
        headless.reset();
        presenter.lines.clear();
        std::string gate = R"({"monster_table":[{"monster_id":3,"atk_interval":1,"skill_interval":2,
            "monster_skill_id":)" +
                           std::to_string(c.skill) + R"(,"start_round_of_skill":1,"start_round_of_atk":1}],
            "monster_list":[{"monster_ids":[3],"monster_hp":300}]})";
        startFight(gate.c_str());
        until("UpdateMonsterGroup");
        this->frame(1.0f / 60);
        playerValues(1000, 10);
        hf->GetActionNode()->stopAllActions();
        presenter.lines.clear();
        const long long start = presenter.nowMs();
        hf->enemyActionPVE_skill();
        ASSERT_EQ(1u, presenter.of("PlayMonsterAction 1 0 cast").size()) << c.skill;
        // The cool-down: 0 + 2 - 1.
        EXPECT_FLOAT_EQ(1.0f, mgr->GetValue(1, 14, 1, 1));
        const long long attack = until("PlayMonsterAction 1 0 attack", 4);
        expectLate(c.attackAt, attack - start);
    }
    kelvo::CUserSetting::GetInstance()->SetInt(9, cutIns);
}

// Journal lines that begin with the text.
std::vector<std::string> linesOf(const std::string& head) {
    std::vector<std::string> found;
    for (const std::string& line : stubs::journal())
        if (line.rfind(head, 0) == 0) found.push_back(line);
    return found;
}

// What reached the result report: "boss <hp>" for the world boss, else
// "result <type>" (nothing while the result type stays -1).
std::string reported() {
    for (const std::string& line : stubs::journal())
        if (line.rfind("WorldBossMgr::OnBossFightEnd ", 0) == 0) return "boss " + line.substr(29);
    const int type = CFightMgr::GetInstance()->GetFightResultType();
    return type == -1 ? std::string() : "result " + std::to_string(type);
}

// Skips the text of a line's time.
std::vector<std::string> untimed(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) out.push_back(line.substr(line.find(' ') + 1));
    return out;
}

// The first group dies with 5 pending reward points: the board gets pieces
// worth 3 and 2 after 1.0 s, the next round comes 2.0 s after the call and
// moves to the next group, which FightNext loads after its 1.0 s cut scene.
TEST_F(HeroFrameFlow, AGroupDeathDropsRewardPiecesAndBringsTheNextGroup) {
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    playerValues(1000, 10);
    mgr->GetFightResult().activityReward = 5;
    hf->SetEnemyDead(true);
    stubs::resetJournal();
    presenter.lines.clear();
    const long long start = presenter.nowMs();
    EXPECT_FLOAT_EQ(2.0f, hf->PlayEnemyDeadAction(0));
    EXPECT_EQ(kelvo::kGameSettling, headless->GetBoard()->getState());
    EXPECT_EQ(std::vector<std::string>({"SetBoardMask 1", "PlayEnemyDeadAction 0 2"}), untimed(presenter.lines));

    const long long dropped = until("PlayRewardDropEffect");
    expectLate(1000, dropped - start);
    const std::vector<std::string> drop = presenter.of("PlayRewardDropEffect");
    ASSERT_EQ(1u, drop.size());
    int rewarded = 0, worth = 0;
    for (int cell = 0; cell < 42; ++cell) {
        const kelvo::Chess* piece = headless->GetBoard()->getChess(cell % 7, cell / 7);
        if (piece && piece->TestStatus(kelvo::kChessActReward)) {
            ++rewarded;
            worth += piece->GetStatusValue(kelvo::kChessActReward);
        }
    }
    EXPECT_EQ(2, rewarded);
    EXPECT_EQ(5, worth);
    EXPECT_EQ((std::vector<std::string>{"CustomizeChallengeMgr::addActMove 3", "CustomizeChallengeMgr::addActMove 2"}),
              linesOf("CustomizeChallengeMgr::addActMove"));

    const long long next = until("PlayCutscene");
    expectLate(2000, next - start, 2);
    EXPECT_FALSE(hf->IsEnemyDead());
    EXPECT_EQ(1, mgr->GetMonsterGroupIndex());
    EXPECT_EQ(1u, presenter.of("PlayMusic m2").size());
    // The last group comes with the boss warning, of the same length.
    EXPECT_EQ(1u, presenter.of("PlayCutscene 1").size());
    EXPECT_EQ(1u, presenter.of("PlaySound SOUND_NORMAL_BOSS_APP").size());
    const long long built = until("UpdateMonsterGroup");
    EXPECT_EQ("UpdateMonsterGroup 1 last", untimed({presenter.of("UpdateMonsterGroup").back()})[0]);
    expectLate(1000, built - next);
    this->frame(1.0f / 60);
    this->frame(1.0f / 60);
    EXPECT_FLOAT_EQ(300.0f, mgr->GetValue(1, 1, 1, 0));

    // The last group's death reports the fight instead of a new group.
    hf->SetEnemyDead(true);
    stubs::resetJournal();
    mgr->SetFightResultType(-1);
    hf->startNewRoundGame();
    EXPECT_EQ("result 0", reported());
    EXPECT_EQ(1, mgr->GetFightResult().won);
    EXPECT_EQ(2, mgr->GetMonsterGroupIndex());
    // Decided: no further group.
    EXPECT_FLOAT_EQ(0.0f, hf->nextMonsterGroup());
    EXPECT_EQ(2, mgr->GetMonsterGroupIndex());
}

// Endless trial: each new group adds g x 10000 + 10000 run points, g the
// index before the rise, and the trial compares its progress.
TEST_F(HeroFrameFlow, EndlessGroupsAccumulateRunPoints) {
    mgr->SetActMode(1);
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    stubs::resetJournal();
    hf->SetEnemyDead(true);
    hf->nextMonsterGroup();
    EXPECT_EQ((std::vector<std::string>{"CustomizeChallengeMgr::compare 1, false",
                                        "CustomizeChallengeMgr::pointsAccumulated 10000"}),
              linesOf("CustomizeChallengeMgr::"));
}

// A dead player: the newcomer map revives for free, the other gates offer
// the revival and save, the trial and the world boss report.
TEST_F(HeroFrameFlow, DefeatByActModeAndMap) {
    tiptest::TipStage tips;
    const std::string tip = kelvo::CStringMgr::Singleton()->GetStr("STR_FIGHT_GUIDE_AUTO_REBIRTH");
    const struct {
        int actMode;
        int newMap;
        std::vector<std::string> journal;  // the tips shown
        std::string report;
        bool revived;
        std::vector<std::string> presented;  // after the kill sound
    } cases[] = {
        // The revival's event 10 starts a new round at once.
        {0,
         1,
         {"Tip " + tip},
         "",
         true,
         {"MoveActPanel 39 580 0.25", "UpdateMovingStep 10", "SetBoardMask 0", "UpdatePlayerInfo", "PlayBGM"}},
        {0, 0, {}, "", false, {"StopMusic", "PlayBackgroundSound SOUND_FIGHT_DEFEAT", "ShowRebirthLayer"}},
        {1, 0, {}, "result 0", false, {}},
        {2, 0, {}, "boss 500", false, {}},
    };
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    for (const auto& c : cases) {
        mgr->SetActMode(c.actMode);
        setFightValue(0, 1, 1, 0, 0.00005f);
        setFightValue(0, 6, 1, 0, 1000);
        mgr->SetFightResultType(-1);
        presenter.lines.clear();
        stubs::resetJournal();
        tiptest::clear();
        kelvo::GameSingleton::shareGameSingleton()->setIsInNewMap(c.newMap != 0);
        EXPECT_EQ(1, hf->ProcessDefeatCheck(true));
        EXPECT_EQ(c.journal, tiptest::shown()) << c.actMode << " " << c.newMap;
        EXPECT_EQ(c.report, reported()) << c.actMode << " " << c.newMap;
        // The free revival fills the hp.
        EXPECT_EQ(c.revived, mgr->GetValue(0, 1, 1, 0) > 1.0f) << c.actMode << " " << c.newMap;
        std::vector<std::string> presented = untimed(presenter.lines);
        ASSERT_FALSE(presented.empty());
        EXPECT_EQ("PlaySound SOUND_FIGHT_KILL_PLAYER", presented.front());
        presented.erase(presented.begin());
        EXPECT_EQ(c.presented, presented) << c.actMode << " " << c.newMap;
    }
    // Alive above the tolerance.
    mgr->SetActMode(0);
    setFightValue(0, 1, 1, 0, 0.0002f);
    EXPECT_EQ(0, hf->ProcessDefeatCheck(true));
}

// A team without hp on the newcomer map: the free revival finds the player
// dead again; it revives once and then offers the revival (it recursed until
// the stack ran out).
TEST_F(HeroFrameFlow, AFreeRevivalThatLeavesThePlayerDeadRevivesOnce) {
    tiptest::TipStage tips;
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    for (kelvo::BagDB* card : mgr->GetMyTeamHeroes()) card->hp = 0;
    mgr->SetActMode(0);
    setFightValue(0, 1, 1, 0, 0);
    mgr->SetFightResultType(-1);
    kelvo::GameSingleton::shareGameSingleton()->setIsInNewMap(true);
    presenter.lines.clear();
    tiptest::clear();
    EXPECT_EQ(1, hf->ProcessDefeatCheck(true));
    const std::string tip = kelvo::CStringMgr::Singleton()->GetStr("STR_FIGHT_GUIDE_AUTO_REBIRTH");
    EXPECT_EQ(std::vector<std::string>{"Tip " + tip}, tiptest::shown());
    EXPECT_EQ(1u, presenter.of("ShowRebirthLayer").size());
    EXPECT_EQ(2u, presenter.of("PlaySound SOUND_FIGHT_KILL_PLAYER").size());
    kelvo::GameSingleton::shareGameSingleton()->setIsInNewMap(false);
}

// A round with 0 steps left ends an endless run (0) or a world boss fight
// (2) before it begins; a normal gate refills and goes on.
TEST_F(HeroFrameFlow, NoStepsLeftEndsTheTrialAndTheBossFight) {
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    playerValues(1000, 10);
    const struct {
        int actMode;
        const char* report;
    } cases[] = {{1, "result 0"}, {2, "boss 500"}, {0, ""}};
    for (const auto& c : cases) {
        mgr->SetActMode(c.actMode);
        headless->GetBoard()->SetMovingSteps(0);
        mgr->ChangesValue(0, 12, -mgr->GetValue(0, 12, 1, 0), 0);
        stubs::resetJournal();
        traces.clear();
        mgr->SetFightResultType(-1);
        hf->startNewRoundGame();
        bool began = false;
        for (const std::string& line : traces) began = began || line.find("场景回合") != std::string::npos;
        EXPECT_EQ(c.report, reported()) << c.actMode;
        EXPECT_EQ(c.report[0] == 0, began) << c.actMode;
    }
}

// A resumed round shows the enemy hp, uncovers the board and lets it play;
// it neither begins a new round nor saves.
TEST_F(HeroFrameFlow, AResumedRoundContinues) {
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    playerValues(1000, 10);
    headless->GetBoard()->setState(kelvo::kGameSettling);
    presenter.lines.clear();
    traces.clear();
    hf->startRoundGame(false);
    EXPECT_EQ(kelvo::kGamePlaying, headless->GetBoard()->getState());
    const std::vector<std::string> shown = untimed(presenter.lines);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ("FocusEnemyHp 0 0", shown[0]);
    EXPECT_EQ("SetBoardMask 0", shown[1]);
    bool began = false, reloaded = false;
    for (const std::string& line : traces) {
        began = began || line.find("场景回合") != std::string::npos;
        reloaded = reloaded || line.find("重新载入游戏") != std::string::npos;
    }
    EXPECT_FALSE(began);
    EXPECT_TRUE(reloaded);
}

TEST_F(HeroFrameFlow, AnEmptyTeamStopsTheRound) {
    mgr->OnReceivePassInfo(parse(kGate));
    headless.reset(new kelvo::FightHeadlessStart(scene));
    headless->Start(0, &presenter);
    hf = headless->GetFrame();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    const std::vector<std::string> boxes = boxtest::boxes("DebugError");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(std::string("DebugError, 21, ") +
                  kelvo::CStringMgr::Singleton()->GetStr("STR_ERROR_FIGHT_NO_CARD_IN_TEAM") + ", , 0, null, false",
              boxes[0]);
    boxtest::closeAll();
    EXPECT_TRUE(presenter.of("MoveActPanel").empty());
}

// The manager's events and what the controller changes on each.
TEST_F(HeroFrameFlow, EventsDriveTheController) {
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    playerValues(1000, 10);

    presenter.lines.clear();
    hf->OnNotify(0, 0);
    std::vector<std::string> shown = untimed(presenter.lines);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ("UpdatePlayerInfo", shown[0]);
    EXPECT_EQ("UpdateMovingStep " + std::to_string(mgr->getCurAct()), shown[1]);
    EXPECT_FALSE(hf->IsEnemyDead());

    stubs::resetJournal();
    presenter.lines.clear();
    hf->OnNotify(1, 0);
    EXPECT_FALSE(mgr->IsRevertingChessLayout()) << "the layout just tagged needs no revert";
    EXPECT_EQ(std::vector<std::string>{"PlaySound SOUND_LETUSGO"}, untimed(presenter.lines));

    // 10: the hp is buffered and a new round starts, with the music.
    const size_t buffered = hf->GetPlayerHpBuffer().size();
    presenter.lines.clear();
    hf->OnNotify(10, 0);
    EXPECT_EQ(buffered + 1, hf->GetPlayerHpBuffer().size());
    EXPECT_FLOAT_EQ(1000.0f, hf->GetPlayerHpBuffer().back());
    EXPECT_EQ(1u, presenter.of("MoveActPanel 39 580 0.25").size());
    EXPECT_EQ("PlayBGM", untimed(presenter.lines).back());

    // 13: an own value effect on the enemy's cool-down shows the delay, on its
    // hp runs the enemy hp check.
    kelvo::SKILL_EFFECT_ARG item;
    item.skillId = 900;
    item.casterSide = 0;
    item.effectKind = 1;
    item.targetSide = 1;
    item.fifth = 1013;
    item.index = 1;
    item.count = 2;
    presenter.lines.clear();
    stubs::resetJournal();
    hf->OnNotify(13, reinterpret_cast<long>(&item));
    EXPECT_EQ((std::vector<std::string>{"PlaySkillTargetEffect 900", "OnMonsterDelay 13"}), untimed(presenter.lines));
    // On the hp of an enemy at 0 the check registers the death.
    item.fifth = 1;
    setFightValue(1, 1, 1, 0, 0);
    hf->OnNotify(13, reinterpret_cast<long>(&item));
    EXPECT_TRUE(hf->IsEnemyDead());
    EXPECT_TRUE(hf->IsDeathRegistered());
    EXPECT_EQ(1u, presenter.of("PlayEnemyDeadAction").size());
    hf->GetActionNode()->stopAllActions();
    hf->SetEnemyDead(false);
    headless->GetBoard()->setState(kelvo::kGamePlaying);

    // 18: a skill clear outside a settlement, else one more combo.
    stubs::resetJournal();
    presenter.lines.clear();
    hf->OnNotify(18, 0);
    EXPECT_EQ(0, hf->GetComboCount());
    EXPECT_TRUE(presenter.of("AddComboEffect").empty());
    headless->GetBoard()->setState(kelvo::kGameSettling);
    hf->OnNotify(18, 0);
    hf->OnNotify(18, 0);
    headless->GetBoard()->setState(kelvo::kGamePlaying);
    EXPECT_EQ(2, hf->GetComboCount());
    EXPECT_EQ((std::vector<std::string>{"AddComboEffect 1", "PlaySound SOUND_CHESSBOARD_COMBO_1", "AddComboEffect 2",
                                        "PlaySound SOUND_CHESSBOARD_COMBO_2"}),
              untimed(presenter.lines));
    EXPECT_EQ(2, mgr->StatisticsGet(4));
    // The combo's sound stops rising at 10.
    for (const auto& [combo, sound] : {std::pair<int, const char*>{9, "PlaySound SOUND_CHESSBOARD_COMBO_9"},
                                       {10, "PlaySound SOUND_CHESSBOARD_COMBO_10"},
                                       {14, "PlaySound SOUND_CHESSBOARD_COMBO_10"}}) {
        presenter.lines.clear();
        hf->AddComboEffect(combo);
        EXPECT_EQ((std::vector<std::string>{"AddComboEffect " + std::to_string(combo), sound}),
                  untimed(presenter.lines));
    }

    // 19, 24, 25.
    presenter.lines.clear();
    mgr->GetFightResult().gold = 120;
    mgr->GetFightResult().soul = 7;
    mgr->GetFightResult().cards = {5, 6};
    hf->OnNotify(19, 0);
    hf->OnNotify(24, 0);
    hf->OnNotify(25, 0);
    EXPECT_EQ((std::vector<std::string>{"UpdateMovingStep " + std::to_string(mgr->getCurAct()), "UpdateMonsterDrop",
                                        "StopMusic", "PlaySound SOUND_FIGHT_VICTORY", "OnPVEWin",
                                        "PlaySound SOUND_GET_REWARD"}),
              untimed(presenter.lines));
}

// Strikes: while settling every slot with an active skill, 0.5 s apart
// (tier 0); outside a settlement slot 1 alone with strike 1. Each strike
// moves the shown enemy hp by one entry of each hit queue. The offsets come
// from the visual generator and leave lrand48 alone.
TEST_F(HeroFrameFlow, BladesStrikeAndMoveTheShownEnemyHp) {
    addSkill(800, "1:1:0=0:1:0", 0);
    mgr->OnReceivePassInfo(parse(kGate));
    for (int slot = 1; slot <= 3; ++slot) addCard(slot, slot, slot == 2 ? 0 : 800);
    headless.reset(new kelvo::FightHeadlessStart(scene));
    headless->Start(0, &presenter);
    hf = headless->GetFrame();
    until("UpdateMonsterGroup");
    // The first round's refresh shows the group's hp.
    for (int i = 0; i < 5; ++i) this->frame(1.0f / 60);
    EXPECT_TRUE(hf->GetFightHeroInfo(1)->hasActiveSkill);
    EXPECT_FALSE(hf->GetFightHeroInfo(2)->hasActiveSkill);
    EXPECT_EQ(nullptr, hf->GetFightHeroInfo(5));

    const float shown = hf->GetShownEnemyHp();
    EXPECT_FLOAT_EQ(500.0f, shown);
    hf->GetEnemyHpQueue().assign({400.0f, 300.0f});
    hf->GetHitQueue().assign({100.0f, 100.0f});
    headless->GetBoard()->setState(kelvo::kGameSettling);
    presenter.lines.clear();
    srand48(99);
    const long expected = (srand48(99), lrand48());
    srand48(99);
    EXPECT_FLOAT_EQ(1.2f, hf->AddBladeEffect(0.2f));
    EXPECT_EQ(expected, lrand48());
    const std::vector<std::string> blade = untimed(presenter.of("AddBladeEffect"));
    ASSERT_EQ(1u, blade.size());
    EXPECT_EQ("AddBladeEffect 0 1 [1 3 0.200000003] [3 3 0.699999988]", blade[0]);
    EXPECT_EQ(3, hf->GetFightHeroInfo(1)->attackKind);
    EXPECT_EQ((std::vector<bool>{true, true}), presenter.hpShakes) << "each hit moved the hp";
    for (int i = 0; i < 60; ++i) this->frame(1.0f / 60);
    EXPECT_TRUE(hf->GetEnemyHpQueue().empty());
    EXPECT_TRUE(hf->GetHitQueue().empty());
    EXPECT_FLOAT_EQ(300.0f, hf->GetShownEnemyHp());
    const std::vector<std::string> bars = untimed(presenter.of("UpdateEnemyInfo"));
    ASSERT_EQ(2u, bars.size());
    EXPECT_EQ("UpdateEnemyInfo 0 400 500 -100", bars[0]);
    EXPECT_EQ("UpdateEnemyInfo 0 300 500 -100", bars[1]);

    // A hit that leaves the hp where the one before did shakes nothing.
    hf->GetEnemyHpQueue().assign({250.0f, 250.0f});
    hf->GetHitQueue().assign({50.0f, 0.0f});
    hf->AddBladeEffect(0);
    EXPECT_EQ((std::vector<bool>{true, false}), presenter.hpShakes);
    for (int i = 0; i < 60; ++i) this->frame(1.0f / 60);

    headless->GetBoard()->setState(kelvo::kGamePlaying);
    presenter.lines.clear();
    EXPECT_FLOAT_EQ(0.5f, hf->AddBladeEffect(0));
    EXPECT_EQ((std::vector<bool>{true}), presenter.hpShakes) << "a skill's strike always shakes";
    EXPECT_EQ((std::vector<std::string>{"PlaySound SOUND_STAFF_HIT", "AddBladeEffect 0 0 [1 1 0]"}),
              untimed(presenter.lines));
    EXPECT_EQ(1, hf->GetFightHeroInfo(1)->attackKind);
}

// A vanished reward piece gives back its moves to the trial and adds its
// value to the steps 0.5 s later; a bomb piece flies towards the player.
TEST_F(HeroFrameFlow, FlightsOfRewardAndBombPieces) {
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    kelvo::ELIMINATE_INFO info;
    info.kind = 0;
    info.count = 3;
    kelvo::CHESS_STATUS_INFO reward;
    reward.status = kelvo::kChessActReward;
    reward.value = 2;
    kelvo::CHESS_STATUS_INFO bomb;
    bomb.status = kelvo::kChessBomb;
    bomb.value = 40;
    info.statuses = {reward, bomb};
    const int steps = headless->GetBoard()->getMovingSteps();
    stubs::resetJournal();
    presenter.lines.clear();
    const long long start = presenter.nowMs();
    hf->DisplayEliminateFly(info);
    EXPECT_TRUE(stubs::journalHas("CustomizeChallengeMgr::delActMove 2"));
    ASSERT_EQ(1u, hf->GetFlyBombs().size());
    EXPECT_EQ(40, hf->GetFlyBombs()[0].value);
    EXPECT_EQ(steps, static_cast<int>(headless->GetBoard()->getMovingSteps()));
    const long long landed = until("PlayActPointIncEffect 2", 2);
    expectLate(500, landed - start);
    EXPECT_EQ(steps + 2, static_cast<int>(headless->GetBoard()->getMovingSteps()));
}

// Player against player: the rival's recorded hp change becomes the damage
// shown in advance and, at its turn, is applied; an idle turn is filled
// after 1.0 + 30 s.
TEST_F(HeroFrameFlow, RivalTurnsInPlayerAgainstPlayer) {
    mgr->SetFightMode(3);
    startFight();
    EXPECT_FLOAT_EQ(0.0f, entrance);
    until("MoveActPanel", 2);
    EXPECT_EQ(1u, presenter.of("StartRoundOverProgress 1 30").size());
    ASSERT_EQ(1u, hf->GetMonsters().size());
    EXPECT_EQ(nullptr, hf->GetMonsters()[0].row);

    // Left idle, the turn ends itself 31 s after the round began: the board
    // settles (nothing to clear) and the rival's turn follows 0.5 s later.
    const long long began = std::stoll(presenter.of("StartRoundOverProgress").back());
    const long long idleEnd = until("UpdatePlayerHpBar", 33);
    expectLate(31000 + 500, idleEnd - began, 3);
    // The settlement that ended the round took the rival's notice away.
    const std::vector<std::string> hidden = presenter.of("HideEnemyLaterAction");
    ASSERT_EQ(1u, hidden.size());
    EXPECT_LE(std::stoll(hidden[0]), idleEnd);
    until("StartRoundOverProgress", 2);

    playerValues(1000, 10);
    setFightValue(0, 15, 1, 0, 1000);
    mgr->GetEnemyLaterAction()["hp"] = -25.0;
    mgr->GetEnemyLaterAction()["buff"][0] = "b1.png";
    presenter.lines.clear();
    hf->OnNotify(14, 0);
    EXPECT_EQ((std::vector<std::string>{"UpdateBruiseBar 97.5 1", "ShowEnemyLaterAction 25 b1.png"}),
              untimed(presenter.lines));

    stubs::resetJournal();
    presenter.lines.clear();
    const long long start = presenter.nowMs();
    hf->enemyAction();
    EXPECT_TRUE(stubs::journalHas("CFightMgr::ChangePVPEnemyActionByDeltaHp 25"));
    EXPECT_EQ(std::vector<std::string>{"UpdatePlayerHpBar 100 1"}, untimed(presenter.of("UpdatePlayerHpBar")));
    const long long next = until("StartRoundOverProgress", 2);
    expectLate(1000, next - start);

    // A hit of its own falls under the bar (the monsters' hits rise).
    presenter.lines.clear();
    hf->damageHp(12);
    EXPECT_EQ(std::vector<std::string>{"DisplayHpChange -12 0 down"}, untimed(presenter.of("DisplayHpChange")));

    // The result stops what is pending and clears the board's pieces.
    hf->damageHp(0);
    stubs::resetJournal();
    presenter.lines.clear();
    const int role = mgr->GetFightInfo(0).roleId;
    hf->OnNotify(26, role + 1);
    EXPECT_EQ((std::vector<std::string>{"ShowPVPResult 0", "StopMusic", "PlayBackgroundSound SOUND_FIGHT_DEFEAT"}),
              untimed(presenter.lines));
    EXPECT_EQ(0u, headless->GetBoard()->getBoardPicture()->getChildrenCount());
    EXPECT_EQ(-1, until("StartRoundOverProgress", 1.5f));
    presenter.lines.clear();
    hf->OnNotify(26, role);
    EXPECT_EQ((std::vector<std::string>{"ShowPVPResult 1", "StopMusic", "PlaySound SOUND_FIGHT_VICTORY"}),
              untimed(presenter.lines));
}

// Reward pieces go first to cells without a reward; when every piece has
// one, the first shuffled cells get the flights and keep their rewards.
TEST_F(HeroFrameFlow, RewardPiecesOnABoardFullOfRewards) {
    startFight();
    until("UpdateMonsterGroup");
    this->frame(1.0f / 60);
    kelvo::ChessBoard* board = headless->GetBoard();
    for (int cell = 0; cell < 42; ++cell)
        if (cell != 17) board->getChess(cell % 7, cell / 7)->AddStatus(kelvo::kChessActReward, 1);
    mgr->GetFightResult().activityReward = 4;
    presenter.lines.clear();
    hf->PlayRewardDropEffect();
    std::vector<std::string> drop = untimed(presenter.of("PlayRewardDropEffect"));
    ASSERT_EQ(1u, drop.size());
    // The one free cell takes the first part, 3; the 1 flies to a rewarded cell.
    EXPECT_EQ(0u, drop[0].find("PlayRewardDropEffect 0 [17 3 1] ["));
    EXPECT_NE(std::string::npos, drop[0].find(" 1 0]"));
    EXPECT_EQ(3, board->getChess(17 % 7, 17 / 7)->GetStatusValue(kelvo::kChessActReward));

    presenter.lines.clear();
    mgr->GetFightResult().activityReward = 2;
    hf->PlayRewardDropEffect();
    drop = untimed(presenter.of("PlayRewardDropEffect"));
    ASSERT_EQ(1u, drop.size());
    EXPECT_NE(std::string::npos, drop[0].find(" 2 0]")) << drop[0];
    int worth = 0;
    for (int cell = 0; cell < 42; ++cell)
        worth += board->getChess(cell % 7, cell / 7)->GetStatusValue(kelvo::kChessActReward);
    EXPECT_EQ(41 + 3, worth);
}

// A resumed start builds the saved group at once, continues the round
// without FightStart and lets the player act.
TEST_F(HeroFrameFlow, AResumedStartContinuesTheSavedGroup) {
    std::vector<std::string> seen;
    events.onEvent = [&](int id, long) { seen.push_back(std::to_string(id)); };
    mgr->AddObserver(&events);
    mgr->OnReceivePassInfo(parse(kGate));
    addCard(1, 1);
    mgr->SetMonsterGroupIndex(1);
    headless.reset(new kelvo::FightHeadlessStart(scene));
    EXPECT_FLOAT_EQ(0.0f, headless->Start(1, &presenter));
    hf = headless->GetFrame();
    EXPECT_TRUE(hf->IsResumed());
    EXPECT_EQ(nullptr, headless->GetStartNode());
    EXPECT_EQ(1, hf->GetCurrentGroup());
    const std::vector<std::string> group = untimed(presenter.of("UpdateMonsterGroup"));
    EXPECT_EQ(std::vector<std::string>{"UpdateMonsterGroup 1 last"}, group);
    EXPECT_TRUE(presenter.of("PlayCutscene").empty());
    EXPECT_EQ(1u, presenter.of("FocusEnemyHp 0 0").size());
    EXPECT_EQ("PlayBGM", untimed(presenter.lines).back());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "3"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "1"), seen.end());
}

// A new round, as shown: the round-over button and the act panel back, the
// steps, the board uncovered, the player's bars; one frame later the
// monsters' information with the group's drops.
TEST_F(HeroFrameFlow, ANewRoundAsShown) {
    startFight();
    until("UpdateMonsterGroup");
    for (int i = 0; i < 5; ++i) this->frame(1.0f / 60);
    playerValues(1000, 10);
    traces.clear();
    presenter.lines.clear();
    const int round = mgr->GetFightRound(0);
    hf->startNewRoundGame();
    const std::string steps = "UpdateMovingStep " + std::to_string(mgr->getCurAct());
    EXPECT_EQ((std::vector<std::string>{"MoveActPanel 39 580 0.25", steps, "SetBoardMask 0", "UpdatePlayerInfo"}),
              untimed(presenter.lines));
    EXPECT_EQ(round + 1, mgr->GetFightRound(0));
    for (int i = 0; i < 3; ++i) this->frame(1.0f / 60);
    const std::vector<std::string> shown = untimed(presenter.lines);
    ASSERT_EQ(6u, shown.size()) << ::testing::PrintToString(shown);
    EXPECT_EQ("UpdateMonsterDrop", shown[4]);
    EXPECT_EQ("UpdateMonsterInfo", shown[5]);
}

// The first screen's rating by the forecast's share of the board: cleared
// cells stacked from the top of each column, so nothing falls before the
// refill. p rounds the share; the sound and the statistic (tier + 4) come
// with the rating, from a share of 0.3 on.
TEST_F(HeroFrameFlow, FirstScreenTierBySharedCells) {
    startFight();
    const struct {
        std::vector<int> heights;  // per column
        int percent;
        const char* sound;  // null: no rating
        int statistic;
    } rows[] = {
        {{3, 3, 3, 3, 0, 0, 0}, 29, nullptr, 0},           {{4, 3, 3, 3, 0, 0, 0}, 31, "SOUND_GOOD", 5},
        {{4, 4, 4, 4, 4, 0, 0}, 48, "SOUND_GOOD", 5},      {{3, 3, 3, 3, 3, 3, 3}, 50, "SOUND_GREAT", 6},
        {{5, 5, 5, 5, 5, 5, 3}, 79, "SOUND_GREAT", 6},     {{5, 5, 5, 5, 5, 5, 4}, 81, "SOUND_WONDERFUL", 7},
        {{6, 6, 6, 6, 6, 6, 5}, 98, "SOUND_WONDERFUL", 7}, {{6, 6, 6, 6, 6, 6, 6}, 100, "SOUND_ALLCLEAR", 8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.percent);
        std::string board = fighttest::quietBoard();
        int cells = 0;
        for (int column = 0; column < 7; ++column)
            for (int row = 0; row < r.heights[static_cast<size_t>(column)]; ++row, ++cells)
                board[row * 7 + column] = '6';
        mgr->GetFightRandom().SetRandomList({}, 0);
        ASSERT_TRUE(mgr->GetFightRandom().Predict(fighttest::kindsOf(board)));
        ASSERT_DOUBLE_EQ(cells / 42.0, mgr->GetPredictInfo().firstScreenShare);
        int before[9] = {};
        for (int id = 5; id <= 8; ++id) before[id] = mgr->StatisticsGet(id);
        presenter.lines.clear();
        hf->AddFirstScrEffect();
        std::vector<std::string> want{"AddFirstScrEffect " + std::to_string(r.percent)};
        if (r.sound) want.push_back(std::string("PlaySound ") + r.sound);
        EXPECT_EQ(want, untimed(presenter.lines));
        for (int id = 5; id <= 8; ++id)
            EXPECT_EQ(before[id] + (id == r.statistic ? 1 : 0), mgr->StatisticsGet(id)) << "statistic " << id;
    }
}

// The operation start with a forced move pending: the layout just tagged
// passes the check, so the board is not flashed back (nor touches
// swallowed); a later move off the forced path still is.
TEST_F(HeroFrameFlow, TheOperationStartRevertsNothingItJustTagged) {
    startFight();
    guidetest::Guide guide("10001", {{"ForceMove", "1 1 4"}});
    ASSERT_FALSE(mgr->IsChessLayoutValid()) << "the forced layout stands against the dealt board";
    hf->OnNotify(1, 0);
    EXPECT_FALSE(mgr->IsRevertingChessLayout());
    EXPECT_TRUE(mgr->IsChessLayoutValid());
}

}  // namespace
