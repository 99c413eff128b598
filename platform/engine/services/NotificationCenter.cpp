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
    for (const Observer* o : m_observers)
        if (!o->removed && o->target == target && o->name == name) return true;
    return false;
}

void NotificationCenter::addObserver(Object* target, SEL_CallFuncO selector, const char* name, Object* object) {
    if (!target || !selector || !name || has(target, name)) return;
    m_observers.push_back(new Observer{target, selector, name, object, false});
}

void NotificationCenter::removeObserver(Object* target, const char* name) {
    if (!name) return;
    for (Observer* o : m_observers) {
        if (!o->removed && o->target == target && o->name == name) {
            o->removed = true;
            break;
        }
    }
    compact();
}

int NotificationCenter::removeAllObservers(Object* target) {
    int n = 0;
    for (Observer* o : m_observers) {
        if (!o->removed && o->target == target) {
            o->removed = true;
            ++n;
        }
    }
    compact();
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
}

void NotificationCenter::postNotification(const char* name, Object* object) {
    if (!name) return;
    ++m_nPosting;
    const size_t count = m_observers.size();
    for (size_t i = 0; i < count; ++i) {
        Observer* o = m_observers[i];
        if (o->removed || o->name != name) continue;
        if (o->object && object && o->object != object) continue;
        (o->target->*o->selector)(object);
    }
    --m_nPosting;
    compact();
}

size_t NotificationCenter::observerCount() const {
    return static_cast<size_t>(
        std::count_if(m_observers.begin(), m_observers.end(), [](Observer* o) { return !o->removed; }));
}

}  // namespace engine
