// Static music and effect facade over the engine's audio engine. The music
// and effect switches and volumes live in the engine's user defaults under
// "backgroundState", "effectState", "backgroundVolume", "effectVolume"
// (defaults on, on, 0.5, 0.5), each prefixed with the project word once
// initProjectName ran. The facade remembers the current music track, also
// while music is off, so that switching music on starts it.
//
// Main thread only.
#pragma once

#include <string>

namespace qk {

class qkSound {
public:
    qkSound() = delete;

    // Keys become word + bare key ("Kelvo" gives "KelvobackgroundState").
    static void initProjectName(const char* word);
    // The user-default key in use for a bare key word.
    static std::string settingKey(const char* bare);

    // Music on: sets the stored volume and, unless path is already the
    // current track, stops what plays and plays path. Music off: remembered
    // as pending. Either way path becomes the current track.
    static void playBackgroundMusic(const char* path, bool loop);
    // Stops the music (release: the audio engine drops the track) and
    // forgets the current track.
    static void stopBackgroundMusic(bool release = false);
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    // save: store the switch and flush. resume: resume the music, else set
    // the stored volume. A pending track is then started.
    static void enableBackgroundMusic(bool resume, bool save);
    // save: store the switch and flush. pause: pause the music, else set the
    // volume to 0 (the track goes on silently).
    static void disableBackgroundMusic(bool pause, bool save);

    // Effects on: sets the stored volume and plays; answers the effect id,
    // or 0 (nothing played) while effects are off.
    static unsigned int playEffect(const char* path, bool loop = false);
    static void stopEffect(unsigned int id);
    static void stopAllEffects();
    static void perloadEffect(const char* path);
    static void pauseEffect();   // all effects
    static void resumeEffect();  // all effects
    static void enableEffect(bool resume, bool save);
    static void disableEffect(bool pause, bool save);

    static void enableAllSounds(bool resume, bool save);
    static void disableAllSounds(bool pause, bool save);
    // Effects, then music.
    static void pauseAllSounds();
    static void resumeAllSounds();
    // Music and effects both on.
    static bool allSoundsCanPlay();

    static bool isBackgroundMusicOn();
    static bool isEffectOn();
    // The audio engine's current volumes.
    static float getBackgroundMusicVolume();
    static float getEffectsVolume();
    // Only while the channel is on: with save, store and flush; then set.
    static void setBackgroundMusicVolume(float volume, bool save);
    static void setEffectsVolume(float volume, bool save);

    // Shuts the audio engine down.
    static void end();

    // The remembered track, its loop flag and whether it waits for music on.
    static const std::string& currentTrack();
    static bool currentLoop();
    static bool isPending();
    // Forgets project word and track (tests, and a fresh start).
    static void reset();
};

}  // namespace qk
