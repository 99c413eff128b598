// The audio engine of the stand-in. There is no sound device here: the engine
// keeps exactly the state a real one would (current track, playing, paused,
// volumes, live effects) and a journal of every call, which tests read.
//
// Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    enum class EffectState { Playing, Paused };
    struct Effect {
        std::string path;
        bool loop;
        EffectState state;
    };

    // The process instance; created on first use.
    static AudioEngine& shared();
    // Destroys the instance (state and journal); the next shared() is fresh.
    static void end();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Music: one track at a time. Playing a track replaces the previous one.
    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop = false);
    // releaseData: drop the decoded data of the track as well.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    // Volumes are clamped to 0..1; both start at 1.
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);

    // Effects: play answers a new id (from 1, never 0); unknown ids are ignored.
    unsigned int playEffect(const char* path, bool loop = false);
    void pauseEffect(unsigned int id);
    void pauseAllEffects();
    void resumeEffect(unsigned int id);
    void resumeAllEffects();
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);

    // State for tests.
    const std::string& currentMusic() const { return m_music; }
    bool isMusicLooping() const { return m_musicLoop; }
    bool isMusicPaused() const { return m_musicPaused; }
    const std::map<unsigned int, Effect>& effects() const { return m_effects; }
    const std::set<std::string>& preloadedEffects() const { return m_preloaded; }

    // One line per call, for example "playBackgroundMusic a.mp3 loop=1",
    // "setEffectsVolume 0.50", "playEffect hit.wav loop=0 -> 3".
    const std::vector<std::string>& journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }

private:
    AudioEngine();
    void note(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::string m_music;
    bool m_musicLoop;
    bool m_musicPlaying;
    bool m_musicPaused;
    float m_musicVolume;
    float m_effectsVolume;
    unsigned int m_nextEffectId;
    std::map<unsigned int, Effect> m_effects;
    std::set<std::string> m_preloaded;
    std::vector<std::string> m_journal;
};

}  // namespace engine
