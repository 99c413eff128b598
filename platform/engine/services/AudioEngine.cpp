/*
 * Models music, effects and volumes as plain fields. An action writes its journal line through
 * note() and then changes the fields, and the line is written even when nothing changes, as for a
 * pause with no music. The volume setters and playEffect() change the fields first, because their
 * line shows the clamped value or the new id. The state lives in one instance, made on demand by
 * shared().
 */
#include "engine/services/AudioEngine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace engine {

namespace {

// Holds a pointer rather than the engine itself, so that end() can destroy it and shared() can
// build another. A reference kept from before end() dangles.
std::unique_ptr<AudioEngine>& instance() {
    static std::unique_ptr<AudioEngine> s;
    return s;
}

const char* orEmpty(const char* text) { return text ? text : ""; }

// -0.5 gives 0 and 1.7 gives 1. NaN gives 0, since std::max keeps its first argument when the
// comparison is false.
float clampVolume(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

AudioEngine& AudioEngine::shared() {
    auto& s = instance();
    if (!s) s.reset(new AudioEngine());
    return *s;
}

void AudioEngine::end() { instance().reset(); }

AudioEngine::AudioEngine()
    : m_musicLoop(false),
      m_musicPlaying(false),
      m_musicPaused(false),
      m_musicVolume(1.0f),
      m_effectsVolume(1.0f),
      m_nextEffectId(1) {}

void AudioEngine::note(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // A longer line is cut to 1023 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_journal.emplace_back(line);
}

void AudioEngine::preloadBackgroundMusic(const char* path) { note("preloadBackgroundMusic %s", orEmpty(path)); }

void AudioEngine::playBackgroundMusic(const char* path, bool loop) {
    note("playBackgroundMusic %s loop=%d", orEmpty(path), loop ? 1 : 0);
    if (!path || !*path) return;
    m_music = path;
    m_musicLoop = loop;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    note("stopBackgroundMusic release=%d", releaseData ? 1 : 0);
    m_musicPlaying = false;
    m_musicPaused = false;
    // Without releaseData the name stays, so currentMusic() still answers the stopped track.
    if (releaseData) m_music.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    note("pauseBackgroundMusic");
    // Pausing needs a playing track, which keeps "paused" from being set while nothing plays.
    if (m_musicPlaying) m_musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    note("resumeBackgroundMusic");
    m_musicPaused = false;
}

void AudioEngine::rewindBackgroundMusic() { note("rewindBackgroundMusic"); }

bool AudioEngine::isBackgroundMusicPlaying() const { return m_musicPlaying && !m_musicPaused; }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    note("setBackgroundMusicVolume %.2f", static_cast<double>(m_musicVolume));
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    note("setEffectsVolume %.2f", static_cast<double>(m_effectsVolume));
}

unsigned int AudioEngine::playEffect(const char* path, bool loop) {
    unsigned int id = m_nextEffectId++;
    // The entry stays until stopEffect() or stopAllEffects() erases it, even when loop is false.
    m_effects[id] = Effect{orEmpty(path), loop, EffectState::Playing};
    note("playEffect %s loop=%d -> %u", orEmpty(path), loop ? 1 : 0, id);
    return id;
}

void AudioEngine::pauseEffect(unsigned int id) {
    note("pauseEffect %u", id);
    auto it = m_effects.find(id);
    if (it != m_effects.end()) it->second.state = EffectState::Paused;
}

void AudioEngine::pauseAllEffects() {
    note("pauseAllEffects");
    for (auto& e : m_effects) e.second.state = EffectState::Paused;
}

void AudioEngine::resumeEffect(unsigned int id) {
    note("resumeEffect %u", id);
    auto it = m_effects.find(id);
    if (it != m_effects.end()) it->second.state = EffectState::Playing;
}

void AudioEngine::resumeAllEffects() {
    note("resumeAllEffects");
    for (auto& e : m_effects) e.second.state = EffectState::Playing;
}

void AudioEngine::stopEffect(unsigned int id) {
    note("stopEffect %u", id);
    m_effects.erase(id);
}

void AudioEngine::stopAllEffects() {
    note("stopAllEffects");
    m_effects.clear();
}

void AudioEngine::preloadEffect(const char* path) {
    note("preloadEffect %s", orEmpty(path));
    if (path && *path) m_preloaded.insert(path);
}

void AudioEngine::unloadEffect(const char* path) {
    note("unloadEffect %s", orEmpty(path));
    if (path) m_preloaded.erase(path);
}

}  // namespace engine
