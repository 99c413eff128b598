/*
 * Supplies wall time and monotonic time through a replaceable clock. timeOfDay() and
 * currentMillis() read the clock that setClock() installed, or the system clock by default.
 * ManualClock keeps two microsecond counters that move only when told to.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <sys/time.h>
#include <time.h>

namespace engine {

TimeValue SystemClock::now() const {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return TimeValue{tv.tv_sec, tv.tv_usec};
}

int64_t SystemClock::monotonicMicros() const {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

ManualClock::ManualClock(int64_t epochSeconds, int64_t usec)
    : m_wallMicros(epochSeconds * 1000000 + usec), m_monoMicros(0) {}

TimeValue ManualClock::now() const {
    // Read once, so that seconds and remainder belong together: 2500000 gives 2 s and 500000
    // microseconds.
    int64_t w = m_wallMicros.load();
    return TimeValue{w / 1000000, w % 1000000};
}

int64_t ManualClock::monotonicMicros() const { return m_monoMicros; }

void ManualClock::advanceMicros(int64_t micros) {
    m_wallMicros += micros;
    m_monoMicros += micros;
}

void ManualClock::advanceSeconds(double seconds) {
    // Adds half a microsecond away from zero before the cast truncates, so -1.6 becomes -2 and not
    // -1.
    advanceMicros(int64_t(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5)));
}

// Moves wall time only; the monotonic counter stays where it is.
void ManualClock::setWall(int64_t epochSeconds, int64_t usec) { m_wallMicros = epochSeconds * 1000000 + usec; }

namespace {
const SystemClock s_systemClock;
std::atomic<const Clock*> s_clock{&s_systemClock};
}  // namespace

const Clock& clock() { return *s_clock.load(std::memory_order_acquire); }

// Only the pointer is kept, so the clock must outlive its use here. Null brings the system clock
// back.
void setClock(const Clock* c) { s_clock.store(c ? c : &s_systemClock, std::memory_order_release); }

TimeValue timeOfDay() { return clock().now(); }

int64_t currentMillis() {
    TimeValue tv = clock().now();
    return tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

}  // namespace engine
