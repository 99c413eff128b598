#include "FightReplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "draw/qkLightNode.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkShatteredSprite.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ParticleSystem.h"
#include "math/qkEncryptType.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

std::string fixturePath() { return std::string(KELVO_SOURCE_DIR) + "/tests/fixtures/fight/three_groups.json"; }

kelvo::FightFixture threeGroups() {
    kelvo::FightFixture fixture;
    std::string error;
    EXPECT_TRUE(kelvo::ReadFightFixtureFile(fixturePath(), fixture, error)) << error;
    return fixture;
}

std::string replay(const kelvo::FightFixture& fixture, const kelvo::FightReplayOptions& options = {},
                   kelvo::FightReplayCounts* counts = nullptr) {
    std::string out;
    std::string error;
    EXPECT_TRUE(kelvo::RunFightReplay(fixture, options, out, error, counts)) << error;
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> eventsOf(const std::string& text, const std::string& event) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text))
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos) found.push_back(line);
    return found;
}

class FightReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(formulatest::loadGameScript());
        stubs::resetJournal();
    }
    void TearDown() override { stubs::resetJournal(); }
    stubs::ScopedJournal journal;
};

TEST_F(FightReplayTest, TheSameFixtureGivesTheSameBytesTwiceInOneProcess) {
    const kelvo::FightFixture fixture = threeGroups();
    kelvo::FightReplayCounts counts;
    const std::string first = replay(fixture, {}, &counts);
    EXPECT_EQ(first, replay(fixture));
    EXPECT_FALSE(first.empty());
    EXPECT_GE(counts.settlements, 10);
    EXPECT_EQ(std::string::npos, first.find("0x")) << "no pointers";
}

}  // namespace
