/*
 * Checks the numbers each side fights with, all kept by one shared manager: how plain value,
 * percentage and bonus combine, which unit a read goes to, and how a change is limited, counted
 * and traced. Starting values are written with setFightValue, which passes by the limits, and are
 * then read or changed through the manager. Since the manager outlives a test, the fixture clears
 * values and statistics before and after each one and restores mode 1 at the end. The last tests
 * cover copies of a side, indexes out of range and the texts of the trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/fight/FightValueSupport.h"
#include "fight/model/FightMgr.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

namespace {

using fighttest::setFightValue;
using kelvo::CFightMgr;

// Keeps the notifications in order of arrival. It lives on a test's stack, so it must be taken off
// the manager before the test returns.
struct Heard : Observer {
    std::vector<std::pair<int, long>> events;
    void OnNotify(int id, long arg) override { events.push_back({id, arg}); }
};

// The sink is a plain function, so the list to fill comes in through the context pointer. The text
// is copied into a string of its own.
void collectTrace(const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); }

class FightValues : public ::testing::Test {
protected:
    void SetUp() override {
        fighttest::clearFightValues();
        mgr->StatisticsClear();
        // The sink is attached after the clearing, so traces[0] is the first line caused by the
        // test itself.
        kelvo::SetFightTraceSink(collectTrace, &traces);
    }
    void TearDown() override {
        // The sink points into this fixture, so it is detached first, before the list goes away
        // with the object.
        kelvo::SetFightTraceSink(nullptr, nullptr);
        fighttest::clearFightValues();
        mgr->StatisticsClear();
        mgr->SetFightMode(1);
    }
    void setMode(int mode) { mgr->SetFightMode(mode); }

    CFightMgr* mgr = CFightMgr::GetInstance();
    stubs::ScopedJournal journal;
    std::vector<std::string> traces;
};

TEST_F(FightValues, EffectiveValueIsPlainTimesOnePlusPercentagePlusBonus) {
    struct Case {
        float plain, percentage, bonus, expected;
    };
    // Traced: 100 x 1.2 + 5 = 125 and 200 x 0.5 - 10 = 90. The percentage scales the plain value
    // only, so a plain 0 leaves just the bonus of 7. A negative plain value is not cut on reading:
    // -40 x 1.25 = -50.
    const Case cases[] = {
        {100, 0.2f, 5, 125}, {100, 0, 0, 100}, {0, 0.5f, 7, 7}, {200, -0.5f, -10, 90}, {-40, 0.25f, 0, -50},
    };
    for (const Case& c : cases) {
        // The arguments are side, attribute, type and unit; types 1, 2 and 3 are plain value,
        // percentage and bonus.
        setFightValue(1, 3, 1, 0, c.plain);
        setFightValue(1, 3, 2, 0, c.percentage);
        setFightValue(1, 3, 3, 0, c.bonus);
        EXPECT_FLOAT_EQ(c.expected, mgr->GetStatusValue(1, 3, 0)) << c.plain << " " << c.percentage << " " << c.bonus;
        // Armour is side-wide: every unit reads unit 0.
        EXPECT_FLOAT_EQ(c.expected, mgr->GetStatusValue(1, 3, 4));
    }
}

// Each cell gets a number that spells out its own place, 1000 x type + 10 x attribute + unit, so
// the number read back tells which cell was used.
TEST_F(FightValues, LogicValueRoutesSideWideValuesToUnitZero) {
    for (int type = 0; type < kelvo::kFightValueTypes; ++type)
        for (int attribute = 0; attribute < kelvo::kFightAttributes; ++attribute)
            for (int unit = 0; unit < kelvo::kFightUnits; ++unit)
                setFightValue(0, attribute, type, unit, static_cast<float>(1000 * type + 10 * attribute + unit));
    struct Case {
        int attribute, type, unit, unitRead;
    };
    // Attribute 7 shows the split: its plain value belongs to the unit, so unit 3 reads 1073,
    // while its percentage is side-wide, so unit 3 reads 2070 from unit 0.
    const Case cases[] = {
        {7, 2, 3, 0}, {7, 1, 3, 3}, {8, 2, 3, 3},  {2, 3, 4, 4},  {8, 0, 2, 2},  {4, 1, 2, 2},
        {4, 3, 2, 0}, {5, 1, 1, 1}, {13, 1, 4, 4}, {14, 2, 4, 0}, {1, 1, 3, 0},  {3, 1, 2, 0},
        {6, 1, 2, 0}, {9, 1, 1, 0}, {12, 1, 4, 0}, {15, 1, 2, 0}, {16, 1, 2, 0}, {0, 1, 2, 0},
    };
    for (const Case& c : cases) {
        // No row asks for unit 0, so a read that ends at unit 0 always means the value was routed
        // there.
        EXPECT_EQ(c.unitRead != 0, CFightMgr::IsUnitAttrib(c.attribute, c.type)) << c.attribute << "/" << c.type;
        EXPECT_EQ(static_cast<float>(1000 * c.type + 10 * c.attribute + c.unitRead),
                  mgr->GetLogicValue(0, c.attribute, c.type, c.unit))
            << c.attribute << "/" << c.type << "/" << c.unit;
        // GetValue does no routing and returns the cell of exactly the unit asked for.
        EXPECT_EQ(static_cast<float>(1000 * c.type + 10 * c.attribute + c.unit),
                  mgr->GetValue(0, c.attribute, c.type, c.unit));
    }
    EXPECT_FALSE(CFightMgr::IsUnitAttrib(17, 1));
    EXPECT_FALSE(CFightMgr::IsUnitAttrib(-1, 1));
}

TEST_F(FightValues, QueriesOnAGivenPairReadThatPair) {
    kelvo::FIGHT_INFO* snapshot = mgr->GetSnapshotFightInfo();
    // The array is indexed by type first and attribute second, the reverse of the argument order
    // of the functions.
    snapshot[1].units[0].value[1][1] = 300.0f;
    snapshot[1].units[0].value[2][1] = 0.5f;
    snapshot[1].units[2].value[1][7] = 40.0f;
    setFightValue(1, 1, 1, 0, 1.0f);
    EXPECT_EQ(300.0f, CFightMgr::GetValueFromFightInfo(snapshot, 1, 1, 1, 0));
    // Unit 3 is sent to unit 0 in the snapshot as well: 300 x 1.5 = 450. The live value of 1 shows
    // that the two sets are kept apart.
    EXPECT_EQ(450.0f, CFightMgr::GetStatusValueFromFightInfo(snapshot, 1, 1, 3));
    EXPECT_EQ(40.0f, CFightMgr::GetLogicValueFromFightInfo(snapshot, 1, 7, 1, 2));
    EXPECT_EQ(1.0f, mgr->GetStatusValue(1, 1, 0));
    // The snapshot belongs to the manager, so the values written to it are cleared here by hand.
    for (auto& unit : snapshot[1].units) unit.Clear();
}

TEST_F(FightValues, LimitsPerAttributeTypeAndMode) {
    struct Case {
        int mode, side, attribute, type, unit;
        float input, expected;
    };
    // Maximum hp 100 (side 0: 80 plain + 25 %), maximum energy 50 on unit 2
    // of each side, 0 on the other units.
    setFightValue(0, 6, 1, 0, 80);
    setFightValue(0, 6, 2, 0, 0.25f);
    setFightValue(1, 6, 1, 0, 100);
    setFightValue(0, 8, 1, 2, 50);
    setFightValue(1, 8, 1, 2, 50);
    // The upper limits are effective values, here 80 x 1.25 = 100 hp. Mode 3 lifts both hp limits
    // but keeps the energy limit. A maximum of 0 allows nothing, so unit 3's energy of 10 becomes
    // 0. Attributes 9, 10 and 11 may go negative, and so may the percentage of attribute 7, but
    // not its plain value.
    const Case cases[] = {
        {1, 0, 1, 1, 0, 130, 100},   {1, 0, 1, 1, 3, 130, 100}, {1, 1, 1, 1, 0, -20, 0},       {1, 0, 1, 1, 0, 70, 70},
        {1, 0, 1, 2, 0, 150, 100},   {3, 0, 1, 1, 0, 130, 130}, {3, 1, 1, 1, 0, -15, -15},     {3, 0, 2, 1, 2, 70, 50},
        {1, 0, 2, 1, 2, 70, 50},     {1, 1, 2, 1, 2, -1, 0},    {1, 0, 2, 1, 3, 10, 0},        {1, 0, 2, 3, 2, 60, 50},
        {1, 0, 13, 2, 1, -0.5f, 0},  {1, 0, 13, 3, 0, -3, 0},   {1, 0, 14, 1, 1, -3, 0},       {1, 0, 15, 3, 0, -1, 0},
        {1, 0, 16, 2, 0, -1, 0},     {1, 0, 0, 2, 0, -1, 0},    {1, 0, 7, 2, 0, -0.5f, -0.5f}, {1, 0, 7, 1, 1, -5, 0},
        {1, 0, 3, 1, 0, -5, 0},      {1, 0, 3, 3, 0, -5, -5},   {1, 0, 6, 1, 0, -5, 0},        {1, 0, 12, 1, 0, -1, 0},
        {1, 0, 12, 2, 0, -1, -1},    {1, 0, 9, 1, 0, -1, -1},   {1, 0, 10, 1, 0, -1, -1},      {1, 0, 11, 1, 0, -2, -2},
        {1, 0, 3, 1, 0, 1e9f, 1e9f}, {1, 0, 12, 1, 0, 99, 99},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        // FormatValue works in place on a masked value handed to it, so the candidate never has to
        // be stored in the side.
        qk::TEncryptType<float> value(c.input);
        mgr->FormatValue(value, c.side, c.attribute, c.type, c.unit);
        EXPECT_EQ(c.expected, static_cast<float>(value)) << "mode " << c.mode << " side " << c.side << " attribute "
                                                         << c.attribute << " type " << c.type << " unit " << c.unit;
    }
}

TEST_F(FightValues, ChangesValueReturnsTheEffectiveChangeAndKeepsStatistics) {
    struct Case {
        int mode, side, attribute, unit;
        float start, delta, stored, returned;
        // Statistic 9 holds the damage asked of the enemy, 10 the healing asked for the own side.
        // Both take the requested amount, rounded up, not the effective one.
        int stat9, stat10;
    };
    // The return value is stored minus start: 90 + 30 is cut to 100, so 10 comes back while the
    // statistic records 30.
    const Case cases[] = {
        {1, 0, 1, 0, 90, 30, 100, 10, 0, 30},          // healing past the maximum
        {1, 1, 1, 0, 5, -20, 0, -5, 20, 0},            // damage below zero
        {3, 1, 1, 0, 5, -20, -15, -20, 20, 0},         // no hp limits against a player
        {1, 0, 1, 0, 50, 10.2f, 60.2f, 10.2f, 0, 11},  // rounded up
        {1, 1, 1, 0, 50, -0.5f, 49.5f, -0.5f, 1, 0},
        {1, 0, 1, 0, 50, -20, 30, -20, 0, 0},  // own loss and enemy gain are not counted
        {1, 1, 1, 0, 50, 70, 100, 50, 0, 0},
        {1, 0, 2, 2, 10, 100, 40, 30, 0, 0},  // energy up to unit 2's maximum
        {1, 1, 2, 3, 10, -100, 0, -10, 0, 0},
        {1, 0, 7, 1, 10, 5, 15, 5, 0, 0},                 // no upper limit
        {1, 0, 9, 0, 1, -3, -2, -3, 0, 0},                // statuses are never limited
        {1, 0, 1, 0, 0, 1e30f, 100, 100, 0, 2147483647},  // a statistic beyond int stays the largest int
        {3, 1, 1, 0, 0, -1e30f, -1e30f, -1e30f, 2147483647, 0},
    };
    for (const Case& c : cases) {
        fighttest::clearFightValues();
        // These statistics keep their largest value, so a big row would hide the smaller ones
        // after it unless they start from 0.
        mgr->StatisticsClear();
        setMode(c.mode);
        setFightValue(0, 6, 1, 0, 100);
        setFightValue(1, 6, 1, 0, 100);
        setFightValue(0, 8, 1, 2, 40);
        setFightValue(1, 8, 1, 3, 40);
        setFightValue(c.side, c.attribute, 1, c.unit, c.start);
        const float returned = mgr->ChangesValue(c.side, c.attribute, c.delta, c.unit);
        const std::string what = "side " + std::to_string(c.side) + " attribute " + std::to_string(c.attribute) +
                                 " delta " + std::to_string(c.delta);
        EXPECT_FLOAT_EQ(c.returned, returned) << what;
        EXPECT_FLOAT_EQ(c.stored, mgr->GetValue(c.side, c.attribute, 1, c.unit)) << what;
        EXPECT_EQ(c.stat9, mgr->StatisticsGet(9)) << what;
        EXPECT_EQ(c.stat10, mgr->StatisticsGet(10)) << what;
    }
}

TEST_F(FightValues, ChangesValueStatisticsKeepTheLargestAndTraceTheChange) {
    setFightValue(0, 6, 1, 0, 100);
    setFightValue(0, 1, 1, 0, 90);
    EXPECT_FLOAT_EQ(10.0f, mgr->ChangesValue(0, 1, 30, 0));
    // At full hp the effective change is 0, yet the call is still traced. The request of 12 is
    // below the 30 already recorded, so the statistic stays.
    EXPECT_FLOAT_EQ(0.0f, mgr->ChangesValue(0, 1, 12, 0));
    EXPECT_EQ(30, mgr->StatisticsGet(10));
    setFightValue(0, 8, 1, 2, 40);
    mgr->ChangesValue(0, 2, 5.5f, 2);
    // The lines are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(3u, traces.size());
    EXPECT_EQ("  本方 生命 90.00 -> 100.00 变化值 30.00 有效变化值10.00 \n", traces[0]);
    EXPECT_EQ("  本方 生命 100.00 -> 100.00 变化值 12.00 有效变化值0.00 \n", traces[1]);
    EXPECT_EQ("  本方英雄2 能量 0.00 -> 5.50 变化值 5.50 有效变化值5.50 \n", traces[2]);
    // Attributes without a text print an empty one.
    mgr->ChangesValue(1, 16, 2, 0);
    // The empty name leaves two spaces in a row between the side and the numbers.
    EXPECT_EQ("  敌方  0.00 -> 2.00 变化值 2.00 有效变化值2.00 \n", traces[3]);
}

// StatisticsAdd sums, 3 + 3 = 6, while StatisticsUpdate keeps the larger of 5 and 3. An id that
// was never written, even a negative one, reads 0.
TEST_F(FightValues, StatisticsRules) {
    mgr->StatisticsAdd(12, 3);
    mgr->StatisticsAdd(12, 3);
    mgr->StatisticsUpdate(4, 5);
    mgr->StatisticsUpdate(4, 3);
    mgr->StatisticsAdd(5, 1);
    EXPECT_EQ(6, mgr->StatisticsGet(12));
    EXPECT_EQ(5, mgr->StatisticsGet(4));
    EXPECT_EQ(1, mgr->StatisticsGet(5));
    EXPECT_EQ(0, mgr->StatisticsGet(11));
    EXPECT_EQ(0, mgr->StatisticsGet(-7));
    mgr->StatisticsClear();
    EXPECT_EQ(0, mgr->StatisticsGet(12));
    EXPECT_EQ(0, mgr->StatisticsGet(4));
}

TEST_F(FightValues, MyStatusThresholds) {
    struct Case {
        int attribute;
        float value;
        bool on;
    };
    // Attribute 9 is on from 0.5, and 10 is off just below that. Attribute 11 counts by its size,
    // so -0.002 is on, while 0.0009 is too small. Other attributes are never a status, however
    // large their value.
    const Case cases[] = {
        {9, 0.5f, true},    {9, 0.49f, false},  {10, 1.0f, true},    {10, 0.4999f, false},
        {10, -1.0f, false}, {11, 0.001f, true}, {11, -0.002f, true}, {11, 0.0009f, false},
        {11, 0.0f, false},  {1, 100.0f, false}, {7, 1.0f, false},
    };
    for (const Case& c : cases) {
        setFightValue(0, c.attribute, 1, 0, c.value);
        EXPECT_EQ(c.on, mgr->GetMyStatus(c.attribute)) << c.attribute << " " << c.value;
        // The value is taken back so that each row is judged by its own input alone.
        setFightValue(0, c.attribute, 1, 0, 0);
    }
    // The status is the effective value: a negative bonus switches it off.
    setFightValue(0, 10, 1, 0, 1.0f);
    setFightValue(0, 10, 3, 0, -0.6f);
    EXPECT_FALSE(mgr->GetMyStatus(10));
    // 1.0 x 1 - 0.6 = 0.4, which is under the threshold although the plain value alone would be
    // on.
    EXPECT_FLOAT_EQ(0.4f, mgr->GetMyStatusValue(10, 0));
}

// A clear resets the round, the buffs and the values of unit 0 for one side only. The role id, the
// unit's flag and the values of units 1 to 4 survive it.
TEST_F(FightValues, ClearingASideClearsUnitZeroOnlyAndRaisesEventNine) {
    Heard heard;
    mgr->AddObserver(&heard);
    for (int side = 0; side < 2; ++side) {
        kelvo::FIGHT_INFO& info = mgr->GetFightInfo(side);
        info.round = 7;
        info.roleId = 55;
        info.units[0].flag = 3;
        info.buffs.resize(2);
        setFightValue(side, 1, 1, 0, 500);
        setFightValue(side, 10, 1, 0, 0);
        setFightValue(side, 7, 1, 2, 80);
        setFightValue(side, 2, 3, 4, 9);
    }
    mgr->ClearFightInfo(1);
    kelvo::FIGHT_INFO& enemy = mgr->GetFightInfo(1);
    EXPECT_EQ(0, enemy.round);
    EXPECT_EQ(55, enemy.roleId);
    EXPECT_TRUE(enemy.buffs.empty());
    // The buffs' memory is given back too; emptying the vector alone would keep its capacity.
    EXPECT_EQ(0u, enemy.buffs.capacity());
    EXPECT_EQ(3, enemy.units[0].flag);
    EXPECT_EQ(0.0f, mgr->GetValue(1, 1, 1, 0));
    // Attributes 9 and 10 do not end at 0 but at 1, so a cleared side has both statuses switched
    // on.
    EXPECT_EQ(1.0f, mgr->GetValue(1, 9, 1, 0));
    EXPECT_EQ(1.0f, mgr->GetValue(1, 10, 1, 0));
    EXPECT_EQ(80.0f, mgr->GetValue(1, 7, 1, 2));
    EXPECT_EQ(9.0f, mgr->GetValue(1, 2, 3, 4));
    EXPECT_EQ(7, mgr->GetFightInfo(0).round);
    EXPECT_EQ(500.0f, mgr->GetValue(0, 1, 1, 0));
    // GetMyStatus reads side 0, whose attribute 10 was set to 0 above, so clearing side 1 must not
    // switch it on.
    EXPECT_FALSE(mgr->GetMyStatus(10));
    mgr->ClearFightInfo(0);
    EXPECT_TRUE(mgr->GetMyStatus(10));
    EXPECT_TRUE(mgr->GetMyStatus(9));
    mgr->DelObserver(&heard);
    // The argument of event 9 is the side that was cleared, in the order of the two calls.
    const std::vector<std::pair<int, long>> expected = {{9, 1}, {9, 0}};
    EXPECT_EQ(expected, heard.events);
}

TEST_F(FightValues, UnitClearKeepsTheFlag) {
    kelvo::FIGHT_UNIT_INFO unit;
    EXPECT_EQ(0, unit.flag);
    unit.flag = 2;
    // The first and the last cell of the table are filled, so a clear that stops short at either
    // end is noticed.
    unit.value[3][16] = 4.0f;
    unit.value[0][0] = -1.0f;
    unit.Clear();
    EXPECT_EQ(2, unit.flag);
    for (auto& row : unit.value)
        for (auto& v : row) EXPECT_EQ(0.0f, static_cast<float>(v));
}

// Floats are compared by their bits because == is false for NaN and treats -0.0 and 0.0 as equal.
uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

TEST_F(FightValues, ValuesAreMaskedAndCopiesKeepThemBitForBit) {
    kelvo::FIGHT_INFO side;
    side.round = 4;
    side.passiveSkillId = 1001;
    side.buffs.resize(1);
    side.buffs[0].saved[3] = 2.5f;
    // A NaN with a payload of its own shows whether masking and copying ever pass the value
    // through arithmetic that could alter it.
    const uint32_t nanBits = 0x7fc01234u;
    float nan;
    std::memcpy(&nan, &nanBits, sizeof(nan));
    side.units[2].value[1][7] = 123.25f;
    side.units[2].value[2][7] = -0.0f;
    side.units[4].value[3][16] = nan;
    side.units[1].flag = 9;
    float plain = 123.25f;
    // The bytes in memory must differ from the plain float, which is what masking means here.
    EXPECT_NE(0, std::memcmp(side.units[2].value[1][7].storedBytes(), &plain, sizeof(plain)));
    const kelvo::FIGHT_INFO copy = side;
    EXPECT_EQ(4, copy.round);
    EXPECT_EQ(1001, copy.passiveSkillId);
    ASSERT_EQ(1u, copy.buffs.size());
    EXPECT_EQ(2.5f, copy.buffs[0].saved[3]);
    EXPECT_EQ(9, copy.units[1].flag);
    for (int u = 0; u < kelvo::kFightUnits; ++u)
        for (int t = 0; t < kelvo::kFightValueTypes; ++t)
            for (int a = 0; a < kelvo::kFightAttributes; ++a)
                EXPECT_EQ(bitsOf(side.units[u].value[t][a]), bitsOf(copy.units[u].value[t][a]));
    EXPECT_EQ(nanBits, bitsOf(copy.units[4].value[3][16]));
    EXPECT_EQ(0x80000000u, bitsOf(copy.units[2].value[2][7]));
    // Masks are not drawn from the fight's random sequence.
    srand48(5);
    const long before = lrand48();
    // The same seed gives the same first number. If building the three records below drew from the
    // sequence, the next lrand48() would differ.
    srand48(5);
    kelvo::FIGHT_INFO more[3];
    (void)more;
    EXPECT_EQ(before, lrand48());
}

TEST_F(FightValues, BadIndexesAssertAnswerZeroAndChangeNothing) {
    // The recorder collects the assertions, so a bad index can be followed to its return value.
    testsupport::AssertRecorder asserts;
    setFightValue(0, 1, 1, 0, 50);
    setFightValue(0, 6, 1, 0, 100);
    struct Case {
        int side, attribute, type, unit;
    };
    // Each row has one bad index. The bad units go with attribute 2, which is stored per unit and
    // so is not simply read from unit 0.
    const Case cases[] = {{2, 1, 1, 0}, {-1, 1, 1, 0}, {0, 17, 1, 0}, {0, -1, 1, 0},
                          {0, 1, 4, 0}, {0, 1, -1, 0}, {0, 2, 1, 5},  {0, 2, 1, -1}};
    for (const Case& c : cases) {
        asserts.clear();
        EXPECT_EQ(0.0f, mgr->GetValue(c.side, c.attribute, c.type, c.unit));
        EXPECT_EQ(0.0f, mgr->GetLogicValue(c.side, c.attribute, c.type, c.unit));
        EXPECT_FALSE(asserts.entries().empty()) << c.side << " " << c.attribute << " " << c.type << " " << c.unit;
        // With valid indexes a plain -5 could be raised to 0, so an unchanged -5 shows that no
        // limit was applied.
        qk::TEncryptType<float> value(-5.0f);
        mgr->FormatValue(value, c.side, c.attribute, c.type, c.unit);
        EXPECT_EQ(-5.0f, static_cast<float>(value));
    }
    asserts.clear();
    // The rejected calls must also stay out of the records: the 50 hp, statistic 9 and the trace
    // are checked below.
    EXPECT_EQ(0.0f, mgr->ChangesValue(2, 1, -10, 0));
    EXPECT_EQ(0.0f, mgr->ChangesValue(0, 17, -10, 0));
    EXPECT_EQ(0.0f, mgr->ChangesValue(0, 1, -10, 5));
    EXPECT_EQ(0.0f, mgr->GetStatusValue(0, 2, 7));
    EXPECT_EQ(0.0f, CFightMgr::GetValueFromFightInfo(nullptr, 0, 1, 1, 0));
    EXPECT_FALSE(asserts.entries().empty());
    EXPECT_EQ(50.0f, mgr->GetValue(0, 1, 1, 0));
    EXPECT_EQ(0, mgr->StatisticsGet(9));
    EXPECT_TRUE(traces.empty());
    // A bad side answers a fresh record each time; writes to it reach no side.
    asserts.clear();
    mgr->GetFightInfo(2).round = 9;
    EXPECT_EQ(0, mgr->GetFightInfo(-1).round);
    Heard heard;
    mgr->AddObserver(&heard);
    mgr->ClearFightInfo(2);
    mgr->DelObserver(&heard);
    EXPECT_TRUE(heard.events.empty());
    // One assertion for each of the three calls with a bad side: two to GetFightInfo and one to
    // ClearFightInfo.
    EXPECT_EQ(3u, asserts.entries().size());
    EXPECT_EQ(50.0f, mgr->GetValue(0, 1, 1, 0));
}

TEST_F(FightValues, DescriptionTexts) {
    // The position in the list is the attribute's id. The last two, 15 and 16, have no text.
    const char* const attributes[] = {"错误",       "生命",   "能量",     "护甲",     "回血",   "回蓝",
                                      "生命上限",   "攻击力", "能量上限", "技能可用", "可行动", "饮血",
                                      "最大行动力", "攻CD",   "技CD",     "",         ""};
    for (int a = 0; a < kelvo::kFightAttributes; ++a) EXPECT_STREQ(attributes[a], CFightMgr::GetAttribDes(a)) << a;
    const char* const types[] = {"错误", "值", "百分比加成", "加成值"};
    for (int t = 0; t < kelvo::kFightValueTypes; ++t) EXPECT_STREQ(types[t], CFightMgr::GetValueTypeDes(t));
    EXPECT_STREQ("本方", CFightMgr::GetSideDes(0));
    EXPECT_STREQ("敌方", CFightMgr::GetSideDes(1));
    // Unit 0 stands for the whole side, so only the side's text is given; other units add their
    // number.
    EXPECT_EQ("本方", CFightMgr::GetUnitDes(0, 0));
    EXPECT_EQ("敌方英雄3", CFightMgr::GetUnitDes(1, 3));
    EXPECT_EQ("本方英雄1", CFightMgr::GetUnitDes(0, 1));
    // The recorder starts only now, so the three assertions counted below come from the three bad
    // ids alone.
    testsupport::AssertRecorder asserts;
    EXPECT_STREQ("", CFightMgr::GetAttribDes(17));
    EXPECT_STREQ("", CFightMgr::GetValueTypeDes(-1));
    EXPECT_STREQ("", CFightMgr::GetSideDes(2));
    EXPECT_EQ(3u, asserts.entries().size());
}

TEST_F(FightValues, FightTraceKeepsAtMost1023Characters) {
    const std::string table(2000, 'x');
    // The long text fills the line by itself, so the separator and the 7 after it are cut off.
    CFightMgr::FightTrace("%s|%d", table.c_str(), 7);
    ASSERT_EQ(1u, traces.size());
    EXPECT_EQ(std::string(1023, 'x'), traces[0]);
    // The percent sign of the argument and the one written as %% stand next to each other in the
    // result. Formatting the finished text a second time would merge them into one.
    CFightMgr::FightTrace("%s%%d %d\n", "100%", 3);
    EXPECT_EQ("100%%d 3\n", traces[1]);
}

}  // namespace
