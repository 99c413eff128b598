// The touch dispatcher.
//
// Targeted handlers (one touch at a time) are asked first, in ascending
// priority and, for equal priorities, in order of registration. A handler
// that answers true to began claims the touch and alone (with any other
// claimer) gets its moved, ended and cancelled; a claimer that swallows takes
// the touch away from every later handler. Standard handlers (all at once)
// then get the touches nobody swallowed. Handlers added or removed during a
// dispatch take effect after it; a removed handler gets no further phases.
//
// Handlers that are engine objects are retained while registered.
// Main thread only.
#pragma once

#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Event;
class Set;
class Touch;
class TouchDelegate;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher : public Object {
public:
    TouchDispatcher();
    ~TouchDispatcher() override;

    // A delegate registered twice is refused with an assertion.
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    // Nothing when not registered.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Re-sorts the handler (stable among equal priorities).
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;

    // While off (during scene transitions) touches are dropped.
    void setDispatchEvents(bool dispatch) { m_bDispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_bDispatchEvents; }

    void touches(Set* touches, Event* event, TouchPhase phase);
    void touchesBegan(Set* t, Event* e) { touches(t, e, TouchPhase::Began); }
    void touchesMoved(Set* t, Event* e) { touches(t, e, TouchPhase::Moved); }
    void touchesEnded(Set* t, Event* e) { touches(t, e, TouchPhase::Ended); }
    void touchesCancelled(Set* t, Event* e) { touches(t, e, TouchPhase::Cancelled); }

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        bool targeted;
        bool removed;
        std::vector<Touch*> claimed;  // targeted only; retained
    };
    struct Pending {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        bool targeted;
        bool add;  // false: removal
    };
    void add(TouchDelegate* delegate, int priority, bool swallows, bool targeted);
    void insert(Handler* handler);
    void erase(TouchDelegate* delegate);
    Handler* find(const TouchDelegate* delegate) const;
    static void retainDelegate(TouchDelegate* delegate);
    static void releaseDelegate(TouchDelegate* delegate);

    std::vector<Handler*> m_targeted;
    std::vector<Handler*> m_standard;
    std::vector<Pending> m_pending;
    int m_nLocked;  // depth of dispatches under way (a handler may cause another)
    bool m_bDispatchEvents;
};

}  // namespace engine
