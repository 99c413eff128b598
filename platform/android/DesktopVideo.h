// The activity's video player on a machine without a Java VM: once a host
// installs it, the movie hook hands it what it would ask of the Java side.
// A movie "plays" for a set length of the engine clock: its start is
// reported at the first poll after play, its end once the length has passed
// (or at once for a file that is not there, so the game goes on), or when the
// player skips it. Not installed, nothing changes: the hook's Java calls are
// skipped. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Object.h"

namespace engine {

class DesktopVideo : public Object {
public:
    static constexpr double kDefaultSeconds = 3;

    // The installed player, or null.
    static DesktopVideo* installed();
    // Installs a player (keeps an installed one); uninstall drops it.
    static DesktopVideo* install();
    static void uninstall();

    // What the activity reports back (the hook's start and end).
    void setReports(std::function<void()> started, std::function<void()> finished);
    // The length of every movie from now on, in seconds (0 to 3600).
    void setSeconds(double seconds);

    void play(const std::string& path, bool exists);
    // Stops without a report, as the Java side's stopVideo does.
    void stop();
    void setNoSkip(bool noSkip) { m_noSkip = noSkip; }
    bool noSkip() const { return m_noSkip; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    int orientation() const { return m_orientation; }
    bool isPlaying() const { return m_playing; }
    const std::string& path() const { return m_path; }

    // The end now (a host command, the player's skip); false when no movie plays.
    bool finish();
    // Reports a pending start and an end that is due; the director's
    // scheduler calls it every frame while a movie plays.
    void poll(float dt = 0);

private:
    DesktopVideo() = default;
    void schedule(bool on);
    void end();

    std::function<void()> m_started, m_finished;
    std::string m_path;
    double m_seconds = kDefaultSeconds;
    int64_t m_startMicros = 0;
    int m_orientation = 0;
    bool m_playing = false;
    bool m_startPending = false;
    bool m_exists = false;
    bool m_noSkip = false;
    bool m_scheduled = false;
};

}  // namespace engine
