// Sounds by key: "ini/sound.ini" and, for the heroes' spoken lines,
// "ini/voice.ini" (section "Res") name the files, which play through the
// engine layer's sound facade and its switches. A voice ducks the music to
// 0.1; setDefaultVolume ends the voice and restores it. Main thread only.
#pragma once

namespace kelvo {

class GameSound {
public:
    static constexpr const char* kSoundIni = "ini/sound.ini";
    static constexpr const char* kVoiceIni = "ini/voice.ini";
    static constexpr const char* kSection = "Res";
    static constexpr float kDuckVolume = 0.1f;

    GameSound() = delete;

    // An effect; nothing for a missing key or a file not in the package.
    static void PlayGameSound(const char* key, bool loop = false);
    // Background music, likewise.
    static void PlayBackGroundSound(const char* key, bool loop = true);
    // Plays the voice and ducks the music. The volume before the first voice
    // is remembered (GameSingleton::setBgVoice); a voice while ducked keeps it.
    static void PlayVoice(const char* key, bool loop = false);
    // Stops all effects; while ducked, sets the music volume and ends the duck.
    static void setDefaultVolume(float volume);

    static bool IsDucked();
    // Forgets the duck (tests, and a fresh start).
    static void Reset();
};

}  // namespace kelvo
