// The scheduler: timers (a selector on a target, with interval, repeat and
// delay) and per-frame updates with a priority, run once per frame by the
// director with the frame's dt.
//
// Order within one update: per-frame updates with negative priority (the
// action manager first, at kPrioritySystem), then priority 0, then positive
// ones, then timers in the order they were scheduled. Timers and updates
// added during an update first run in the next one; removal is safe at any
// time, including from inside the callback being run.
//
// Targets are retained while they have anything scheduled.
// Main thread only, except performInMainThread.
#pragma once

#include <climits>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Selectors.h"

namespace engine {

constexpr unsigned int kRepeatForever = 0xFFFFFFFEu;
constexpr int kPrioritySystem = INT_MIN;
constexpr int kPriorityNonSystemMin = INT_MIN + 1;

class Scheduler : public Object {
public:
    Scheduler();
    ~Scheduler() override;

    // Speeds time up (> 1) or slows it down; dt is multiplied by it.
    void setTimeScale(float scale) { m_fTimeScale = scale; }
    float getTimeScale() const { return m_fTimeScale; }

    // Runs one frame: see the order above.
    void update(float dt);

    // Schedules selector on target. Interval 0 fires every frame; otherwise
    // it fires when the accumulated time reaches the interval and the count
    // restarts from 0. A delay holds the first firing back. repeat n fires
    // n + 1 times (kRepeatForever: until unscheduled). A selector already
    // scheduled on the target only gets the new interval. paused applies
    // when the target has nothing scheduled yet.
    void scheduleSelector(SEL_SCHEDULE selector, Object* target, float interval, unsigned int repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, Object* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, kRepeatForever, 0.0f, paused);
    }
    // Calls selector(dt) on target every frame, ordered by priority.
    // Scheduling a target twice is refused with an assertion.
    void scheduleUpdateForTarget(Object* target, SEL_SCHEDULE selector, int priority, bool paused);

    // Nothing when not scheduled.
    void unscheduleSelector(SEL_SCHEDULE selector, Object* target);
    void unscheduleUpdateForTarget(const Object* target);
    void unscheduleAllForTarget(Object* target);
    // Everything except the system updates (the action manager).
    void unscheduleAll();

    // A paused target keeps its timers' accumulated time.
    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(Object* target) const;

    bool isScheduled(SEL_SCHEDULE selector, const Object* target) const;
    size_t timerCount() const;

    // Queues fn to run on the main thread at the start of the next update.
    // Any thread.
    void performInMainThread(std::function<void()> fn);

private:
    struct Timer {
        Object* target;
        SEL_SCHEDULE selector;
        float interval;
        float delay;
        float elapsed;
        unsigned int repeat;
        unsigned int timesExecuted;
        bool useDelay;
        bool removed;
        bool fresh;  // added during the current update
    };
    struct UpdateEntry {
        Object* target;
        SEL_SCHEDULE selector;
        int priority;
        bool removed;
        bool fresh;
    };
    struct TargetState {
        bool paused = false;
        unsigned int holds = 0;  // timers and updates alive for it
        bool updating = false;   // it has an update entry not yet removed
    };

    void hold(Object* target, bool paused);
    void letGo(Object* target);
    // Marks the entry removed; during an update it stays in place until compact().
    template <class Entry>
    void removeAt(std::vector<Entry>& list, size_t index);
    void removeTimerAt(size_t index);
    void removeUpdateAt(size_t index);
    void compact();

    std::vector<Timer> m_timers;
    std::vector<UpdateEntry> m_updates;  // sorted by priority, stable
    std::unordered_map<const Object*, TargetState> m_targets;
    float m_fTimeScale;
    bool m_bUpdating;
    bool m_bNeedsCompact;

    std::mutex m_mainThreadLock;
    std::vector<std::function<void()>> m_mainThreadQueue;
};

}  // namespace engine
