/*
 * Checks how music and effect requests turn into engine calls, depending on switches and volumes
 * kept in the user settings. The engine writes its calls to a journal; a test acts, takes the
 * journal and compares it, so the order of calls counts as well as their content. Settings, engine
 * and qkSound are shared state, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "device/qkSound.h"
#include "support/TestSupport.h"

namespace {

using engine::AudioEngine;
using engine::UserDefault;
using qk::qkSound;
using Journal = std::vector<std::string>;

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::destroyInstance();
        AudioEngine::end();
        qkSound::reset();
    }
    void TearDown() override {
        // Runs before m_folders is destroyed, so the shared objects are gone while the folders
        // still exist.
        UserDefault::destroyInstance();
        AudioEngine::end();
        qkSound::reset();
    }
    // The journal since the last call.
    Journal take() {
        // Copies before clearing, so the next comparison sees only newer calls. Tests also call
        // this and ignore the result, to drop entries from their preparation.
        Journal j = AudioEngine::shared().journal();
        AudioEngine::shared().clearJournal();
        return j;
    }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(SoundTest, MusicRequestedWhileOffStartsWhenSwitchedOn) {
    // The first argument chooses pausing over silencing, the second whether the new state is
    // stored.
    qkSound::disableBackgroundMusic(false, true);
    take();
    qkSound::playBackgroundMusic("a.mp3", true);
    // While music is off the request does not reach the engine; it is only remembered as the
    // pending track.
    EXPECT_EQ(Journal{}, take());
    EXPECT_TRUE(qkSound::isPending());
    EXPECT_EQ("a.mp3", qkSound::currentTrack());

    // Switching on plays the remembered track with the loop flag of the original request.
    qkSound::enableBackgroundMusic(false, true);
    EXPECT_EQ(
        (Journal{"setBackgroundMusicVolume 0.50", "stopBackgroundMusic release=0", "playBackgroundMusic a.mp3 loop=1"}),
        take());
    EXPECT_FALSE(qkSound::isPending());
    EXPECT_TRUE(AudioEngine::shared().isMusicLooping());
    EXPECT_TRUE(UserDefault::shared().getBoolForKey("backgroundState", false));
}

TEST_F(SoundTest, TheCurrentTrackIsNotRestarted) {
    qkSound::playBackgroundMusic("a.mp3", true);
    EXPECT_EQ((Journal{"setBackgroundMusicVolume 0.50", "playBackgroundMusic a.mp3 loop=1"}), take());
    // Asking for the current track again only sends the volume, so the music does not jump back to
    // its beginning.
    qkSound::playBackgroundMusic("a.mp3", true);
    EXPECT_EQ((Journal{"setBackgroundMusicVolume 0.50"}), take());
    qkSound::playBackgroundMusic("b.mp3", false);
    EXPECT_EQ(
        (Journal{"setBackgroundMusicVolume 0.50", "stopBackgroundMusic release=0", "playBackgroundMusic b.mp3 loop=0"}),
        take());
    // Stopping forgets the track. The same name then plays again, with no stop before it because
    // nothing is current.
    qkSound::stopBackgroundMusic();
    EXPECT_EQ("", qkSound::currentTrack());
    take();
    qkSound::playBackgroundMusic("b.mp3", false);
    EXPECT_EQ((Journal{"setBackgroundMusicVolume 0.50", "playBackgroundMusic b.mp3 loop=0"}), take());
}

TEST_F(SoundTest, DisablingWithoutPauseSilencesAndWithPausePauses) {
    qkSound::playBackgroundMusic("a.mp3", true);
    take();
    qkSound::disableBackgroundMusic(false, false);  // a movie starts
    EXPECT_EQ((Journal{"setBackgroundMusicVolume 0.00"}), take());
    // The music keeps running at volume zero, so switching it on again only has to restore the
    // volume and the track goes on without a restart.
    EXPECT_TRUE(AudioEngine::shared().isBackgroundMusicPlaying());
    EXPECT_TRUE(qkSound::isBackgroundMusicOn()) << "nothing stored";
    qkSound::enableBackgroundMusic(false, false);
    EXPECT_EQ((Journal{"setBackgroundMusicVolume 0.50"}), take());

    qkSound::disableAllSounds(true, false);
    EXPECT_EQ((Journal{"pauseBackgroundMusic", "pauseAllEffects"}), take());
    qkSound::enableAllSounds(true, false);
    EXPECT_EQ((Journal{"resumeBackgroundMusic", "resumeAllEffects"}), take());
    // These two reach effects before music, the reverse of the disable and enable calls above.
    qkSound::pauseAllSounds();
    qkSound::resumeAllSounds();
    EXPECT_EQ((Journal{"pauseAllEffects", "pauseBackgroundMusic", "resumeAllEffects", "resumeBackgroundMusic"}),
              take());
}

TEST_F(SoundTest, EffectsFollowTheirSwitchAndVolume) {
    unsigned int id = qkSound::playEffect("hit.wav");
    // Zero is the answer for an effect that was not played, as the switched-off case below shows.
    EXPECT_NE(0u, id);
    EXPECT_EQ((Journal{"setEffectsVolume 0.50", "playEffect hit.wav loop=0 -> 1"}), take());

    qkSound::disableEffect(false, true);
    EXPECT_EQ((Journal{"setEffectsVolume 0.00"}), take());
    EXPECT_EQ(0u, qkSound::playEffect("hit.wav"));
    // Ignored while effects are off: the engine gets no call and 0.2 is not stored. The check
    // below holds for an unset key as well as for a stored 0.5.
    qkSound::setEffectsVolume(0.2f, true);
    EXPECT_EQ(Journal{}, take());
    EXPECT_FLOAT_EQ(0.5f, UserDefault::shared().getFloatForKey("effectVolume", 0.5f));
    // One channel switched off is enough for false; the music is still on here.
    EXPECT_FALSE(qkSound::allSoundsCanPlay());

    qkSound::enableEffect(false, true);
    qkSound::setEffectsVolume(0.2f, true);
    EXPECT_EQ((Journal{"setEffectsVolume 0.50", "setEffectsVolume 0.20"}), take());
    EXPECT_EQ(2u, qkSound::playEffect("rain.wav", true));
    EXPECT_EQ((Journal{"setEffectsVolume 0.20", "playEffect rain.wav loop=1 -> 2"}), take());
    EXPECT_TRUE(qkSound::allSoundsCanPlay());
}

TEST_F(SoundTest, VolumesAreKeptPerChannelAcrossARestart) {
    // Has to come before the volumes are set, because the word becomes the prefix of the keys they
    // are stored under.
    qkSound::initProjectName("Kelvo");
    qkSound::setBackgroundMusicVolume(0.3f, true);
    qkSound::setEffectsVolume(0.7f, true);
    qkSound::disableEffect(true, true);
    // Drops the values held in memory, so the reads below show what was really saved.
    UserDefault::destroyInstance();  // a restart
    auto& ud = UserDefault::shared();
    EXPECT_FLOAT_EQ(0.3f, ud.getFloatForKey("KelvobackgroundVolume", 0));
    EXPECT_FLOAT_EQ(0.7f, ud.getFloatForKey("KelvoeffectVolume", 0));
    EXPECT_FALSE(ud.getBoolForKey("KelvoeffectState", true));
    EXPECT_TRUE(ud.getBoolForKey("KelvobackgroundState", true));
    // Reading with a default of another kind reveals any value stored under the bare key.
    EXPECT_EQ("default", ud.getStringForKey("effectVolume", "default")) << "bare keys untouched";
    take();
    qkSound::playBackgroundMusic("a.mp3", false);
    // A play request sends the volume of its own channel first: 0.30 for music, not the 0.70 of
    // the effects.
    EXPECT_EQ("setBackgroundMusicVolume 0.30", take().front());
    EXPECT_FLOAT_EQ(0.3f, qkSound::getBackgroundMusicVolume());
}

TEST_F(SoundTest, BareKeysBeforeTheProjectWord) {
    EXPECT_EQ("backgroundState", qkSound::settingKey("backgroundState"));
    qkSound::disableBackgroundMusic(false, true);
    EXPECT_FALSE(UserDefault::shared().getBoolForKey("backgroundState", true));
    qkSound::initProjectName("Kelvo");
    EXPECT_EQ("KelvoeffectState", qkSound::settingKey("effectState"));
    // The off state was stored under the bare key. With the prefix a different key is read, which
    // has no value yet, so music counts as on.
    EXPECT_TRUE(qkSound::isBackgroundMusicOn());
}

TEST_F(SoundTest, EffectHelpersAndEnd) {
    qkSound::perloadEffect("boom.wav");
    unsigned int id = qkSound::playEffect("boom.wav");
    // Takes no id and acts on all effects, as the journal shows, whereas stopEffect reaches just
    // the one it is given.
    qkSound::pauseEffect();
    qkSound::resumeEffect();
    qkSound::stopEffect(id);
    qkSound::stopAllEffects();
    EXPECT_EQ((Journal{"preloadEffect boom.wav", "setEffectsVolume 0.50", "playEffect boom.wav loop=0 -> 1",
                       "pauseAllEffects", "resumeAllEffects", "stopEffect 1", "stopAllEffects"}),
              take());
    // Journal and preloaded effects do not survive this; the next access to the engine finds both
    // empty.
    qkSound::end();
    EXPECT_TRUE(AudioEngine::shared().journal().empty());
    EXPECT_TRUE(AudioEngine::shared().preloadedEffects().empty());
}

}  // namespace
