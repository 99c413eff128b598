// The frames of one host run of the player bar and the main toolbar against
// the pomelo peer (CTest runs kelvo_host first, into KELVO_HOST_HUD_OUT):
// the digit strips' cells are ten colours, so a probe at a character's
// centre reads the digit.
#include <gtest/gtest.h>

#include <string>

#include "HostShots.h"
#include "support/GLTestSupport.h"

namespace {

constexpr float kAdvance = 14;

class HostHud : public hostshots::RunShots {
protected:
    HostHud() : RunShots(KELVO_HOST_HUD_OUT) {}
    // The digits of `count` characters from the left edge x, each cell
    // `advance` wide: the strip's digit whose colour the centre shows, '.'
    // for none.
    std::string read(const std::string& shot, const char* strip, float x, float y, int count,
                     float advance = kAdvance) {
        std::string text;
        for (int k = 0; k < count; ++k) {
            const uint32_t seen = at(shot, x + advance * (static_cast<float>(k) + 0.5f), y);
            char digit = '.';
            for (char d = '0'; d <= '9'; ++d)
                if (gltest::near(colour(std::string("hud_") + strip + "_" + d), seen)) digit = d;
            text += digit;
        }
        return text;
    }
    double seconds(const std::string& shot) const {
        for (const hostshots::Shot& s : m_shots)
            if (s.name == shot) return s.seconds;
        return 0;
    }
    // The toolbar's energy "$E/31" from its corner (568, 130).
    std::string energy(const std::string& shot) { return read(shot, "n2", 568, 140, 5); }
    // The toolbar's count-down "MM:SS" from its corner (568, 110), scaled
    // 0.8, in seconds; -1 when a digit does not read.
    int countDown(const std::string& shot) {
        const std::string text = read(shot, "n2", 568, 118, 5, kAdvance * 0.8f);
        if (text.size() != 5 || text.find('.') != 2 || text.find('.', 3) != std::string::npos) return -1;
        return std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
    }
};

TEST_F(HostHud, TheShotsFollowTheBarsButtons) {
    expectShots({{"h1_world", 17}, {"h2_storage", 26}, {"h3_settings", 3}, {"h4_settings", 3}, {"h5_world", 17}});
}

// The peer's amounts on every screen of the bar's group: coins above
// 1,000,000 in units of ten thousand with their unit picture.
TEST_F(HostHud, TheBarShowsThePeersAmounts) {
    for (const char* shot : {"h1_world", "h2_storage", "h3_settings", "h4_settings", "h5_world"}) {
        SCOPED_TRACE(shot);
        EXPECT_EQ("1234.", read(shot, "n1", 70, 905, 5));
        EXPECT_TRUE(gltest::near(colour("hud_wan"), at(shot, 140, 890)));
        EXPECT_EQ("250.", read(shot, "n1", 290, 905, 4));
        EXPECT_EQ("987.", read(shot, "n2", 510, 905, 4));
        EXPECT_EQ("12", read(shot, "n1", 153, 830, 2));
    }
}

// Five energy with the next due 2 s after login: one is added once, and
// neither the storage screen's toolbar nor the map's new one adds it again;
// the count-down runs on between the screens.
TEST_F(HostHud, TheToolbarCountsOneEnergyAcrossScreens) {
    const std::string first = energy("h1_world");
    EXPECT_TRUE(first == ".5.31" || first == ".6.31") << first;
    EXPECT_EQ(".6.31", energy("h2_storage"));
    EXPECT_EQ(".6.31", energy("h5_world"));
    // Level 12 recovers one energy in 578 s.
    const int before = countDown("h2_storage"), after = countDown("h5_world");
    ASSERT_GT(before, 0);
    ASSERT_LE(before, 578);
    const double elapsed = seconds("h5_world") - seconds("h2_storage");
    EXPECT_GE(elapsed, 3);
    EXPECT_NEAR(before - elapsed, after, 1.0) << before << " then " << after;
    // The settings screen has no toolbar.
    EXPECT_EQ(".....", energy("h3_settings"));
}

}  // namespace
