/*
 * Routes touches to registered handlers: each touch walks the targeted list, and what no
 * swallowing claimer took goes to the standard handlers as one set. Both lists are kept in
 * ascending priority and neither gains nor loses a handler while the lock depth is above zero.
 * Adds and removals requested meanwhile wait in a queue and are replayed in request order when the
 * outermost dispatch ends. Claims are kept per handler as retained touches, from began to ended or
 * cancelled.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Macros.h"
#include "engine/input/Touch.h"

namespace engine {

TouchDispatcher::TouchDispatcher() : m_nLocked(0), m_bDispatchEvents(true) {}

TouchDispatcher::~TouchDispatcher() {
    m_pending.clear();
    removeAllDelegates();
}

// A delegate that is not an engine object is not counted, so its owner must keep it alive for as
// long as it is registered.
void TouchDispatcher::retainDelegate(TouchDelegate* delegate) {
    if (Object* o = dynamic_cast<Object*>(delegate)) o->retain();
}

void TouchDispatcher::releaseDelegate(TouchDelegate* delegate) {
    if (Object* o = dynamic_cast<Object*>(delegate)) o->release();
}

// A handler marked removed counts as absent, though it stays in its list until the dispatch ends.
TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegate* delegate) const {
    for (Handler* h : m_targeted)
        if (h->delegate == delegate && !h->removed) return h;
    for (Handler* h : m_standard)
        if (h->delegate == delegate && !h->removed) return h;
    return nullptr;
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    // Starts from the lists, then lets the queued requests override in order, so the last one
    // decides: an add followed by a removal answers false.
    bool registered = find(delegate) != nullptr;
    for (const Pending& p : m_pending)
        if (p.delegate == delegate) registered = p.add;
    return registered;
}

void TouchDispatcher::insert(Handler* h) {
    std::vector<Handler*>& list = h->targeted ? m_targeted : m_standard;
    // Finds the first handler with a greater priority, which keeps equal ones in order of
    // registration: with 0, 1, 1, 5 a new 1 goes to index 3.
    auto pos = std::upper_bound(list.begin(), list.end(), h->priority,
                                [](int p, const Handler* other) { return p < other->priority; });
    list.insert(pos, h);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    add(delegate, priority, false, false);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    add(delegate, priority, swallowsTouches, true);
}

void TouchDispatcher::add(TouchDelegate* delegate, int priority, bool swallows, bool targeted) {
    if (!delegate) return;
    if (m_nLocked > 0) {
        retainDelegate(delegate);
        m_pending.push_back({delegate, priority, swallows, targeted, true});
        return;
    }
    if (find(delegate)) {
        ENGINE_ASSERT(false, "TouchDispatcher: delegate already added");
        return;
    }
    retainDelegate(delegate);
    insert(new Handler{delegate, priority, swallows, targeted, false, {}});
}

// Matches handlers marked removed too, since the replay has to find them. Open claims are released
// without a cancel to the delegate.
void TouchDispatcher::erase(TouchDelegate* delegate) {
    for (std::vector<Handler*>* list : {&m_targeted, &m_standard}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            Handler* h = *it;
            if (h->delegate != delegate) continue;
            list->erase(it);
            for (Touch* t : h->claimed) t->release();
            delete h;
            releaseDelegate(delegate);  // last: the delegate may go away here
            return;
        }
    }
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (m_nLocked > 0) {
        if (Handler* h = find(delegate)) h->removed = true;  // no further phases in this dispatch
        // The same delegate may be queued more than once; each entry's own reference keeps the
        // pointer valid until its turn in the replay.
        retainDelegate(delegate);
        m_pending.push_back({delegate, 0, false, false, false});
        return;
    }
    erase(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (m_nLocked > 0) {
        // Under the lock removeDelegate only marks and queues, so the lists do not change beneath
        // these loops.
        for (Handler* h : m_targeted) removeDelegate(h->delegate);
        for (Handler* h : m_standard) removeDelegate(h->delegate);
        return;
    }
    while (!m_targeted.empty()) erase(m_targeted.front()->delegate);
    while (!m_standard.empty()) erase(m_standard.front()->delegate);
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    Handler* h = find(delegate);
    if (!h || h->priority == priority) return;
    std::vector<Handler*>& list = h->targeted ? m_targeted : m_standard;
    if (m_nLocked > 0) {
        h->priority = priority;  // re-sorted after the dispatch
        return;
    }
    // Taken out before the priority changes, because the binary search in insert needs a sorted
    // list. The handler lands behind those of equal priority.
    list.erase(std::find(list.begin(), list.end(), h));
    h->priority = priority;
    insert(h);
}

void TouchDispatcher::touches(Set* touchSet, Event* event, TouchPhase phase) {
    if (!m_bDispatchEvents || !touchSet || touchSet->count() == 0) return;
    ++m_nLocked;
    touchSet->retain();
    Set* left = touchSet->mutableCopy();  // what standard handlers get
    std::vector<Touch*> order;
    for (Object* o : *touchSet) order.push_back(static_cast<Touch*>(o));

    // The count and the indices hold for the whole walk, as callbacks can only queue changes to
    // the lists.
    const size_t targetedCount = m_targeted.size();
    for (Touch* touch : order) {
        for (size_t i = 0; i < targetedCount; ++i) {
            Handler* h = m_targeted[i];
            if (h->removed) continue;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = h->delegate->ccTouchBegan(touch, event);
                // A handler that removes itself inside began gets no claim recorded, yet its true
                // answer still counts for the swallowing below.
                if (claimed && !h->removed) {
                    touch->retain();
                    h->claimed.push_back(touch);
                }
            } else {
                auto it = std::find(h->claimed.begin(), h->claimed.end(), touch);
                if (it != h->claimed.end()) {
                    claimed = true;
                    if (phase == TouchPhase::Moved) {
                        h->delegate->ccTouchMoved(touch, event);
                    } else {
                        // Unlisted before the callback, since a nested dispatch may change the
                        // claimed list and invalidate the iterator. The claim's reference is held
                        // until the callback returns.
                        h->claimed.erase(it);
                        if (phase == TouchPhase::Ended)
                            h->delegate->ccTouchEnded(touch, event);
                        else
                            h->delegate->ccTouchCancelled(touch, event);
                        touch->release();
                    }
                }
            }
            // With claimers at priorities 0 and 1, a swallowing first one ends the walk for this
            // touch, while a non-swallowing one lets the second claim it too.
            if (claimed && h->swallows) {
                left->removeObject(touch);
                break;
            }
        }
    }

    if (left->count() > 0) {
        const size_t standardCount = m_standard.size();
        for (size_t i = 0; i < standardCount; ++i) {
            Handler* h = m_standard[i];
            if (h->removed) continue;
            switch (phase) {
            case TouchPhase::Began: h->delegate->ccTouchesBegan(left, event); break;
            case TouchPhase::Moved: h->delegate->ccTouchesMoved(left, event); break;
            case TouchPhase::Ended: h->delegate->ccTouchesEnded(left, event); break;
            case TouchPhase::Cancelled: h->delegate->ccTouchesCancelled(left, event); break;
            }
        }
    }
    left->release();
    touchSet->release();
    // Lists change only once the outermost dispatch is over.
    if (--m_nLocked > 0) return;

    // Priorities changed during the dispatch.
    for (std::vector<Handler*>* list : {&m_targeted, &m_standard})
        std::stable_sort(list->begin(), list->end(),
                         [](const Handler* a, const Handler* b) { return a->priority < b->priority; });

    std::vector<Pending> pending;
    // Swapped out so that requests queued by code running here do not alter the list being walked.
    // Order matters: a removal followed by an add registers the delegate anew, because the old
    // handler is gone before add checks for a duplicate.
    pending.swap(m_pending);
    for (const Pending& p : pending) {
        if (p.add) {
            add(p.delegate, p.priority, p.swallows, p.targeted);
        } else {
            erase(p.delegate);
        }
        releaseDelegate(p.delegate);  // the pending entry's own reference
    }
}

}  // namespace engine
