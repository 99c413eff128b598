/*
 * Drives the shared audio engine through its public calls and checks both the state it reports and
 * the text journal it keeps of those calls. The engine is one object shared by the tests, so the
 * fixture ends it before and after a test. The ids starting at 1, the full volumes and the exact
 * journal contents rely on that clean start.
 */
#include <gtest/gtest.h>

#include "engine/services/AudioEngine.h"

namespace {

using engine::AudioEngine;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override { AudioEngine::end(); }
    void TearDown() override { AudioEngine::end(); }
};

TEST_F(AudioEngineTest, MusicStateFollowsTheCalls) {
    auto& a = AudioEngine::shared();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.playBackgroundMusic("bg.mp3", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_EQ("bg.mp3", a.currentMusic());
    EXPECT_TRUE(a.isMusicLooping());
    a.pauseBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_TRUE(a.isMusicPaused());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    // Stopping without release keeps the track name, so currentMusic() still answers "bg.mp3"; the
    // second stop, with release, clears it.
    a.stopBackgroundMusic(false);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ("bg.mp3", a.currentMusic());
    a.stopBackgroundMusic(true);
    EXPECT_EQ("", a.currentMusic());
    // Five state-changing calls give five lines: the getters called in between leave no entry.
    EXPECT_EQ(
        (std::vector<std::string>{"playBackgroundMusic bg.mp3 loop=1", "pauseBackgroundMusic", "resumeBackgroundMusic",
                                  "stopBackgroundMusic release=0", "stopBackgroundMusic release=1"}),
        a.journal());
}

TEST_F(AudioEngineTest, VolumesStartFullAndClamp) {
    auto& a = AudioEngine::shared();
    EXPECT_FLOAT_EQ(1.0f, a.getBackgroundMusicVolume());
    EXPECT_FLOAT_EQ(1.0f, a.getEffectsVolume());
    a.setBackgroundMusicVolume(1.5f);
    a.setEffectsVolume(-0.5f);
    EXPECT_FLOAT_EQ(1.0f, a.getBackgroundMusicVolume());
    EXPECT_FLOAT_EQ(0.0f, a.getEffectsVolume());
    // The journal holds the clamped value, 0.00, not the -0.5 that was passed.
    EXPECT_EQ("setEffectsVolume 0.00", a.journal().back());
}

TEST_F(AudioEngineTest, EffectsHaveIdsAndStates) {
    auto& a = AudioEngine::shared();
    unsigned int hit = a.playEffect("hit.wav");
    unsigned int rain = a.playEffect("rain.wav", true);
    EXPECT_EQ(1u, hit);
    EXPECT_EQ(2u, rain);
    a.pauseAllEffects();
    EXPECT_EQ(AudioEngine::EffectState::Paused, a.effects().at(hit).state);
    a.resumeEffect(rain);
    EXPECT_EQ(AudioEngine::EffectState::Playing, a.effects().at(rain).state);
    EXPECT_EQ(AudioEngine::EffectState::Paused, a.effects().at(hit).state);
    a.stopEffect(hit);
    a.stopEffect(99);  // unknown ids are ignored
    // Two effects were started and hit was stopped, so rain alone is left.
    EXPECT_EQ(1u, a.effects().size());
    a.stopAllEffects();
    EXPECT_TRUE(a.effects().empty());
    a.preloadEffect("boom.wav");
    EXPECT_EQ(1u, a.preloadedEffects().count("boom.wav"));
    a.unloadEffect("boom.wav");
    EXPECT_TRUE(a.preloadedEffects().empty());
    // Index 1 is the second call; its line ends with the id that playEffect returned.
    EXPECT_EQ("playEffect rain.wav loop=1 -> 2", a.journal()[1]);
}

}  // namespace
