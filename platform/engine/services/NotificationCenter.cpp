/*
 * Keeps observers as heap records in one list, in registration order, and marks them removed
 * instead of erasing them, so that a post can walk the list by index while its callbacks change
 * it. A count of live records per target lets lookups and removals give up early for a target that
 * has none. Marked records are freed by compaction, which holds off while a post is under way and
 * gets another chance at each removal and at the end of a post.
 */
#include "engine/services/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter();  // lives to the end of the process
    return center;
}

NotificationCenter::~NotificationCenter() {
    for (Observer* o : m_observers) delete o;
}

bool NotificationCenter::has(Object* target, const std::string& name) const {
    if (!m_liveByTarget.count(target)) return false;
    for (const Observer* o : m_observers)
        if (!o->removed && o->target == target && o->name == name) return true;
    return false;
}

void NotificationCenter::addObserver(Object* target, SEL_CallFuncO selector, const char* name, Object* object) {
    if (!target || !selector || !name || has(target, name)) return;
    m_observers.push_back(new Observer{target, selector, name, object, false});
    ++m_liveByTarget[target];
}

void NotificationCenter::markRemoved(Observer* o) {
    o->removed = true;
    ++m_removed;
    auto live = m_liveByTarget.find(o->target);
    if (live != m_liveByTarget.end() && --live->second == 0) m_liveByTarget.erase(live);
}

void NotificationCenter::compactWhenWorth() {
    // With 10 records, 5 removed gives 10 > 10 and nothing happens; the sixth gives 12 > 10 and
    // the list is compacted.
    if (m_removed * 2 > m_observers.size()) compact();
}

void NotificationCenter::removeObserver(Object* target, const char* name) {
    if (!name || !m_liveByTarget.count(target)) return;
    for (Observer* o : m_observers) {
        if (!o->removed && o->target == target && o->name == name) {
            markRemoved(o);
            break;
        }
    }
    compactWhenWorth();
}

int NotificationCenter::removeAllObservers(Object* target) {
    if (!m_liveByTarget.count(target)) return 0;
    int n = 0;
    for (Observer* o : m_observers) {
        if (!o->removed && o->target == target) {
            markRemoved(o);
            ++n;
        }
    }
    compactWhenWorth();
    return n;
}

void NotificationCenter::compact() {
    if (m_nPosting > 0) return;  // a post is walking the list
    auto end = std::remove_if(m_observers.begin(), m_observers.end(), [](Observer* o) {
        if (!o->removed) return false;
        delete o;
        return true;
    });
    m_observers.erase(end, m_observers.end());
    m_removed = 0;
}

void NotificationCenter::postNotification(const char* name, Object* object) {
    if (!name) return;
    ++m_nPosting;
    // The count is taken once, so records appended by a callback wait for the next post. Indexing
    // survives the reallocation an append may cause, and m_nPosting keeps every record in place
    // until the outermost post ends.
    const size_t count = m_observers.size();
    for (size_t i = 0; i < count; ++i) {
        Observer* o = m_observers[i];
        if (o->removed || o->name != name) continue;
        if (o->object && object && o->object != object) continue;
        (o->target->*o->selector)(object);
    }
    --m_nPosting;
    compactWhenWorth();
}

size_t NotificationCenter::observerCount() const { return m_observers.size() - m_removed; }

}  // namespace engine
