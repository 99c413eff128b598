// The one clock of the system. The scheduler's frame time, the engine's
// millisecond time and the engine layer's tick count all read it, so tests can
// replace it with a ManualClock and step time instead of sleeping.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

struct TimeValue {
    int64_t tv_sec;   // seconds since the epoch
    int64_t tv_usec;  // microseconds, 0..999999
};

class Clock {
public:
    virtual ~Clock() = default;
    // Wall-clock time of day.
    virtual TimeValue now() const = 0;
    // A source that never goes back, in microseconds from an arbitrary start.
    virtual int64_t monotonicMicros() const = 0;
};

// The system clock (gettimeofday and CLOCK_MONOTONIC).
class SystemClock : public Clock {
public:
    TimeValue now() const override;
    int64_t monotonicMicros() const override;
};

// A clock that moves only when told: wall and monotonic time advance together.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t epochSeconds = 1700000000, int64_t usec = 0);
    TimeValue now() const override;
    int64_t monotonicMicros() const override;
    void advanceMicros(int64_t micros);
    void advanceMillis(int64_t millis) { advanceMicros(millis * 1000); }
    void advanceSeconds(double seconds);
    // Sets the wall clock (for example back in time); monotonic time stays.
    void setWall(int64_t epochSeconds, int64_t usec = 0);

private:
    std::atomic<int64_t> m_wallMicros;
    std::atomic<int64_t> m_monoMicros;
};

// The clock in use; the system clock unless replaced. The caller keeps the
// clock alive while it is installed; null restores the system clock.
// Thread-safe for readers; install clocks from the main thread between frames.
const Clock& clock();
void setClock(const Clock* clock);

// gettimeofday through the installed clock.
TimeValue timeOfDay();
// Milliseconds since the epoch through the installed clock.
int64_t currentMillis();

}  // namespace engine
