// The combo step of the round's settlement against a fused multiply-add. A
// phone's CPU fuses (c - 1) x Combo + ComboAdjust into one rounding where
// the compiler is let; the fixture combo_factor_rounding.json picks a Combo
// whose factor then moves by one ulp, and a line-up and board (attack 40
// alone, four groups, twelve first-screen pieces, no armour) where that ulp
// survives the float accumulator and reaches the traced hit. The cross check
// replays that fixture on AArch64, so a lost -ffp-contract=off fails there.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Classes/fight/HeroFrameSettleSupport.h"
#include "support/TestSupport.h"

namespace {

const char kFixture[] = "fight/combo_factor_rounding.json";

Json::Value readFixture() {
    std::ifstream in(testsupport::fixturePath(kFixture), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json::Value document;
    EXPECT_TRUE(Json::Reader().parse(text.str(), document)) << kFixture;
    return document;
}

double coefficient(const Json::Value& fixture, const char* key) {
    return std::stod(fixture["pvpParameter"]["FightArg_PVE"][key].asString());
}

// The round's hit from the accumulated attack, as the settlement computes it:
// the combo factor rounded after the product (volatile keeps this file's own
// compiler from fusing it) or fused into one rounding.
float hitOf(float attack, int chain, double combo, double adjust, double firstScreen, bool fused) {
    const double steps = chain - 1;
    double factor;
    if (fused) {
        factor = std::fma(steps, combo, adjust);
    } else {
        volatile double product = steps * combo;
        factor = product + adjust;
    }
    const float comboed = static_cast<float>(static_cast<double>(attack) * factor);
    return static_cast<float>(static_cast<double>(comboed) * (firstScreen + 1.0));
}

std::string traced(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

class ComboRoundingTest : public settletest::SettleFixture {};

// The board of the fixture after its drag: columns 0 to 3 of the top three
// rows are a red, a green, a blue and an energy run.
TEST_F(ComboRoundingTest, TheFixtureTracesTheUnfusedHit) {
    const Json::Value fixture = readFixture();
    useCoefficients(fixture["pvpParameter"].toStyledString());
    addHero(1, 0, 40);
    fighttest::setFightValue(1, 3, 1, 0, 0);  // no armour
    setKinds("123451512341521234125345123545123542345142");
    mgr->SetRandomList({2, 4, 1, 3, 0, 2, 4, 1, 3, 0, 2, 4}, 0);
    board->SetMovingSteps(0);
    board->settlementStage();
    ASSERT_TRUE(runUntil([this] { return traceText().find("各英雄最终伤害和") != std::string::npos; }, 3.0f));
    ASSERT_EQ(4, board->getChain());
    ASSERT_EQ(12, board->GetFirstScrEliminateCount());

    // Three attack groups of ceil(40 / 10) each.
    const double combo = coefficient(fixture, "Combo");
    const double adjust = coefficient(fixture, "ComboAdjust");
    const double firstScreen = board->getFirstScrBonus();
    const float unfused = hitOf(12, 4, combo, adjust, firstScreen, false);
    const float fused = hitOf(12, 4, combo, adjust, firstScreen, true);
    EXPECT_NE(traced(unfused), traced(fused)) << "the fixture's values no longer show a fused combo step";
    ASSERT_EQ(1u, controller->GetHitQueue().size());
    EXPECT_EQ(traced(unfused), traced(controller->GetHitQueue().front()));
    EXPECT_EQ("20.0538464", traced(controller->GetHitQueue().front()));
}

}  // namespace
