// The frames of the fight screens' host run (CTest runs kelvo_host against
// the pomelo peer first, into KELVO_HOST_FIGHT_OUT): probes of the package's
// own solid colours at frame pixels of the 720 x 1280 frame.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostShots.h"
#include "support/GLTestSupport.h"
#include "support/TestSupport.h"

namespace {

class HostFight : public ::testing::Test {
protected:
    void SetUp() override {
        m_shots = hostshots::readIndex(KELVO_HOST_FIGHT_OUT);
        m_colours = hostshots::colourTable();
    }
    uint32_t pixel(const std::string& name, int x, int y) {
        return hostshots::pixel(KELVO_HOST_FIGHT_OUT, m_shots, name, x, y);
    }
    uint32_t colour(const char* name) { return kelvohost::ColourRgba(m_colours, name); }

    std::vector<hostshots::Shot> m_shots;
    std::map<std::string, kelvohost::Rgb> m_colours;
};

}  // namespace

TEST_F(HostFight, TheNewRoleGoesFromTheLoadingScreenIntoTheFight) {
    const std::pair<const char*, int> expected[] = {
        {"loading", 25}, {"group", 38}, {"monster_tip", 38}, {"tip_gone", 38}};
    ASSERT_EQ(std::size(expected), m_shots.size());
    for (size_t i = 0; i < m_shots.size(); ++i) {
        EXPECT_EQ(expected[i].first, m_shots[i].name);
        EXPECT_EQ(expected[i].second, m_shots[i].scene) << expected[i].first;
    }
    // The peer heard the newcomer's gate asked for.
    const std::string peer = testsupport::readFile(std::string(KELVO_HOST_FIGHT_OUT) + "/peer/peer.log");
    EXPECT_NE(std::string::npos, peer.find("\"route\":\"gamelogic.main.enterPass\",\"body\":{\"pass_id\":10001}"))
        << "no entry of gate 10001";
}

// The first group: three figures 200 apart (225 frame pixels) in their own
// colours, the group's bar over them, three heroes on their platform above
// the player's hp bar; the tip shows under a held finger only.
TEST_F(HostFight, TheGroupAndTheMonsterTip) {
    const struct {
        const char* shot;
        int x, y;
        const char* colour;
        bool shown;
    } probes[] = {
        {"group", 200, 650, "f_monster1", true},       {"group", 427, 650, "f_monster2", true},
        {"group", 640, 650, "f_monster3", true},       {"group", 360, 447, "f_bosshp1", true},
        {"group", 180, 940, "f_hero_img", true},       {"group", 365, 940, "f_hero_img", true},
        {"group", 600, 940, "f_hero_plat", true},      {"group", 360, 866, "f_player_hp", true},
        {"group", 690, 866, "f_player_hp", true},      {"group", 360, 300, "f_tip_down", false},
        {"monster_tip", 360, 300, "f_tip_down", true}, {"monster_tip", 427, 650, "f_monster2", true},
        {"tip_gone", 360, 300, "f_tip_down", false},
    };
    for (const auto& p : probes) {
        const uint32_t got = pixel(p.shot, p.x, p.y);
        EXPECT_EQ(p.shown, gltest::near(colour(p.colour), got))
            << p.shot << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
    }
}
