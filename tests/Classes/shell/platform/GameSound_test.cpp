/*
 * Plays sounds, music and voices by key and checks in the audio engine's journal which calls
 * arrive, and how the music volume moves. Two ini files written by the fixture map the keys to
 * sound files. A voice lowers louder music to 0.1 and leaves the earlier volume in GameSingleton,
 * from where the tests hand it to setDefaultVolume to end the ducking. This state is process-wide,
 * so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "device/qkSound.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/text/IniMgr.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

namespace {

using engine::AudioEngine;
using kelvo::GameSound;
using Journal = std::vector<std::string>;

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh();
        shelltest::putFile(m_folders.resources(), "ini/sound.ini",
                           "[Res]\nSOUND_CLICK_OK=sound/ok.wav\nSOUND_WORLD_MUSIC=music/world.mp3\n"
                           "SOUND_TIP=sound/missing.wav\n");
        shelltest::putFile(m_folders.resources(), "ini/voice.ini", "[Res]\nVOICE_HERO_1=voice/h1.mp3\n");
        shelltest::putFile(m_folders.resources(), "sound/ok.wav", "RIFF");
        shelltest::putFile(m_folders.resources(), "music/world.mp3", "ID3");
        // Purged after the files are written, so that a lookup cached earlier cannot hide them.
        engine::FileUtils::shared().purgeCachedEntries();
        AudioEngine::shared().clearJournal();
    }
    void TearDown() override { fresh(); }
    static void fresh() {
        GameSound::Reset();
        kelvo::GameSingleton::purgeGameSingleton();
        CIniMgr::GetInstance()->Reload(GameSound::kSoundIni);
        CIniMgr::GetInstance()->Reload(GameSound::kVoiceIni);
        engine::UserDefault::destroyInstance();
        AudioEngine::end();
        qk::qkSound::reset();
    }
    // Returns the calls made since the last take and empties the journal, so an exact comparison
    // covers just the step under test.
    static Journal take() {
        Journal j = AudioEngine::shared().journal();
        AudioEngine::shared().clearJournal();
        return j;
    }
    static float music() { return AudioEngine::shared().getBackgroundMusicVolume(); }
    static float remembered() { return kelvo::GameSingleton::shareGameSingleton()->getBgVoice(); }

    testsupport::ScopedFileFolders m_folders;
    stubs::ScopedJournal m_journal;
};

TEST_F(GameSoundTest, SoundsByKey) {
    GameSound::PlayGameSound("SOUND_CLICK_OK");
    GameSound::PlayBackGroundSound("SOUND_WORLD_MUSIC", true);
    Journal j = take();
    EXPECT_NE(j.end(), std::find(j.begin(), j.end(), "playEffect sound/ok.wav loop=0 -> 1"));
    EXPECT_NE(j.end(), std::find(j.begin(), j.end(), "playBackgroundMusic music/world.mp3 loop=1"));
}

TEST_F(GameSoundTest, MissingKeyOrFilePlaysNothing) {
    GameSound::PlayGameSound("SOUND_TIP");  // names a file not in the package
    GameSound::PlayGameSound("SOUND_NONE");
    GameSound::PlayGameSound(nullptr);
    GameSound::PlayBackGroundSound("SOUND_TIP");
    for (const std::string& line : take()) {
        // "play" matches both playEffect and playBackgroundMusic, while other engine calls are
        // still allowed.
        EXPECT_EQ(std::string::npos, line.find("play")) << line;
    }
}

TEST_F(GameSoundTest, EffectsSwitchedOffPlayNothing) {
    qk::qkSound::disableEffect(false, true);
    // Drops whatever the switch itself wrote to the journal.
    take();
    GameSound::PlayGameSound("SOUND_CLICK_OK");
    for (const std::string& line : take()) EXPECT_EQ(std::string::npos, line.find("playEffect")) << line;
}

// Music at 0.5 drops to 0.1 on the first voice and 0.5 is remembered. The second voice starts at
// 0.1; remembering that would make the restore stop at 0.1 and lose the player's setting.
TEST_F(GameSoundTest, TwoVoicesThenRestoreKeepThePlayersVolume) {
    AudioEngine::shared().setBackgroundMusicVolume(0.5f);
    GameSound::PlayVoice("VOICE_HERO_1");
    EXPECT_FLOAT_EQ(0.1f, music());
    EXPECT_FLOAT_EQ(0.5f, remembered());
    EXPECT_TRUE(GameSound::IsDucked());
    GameSound::PlayVoice("VOICE_HERO_1");
    EXPECT_FLOAT_EQ(0.1f, music());
    EXPECT_FLOAT_EQ(0.5f, remembered()) << "the second voice does not remember the ducked volume";
    EXPECT_EQ(2u, AudioEngine::shared().effects().size());
    take();
    GameSound::setDefaultVolume(remembered());
    EXPECT_EQ((Journal{"stopAllEffects", "setBackgroundMusicVolume 0.50"}), take());
    EXPECT_FLOAT_EQ(0.5f, music());
    EXPECT_FALSE(GameSound::IsDucked());
    EXPECT_TRUE(AudioEngine::shared().effects().empty());
    // The player's stored volume was never touched.
    EXPECT_FLOAT_EQ(-1.0f, engine::UserDefault::shared().getFloatForKey("backgroundVolume", -1.0f));
}

// 0.05 is already below the ducked level of 0.1, so setting 0.1 would make the music louder under
// a voice. The volume is remembered all the same, and the restore brings back 0.05.
TEST_F(GameSoundTest, QuietMusicIsNotRaised) {
    AudioEngine::shared().setBackgroundMusicVolume(0.05f);
    GameSound::PlayVoice("VOICE_HERO_1");
    EXPECT_FLOAT_EQ(0.05f, music());
    EXPECT_FLOAT_EQ(0.05f, remembered());
    GameSound::setDefaultVolume(remembered());
    EXPECT_FLOAT_EQ(0.05f, music());
}

TEST_F(GameSoundTest, RestoreWithoutAVoiceLeavesTheMusic) {
    AudioEngine::shared().setBackgroundMusicVolume(0.7f);
    take();
    // The 0 must be taken as "nothing remembered". Set as a volume, it would mute music that no
    // voice had lowered.
    GameSound::setDefaultVolume(remembered());  // 0: no voice remembered anything
    EXPECT_EQ((Journal{"stopAllEffects"}), take());
    EXPECT_FLOAT_EQ(0.7f, music());
}

// The single journal row shows that the volume drops though no effect is played. The music stays
// low until setDefaultVolume is called, just as after a voice that was found.
TEST_F(GameSoundTest, MissingVoiceStillDucks) {
    AudioEngine::shared().setBackgroundMusicVolume(0.5f);
    take();
    GameSound::PlayVoice("VOICE_HERO_404");
    EXPECT_EQ((Journal{"setBackgroundMusicVolume 0.10"}), take());
    EXPECT_FLOAT_EQ(0.5f, remembered());
}

}  // namespace
