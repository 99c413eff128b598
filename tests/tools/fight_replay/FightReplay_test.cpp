#include "FightReplay.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/fight/ReplayVisualNoise.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "math/qkEncryptType.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

std::string fixturePath() { return testsupport::sourcePath("tests/fixtures/fight/three_groups.json"); }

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

// The game script loaded, an empty journal and a writable folder of the
// test's own for the save.
class FightReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(formulatest::loadGameScript());
        stubs::resetJournal();
    }
    void TearDown() override { stubs::resetJournal(); }
    testsupport::ScopedFileFolders folders;
    stubs::ScopedJournal journal;
};

TEST_F(FightReplayTest, TheSameFixtureGivesTheSameBytesTwiceInOneProcess) {
    const kelvo::FightFixture fixture = threeGroups();
    kelvo::FightReplayCounts counts;
    const std::string first = replay(fixture, {}, &counts);
    EXPECT_EQ(first, replay(fixture));
    EXPECT_GE(counts.rounds, 10);
    EXPECT_GE(counts.settlements, 10);
    EXPECT_EQ(std::string::npos, first.find("0x")) << "no pointers";
    // One JSON object a line, each with its virtual time first.
    for (const std::string& line : linesOf(first)) {
        EXPECT_EQ(0u, line.rfind("{\"t\":", 0)) << line;
        EXPECT_EQ('}', line.back()) << line;
    }
}

// The trace's fixed parts, byte for byte: the head, each group's values
// per slot as the gate's rows give them, the team's load, the report of the
// won fight and its end.
TEST_F(FightReplayTest, TheFixedLinesOfTheTrace) {
    const std::string trace = replay(threeGroups());
    const std::vector<std::string> lines = linesOf(trace);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("{\"t\":0,\"event\":\"fixture\",\"seed\":20261227,\"pass\":1101,\"groups\":3,\"act_mode\":0}", lines[0]);
    // The start waits the group's entrance: the cut scene's 1.0 s.
    const std::vector<std::string> deal = eventsOf(trace, "deal");
    ASSERT_EQ(1u, deal.size());
    EXPECT_NE(std::string::npos, deal[0].find("\"entrance\":1}")) << deal[0];

    // Group 0: two slimes of attack 30 on 70 hp without armour; group 1: a
    // slime and a wolf of attack 45 whose first attack is a round later
    // (start 2 - 1), 55 hp behind armour 2; group 2: the golem of attack 40
    // whose skill starts after 3 - 1 rounds, 60 hp.
    const std::vector<std::string> groups = eventsOf(trace, "group_start");
    ASSERT_EQ(3u, groups.size()) << trace;
    const char* const empty =
        "{\"unit\":3,\"1\":0,\"3\":0,\"6\":0,\"7\":0,\"13\":0,\"14\":0},"
        "{\"unit\":4,\"1\":0,\"3\":0,\"6\":0,\"7\":0,\"13\":0,\"14\":0}]}";
    EXPECT_NE(std::string::npos,
              groups[0].find(std::string("\"event\":\"group_start\",\"index\":0,\"scene\":0,\"slots\":["
                                         "{\"unit\":0,\"1\":70,\"3\":0,\"6\":70,\"7\":0,\"13\":0,\"14\":0},"
                                         "{\"unit\":1,\"1\":0,\"3\":0,\"6\":0,\"7\":30,\"13\":0,\"14\":0},"
                                         "{\"unit\":2,\"1\":0,\"3\":0,\"6\":0,\"7\":30,\"13\":0,\"14\":0},") +
                             empty))
        << groups[0];
    EXPECT_NE(std::string::npos,
              groups[1].find(std::string("\"index\":1,\"scene\":0,\"slots\":["
                                         "{\"unit\":0,\"1\":55,\"3\":2,\"6\":55,\"7\":0,\"13\":0,\"14\":0},"
                                         "{\"unit\":1,\"1\":0,\"3\":0,\"6\":0,\"7\":30,\"13\":0,\"14\":0},"
                                         "{\"unit\":2,\"1\":0,\"3\":0,\"6\":0,\"7\":45,\"13\":1,\"14\":0},") +
                             empty))
        << groups[1];
    EXPECT_NE(std::string::npos, groups[2].find("\"index\":2,\"scene\":0,\"slots\":["
                                                "{\"unit\":0,\"1\":60,\"3\":2,\"6\":60,\"7\":0,\"13\":0,\"14\":0},"
                                                "{\"unit\":1,\"1\":0,\"3\":0,\"6\":0,\"7\":40,\"13\":0,\"14\":2},"))
        << groups[2];

    // The team: hp 300 + 260 + 280, armour 6 + 4 + 5, 4 + 4 + 4 steps, each
    // hero's recoveries and attack, maximum energy from the skill cost: 10,
    // and 2 for hero 2.
    const std::vector<std::string> values = eventsOf(trace, "values");
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(
        "{\"t\":0,\"event\":\"values\",\"changes\":[[0,0,1,1,840],[0,0,1,3,15],[0,0,1,6,840],[0,0,1,9,1],"
        "[0,0,1,10,1],[0,0,1,12,12],[0,0,1,15,840],[0,1,1,4,12],[0,1,1,5,2],[0,1,1,7,40],[0,1,1,8,10],"
        "[0,2,1,4,10],[0,2,1,5,3],[0,2,1,7,36],[0,2,1,8,2],[0,3,1,4,8],[0,3,1,5,2],[0,3,1,7,44],"
        "[0,3,1,8,10],[1,0,1,9,1],[1,0,1,10,1]]}",
        values[0]);

    // The tap on hero 2 with its energy full (2 of 2) casts its heal of
    // 250, back to the maximum 840, and spends the energy.
    const std::vector<std::string> taps = eventsOf(trace, "tap");
    ASSERT_EQ(2u, taps.size());
    EXPECT_NE(std::string::npos, taps[0].find("\"slot\":2,\"energy\":2,\"full\":2,\"cast\":true}")) << taps[0];
    EXPECT_NE(std::string::npos, taps[1].find("\"slot\":3,\"energy\":2,\"full\":10,\"cast\":\"energy\"}")) << taps[1];
    EXPECT_NE(std::string::npos, trace.find("\"changes\":[[0,0,1,1,840],[0,2,1,2,0],")) << trace;

    // Won in 11 rounds: between the limits 8 and 12 of "8|12", two stars.
    const std::vector<std::string> requests = eventsOf(trace, "request");
    ASSERT_EQ(1u, requests.size()) << trace;
    EXPECT_NE(std::string::npos, requests[0].find("\"message\":\"NetFightPVEResultSave\",\"body\":{")) << requests[0];
    for (const char* part : {"\"assess\":2", "\"pass_id\":1101", "\"progress\":3", "\"result\":0", "\"rounds\":11"})
        EXPECT_NE(std::string::npos, requests[0].find(part)) << part << " in " << requests[0];
    const std::vector<std::string> final = eventsOf(trace, "final");
    ASSERT_EQ(1u, final.size());
    EXPECT_NE(std::string::npos, final[0].find("\"own_round\":11,\"enemy_round\":5,\"group\":3,\"result\":0,\"won\":1"))
        << final[0];
    // The drops of the three groups with the gate's share of the last.
    EXPECT_EQ(3u, eventsOf(trace, "enemy_dead").size());
    EXPECT_EQ(3u, eventsOf(trace, "reward_drop").size());
    EXPECT_FALSE(eventsOf(trace, "enemy_action").empty());
    EXPECT_FALSE(eventsOf(trace, "settlement").empty());
    EXPECT_FALSE(eventsOf(trace, "slot_value").empty());
}

// The random-anchor board skill of groups 1 and 2 (a freeze around one
// random cell) and the reward pieces of the first group's death are in the
// fight the determinism tests replay.
TEST_F(FightReplayTest, TheFixtureHoldsTheBoardSkillAndRewardPieces) {
    const std::string trace = replay(threeGroups());
    bool boardSkill = false;
    for (const std::string& line : eventsOf(trace, "skill"))
        boardSkill = boardSkill || line.find("\"id\":7001") != std::string::npos;
    EXPECT_TRUE(boardSkill) << trace;
    const std::vector<std::string> drops = eventsOf(trace, "reward_drop");
    ASSERT_FALSE(drops.empty());
    // Four activity rewards: pieces of 3 and 1.
    EXPECT_NE(std::string::npos, drops[0].find(",3,true],[")) << drops[0];
}

// The trace ends with the final state, the save's bytes and the generator.
TEST_F(FightReplayTest, TheTraceEndsWithTheFinalStateTheSaveAndTheGenerator) {
    const std::vector<std::string> lines = linesOf(replay(threeGroups()));
    ASSERT_GE(lines.size(), 3u);
    const std::string& final = lines[lines.size() - 3];
    const std::string& save = lines[lines.size() - 2];
    const std::string& random = lines.back();
    EXPECT_NE(std::string::npos, final.find("\"event\":\"final\",\"board\":\"")) << final;
    EXPECT_NE(std::string::npos, save.find("\"event\":\"save\",\"footprint\":1101,\"size\":")) << save;
    // The save document's header "Fight".
    EXPECT_NE(std::string::npos, save.find("\"bytes\":\"4669676874")) << save;
    EXPECT_FALSE(testsupport::readFile(folders.writable() + "Fight_1.data").empty());
    EXPECT_NE(std::string::npos, random.find("\"event\":\"random\",\"cursor\":")) << random;
    EXPECT_NE(std::string::npos, random.find("\"rand48\":\"")) << random;
}

// Visual randomness runs beside the fight: particles, a shattering and a
// lightning bolt made on every call of the presenter and stepped by the
// replay's frames, and masked values made between the turns, leave the
// trace alone; one draw of the fight's generator by the presenter shows.
class FightReplayVisualTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        ASSERT_TRUE(formulatest::loadGameScript());
        stubs::resetJournal();
    }
    void TearDown() override {
        stubs::resetJournal();
        drawtest::DrawTest::TearDown();
    }
    testsupport::ScopedFileFolders folders;
    stubs::ScopedJournal journal;
};

TEST_F(FightReplayVisualTest, VisualNodesLeaveTheTraceAlone) {
    if (!m_context) GTEST_SKIP() << "no GL context";
    const kelvo::FightFixture fixture = threeGroups();
    const std::string plain = replay(fixture);

    fighttest::ReplayVisualNoise visuals;
    int calls = 0;
    kelvo::FightReplayOptions options;
    options.presenterCall = [&]() {
        ++calls;
        visuals.step();
    };
    EXPECT_EQ(plain, replay(fixture, options));
    visuals.clear();
    EXPECT_GT(calls, 100);
    EXPECT_GT(visuals.particles, 0u);
    EXPECT_GT(visuals.segments, 0);
    EXPECT_GT(visuals.shatters, 0);
}

TEST_F(FightReplayTest, MaskedValuesBetweenTurnsLeaveTheTraceAlone) {
    const kelvo::FightFixture fixture = threeGroups();
    const std::string plain = replay(fixture);
    std::vector<qk::TEncryptType<float>> masked;
    kelvo::FightReplayOptions options;
    options.betweenInputs = [&masked]() {
        if (masked.size() >= 100000) return;
        for (int i = 0; i < 100000; ++i) masked.emplace_back(static_cast<float>(i) * 0.5f);
    };
    EXPECT_EQ(plain, replay(fixture, options));
    ASSERT_EQ(100000u, masked.size());
    EXPECT_FLOAT_EQ(49999.5f, masked.back());
}

TEST_F(FightReplayTest, OneDrawOfTheFightsGeneratorChangesTheTrace) {
    const kelvo::FightFixture fixture = threeGroups();
    const std::string plain = replay(fixture);
    kelvo::FightReplayOptions options;
    bool drawn = false;
    options.presenterCall = [&drawn]() {
        if (drawn) return;
        drawn = true;
        lrand48();
    };
    EXPECT_NE(plain, replay(fixture, options));
}

// In one process as well: the state at swap k comes back from the save the
// fight wrote after that swap, for a swap of the first round, one in the
// middle and the last.
TEST_F(FightReplayTest, ResumeAfterSwapKHoldsTheStateOfSwapK) {
    const kelvo::FightFixture fixture = threeGroups();
    kelvo::FightReplayCounts counts;
    replay(fixture, {}, &counts);
    ASSERT_GE(counts.swaps, 3);
    for (int k : {1, counts.swaps / 2, counts.swaps}) {
        std::string atSwap;
        kelvo::FightReplayOptions first;
        first.stateAtSwap = k;
        first.state = &atSwap;
        first.saveCopyPath = folders.writable() + "copy.data";
        replay(fixture, first);
        ASSERT_FALSE(atSwap.empty()) << k;
        testsupport::writeFile(folders.writable() + "Fight_1.data",
                               testsupport::readFile(folders.writable() + "copy.data"));
        std::string resumed;
        kelvo::FightReplayOptions second;
        second.resume = true;
        second.state = &resumed;
        const std::string trace = replay(fixture, second);
        EXPECT_EQ(atSwap, resumed) << "swap " << k;
        EXPECT_NE(std::string::npos, trace.find("\"event\":\"resumed\"")) << trace;
    }
}

// A card's damage past float makes values infinite: each line stays one
// JSON object, the number null and its text in the line's "raw".
TEST_F(FightReplayTest, NumbersThatAreNotFiniteStayValidJson) {
    kelvo::FightFixture fixture = threeGroups();
    for (Json::Value& card : fixture.cards) card["damage"] = 1e39;
    const std::string trace = replay(fixture);
    int withRaw = 0;
    for (const std::string& line : linesOf(trace)) {
        Json::Value value;
        Json::Reader reader(Json::Features::strictMode());
        ASSERT_TRUE(reader.parse(line, value, false) && value.isObject()) << line;
        if (!value.isMember("raw")) continue;
        ++withRaw;
        ASSERT_TRUE(value["raw"].isArray()) << line;
        for (const Json::Value& text : value["raw"]) EXPECT_EQ("inf", text.asString()) << line;
    }
    EXPECT_GT(withRaw, 0) << trace;
    const std::vector<std::string> values = eventsOf(trace, "values");
    ASSERT_FALSE(values.empty());
    EXPECT_NE(std::string::npos, values[0].find(",null],")) << values[0];
}

TEST(FightFixture, RefusedFixturesNameTheirFault) {
    const std::string gate = "\"gate\":{\"monster_list\":[{\"monster_ids\":[1],\"monster_hp\":10}]}";
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[1]", "a fixture is a JSON object"},
        {"{", "not JSON"},
        {"{\"seed\":-1}", "\"seed\" takes a whole number from 0 to 4294967295"},
        {"{\"seed\":1.5}", "\"seed\" takes a whole number"},
        {"{\"gate\":{}}", "the gate needs a \"monster_list\" of at least one group"},
        {"{\"kinds\":\"123\",\"gate\":{}}", "forced kinds need the whole board (42 digits)"},
        {"{\"kinds\":\"7\",\"gate\":{}}", "forced kinds are digits 1 to 6"},
    };
    for (const Case& c : cases) {
        kelvo::FightFixture fixture;
        std::string error;
        EXPECT_FALSE(kelvo::ParseFightFixture(c.text, fixture, error)) << c.text;
        EXPECT_EQ(0u, error.rfind(c.reason, 0)) << c.text << ": " << error;
    }
    struct Input {
        const char* json;
        const char* reason;
    } inputs[] = {
        {"{\"drag\":[1,2]}", "input 1: \"drag\" is [row, column, \"moves\"]"},
        {"{\"drag\":[1,2,\"UX\"]}", "input 1: moves are U, D, L and R"},
        {"{\"drag\":[1,2,\"\"]}", "input 1: a drag needs at least one move"},
        {"{\"tap\":5}", "input 1: \"tap\" is a slot 1 to 4"},
        {"{\"wait\":-1}", "input 1: \"wait\" is 0 to 600000 ms"},
        {"{\"jump\":1}", "input 1 is none of \"drag\", \"tap\", \"round_over\", \"wait\""},
        {"3", "input 1 is no object"},
    };
    for (const Input& c : inputs) {
        kelvo::FightFixture fixture;
        std::string error;
        const std::string text = "{" + gate + ",\"inputs\":[" + c.json + "]}";
        EXPECT_FALSE(kelvo::ParseFightFixture(text, fixture, error)) << text;
        EXPECT_EQ(c.reason, error) << text;
    }
    kelvo::FightFixture fixture;
    std::string error;
    EXPECT_TRUE(kelvo::ParseFightFixture("{" + gate +
                                             ",\"seed\":7,\"settings\":{\"8\":1,\"10\":0},\"inputs\":["
                                             "{\"drag\":[3,3,\"U R\"]},{\"tap\":2},{\"round_over\":true},"
                                             "{\"wait\":250}]}",
                                         fixture, error))
        << error;
    EXPECT_EQ(7u, fixture.seed);
    EXPECT_EQ(1, fixture.settings[0]);
    EXPECT_EQ(1, fixture.settings[1]) << "setting 9 keeps its default";
    EXPECT_EQ(0, fixture.settings[2]);
    ASSERT_EQ(4u, fixture.inputs.size());
    EXPECT_EQ("UR", fixture.inputs[0].moves);
    EXPECT_EQ(kelvo::FightInput::Tap, fixture.inputs[1].kind);
    EXPECT_EQ(2, fixture.inputs[1].slot);
    EXPECT_EQ(kelvo::FightInput::RoundOver, fixture.inputs[2].kind);
    EXPECT_EQ(250, fixture.inputs[3].ms);
}

// A drag longer than any line buffer is traced whole.
TEST_F(FightReplayTest, ALongDragIsTracedWhole) {
    kelvo::FightFixture fixture = threeGroups();
    kelvo::FightInput drag;
    drag.row = 3;
    drag.column = 3;
    for (int i = 0; i < 300; ++i) drag.moves += "UD";
    kelvo::FightInput over;
    over.kind = kelvo::FightInput::RoundOver;
    fixture.inputs = {drag, over};
    const std::vector<std::string> picks = eventsOf(replay(fixture), "pick");
    ASSERT_EQ(1u, picks.size());
    EXPECT_EQ(",\"event\":\"pick\",\"cell\":[3,3],\"moves\":\"" + drag.moves + "\"}",
              picks[0].substr(picks[0].find(',')));
}

TEST_F(FightReplayTest, AnInputThatDoesNotFitTheBoardStopsTheReplay) {
    kelvo::FightFixture fixture = threeGroups();
    kelvo::FightInput off;
    off.row = 0;
    off.column = 0;
    off.moves = "U";
    fixture.inputs.insert(fixture.inputs.begin(), off);
    std::string out;
    std::string error;
    EXPECT_FALSE(kelvo::RunFightReplay(fixture, {}, out, error));
    EXPECT_EQ("input 1 moves off the board", error);
}

}  // namespace
