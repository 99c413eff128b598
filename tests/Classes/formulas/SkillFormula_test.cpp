// The skill formulas' native reference: values worked out by hand from the
// shapes, and the count of ids that have a formula.
#include <gtest/gtest.h>

#include "Classes/fight/FightValueSupport.h"
#include "fight/model/FightMgr.h"
#include "formulas/Formula.h"

namespace {

class SkillFormula : public ::testing::Test {
protected:
    void TearDown() override { fighttest::clearFightValues(); }
    // The enemy's armour, the player's unit 2 attack and so on (plain values).
    static void set(int side, int attribute, int unit, float value) {
        fighttest::setFightValue(side, attribute, 1, unit, value);
    }
};

TEST_F(SkillFormula, Shapes) {
    set(1, 3, 0, 400);                                                    // enemy armour A
    EXPECT_EQ(3000.0f, GetSkillFormulaResult_C(0, 2, 0, 1100131, 5000));  // t = 2400 - 400
    set(1, 3, 0, 2399);
    EXPECT_EQ(4999.0f, GetSkillFormulaResult_C(0, 2, 0, 1100131, 5000));  // t = 1, so d = 1
    set(1, 3, 0, 2398);
    EXPECT_EQ(4998.0f, GetSkillFormulaResult_C(0, 2, 0, 1100131, 5000));  // t = 2
    set(1, 3, 0, 30000);
    EXPECT_EQ(4999.0f, GetSkillFormulaResult_C(0, 2, 0, 1100131, 5000));
    // Armour 3T: attack 100, armour 250: t = 50; attack 80: t = -10, d = 1.
    set(1, 3, 0, 250);
    set(0, 7, 2, 100);
    EXPECT_EQ(950.0f, GetSkillFormulaResult_C(0, 2, 0, 2400901, 1000));
    set(0, 7, 2, 80);
    EXPECT_EQ(999.0f, GetSkillFormulaResult_C(0, 2, 0, 2400901, 1000));
    // Constants whatever x is.
    EXPECT_EQ(-1.0f, GetSkillFormulaResult_C(0, 1, 0, 1302432, 1234.5));
    EXPECT_EQ(0.0f, GetSkillFormulaResult_C(0, 1, 0, 1402452, 1234.5));
    EXPECT_EQ(0.3f, GetSkillFormulaResult_C(0, 1, 0, 1200141, 77));
    EXPECT_EQ(1.0f, GetSkillFormulaResult_C(0, 1, 0, 11, 77));
    EXPECT_EQ(0.0f, GetSkillFormulaResult_C(0, 1, 0, 22, 77));
    EXPECT_EQ(500000.0f, GetSkillFormulaResult_C(0, 1, 0, 1400351, 77));
    // Scale: floor(1001 x 0.95) = floor(950.95).
    EXPECT_EQ(950.0f, GetSkillFormulaResult_C(0, 1, 0, 2402302, 1001));
    // Offsets: x + 250, x - 450, x - 9000 floored.
    EXPECT_EQ(252.0f, GetSkillFormulaResult_C(0, 1, 0, 1200211, 2.5));
    EXPECT_EQ(-448.0f, GetSkillFormulaResult_C(0, 1, 0, 1402131, 2.5));
    EXPECT_EQ(-9300.0f, GetSkillFormulaResult_C(0, 1, 0, 3000191, -300));
    // Scaled values: x - 0.2 H' (enemy hp 1000), x + 0.2 M (own maximum hp 500),
    // x - 0.4 M' (enemy maximum hp 2000), x + 0.5 E2 (second unit's maximum energy).
    set(1, 1, 0, 1000);
    set(0, 6, 0, 500);
    set(1, 6, 0, 2000);
    set(0, 8, 3, 40);
    set(0, 8, 2, 10);
    EXPECT_EQ(4800.0f, GetSkillFormulaResult_C(0, 2, 0, 3000051, 5000));
    EXPECT_EQ(5100.0f, GetSkillFormulaResult_C(0, 2, 0, 3000061, 5000));
    EXPECT_EQ(4200.0f, GetSkillFormulaResult_C(0, 2, 0, 3000201, 5000));
    EXPECT_EQ(25.0f, GetSkillFormulaResult_C(0, 2, 3, 1302431, 5.5));  // floor(5.5 + 20)
    EXPECT_EQ(10.0f, GetSkillFormulaResult_C(0, 2, 0, 1302431, 5.5));  // second unit 0: unit 2
    // Side 1 acting: the other side is the player's.
    set(0, 1, 0, 300);
    EXPECT_EQ(4940.0f, GetSkillFormulaResult_C(1, 1, 0, 3000051, 5000));
    // Ids not in the table give x unchanged, fractions included.
    for (int id : {0, -1, -1100111, 12, 1, 1100161, 1100112, 1200111, 1300111, 2400102, 3000211, 4000161, 4000012})
        EXPECT_EQ(2.5f, GetSkillFormulaResult_C(0, 1, 0, id, 2.5)) << id;
}

TEST_F(SkillFormula, CountOfIdsWithAFormula) {
    // 123.25 is not a result of any formula at that base.
    int count = 0;
    for (int id : {11, 22})
        if (GetSkillFormulaResult_C(0, 1, 0, id, 123.25) != 123.25f) ++count;
    for (int id = 1000000; id <= 4999999; ++id)
        if (GetSkillFormulaResult_C(0, 1, 0, id, 123.25) != 123.25f) ++count;
    EXPECT_EQ(244, count);
}

}  // namespace
