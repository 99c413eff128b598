/*
 * Turns a key into a file name through the ini manager and plays that file. A voice also lowers
 * the music, and one flag shared by the whole process ties PlayVoice to the later
 * setDefaultVolume, which acts on the music only while the flag is set.
 */
#include "shell/platform/GameSound.h"

#include "device/qkSound.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"

namespace kelvo {

namespace {

// One process-wide duck: a second voice must not take the ducked level for
// the player's, and a restore without a voice must not touch the music.
bool s_ducked = false;

const char* lookup(const char* file, const char* key) {
    if (!key) return "";
    const char* name = CIniMgr::GetInstance()->GetValue(file, GameSound::kSection, key, "");
    // Never null, so callers can test the first character directly.
    return name ? name : "";
}

}  // namespace

void GameSound::PlayGameSound(const char* key, bool loop) {
    const char* file = lookup(kSoundIni, key);
    if (*file && IsFileExist(file)) qk::qkSound::playEffect(file, loop);
}

void GameSound::PlayBackGroundSound(const char* key, bool loop) {
    const char* file = lookup(kSoundIni, key);
    if (*file && IsFileExist(file)) qk::qkSound::playBackgroundMusic(file, loop);
}

void GameSound::PlayVoice(const char* key, bool loop) {
    const char* file = lookup(kVoiceIni, key);
    if (*file) qk::qkSound::playEffect(file, loop);
    if (s_ducked) return;
    // Read before ducking, since afterwards it would give the ducked level.
    const float volume = qk::qkSound::getBackgroundMusicVolume();
    // Music already at or below 0.1 is left alone; setting it would make quieter music louder.
    if (volume > kDuckVolume) qk::qkSound::setBackgroundMusicVolume(kDuckVolume, false);
    GameSingleton::shareGameSingleton()->setBgVoice(volume);
    s_ducked = true;
}

void GameSound::setDefaultVolume(float volume) {
    qk::qkSound::stopAllEffects();
    if (!s_ducked) return;
    qk::qkSound::setBackgroundMusicVolume(volume, false);
    s_ducked = false;
}

bool GameSound::IsDucked() { return s_ducked; }
void GameSound::Reset() { s_ducked = false; }

}  // namespace kelvo
