/*
 * Runs queued functions, then per-frame updates, then timers, once per call of update(). Each
 * entry in the two lists owns one hold on its target in m_targets, and the target is retained from
 * its first hold to its last. While callbacks run, entries are only marked or appended, so indexes
 * stay valid; compact() and a sort tidy the lists once the loops are done.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Macros.h"

namespace engine {

Scheduler::Scheduler() : m_fTimeScale(1.0f), m_bUpdating(false), m_bNeedsCompact(false) {}

Scheduler::~Scheduler() {
    for (Timer& t : m_timers) letGo(t.target);
    for (UpdateEntry& u : m_updates) letGo(u.target);
}

// ---- target bookkeeping ----

void Scheduler::hold(Object* target, bool paused) {
    // Only the first hold retains the target and takes over the paused argument; later holds keep
    // the pause state already there.
    auto it = m_targets.find(target);
    if (it == m_targets.end()) {
        target->retain();
        TargetState state;
        state.paused = paused;
        it = m_targets.emplace(target, state).first;
    }
    ++it->second.holds;
}

void Scheduler::letGo(Object* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    if (--it->second.holds == 0) {
        // The state goes before the release, because the release may destroy the target.
        m_targets.erase(it);
        target->release();
    }
}

template <class Entry>
void Scheduler::removeAt(std::vector<Entry>& list, size_t index) {
    Entry& e = list[index];
    if (e.removed) return;
    e.removed = true;
    if (m_bUpdating) {
        m_bNeedsCompact = true;  // the target may be running its own callback: let go later
        return;
    }
    // Copied out because erase() invalidates the reference e; the hold is dropped last, when the
    // list is consistent again.
    Object* target = e.target;
    list.erase(list.begin() + static_cast<long>(index));
    letGo(target);
}

void Scheduler::removeTimerAt(size_t index) { removeAt(m_timers, index); }

void Scheduler::removeUpdateAt(size_t index) {
    // The flag is cleared at once, even if the entry stays in the list until compact(), so a
    // target can drop its update and schedule a new one in the same frame. It must happen before
    // removeAt(), which may erase the state.
    auto held = m_targets.find(m_updates[index].target);
    if (held != m_targets.end() && !m_updates[index].removed) held->second.updating = false;
    removeAt(m_updates, index);
}

void Scheduler::compact() {
    // Targets are collected and let go only after both sweeps, since a release can run a
    // destructor while a list is half moved. A target appears once per removed entry: with a timer
    // and its update both removed, its holds drop by 2.
    std::vector<Object*> released;
    auto sweep = [&released](auto& list) {
        auto end = std::remove_if(list.begin(), list.end(), [&released](const auto& e) {
            if (e.removed) released.push_back(e.target);
            return e.removed;
        });
        list.erase(end, list.end());
        for (auto& e : list) e.fresh = false;
    };
    sweep(m_timers);
    sweep(m_updates);
    for (Object* target : released) letGo(target);
    m_bNeedsCompact = false;
}

// ---- scheduling ----

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Object* target, float interval, unsigned int repeat,
                                 float delay, bool paused) {
    ENGINE_ASSERT(selector && target, "Argument selector and target must be non-nil");
    if (!selector || !target) return;
    for (Timer& t : m_timers) {
        if (!t.removed && t.target == target && t.selector == selector) {
            // The elapsed time is kept and the other arguments are ignored. With 0.4 elapsed of
            // 1.0, a new interval of 0.3 makes the timer due at the next update that reaches it
            // unpaused.
            t.interval = interval;
            return;
        }
    }
    hold(target, paused);
    Timer t;
    t.target = target;
    t.selector = selector;
    t.interval = interval;
    t.delay = delay;
    t.elapsed = 0.0f;
    t.repeat = repeat;
    t.timesExecuted = 0;
    t.useDelay = delay > 0.0f;
    t.removed = false;
    // A timer added by a per-frame update is already in the list when the timer loop takes its
    // count, so this flag is what keeps it from running in the same frame. Only compact() clears
    // it, hence the request below although nothing was removed.
    t.fresh = m_bUpdating;
    if (m_bUpdating) m_bNeedsCompact = true;
    m_timers.push_back(t);
}

void Scheduler::scheduleUpdateForTarget(Object* target, SEL_SCHEDULE selector, int priority, bool paused) {
    ENGINE_ASSERT(target && selector, "Argument target and selector must be non-nil");
    if (!target || !selector) return;
    // Asked of the target's state, not by a scan: a screen of thousands of
    // updating nodes must not walk the list for each.
    auto held = m_targets.find(target);
    if (held != m_targets.end() && held->second.updating) {
        ENGINE_ASSERT(false, "target already scheduled for updates");
        return;
    }
    hold(target, paused);
    m_targets[target].updating = true;
    UpdateEntry entry{target, selector, priority, false, m_bUpdating};
    // Appended during an update (not run before the next one); sorted at once otherwise.
    if (m_bUpdating) {
        m_updates.push_back(entry);
        m_bNeedsCompact = true;
    } else {
        // upper_bound places the entry behind those of equal priority: adding 0 to -1, 0, 0, 5
        // inserts at index 3.
        m_updates.insert(std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                          [](int p, const UpdateEntry& u) { return p < u.priority; }),
                         entry);
    }
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Object* target) {
    for (size_t i = 0; i < m_timers.size(); ++i) {
        if (!m_timers[i].removed && m_timers[i].target == target && m_timers[i].selector == selector) {
            removeTimerAt(i);
            return;
        }
    }
}

void Scheduler::unscheduleUpdateForTarget(const Object* target) {
    // Most nodes that leave the stage have no update: no scan for them.
    auto held = m_targets.find(target);
    if (held == m_targets.end() || !held->second.updating) return;
    for (size_t i = 0; i < m_updates.size(); ++i) {
        if (!m_updates[i].removed && m_updates[i].target == target) {
            removeUpdateAt(i);
            return;
        }
    }
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    if (!target) return;
    target->retain();  // the last let-go must not end it inside this loop
    // Backwards, so that an erase moves only entries already visited.
    for (size_t i = m_timers.size(); i-- > 0;)
        if (m_timers[i].target == target) removeTimerAt(i);
    unscheduleUpdateForTarget(target);
    target->release();
}

void Scheduler::unscheduleAll() {
    for (size_t i = m_timers.size(); i-- > 0;) removeTimerAt(i);
    for (size_t i = m_updates.size(); i-- > 0;)
        if (m_updates[i].priority != kPrioritySystem) removeUpdateAt(i);
}

void Scheduler::pauseTarget(Object* target) {
    // The pause state lives only as long as the target has a hold, so pausing a target with
    // nothing scheduled has no effect.
    auto it = m_targets.find(target);
    if (it != m_targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Object* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(Object* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Object* target) const {
    for (const Timer& t : m_timers)
        if (!t.removed && t.target == target && t.selector == selector) return true;
    return false;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const Timer& t : m_timers) n += t.removed ? 0 : 1;
    return n;
}

void Scheduler::performInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(m_mainThreadLock);
    m_mainThreadQueue.push_back(std::move(fn));
}

// ---- the frame ----

void Scheduler::update(float dt) {
    // The queue is swapped out under the lock and run without it, so a function may call
    // performInMainThread() without deadlock; what it adds waits for the next update. m_bUpdating
    // is still false here, so timers and updates scheduled by these functions already take part in
    // this frame.
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(m_mainThreadLock);
        queued.swap(m_mainThreadQueue);
    }
    for (auto& fn : queued) fn();

    if (m_fTimeScale != 1.0f) dt *= m_fTimeScale;
    m_bUpdating = true;

    const size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // A copy, because the callback may append to m_updates and move its storage.
        const UpdateEntry u = m_updates[i];
        if (u.removed || u.fresh || isTargetPaused(u.target)) continue;
        (u.target->*u.selector)(dt);
    }

    const size_t timerCount = m_timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        if (m_timers[i].removed || m_timers[i].fresh || isTargetPaused(m_timers[i].target)) continue;
        m_timers[i].elapsed += dt;
        const Timer& t = m_timers[i];
        // The delay replaces the interval for the first firing only: delay 2 and interval 0.5 fire
        // at about 2, 2.5, 3.
        const float due = t.useDelay ? t.delay : t.interval;
        if (t.elapsed < due) continue;
        const float fired = t.elapsed;
        Object* target = t.target;
        SEL_SCHEDULE selector = t.selector;
        // Reset before the call and not reduced by the interval: with interval 0.5 and dt 0.2 the
        // timer fires at 0.6, passes 0.6 to the callback and drops the extra 0.1. A long frame
        // therefore fires a timer once, not several times.
        m_timers[i].elapsed = 0.0f;
        m_timers[i].useDelay = false;
        ++m_timers[i].timesExecuted;
        (target->*selector)(fired);
        // The callback may have unscheduled or rescheduled: look again by index.
        Timer& after = m_timers[i];
        // With repeat 2 the count reaches 3 on the third firing, 3 > 2 holds, and the timer is
        // removed.
        if (!after.removed && after.repeat != kRepeatForever && after.timesExecuted > after.repeat) removeTimerAt(i);
    }

    m_bUpdating = false;
    if (m_bNeedsCompact) {
        compact();
        // Entries appended during the frame sit at the end; the stable sort moves them to their
        // priority, behind older ones of the same value.
        std::stable_sort(m_updates.begin(), m_updates.end(),
                         [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    }
}

}  // namespace engine
