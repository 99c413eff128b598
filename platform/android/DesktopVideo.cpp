/*
 * Simulates a movie as a small state machine driven by the frame scheduler. play arms it and
 * schedules poll; poll reports the start and then watches the clock; stop disarms it, and end does
 * the same before giving the final report. The report callbacks may call back in, so the state is
 * settled before each one runs.
 */
#include "android/DesktopVideo.h"

#include "engine/base/Clock.h"
#include "engine/base/Macros.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
DesktopVideo* s_installed = nullptr;
}  // namespace

DesktopVideo* DesktopVideo::installed() { return s_installed; }

DesktopVideo* DesktopVideo::install() {
    if (!s_installed) s_installed = new DesktopVideo();
    return s_installed;
}

void DesktopVideo::uninstall() {
    if (!s_installed) return;
    s_installed->schedule(false);
    s_installed->release();
    s_installed = nullptr;
}

void DesktopVideo::setReports(std::function<void()> started, std::function<void()> finished) {
    m_started = std::move(started);
    m_finished = std::move(finished);
}

void DesktopVideo::setSeconds(double seconds) {
    // Outside the range (or not a number) keeps the length as it was.
    if (seconds >= 0 && seconds <= 3600) m_seconds = seconds;
}

void DesktopVideo::play(const std::string& path, bool exists) {
    m_path = path;
    m_exists = exists;
    m_playing = true;
    m_startPending = true;
    if (!exists) ENGINE_LOG("DesktopVideo: %s is not there, the movie ends at once", path.c_str());
    schedule(true);
}

void DesktopVideo::stop() {
    m_playing = false;
    m_startPending = false;
    schedule(false);
}

bool DesktopVideo::finish() {
    if (!m_playing) return false;
    // The start is reported first, so a movie skipped before its first poll still gives both
    // reports in order. That poll may itself end the movie, hence the second test of m_playing.
    if (m_startPending) poll();
    if (m_playing) end();
    return true;
}

void DesktopVideo::poll(float) {
    if (!m_playing) return;
    const int64_t now = clock().monotonicMicros();
    if (m_startPending) {
        m_startPending = false;
        m_startMicros = now;
        if (m_started) m_started();
        // The report may have stopped it, or started another movie.
        if (!m_playing || m_startPending) return;
    }
    // With m_seconds at 3, the end comes at the first poll at least 3,000,000 microseconds after
    // the reported start. A missing file ends in the same poll that reports its start.
    if (!m_exists || static_cast<double>(now - m_startMicros) >= m_seconds * 1e6) end();
}

void DesktopVideo::end() {
    // Stopping first lets the finished report call play for the next movie without that being
    // undone afterwards.
    stop();
    if (m_finished) m_finished();
}

void DesktopVideo::schedule(bool on) {
    if (on == m_scheduled) return;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler) return;
    // Set only once a scheduler was found, so a call made without one can be repeated later.
    m_scheduled = on;
    if (on)
        scheduler->scheduleSelector(ENGINE_SCHEDULE_SELECTOR(DesktopVideo::poll), this, 0, false);
    else
        scheduler->unscheduleSelector(ENGINE_SCHEDULE_SELECTOR(DesktopVideo::poll), this);
}

}  // namespace engine
