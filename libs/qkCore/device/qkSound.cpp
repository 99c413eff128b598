/*
 * Puts music and effects behind two stored switches and passes on to the audio engine what they
 * allow. One process-wide state holds the project word and the latest music request; switches and
 * stored volumes are read from the user defaults at each use. A track requested while music is off
 * is only recorded, and enableBackgroundMusic starts it later. initProjectName belongs before the
 * first access to a setting, because the word is part of the key.
 */
#include "device/qkSound.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"

namespace qk {

namespace {

struct SoundState {
    std::string project;
    std::string track;
    bool loop = false;
    // True after a track was requested with music off, until music is enabled or a later request
    // plays.
    bool pending = false;
};

SoundState& state() {
    static SoundState s;
    return s;
}

constexpr const char* kMusicOn = "backgroundState";
constexpr const char* kEffectOn = "effectState";
constexpr const char* kMusicVolume = "backgroundVolume";
constexpr const char* kEffectVolume = "effectVolume";
constexpr float kDefaultVolume = 0.5f;

engine::AudioEngine& audio() { return engine::AudioEngine::shared(); }
engine::UserDefault& store() { return engine::UserDefault::shared(); }

float storedVolume(const char* bare) {
    return store().getFloatForKey(qkSound::settingKey(bare).c_str(), kDefaultVolume);
}

void storeSwitch(const char* bare, bool on) {
    store().setBoolForKey(qkSound::settingKey(bare).c_str(), on);
    store().flush();
}

void storeVolume(const char* bare, float volume) {
    store().setFloatForKey(qkSound::settingKey(bare).c_str(), volume);
    store().flush();
}

}  // namespace

// A new word selects another set of keys; values stored under the former ones stay there and are
// not carried over.
void qkSound::initProjectName(const char* word) { state().project = word ? word : ""; }

std::string qkSound::settingKey(const char* bare) { return state().project + (bare ? bare : ""); }

bool qkSound::isBackgroundMusicOn() { return store().getBoolForKey(settingKey(kMusicOn).c_str(), true); }

bool qkSound::isEffectOn() { return store().getBoolForKey(settingKey(kEffectOn).c_str(), true); }

void qkSound::playBackgroundMusic(const char* path, bool loop) {
    SoundState& s = state();
    const std::string requested = path ? path : "";
    if (isBackgroundMusicOn()) {
        // Applied even when the track stays the same, so it replaces a volume that was set without
        // save.
        audio().setBackgroundMusicVolume(storedVolume(kMusicVolume));
        // Asking again for the current track lets it run on instead of restarting it; the new loop
        // flag is then only remembered.
        if (s.track.empty() || requested != s.track) {
            if (audio().isBackgroundMusicPlaying()) audio().stopBackgroundMusic(false);
            audio().playBackgroundMusic(requested.c_str(), loop);
        }
        s.pending = false;
    } else {
        // Whatever the engine holds is left alone here; enableBackgroundMusic replaces it with
        // this track.
        s.pending = true;
    }
    // Recorded after the comparison above; done earlier, each request would look like the current
    // track and never start.
    s.track = requested;
    s.loop = loop;
}

void qkSound::stopBackgroundMusic(bool release) {
    audio().stopBackgroundMusic(release);
    // Forgetting the track lets the same path play again, and keeps a pending mark from starting
    // it.
    state().track.clear();
}

void qkSound::pauseBackgroundMusic() { audio().pauseBackgroundMusic(); }

void qkSound::resumeBackgroundMusic() { audio().resumeBackgroundMusic(); }

void qkSound::enableBackgroundMusic(bool resume, bool save) {
    if (save) storeSwitch(kMusicOn, true);
    // resume should match the pause flag used when disabling: resuming does not restore a volume
    // set to 0, and setting the volume does not resume paused music.
    if (resume)
        audio().resumeBackgroundMusic();
    else
        audio().setBackgroundMusicVolume(storedVolume(kMusicVolume));
    SoundState& s = state();
    // With "a" muted and "b" requested while off, "a" is stopped here and "b" starts with its own
    // loop flag.
    if (s.pending && !s.track.empty()) {
        audio().stopBackgroundMusic(false);
        audio().playBackgroundMusic(s.track.c_str(), s.loop);
    }
    s.pending = false;
}

void qkSound::disableBackgroundMusic(bool pause, bool save) {
    if (save) storeSwitch(kMusicOn, false);
    if (pause)
        audio().pauseBackgroundMusic();
    else
        audio().setBackgroundMusicVolume(0.0f);
}

unsigned int qkSound::playEffect(const char* path, bool loop) {
    if (!isEffectOn()) return 0;
    audio().setEffectsVolume(storedVolume(kEffectVolume));
    return audio().playEffect(path, loop);
}

void qkSound::stopEffect(unsigned int id) { audio().stopEffect(id); }

void qkSound::stopAllEffects() { audio().stopAllEffects(); }

void qkSound::perloadEffect(const char* path) { audio().preloadEffect(path); }

void qkSound::pauseEffect() { audio().pauseAllEffects(); }

void qkSound::resumeEffect() { audio().resumeAllEffects(); }

// Effects have no pending mark: one requested while they were off is not played later.
void qkSound::enableEffect(bool resume, bool save) {
    if (save) storeSwitch(kEffectOn, true);
    if (resume)
        audio().resumeAllEffects();
    else
        audio().setEffectsVolume(storedVolume(kEffectVolume));
}

void qkSound::disableEffect(bool pause, bool save) {
    if (save) storeSwitch(kEffectOn, false);
    if (pause)
        audio().pauseAllEffects();
    else
        audio().setEffectsVolume(0.0f);
}

void qkSound::enableAllSounds(bool resume, bool save) {
    enableBackgroundMusic(resume, save);
    enableEffect(resume, save);
}

void qkSound::disableAllSounds(bool pause, bool save) {
    disableBackgroundMusic(pause, save);
    disableEffect(pause, save);
}

// Acts on the engine alone; unlike disableAllSounds it leaves switches and volumes as they are.
void qkSound::pauseAllSounds() {
    audio().pauseAllEffects();
    audio().pauseBackgroundMusic();
}

void qkSound::resumeAllSounds() {
    audio().resumeAllEffects();
    audio().resumeBackgroundMusic();
}

bool qkSound::allSoundsCanPlay() { return isBackgroundMusicOn() && isEffectOn(); }

float qkSound::getBackgroundMusicVolume() { return audio().getBackgroundMusicVolume(); }

float qkSound::getEffectsVolume() { return audio().getEffectsVolume(); }

void qkSound::setBackgroundMusicVolume(float volume, bool save) {
    // While music is off the value is neither stored nor applied, so moving a volume control
    // cannot undo the mute.
    if (!isBackgroundMusicOn()) return;
    if (save) storeVolume(kMusicVolume, volume);
    audio().setBackgroundMusicVolume(volume);
}

void qkSound::setEffectsVolume(float volume, bool save) {
    if (!isEffectOn()) return;
    if (save) storeVolume(kEffectVolume, volume);
    audio().setEffectsVolume(volume);
}

void qkSound::end() { engine::AudioEngine::end(); }

// Refers to the live state, so the text changes with the next request; copy it to keep it.
const std::string& qkSound::currentTrack() { return state().track; }

bool qkSound::currentLoop() { return state().loop; }

bool qkSound::isPending() { return state().pending; }

// The stored settings and the audio engine are not touched; keys lose their prefix until
// initProjectName runs again.
void qkSound::reset() { state() = SoundState(); }

}  // namespace qk
