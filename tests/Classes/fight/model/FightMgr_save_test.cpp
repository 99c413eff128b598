/*
 * Checks how a fight is written to its save file and resumed from it. A Fight value describes the
 * wanted state: assemble turns it into file bytes, resume runs the readers on a new board, capture
 * reads the manager, the board and the stubs back into a Fight, and expectSame compares the two.
 * Another test starts from live calls and goes through SaveData. The manager and the game
 * singleton outlive a single test, so the fixture resets them around it. The remaining tests cover
 * gates, versions and damaged or partial data for which a save is skipped or not read back.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Classes/shell/ui/TipTestSupport.h"
#include "Classes/fight/FightBoardOracle.h"
#include "draw/qkShaderSprite.h"
#include "engine/services/FileUtils.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "engine/services/SaveWriter.h"
#include "io/qkDocument.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/SaveWriterFixture.h"
#include "support/TestSupport.h"

namespace {

using kelvo::CFightMgr;
using kelvo::Chess;
using kelvo::ChessBoard;

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr int kCells = kRows * kColumns;
constexpr int kUserId = 77;
constexpr const char* kFileName = "Fight_77.data";
// A server clock whose 32-bit wrap falls between "now" and a timed buff's end.
constexpr int64_t kWrap = int64_t(0x19B) << 32;
// The clock stands 20000 ms before the wrap, so a buff that ends 45000 ms later ends at kWrap +
// 25000, and the low 32 bits kept in the file are just 25000.
constexpr int64_t kNow = kWrap - 20000;

// ---- everything a save holds, as the test describes it ----

struct Buff {
    // The 17 whole numbers of a skill effect, in the field order of SKILL_EFFECT_ARG. capture and
    // the round trip fill them in this same order.
    std::array<int, 17> words{};
    // A round number, or for buff kind 2 the full server time in milliseconds. It has 64 bits here
    // although the file keeps 32, so a test can tell whether the upper half was restored.
    int64_t expiry = 0;
    bool applied = false;
    std::array<float, 5> saved{};
};

// What the save holds of one side: index 0 is the player and index 1 the enemy.
struct Side {
    int round = 0;
    int passiveId = 0;
    int passiveLevel = 0;
    std::vector<Buff> buffs;
    std::array<int, 5> flags{};
    std::vector<float> values;  // [unit][type][attribute], 5 x 4 x 17
};

// Where the fight's random source stood (trunk 11; older saves have none).
struct RandomSource {
    long long generator = 0;  // the 48-bit state
    // Index into list; a save whose cursor lies past the list's end is refused.
    int cursor = 0;
    std::vector<int> list;
    std::vector<int> cells;
};

struct Fight {
    int footPrint = 0, worldScene = 0, areaScene = 0, groupIndex = 0, fightMode = 1, actMode = 0;
    int countPoints = 0, select = 0;
    int steps = 0;
    // One entry per cell, row after row: cell n is column n % 7 of row n / 7. assemble derives the
    // file tags from the order of these five members, so they must stay in this order.
    std::vector<int> kinds, bonus, frozen, reward, bomb;  // per cell
    std::array<int, 9> statistics{};                      // ids 4 to 12
    std::array<Side, 2> sides;
    // Decides whether assemble writes trunk 11. expectSame does not look at the random source, so
    // a test that sets this checks it separately.
    bool hasRandom = false;
    RandomSource random;
};

float unitValue(int side, int unit, int type, int attribute) {
    // No two places share a value: type and attribute add at most 3 x 20 + 16 = 76, which stays
    // below the 100 of a unit. The last value of side 1 is 1000 + 400 + 76 + 0.25 = 1476.25. A
    // quarter is exact in a float, so the values can be compared with plain equality.
    return static_cast<float>(side * 1000 + unit * 100 + type * 20 + attribute) + 0.25f;
}

// The fight of the hand-assembled file: two buffs (one over rounds, one
// over server time whose end lies past a 32-bit wrap of the clock), a
// frozen bonus piece, a reward piece and a bomb.
Fight savedFight() {
    Fight f;
    f.footPrint = 204;
    f.worldScene = 3;
    f.areaScene = 12;
    f.groupIndex = 2;
    f.fightMode = 1;
    f.actMode = 1;
    f.countPoints = 5400;
    f.select = 2;
    f.steps = 9;
    f.kinds = fighttest::kindsOf(fighttest::quietBoard());
    f.bonus.assign(kCells, 0);
    f.frozen.assign(kCells, 0);
    f.reward.assign(kCells, 0);
    f.bomb.assign(kCells, 0);
    // Cell 8 is column 1 of row 1 and has both statuses, which shows that each is saved under its
    // own tag. The reward piece and the bomb stand on cells 15 and 30, away from it.
    f.bonus[8] = f.frozen[8] = 1;
    f.reward[15] = 3;
    f.bomb[30] = 250;
    // Each statistic gets a value made from its id, 41 for id 4 up to 121 for id 12, so a shift by
    // one tag would show.
    for (int i = 0; i < 9; ++i) f.statistics[static_cast<size_t>(i)] = 10 * (i + 4) + 1;
    Buff rounds;
    // index, count, skill, level, caster side, caster unit, target unit, target
    // side, effect kind, buff kind, duration, fifth, formula, group, attribute,
    // value type, timing
    rounds.words = {1, 2, 3101, 2, 1, 4, 2, 0, 1, 1, 3, 2007, 40, 5, 7, 2, 0};
    // The buff over rounds ends at round 7. It is the counterpart of the timed buff: this number
    // must come back as it is and never be widened into a server time.
    rounds.expiry = 7;
    rounds.applied = true;
    rounds.saved = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
    Buff timed;
    // The tenth word, the buff kind, is 2 here, and that makes the expiry a server time.
    timed.words = {2, 2, 3101, 2, 0, 3, 0, 0, 1, 2, 45000, 1006, 41, 0, 6, 1, 0};
    timed.expiry = kNow + 45000;
    timed.saved = {0, 0, -1.25f, 0, 0};
    Side& own = f.sides[0];
    own.round = 4;
    own.passiveId = 3101;
    own.passiveLevel = 2;
    own.buffs = {rounds, timed};
    own.flags = {0, 0, 1, 0, 0};
    Side& enemy = f.sides[1];
    enemy.round = 3;
    enemy.flags = {0, 0, 0, 0, 1};
    // Unit, then type, then attribute, innermost last. assemble finds a value at (u * 4 + t) * 17
    // + a, so the nesting must not change.
    for (int s = 0; s < 2; ++s)
        for (int u = 0; u < 5; ++u)
            for (int t = 0; t < 4; ++t)
                for (int a = 0; a < 17; ++a) f.sides[static_cast<size_t>(s)].values.push_back(unitValue(s, u, t, a));
    return f;
}

// ---- the document format, byte by byte (little-endian) ----

class DocBytes {
public:
    // Appends bytes as they are, zero bytes included, since the length comes from the std::string.
    void raw(const std::string& text) { m_bytes += text; }
    void u8(int v) { m_bytes += static_cast<char>(v); }
    void i32(int32_t v) {
        // Low byte first. The value is made unsigned before the shift so that a negative number
        // such as -1 gives four plain 0xFF bytes.
        for (int i = 0; i < 4; ++i) u8(static_cast<int>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    }
    void f32(float v) {
        uint32_t bits;
        // Copies the bit pattern of the float, since a cast to an integer would convert the number
        // instead: 0.25 would become 0.
        std::memcpy(&bits, &v, 4);
        i32(static_cast<int32_t>(bits));
    }
    void text(const std::string& t) {  // shorter than 128 bytes: a one-byte length
        u8(static_cast<int>(t.size()));
        raw(t);
    }
    void trunk(int key, int children) {
        // A node begins with a type byte (1 trunk, 2 int, 6 float, 8 long long) and its key. A
        // trunk then gives the number of its children, which follow directly after it; there is no
        // end mark, so the count has to match what is written next.
        u8(1);
        i32(key);
        i32(children);
    }
    void intValue(int key, int32_t v) {
        u8(2);
        i32(key);
        i32(v);
    }
    void floatValue(int key, float v) {
        u8(6);
        i32(key);
        f32(v);
    }
    void longLongValue(int key, long long v) {
        u8(8);
        i32(key);
        // Eight bytes, low byte first, as in i32. The random generator's 48-bit state needs this
        // wider type.
        for (int i = 0; i < 8; ++i) u8(static_cast<int>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Children of a trunk stand key group by key group, groups in the order each
// key first appears.
std::string assemble(const Fight& f, const std::string& version = "3") {
    DocBytes d;
    d.raw("Fight");
    d.u8(0);  // plain
    d.text(version);
    // Number of trunks under the root: 0, 9 and 10, and 11 when the random source is written too.
    d.i32(f.hasRandom ? 4 : 3);

    // The board trunk: rows, columns and steps, then five numbers for each of the 42 cells, 3 + 5
    // x 42 = 213 children.
    d.trunk(0, 3 + 5 * kCells);
    d.intValue(1, kRows);
    d.intValue(2, kColumns);
    d.intValue(3, f.steps);
    // The place of the vector among Fight's five neighbouring members is added to 4, so kinds are
    // written under tag 4 and bomb under tag 8. One tag is finished for the whole board before the
    // next begins.
    for (const std::vector<int>* tag : {&f.kinds, &f.bonus, &f.frozen, &f.reward, &f.bomb})
        for (int n = 0; n < kCells; ++n)
            d.intValue(4 + static_cast<int>(tag - &f.kinds), (*tag)[static_cast<size_t>(n)]);

    // The keys 4 to 12 are the statistics ids themselves.
    d.trunk(9, 9);
    for (int i = 0; i < 9; ++i) d.intValue(4 + i, f.statistics[static_cast<size_t>(i)]);

    // Eight numbers of the fight and one trunk 19 for each of the two sides. Tag 13, the gate, is
    // written before 11 and 12; the byte comparison depends on that order.
    d.trunk(10, 8 + 2);
    d.intValue(13, f.footPrint);
    d.intValue(11, f.worldScene);
    d.intValue(12, f.areaScene);
    d.intValue(14, f.groupIndex);
    d.intValue(15, f.fightMode);
    d.intValue(16, f.actMode);
    d.intValue(17, f.countPoints);
    d.intValue(18, f.select);
    // Effect words per tag, tags in the written order: words 4, 5, 6 under
    // 29, 31, 30, written 31, 29, 30.
    const std::vector<std::pair<int, int>> wordTags = {{25, 0},  {26, 1},  {27, 2},  {28, 3},  {31, 5},  {29, 4},
                                                       {30, 6},  {32, 7},  {33, 8},  {34, 9},  {35, 10}, {36, 11},
                                                       {37, 12}, {38, 13}, {39, 14}, {40, 15}, {41, 16}};
    for (const Side& side : f.sides) {
        const int nBuffs = static_cast<int>(side.buffs.size());
        // Ten children: the four numbers below, the buff trunk 23 and five unit trunks 45. The
        // buff count under 24 comes before the buffs it counts.
        d.trunk(19, 4 + 1 + 5);
        d.intValue(20, side.round);
        d.intValue(21, side.passiveId);
        d.intValue(22, side.passiveLevel);
        d.intValue(24, nBuffs);
        // A buff takes 20 children: 17 words, its end, its applied flag and one trunk 44. Two
        // buffs make 40, and no buffs leave an empty trunk.
        d.trunk(23, nBuffs * (17 + 2 + 1));
        // The outer loop runs over the tags, so the first word of each buff is written before the
        // second word of any. Buff number i is therefore the i-th child under each tag.
        for (const auto& wt : wordTags)
            for (const Buff& b : side.buffs) d.intValue(wt.first, b.words[static_cast<size_t>(wt.second)]);
        // The cast keeps the low 32 bits: kNow + 45000 becomes 25000, while the round number 7
        // stays 7.
        for (const Buff& b : side.buffs) d.intValue(42, static_cast<int32_t>(static_cast<uint32_t>(b.expiry)));
        for (const Buff& b : side.buffs) d.intValue(43, b.applied ? 1 : 0);
        for (const Buff& b : side.buffs) {
            d.trunk(44, 5);
            for (int u = 0; u < 5; ++u) d.floatValue(u, b.saved[static_cast<size_t>(u)]);
        }
        // A unit trunk has its flag and one trunk per value type. Each of the 17 values lies in a
        // trunk of its own, and the attribute number is the key of both that trunk and the float
        // in it.
        for (int u = 0; u < 5; ++u) {
            d.trunk(45, 1 + 4);
            d.intValue(46, side.flags[static_cast<size_t>(u)]);
            for (int t = 0; t < 4; ++t) {
                d.trunk(t, 17);
                for (int a = 0; a < 17; ++a) {
                    d.trunk(a, 1);
                    d.floatValue(a, side.values[static_cast<size_t>((u * 4 + t) * 17 + a)]);
                }
            }
        }
    }
    if (f.hasRandom) {
        const RandomSource& r = f.random;
        // The list and the cells add their lengths to the three fixed numbers. An empty list
        // writes nothing under tag 4, and its length under tag 3 is then 0.
        d.trunk(11, 3 + static_cast<int>(r.list.size() + r.cells.size()));
        d.longLongValue(1, r.generator);
        d.intValue(2, r.cursor);
        d.intValue(3, static_cast<int>(r.list.size()));
        for (int kind : r.list) d.intValue(4, kind);
        for (int cell : r.cells) d.intValue(5, cell);
    }
    return d.bytes();
}

// The save that ClearGateFootPrint leaves: trunk 10 with tag 13 = -1.
const std::string kClearedSave = std::string("Fight") + '\0' +
                                 "\x01"
                                 "3" +
                                 std::string("\x01\0\0\0", 4) + std::string("\x01\x0a\0\0\0\x01\0\0\0", 9) +
                                 std::string("\x02\x0d\0\0\0\xff\xff\xff\xff", 9);

// ---- the manager and the board as the test reads them ----

Fight capture(CFightMgr* mgr, ChessBoard* board) {
    Fight f;
    f.footPrint = mgr->GetGateFootPrint();
    f.worldScene = kelvo::GameSingleton::shareGameSingleton()->getWorldSceneId();
    f.areaScene = kelvo::GameSingleton::shareGameSingleton()->getAreaSceneId();
    f.groupIndex = mgr->GetMonsterGroupIndex();
    f.fightMode = mgr->GetFightMode();
    f.actMode = mgr->GetActMode();
    // These two belong to the challenge manager, which is a stub here; its recorded answers stand
    // for what a load handed over or the test set.
    f.countPoints = static_cast<int>(stubs::intAnswer("CustomizeChallengeMgr::getCountPoints"));
    f.select = static_cast<int>(stubs::intAnswer("CustomizeChallengeMgr::getSelect"));
    f.steps = board->getMovingSteps();
    for (int n = 0; n < kCells; ++n) {
        const Chess* piece = board->getChess(n % kColumns, n / kColumns);
        // A hole is recorded as -9, so a missing piece shows up as a difference in the kinds and
        // is not dereferenced.
        f.kinds.push_back(piece ? piece->getKind() : -9);
        f.bonus.push_back(piece && piece->TestStatus(kelvo::kChessBonus) ? piece->GetStatusValue(kelvo::kChessBonus)
                                                                         : 0);
        f.frozen.push_back(piece && piece->TestStatus(kelvo::kChessFreeze) ? piece->GetStatusValue(kelvo::kChessFreeze)
                                                                           : 0);
        f.reward.push_back(piece ? piece->GetStatusValue(kelvo::kChessActReward) : 0);
        f.bomb.push_back(piece ? piece->GetStatusValue(kelvo::kChessBomb) : 0);
    }
    for (int i = 0; i < 9; ++i) f.statistics[static_cast<size_t>(i)] = mgr->StatisticsGet(4 + i);
    for (int s = 0; s < 2; ++s) {
        const kelvo::FIGHT_INFO& info = mgr->GetFightInfo(s);
        Side& side = f.sides[static_cast<size_t>(s)];
        side.round = info.round;
        side.passiveId = info.passiveSkillId;
        side.passiveLevel = info.passiveSkillLevel;
        for (const kelvo::FIGHT_BUFF& fb : info.buffs) {
            Buff b;
            const kelvo::SKILL_EFFECT_ARG& e = fb.effect;
            b.words = {e.index,      e.count,      e.skillId,    e.level,     e.casterSide, e.casterUnit,
                       e.targetUnit, e.targetSide, e.effectKind, e.buffKind,  e.duration,   e.fifth,
                       e.formulaId,  e.skillGroup, e.attribute,  e.valueType, e.timing};
            // A timed buff is read through endTimeMs, the full 64-bit time, and a buff over rounds
            // through its plain number. Reading expiry for both would hide a wrongly restored
            // upper half.
            b.expiry = e.buffKind == 2 ? fb.endTimeMs : fb.expiry;
            b.applied = fb.applied != 0;
            for (int u = 0; u < 5; ++u) b.saved[static_cast<size_t>(u)] = fb.saved[u];
            side.buffs.push_back(b);
        }
        for (int u = 0; u < 5; ++u) {
            side.flags[static_cast<size_t>(u)] = info.units[u].flag;
            // Unit, type, attribute: the order in which savedFight filled the list.
            for (int t = 0; t < 4; ++t)
                for (int a = 0; a < 17; ++a) side.values.push_back(info.units[u].value[t][a]);
        }
    }
    return f;
}

void expectSame(const Fight& want, const Fight& got) {
    EXPECT_EQ(want.footPrint, got.footPrint);
    EXPECT_EQ(want.worldScene, got.worldScene);
    EXPECT_EQ(want.areaScene, got.areaScene);
    EXPECT_EQ(want.groupIndex, got.groupIndex);
    EXPECT_EQ(want.fightMode, got.fightMode);
    EXPECT_EQ(want.actMode, got.actMode);
    EXPECT_EQ(want.countPoints, got.countPoints);
    EXPECT_EQ(want.select, got.select);
    EXPECT_EQ(want.steps, got.steps);
    EXPECT_EQ(want.kinds, got.kinds);
    EXPECT_EQ(want.bonus, got.bonus);
    EXPECT_EQ(want.frozen, got.frozen);
    EXPECT_EQ(want.reward, got.reward);
    EXPECT_EQ(want.bomb, got.bomb);
    EXPECT_EQ(want.statistics, got.statistics);
    for (size_t s = 0; s < 2; ++s) {
        const Side& w = want.sides[s];
        const Side& g = got.sides[s];
        EXPECT_EQ(w.round, g.round) << "side " << s;
        EXPECT_EQ(w.passiveId, g.passiveId) << "side " << s;
        EXPECT_EQ(w.passiveLevel, g.passiveLevel) << "side " << s;
        // The loop below uses one index for both lists, so with different sizes the comparison has
        // to stop here.
        ASSERT_EQ(w.buffs.size(), g.buffs.size()) << "side " << s;
        for (size_t b = 0; b < w.buffs.size(); ++b) {
            EXPECT_EQ(w.buffs[b].words, g.buffs[b].words) << "side " << s << " buff " << b;
            EXPECT_EQ(w.buffs[b].expiry, g.buffs[b].expiry) << "side " << s << " buff " << b;
            EXPECT_EQ(w.buffs[b].applied, g.buffs[b].applied) << "side " << s << " buff " << b;
            EXPECT_EQ(w.buffs[b].saved, g.buffs[b].saved) << "side " << s << " buff " << b;
        }
        EXPECT_EQ(w.flags, g.flags) << "side " << s;
        EXPECT_EQ(w.values, g.values) << "side " << s;
    }
}

// Gives each test its own save folder, a wiped manager and user 77. ChessBoards made by
// attachBoard stay in boards until the test ends, so earlier ones are still alive when a new one
// takes their place at the manager.
class FightSaveTest : public enginetest::RunningSceneFixture {
protected:
    tiptest::TipStage m_tips;
    void SetUp() override {
        RunningSceneFixture::SetUp();
        mgr = CFightMgr::GetInstance();
        mgr->SetFightMode(1);
        kelvo::GameSingleton::purgeGameSingleton();
        // The user id has to be set before LoadKeyValue, which takes the file name from it. The
        // singleton was purged just before, so nothing of an earlier test's player is left.
        kelvo::GameSingleton::shareGameSingleton()->SetUserId(static_cast<int>(kUserId));
        // The clock stands 5000 ms after kNow, still before the wrap, while the timed buff of
        // savedFight ends after it.
        kelvo::GameSingleton::shareGameSingleton()->SetServerTimeMsSync(static_cast<double>(kNow + 5000));
        mgr->LoadKeyValue();  // names the file; there is none yet
        wipe();
    }
    void TearDown() override {
        // Takes the board away from the manager before the boards are released, as the manager
        // would otherwise keep a pointer to a released one.
        mgr->OnInitChessBoard(kRows, kColumns, nullptr);
        for (ChessBoard* b : boards) b->release();
        wipe();
        // The manager lives on after the test, so the gate and the random source are put back for
        // the next one.
        mgr->SetGateFootPrint(-1);
        mgr->GetFightRandom().Reset();
        RunningSceneFixture::TearDown();
    }
    // Everything the save holds back to nothing, as in a process that has
    // just started.
    void wipe() {
        // Assigning a fresh FIGHT_INFO clears the round, the passive skill, the buffs and the unit
        // values together.
        for (int s = 0; s < 2; ++s) mgr->GetFightInfo(s) = kelvo::FIGHT_INFO();
        mgr->StatisticsClear();
        mgr->SetActMode(0);
        mgr->SetMonsterGroupIndex(0);
        mgr->SetGateFootPrint(-1);
    }
    // A new empty board, attached to the manager.
    ChessBoard* attachBoard() {
        auto* board = new ChessBoard(kRows, kColumns, 90, 90);
        // The board's picture joins the running scene; the board itself belongs to the test and is
        // released in TearDown.
        scene->addChild(board->getBoardPicture());
        boards.push_back(board);
        // From here on SaveData and the readers work on this board and no longer on one attached
        // before.
        mgr->OnInitChessBoard(kRows, kColumns, board);
        return board;
    }
    // A board dealt with the kinds and statuses of the fight.
    ChessBoard* dealBoard(const Fight& f) {
        ChessBoard* board = attachBoard();
        for (int n = 0; n < kCells; ++n) {
            Chess* piece = board->addChess(n % kColumns, n / kColumns, f.kinds[static_cast<size_t>(n)]);
            // Bonus and freeze are switches and get 1, while the reward and the bomb carry the
            // number that has to survive the save. A 0 means the status is not added at all.
            if (f.bonus[static_cast<size_t>(n)]) piece->AddStatus(kelvo::kChessBonus, 1);
            if (f.frozen[static_cast<size_t>(n)]) piece->AddStatus(kelvo::kChessFreeze, 1);
            if (f.reward[static_cast<size_t>(n)])
                piece->AddStatus(kelvo::kChessActReward, f.reward[static_cast<size_t>(n)]);
            if (f.bomb[static_cast<size_t>(n)]) piece->AddStatus(kelvo::kChessBomb, f.bomb[static_cast<size_t>(n)]);
        }
        board->SetMovingSteps(f.steps);
        return board;
    }
    // The three readers, as a resumed fight runs them.
    ChessBoard* resume() {
        // LoadKeyValue comes first because it reads the gate: with a cleared gate the two steps
        // after it leave the board empty and the values alone. The board has to be attached before
        // it can be dealt from the save.
        mgr->LoadKeyValue();
        ChessBoard* board = attachBoard();
        board->initChessBoard(true);
        mgr->LoadFightValue();
        return board;
    }
    std::string savePath() const { return folders.writable() + kFileName; }
    std::string saved() const { return testsupport::readFile(savePath()); }
    void writeSave(const std::string& bytes) { testsupport::writeFile(savePath(), bytes); }
    // Counts the log lines about the random source. A refusal must leave exactly one, so a test
    // compares the number and not just the presence.
    static int randomLines(const testsupport::LogRecorder& log) {
        int n = 0;
        for (const std::string& l : log.lines()) n += l.find("random source") != std::string::npos;
        return n;
    }
    // Counts the journal lines equal to the whole text, which also catches a call made twice.
    int count(const std::string& line) {
        int n = 0;
        for (const std::string& l : stubs::journal()) n += l == line;
        return n;
    }

    testsupport::ScopedFileFolders folders;
    stubs::ScopedJournal journal;
    CFightMgr* mgr = nullptr;
    std::vector<ChessBoard*> boards;
};

// The hand-assembled file resumes into every field, and the writer puts
// back the same bytes.
TEST_F(FightSaveTest, TheAssembledFileResumesAndIsWrittenBackByteForByte) {
    Fight f = savedFight();
    f.hasRandom = true;
    // Twelve hex digits fill the 48 bits of the state and do not fit into 32, so a number cut to
    // an int would be noticed.
    f.random.generator = 0x9a3f0c5e71d2LL;
    f.random.cursor = 2;
    f.random.list = {4, 0, 3};
    // The cells run from 41 down to 0: a valid order in which each cell stands once, and plainly
    // not the order they are numbered in.
    for (int cell = kCells - 1; cell >= 0; --cell) f.random.cells.push_back(cell);
    const std::string file = assemble(f);
    writeSave(file);
    ChessBoard* board = resume();
    expectSame(f, capture(mgr, board));
    const kelvo::FightRandom& random = mgr->GetFightRandom();
    // The generator's state is asked from the class and not from the manager's object, while the
    // cursor, the list and the cells are read from that object.
    EXPECT_EQ(static_cast<uint64_t>(f.random.generator), kelvo::FightRandom::GeneratorState());
    EXPECT_EQ(f.random.cursor, random.GetCursor());
    EXPECT_EQ(f.random.list, random.GetRandomList());
    EXPECT_EQ(f.random.cells, random.GetShuffledCells());
    EXPECT_EQ(mgr->GetGateFootPrint(), mgr->GetPassId());
    EXPECT_EQ(1, count("CustomizeChallengeMgr::addActMove 3")) << "the reward piece's trial move";
    EXPECT_EQ(3, kelvo::GameSingleton::shareGameSingleton()->getWorldSceneId());

    mgr->SaveData();
    const std::string written = saved();
    // The sizes are compared first, so a missing or extra child is told by a number before two
    // long hex texts are printed.
    ASSERT_EQ(file.size(), written.size());
    EXPECT_EQ(testsupport::hex(file), testsupport::hex(written));
}

// A fight set up through the live calls comes back whole in a wiped manager
// and a new board.
TEST_F(FightSaveTest, RoundTripIntoAFreshManagerAndBoard) {
    const Fight f = savedFight();
    ChessBoard* board = dealBoard(f);
    mgr->SetGateFootPrint(f.footPrint);
    mgr->SetMonsterGroupIndex(f.groupIndex);
    mgr->SetActMode(f.actMode);
    kelvo::GameSingleton::shareGameSingleton()->setWorldSceneId(f.worldScene);
    kelvo::GameSingleton::shareGameSingleton()->setAreaSceneId(f.areaScene);
    stubs::setAnswer("CustomizeChallengeMgr::getCountPoints", static_cast<long long>(f.countPoints));
    stubs::setAnswer("CustomizeChallengeMgr::getSelect", static_cast<long long>(f.select));
    // StatisticsUpdate is given the whole value for each id; the fixture cleared the statistics,
    // so the value stands alone afterwards.
    for (int i = 0; i < 9; ++i) mgr->StatisticsUpdate(4 + i, f.statistics[static_cast<size_t>(i)]);
    for (int s = 0; s < 2; ++s) {
        const Side& side = f.sides[static_cast<size_t>(s)];
        kelvo::FIGHT_INFO& info = mgr->GetFightInfo(s);
        info.round = side.round;
        info.passiveSkillId = side.passiveId;
        info.passiveSkillLevel = side.passiveLevel;
        for (const Buff& b : side.buffs) {
            kelvo::FIGHT_BUFF fb;
            const auto& w = b.words;
            fb.effect = {w[0], w[1],  w[2],  w[3],  w[4],  w[5],  w[6],  w[7], w[8],
                         w[9], w[10], w[11], w[12], w[13], w[14], w[15], w[16]};
            // The end of a timed buff does not fit into an int, so it goes in through
            // SetEndTimeMs. The round number fits and is stored directly.
            if (fb.effect.buffKind == 2)
                fb.SetEndTimeMs(b.expiry);
            else
                fb.expiry = static_cast<int>(b.expiry);
            fb.applied = b.applied ? 1 : 0;
            for (int u = 0; u < 5; ++u) fb.saved[u] = b.saved[static_cast<size_t>(u)];
            info.buffs.push_back(fb);
        }
        for (int u = 0; u < 5; ++u) {
            info.units[u].flag = static_cast<unsigned char>(side.flags[static_cast<size_t>(u)]);
            for (int t = 0; t < 4; ++t)
                for (int a = 0; a < 17; ++a) info.units[u].value[t][a] = unitValue(s, u, t, a);
        }
    }
    mgr->SaveData();
    ASSERT_FALSE(saved().empty());
    expectSame(f, capture(mgr, board));  // the writer changed nothing

    // The old state is cleared before the resume. Without this a field that the save forgets would
    // still hold its value and the comparison would pass.
    wipe();
    expectSame(f, capture(mgr, resume()));
}

// The tags inside the file, read back raw: their order and what each holds.
TEST_F(FightSaveTest, TheWrittenTagsStandInTheirOrder) {
    writeSave(assemble(savedFight()));
    resume();
    // Empties the file after the resume, so what is read below was written by SaveData and is not
    // the assembled input.
    writeSave("");
    mgr->SaveData();
    qk::qkDocument doc("Fight");
    ASSERT_TRUE(doc.loadWritablePathFile(kFileName));
    EXPECT_EQ("3", doc.getVersion());
    qk::qkDocTrunk* root = doc.getRoot();
    // Trunk 11 is there although the resumed save had none: the writer adds the random source in
    // any case.
    EXPECT_EQ((std::vector<int>{0, 9, 10, 11}), root->getKeys());
    // An older save resumed: the list stays empty, the cells and the
    // generator are the fresh ones.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5}), root->getTrunk(11, 0)->getKeys());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), root->getTrunk(0, 0)->getKeys());
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12}), root->getTrunk(9, 0)->getKeys());
    qk::qkDocTrunk* keys = root->getTrunk(10, 0);
    EXPECT_EQ((std::vector<int>{13, 11, 12, 14, 15, 16, 17, 18, 19}), keys->getKeys());
    qk::qkDocTrunk* side = keys->getTrunk(19, 0);
    EXPECT_EQ((std::vector<int>{20, 21, 22, 24, 23, 45}), side->getKeys());
    qk::qkDocTrunk* buffs = side->getTrunk(23, 0);
    EXPECT_EQ((std::vector<int>{25, 26, 27, 28, 31, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}),
              buffs->getKeys());
    // Words 4, 5 and 6 of the first buff (1, 4, 2) under 29, 31 and 30.
    EXPECT_EQ(1, buffs->getInt(29, 0, -1));
    EXPECT_EQ(4, buffs->getInt(31, 0, -1));
    EXPECT_EQ(2, buffs->getInt(30, 0, -1));
    // The timed buff's end keeps its low 32 bits.
    EXPECT_EQ(static_cast<int>(static_cast<uint32_t>(kNow + 45000)), buffs->getInt(42, 1, -1));
    // The same number as in the line above, written out: the clock wraps 20000 ms after kNow, and
    // 45000 - 20000 = 25000 remain.
    EXPECT_EQ(25000, buffs->getInt(42, 1, -1));
    EXPECT_EQ((std::vector<int>{46, 0, 1, 2, 3}), side->getTrunk(45, 0)->getKeys());
    // The frozen bonus piece: 1 under both tags 5 and 6 for its cell.
    qk::qkDocTrunk* cells = root->getTrunk(0, 0);
    EXPECT_EQ(1, cells->getInt(5, 8, -1));
    EXPECT_EQ(1, cells->getInt(6, 8, -1));
    EXPECT_EQ(0, cells->getInt(5, 9, -1));
    EXPECT_EQ(3, cells->getInt(7, 15, -1));
    EXPECT_EQ(250, cells->getInt(8, 30, -1));
}

TEST_F(FightSaveTest, ATimedBuffsEndIsTheNearestServerTimeWithItsLowBits) {
    // The file keeps the end modulo 2^32 ms, so the ends that fit lie one span apart. The nearest
    // one is at most half a span, 2^31 ms, from the clock.
    const int64_t span = int64_t(1) << 32;
    // In "end past a wrap" the file holds 25000. Within the clock's own span that would be almost
    // a whole span ago; one span later it is 45000 ms ahead, so that one is taken. "Long expired"
    // works the other way: its low bits are large, and the nearest end lies an hour back.
    const struct {
        const char* name;
        int64_t end;
        int64_t now;
    } cases[] = {
        {"same span", kWrap + 1000, kWrap + 10},
        {"end past a wrap", kWrap + 25000, kWrap - 20000},
        {"end before a wrap, now past it", kWrap - 5000, kWrap + 3000},
        {"low bits over 2^31", kWrap + (int64_t(1) << 31) + 7, kWrap + (int64_t(1) << 31) - 60000},
        {"straddling 2^31", kWrap + (int64_t(1) << 31) + 100, kWrap + (int64_t(1) << 31) - 100},
        {"long expired", kWrap - 3600000, kWrap},
        {"no clock yet", 45000, 0},
        {"an hour ahead", 5 * span + 3600000, 5 * span - 1},
    };
    Fight f = savedFight();
    for (const auto& c : cases) {
        // Changes the timed buff alone; the buff over rounds keeps its 7 and is checked in each
        // case.
        f.sides[0].buffs[1].expiry = c.end;
        writeSave(assemble(f));
        kelvo::GameSingleton::shareGameSingleton()->SetServerTimeMsSync(static_cast<double>(c.now));
        // The clock has to be set before this call, since the end is worked out from it while
        // loading.
        mgr->LoadFightValue();
        ASSERT_EQ(2u, mgr->GetFightInfo(0).buffs.size()) << c.name;
        const kelvo::FIGHT_BUFF& timed = mgr->GetFightInfo(0).buffs[1];
        EXPECT_EQ(c.end, timed.endTimeMs) << c.name;
        // expiry holds the low 32 bits as a signed number, so it can be negative: in "low bits
        // over 2^31" it is -2147483641.
        EXPECT_EQ(static_cast<int>(static_cast<uint32_t>(c.end)), timed.expiry) << c.name;
        EXPECT_EQ(7, mgr->GetFightInfo(0).buffs[0].expiry) << c.name << ": a round count is no time";
    }
}

TEST_F(FightSaveTest, ADocumentOfAnotherVersionIsIgnored) {
    Fight f = savedFight();
    writeSave(assemble(f, "2"));
    // Set before the resume to values that differ from the file's 4 and 41, so the checks below
    // show that the readers left them alone.
    mgr->GetFightInfo(0).round = 6;
    mgr->StatisticsUpdate(4, 8);
    ChessBoard* board = resume();
    // The keys fall back to their defaults, -1 for the gate and 0 for the rest, while the round
    // and the statistics keep what was there before.
    EXPECT_EQ(-1, mgr->GetGateFootPrint());
    EXPECT_EQ(0, mgr->GetReloadPassId());
    EXPECT_EQ(0, mgr->GetMonsterGroupIndex());
    EXPECT_EQ(0, mgr->GetActMode());
    EXPECT_EQ(0, kelvo::GameSingleton::shareGameSingleton()->getWorldSceneId()) << "the scene is not read";
    EXPECT_EQ(nullptr, board->getChess(0, 0)) << "no board dealt";
    EXPECT_EQ(6, mgr->GetFightInfo(0).round);
    EXPECT_EQ(8, mgr->StatisticsGet(4));
    EXPECT_TRUE(mgr->GetFightInfo(0).buffs.empty());
}

TEST_F(FightSaveTest, TheFightModeIsNotReadBack) {
    Fight f = savedFight();
    f.fightMode = 3;
    writeSave(assemble(f));
    mgr->LoadKeyValue();
    // The file says 3, and the mode stays at the 1 of SetUp. The gate read from the same trunk
    // shows that the file itself was accepted.
    EXPECT_EQ(1, mgr->GetFightMode());
    EXPECT_EQ(204, mgr->GetGateFootPrint());
}

TEST_F(FightSaveTest, ClearingTheFootPrintLeavesOnlyIt) {
    writeSave(assemble(savedFight()));
    // Brings the scene, the group and the trial's numbers to values other than 0 first, so the
    // zeros after the second load come from the cleared save.
    resume();
    mgr->ClearGateFootPrint();
    EXPECT_EQ(-1, mgr->GetGateFootPrint());
    EXPECT_EQ(testsupport::hex(kClearedSave), testsupport::hex(saved()));

    // The next login reads the cleared save.
    mgr->LoadKeyValue();
    EXPECT_EQ(-1, mgr->GetGateFootPrint());
    EXPECT_EQ(-1, mgr->GetPassId());
    EXPECT_EQ(0, mgr->GetMonsterGroupIndex());
    EXPECT_EQ(0, mgr->GetActMode());
    EXPECT_EQ(0, kelvo::GameSingleton::shareGameSingleton()->getWorldSceneId());
    EXPECT_EQ(0, kelvo::GameSingleton::shareGameSingleton()->getAreaSceneId());
    EXPECT_EQ(0, stubs::intAnswer("CustomizeChallengeMgr::getCountPoints"));
    EXPECT_EQ(0, stubs::intAnswer("CustomizeChallengeMgr::getSelect"));

    // Nothing to resume: no board, the values stay.
    ChessBoard* board = attachBoard();
    board->initChessBoard(true);
    EXPECT_EQ(nullptr, board->getChess(0, 0));
    // The cleared save has no values. LoadFightValue must then leave the manager as it is and not
    // set the round to 0.
    mgr->GetFightInfo(0).round = 5;
    mgr->LoadFightValue();
    EXPECT_EQ(5, mgr->GetFightInfo(0).round);
}

TEST_F(FightSaveTest, TheFootPrintDecidesWhetherTheFightIsSaved) {
    const struct {
        const char* name;
        int footPrint;  // -1: cleared while the pass id stays
        int passId;
        bool written;
        int after;
    } cases[] = {
        {"cleared, takes the pass id", -1, 204, true, 204},
        {"cleared, pass id 0", -1, 0, false, -1},
        {"cleared, pass id past the range", -1, 10005, false, -1},
        {"first gate", 1, 1, true, 1},
        {"last tutorial gate", 10004, 10004, true, 10004},
        {"world boss", 10000, 10000, true, 10000},
        {"past the range", 10005, 10005, false, 10005},
    };
    const Fight f = savedFight();
    dealBoard(f);
    for (const auto& c : cases) {
        stubs::resetJournal();
        tiptest::clear();
        // This sets the pass id along with the footprint, and clearing takes back the footprint
        // alone. That is how the first three cases get a footprint of -1 beside another pass id.
        mgr->SetGateFootPrint(c.passId);
        if (c.footPrint == -1) mgr->ClearGateFootPrint();
        // Read after the clearing, which writes a save of its own; a refused save has to leave
        // exactly these bytes.
        const std::string before = saved();
        mgr->SaveData();
        EXPECT_EQ(c.after, mgr->GetGateFootPrint()) << c.name;
        EXPECT_EQ(!c.written, tiptest::shown() == std::vector<std::string>{"Tip Save Board Error"}) << c.name;
        if (c.written) {
            qk::qkDocument doc("Fight");
            ASSERT_TRUE(doc.loadWritablePathFile(kFileName)) << c.name;
            EXPECT_EQ(c.after, doc.getRoot()->getTrunk(10, 0)->getInt(13, 0, 0)) << c.name;
        } else {
            EXPECT_EQ(testsupport::hex(before), testsupport::hex(saved())) << c.name;
        }
        // Removes the file, so a later case can't find the save of the case before it.
        std::remove(savePath().c_str());
    }
}

TEST_F(FightSaveTest, OnlyAPlayersPvEFightIsSaved) {
    dealBoard(savedFight());
    mgr->SetFightMode(3);  // footprint -1 too
    // Changing the mode has put the footprint to -1, so a valid gate is set again. The mode is
    // then the sole reason for not saving.
    mgr->SetGateFootPrint(204);
    mgr->SaveData();
    EXPECT_TRUE(saved().empty()) << "fight mode 3";
    EXPECT_EQ(std::vector<std::string>{}, tiptest::shown());
    mgr->SetFightMode(1);

    kelvo::GameSingleton::shareGameSingleton()->SetUserId(0);
    // Takes over the new user id and with it the file name, which is why Fight_0.data is checked
    // too.
    mgr->LoadKeyValue();
    mgr->SetGateFootPrint(204);
    mgr->SaveData();
    EXPECT_TRUE(saved().empty()) << "user id 0";
    EXPECT_TRUE(testsupport::readFile(folders.writable() + "Fight_0.data").empty());
    // Skipped whole: not even a bad gate is told.
    mgr->SetGateFootPrint(0);
    mgr->SaveData();
    EXPECT_EQ(std::vector<std::string>{}, tiptest::shown());
    EXPECT_EQ(0, mgr->GetGateFootPrint());
}

TEST_F(FightSaveTest, ABoardHoleOrAFailedWriteKeepsTheOldSave) {
    writeSave(kClearedSave);
    ChessBoard* board = attachBoard();
    // Fills 20 of the 42 cells, so cell 20 is the first hole the writer meets.
    for (int n = 0; n < 20; ++n) board->addChess(n % kColumns, n / kColumns, 1);
    mgr->SetGateFootPrint(204);
    testsupport::LogRecorder log;
    mgr->SaveData();
    EXPECT_EQ(testsupport::hex(kClearedSave), testsupport::hex(saved())) << "a hole abandons the write";
    EXPECT_TRUE(log.contains("has no piece"));

    // A full board takes the place of the one with holes, so the next save gets as far as the
    // write itself.
    dealBoard(savedFight());
    log.clear();
    // The folder does not exist, so the file can't be opened. The path is put back at the end
    // because FileUtils is shared.
    engine::FileUtils::shared().setWritablePath(folders.writable() + "missing/");
    mgr->SaveData();
    // Without this wait the log could still be empty when it is checked.
    engine::SaveWriter::shared().flush();  // the write fails on the writer's thread
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_TRUE(log.contains("Fight_77.data could not be written"));
    EXPECT_EQ(std::vector<std::string>{}, tiptest::shown());
    // A failed write is told in the log alone: no tip, the gate stays, and the earlier save is
    // still whole.
    EXPECT_EQ(204, mgr->GetGateFootPrint());
    EXPECT_EQ(testsupport::hex(kClearedSave), testsupport::hex(saved()));
    engine::FileUtils::shared().setWritablePath(folders.writable());
}

// The fight's end leaves no save of it pending.
TEST_F(FightSaveTest, TheEndOfAFightFlushesItsSaves) {
    dealBoard(savedFight());
    mgr->SetGateFootPrint(204);
    testsupport::FlushWaitingWriter disk;
    mgr->SaveData();
    mgr->ClearGateFootPrint();
    // No write may be waiting once ClearGateFootPrint has returned. Otherwise the fight's own save
    // could land after the cleared one, and the finished fight would be offered again.
    EXPECT_EQ(0u, engine::SaveWriter::shared().outstanding());
    ASSERT_FALSE(disk.written().empty());
    EXPECT_EQ(savePath(), disk.written().back());
}

Json::Value gateList(std::initializer_list<int> list) {
    Json::Value array(Json::arrayValue);
    for (int id : list) array.append(id);
    return array;
}

TEST_F(FightSaveTest, TheGateToReload) {
    EXPECT_FALSE(CFightMgr::IsValidPassId(0));
    EXPECT_TRUE(CFightMgr::IsValidPassId(1));
    EXPECT_TRUE(CFightMgr::IsValidPassId(10004));
    EXPECT_FALSE(CFightMgr::IsValidPassId(10005));
    // The text "204" and the number 7.5 are passed over, even though the footprint is 204, so the
    // answer is 305.
    Json::Value mixed(Json::arrayValue);  // only the integers count
    mixed.append("204");
    mixed.append(7.5);
    mixed.append(305);
    Json::Value object(Json::objectValue);
    object["a"] = 204;
    // The footprint wins if it is in the list. Otherwise the first integer of the list is taken,
    // so 999 gives 305. Without an integer, or when the value is no array, the answer is 0.
    const struct {
        const char* name;
        Json::Value ids;
        int footPrint;
        int reload;
    } cases[] = {
        {"listed", gateList({305, 204}), 204, 204},
        {"not listed", gateList({305, 204}), 999, 305},
        {"empty", gateList({}), 204, 0},
        {"mixed", mixed, 204, 305},
        {"not an array", object, 204, 0},
    };
    for (const auto& c : cases) {
        mgr->OnReceiveUnFinPassIds(c.ids);
        mgr->SetGateFootPrint(c.footPrint);
        EXPECT_EQ(c.reload, mgr->GetReloadPassId()) << c.name;
    }
    // The list is kept by the shared manager, so it is emptied for the tests that follow.
    mgr->OnReceiveUnFinPassIds(Json::Value(Json::arrayValue));
}

// A random trunk that does not fit is refused whole with one line: the
// board still comes back and the fight draws afresh, as from an older save.
TEST_F(FightSaveTest, ARandomTrunkThatDoesNotFitIsRefusedWhole) {
    std::vector<int> order;
    for (int cell = 0; cell < kCells; ++cell) order.push_back(cell);
    std::vector<int> twice = order;
    // Cell 4 now stands twice and cell 5 is missing, while the number of cells is still right. A
    // check of the length alone would let this through.
    twice[5] = 4;
    const std::vector<int> short_(order.begin(), order.end() - 1);
    std::vector<int> off = short_;
    // 42 entries again, but the last is 42, one past the highest cell number 41.
    off.push_back(kCells);
    const struct {
        const char* name;
        long long generator;
        int cursor;
        std::vector<int> list;
        std::vector<int> cells;
        const char* reason;
    } cases[] = {
        {"negative state", -1, 0, {}, order, "no 48-bit generator state"},
        {"state past 48 bits", 1LL << 48, 0, {}, order, "no 48-bit generator state"},
        {"cursor past the list", 77, 3, {1, 2}, order, "a cursor past the list"},
        {"a cell twice", 77, 0, {}, twice, "cells that are no order"},
        {"a cell off the board", 77, 0, {}, off, "cells that are no order"},
        {"a cell short", 77, 0, {}, short_, "fewer shuffled cells than the board has"},
    };
    for (const auto& c : cases) {
        Fight f = savedFight();
        f.hasRandom = true;
        // The number 77 serves as a mark: after a refusal the generator must not stand there.
        f.random = {c.generator, c.cursor, c.list, c.cells};
        writeSave(assemble(f));
        // The random source must start anew in each case as after a load, and the fields of the
        // fight must not hold the values of the case before.
        wipe();
        testsupport::LogRecorder log;
        ChessBoard* board = resume();
        // The rest of the save is still used; the refusal concerns trunk 11 alone.
        EXPECT_EQ(f.kinds, board->GetBoardKinds()) << c.name;
        EXPECT_TRUE(mgr->GetFightRandom().GetRandomList().empty()) << c.name;
        EXPECT_NE(static_cast<uint64_t>(77), kelvo::FightRandom::GeneratorState()) << c.name;
        EXPECT_EQ(1, randomLines(log)) << c.name;
        EXPECT_TRUE(log.contains(c.reason)) << c.name;
    }
    // A list longer than any fight draws is refused before it is read: the
    // length (tag 3 of trunk 11) set to 70000 in place.
    Fight f = savedFight();
    f.hasRandom = true;
    f.random = {77, 0, {}, order};
    std::string file = assemble(f);
    // The int child in bytes: type 2, key 3 and value 0, each number with its low byte first. The
    // search runs from the end because trunk 11 is the last one in the file.
    const std::string lengthTag = std::string("\x02\x03\0\0\0\0\0\0\0", 9);
    const size_t at = file.rfind(lengthTag);
    ASSERT_NE(std::string::npos, at);
    // The value begins after the type byte and the four key bytes, at offset 5. 70 11 01 00 is
    // 0x11170 = 70000, above the limit of 65536. The size of the file does not change.
    file.replace(at + 5, 4, std::string("\x70\x11\x01\0", 4));
    writeSave(file);
    wipe();
    testsupport::LogRecorder log;
    resume();
    EXPECT_EQ(1, randomLines(log));
    EXPECT_TRUE(log.contains("a list length outside 0 to 65536"));
}

TEST_F(FightSaveTest, ASecondResumeHoldsTheBuffsOnce) {
    writeSave(assemble(savedFight()));
    resume();
    // The saved enemy has no buffs, so this one goes only if the list is cleared before the save's
    // buffs are added. The player's list would otherwise grow to 4.
    kelvo::FIGHT_BUFF stale;
    stale.effect.skillId = 999;
    mgr->GetFightInfo(1).buffs.push_back(stale);
    mgr->LoadFightValue();
    EXPECT_EQ(2u, mgr->GetFightInfo(0).buffs.size());
    EXPECT_TRUE(mgr->GetFightInfo(1).buffs.empty()) << "the enemy's list is emptied too";
}

// A save holding only a board trunk: rows x 7 cells, steps 4, kinds for the
// first cells.
void saveBoardOnly(int rows, int kinds) {
    qk::qkDocument doc("Fight");
    doc.setVersion("3");
    // The same trunk and tags as in assemble, but without the other trunks and, with a small
    // kinds, with fewer pieces than the stated size needs.
    qk::qkDocTrunk* cells = doc.getRoot()->addTrunk(0);
    cells->addInt(1, rows);
    cells->addInt(2, kColumns);
    cells->addInt(3, 4);
    for (int n = 0; n < kinds; ++n) cells->addInt(4, n % 5);
    ASSERT_TRUE(doc.saveFile(kFileName));
}

TEST_F(FightSaveTest, ReadersStopAtTheFirstMissingPiece) {
    // A board trunk of ten cells deals ten pieces.
    saveBoardOnly(kRows, 10);
    ChessBoard* board = attachBoard();
    board->initChessBoard(true);
    EXPECT_EQ(4, static_cast<int>(board->getMovingSteps()));
    // Ten pieces fill cells 0 to 9. Cell 9 is column 2 of row 1, and the next column is the first
    // one left empty.
    EXPECT_NE(nullptr, board->getChess(2, 1));
    EXPECT_EQ(nullptr, board->getChess(3, 1));

    // A board of another size is not laid out.
    saveBoardOnly(5, 35);
    ChessBoard* other = attachBoard();
    other->initChessBoard(true);
    // The file is complete for its own 5 x 7 cells, and yet nothing is taken from it, not even the
    // steps, because the attached board has 6 rows.
    EXPECT_EQ(nullptr, other->getChess(0, 0));
    EXPECT_EQ(0, static_cast<int>(other->getMovingSteps()));

    // A board already dealt is not dealt again.
    saveBoardOnly(kRows, kCells);
    ChessBoard* dealt = dealBoard(savedFight());
    // Calls the reader directly on a full board. The pieces, their number and the steps must stay
    // those of the dealt board and not become the file's.
    mgr->LoadChessBoard();
    EXPECT_EQ(savedFight().kinds, capture(mgr, dealt).kinds);
    EXPECT_EQ(kCells, static_cast<int>(dealt->GetChessKeySet().size()));
    EXPECT_EQ(savedFight().steps, static_cast<int>(dealt->getMovingSteps()));

    // A side without its unit trunks keeps its rounds and buffs; the enemy
    // side is not reached.
    {
        qk::qkDocument doc("Fight");
        doc.setVersion("3");
        doc.getRoot()->addTrunk(9)->addInt(4, 12);
        qk::qkDocTrunk* side = doc.getRoot()->addTrunk(10)->addTrunk(19);
        side->addInt(20, 3);
        // The buff count decides how many buffs are read. This one has just its skill id and a
        // single saved value.
        side->addInt(24, 1);
        qk::qkDocTrunk* buffs = side->addTrunk(23);
        buffs->addInt(27, 3101);
        buffs->addTrunk(44)->addFloat(1, 2.5f);
        ASSERT_TRUE(doc.saveFile(kFileName));
    }
    // Marks to be left alone: the save has no trunk 45 for the player's units and no second trunk
    // 19 for the enemy.
    mgr->GetFightInfo(0).units[1].value[1][1] = 9.0f;
    mgr->GetFightInfo(1).round = 8;
    mgr->LoadFightValue();
    EXPECT_EQ(12, mgr->StatisticsGet(4));
    // The trunk of the statistics is there, so an id without a child becomes 0.
    EXPECT_EQ(0, mgr->StatisticsGet(5));
    EXPECT_EQ(3, mgr->GetFightInfo(0).round);
    ASSERT_EQ(1u, mgr->GetFightInfo(0).buffs.size());
    EXPECT_EQ(3101, mgr->GetFightInfo(0).buffs[0].effect.skillId);
    // Within a buff a missing saved value is read as 0, and the one that is there lands on its own
    // unit.
    EXPECT_EQ(0.0f, mgr->GetFightInfo(0).buffs[0].saved[0]);
    EXPECT_EQ(2.5f, mgr->GetFightInfo(0).buffs[0].saved[1]);
    EXPECT_EQ(9.0f, static_cast<float>(mgr->GetFightInfo(0).units[1].value[1][1]));
    EXPECT_EQ(8, mgr->GetFightInfo(1).round);
}

}  // namespace
