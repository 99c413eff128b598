#include "engine/input/Accelerometer.h"

#include <algorithm>

namespace engine {

namespace {
void retainDelegate(AccelerometerDelegate* d) {
    if (Object* o = dynamic_cast<Object*>(d)) o->retain();
}
void releaseDelegate(AccelerometerDelegate* d) {
    if (Object* o = dynamic_cast<Object*>(d)) o->release();
}
}  // namespace

Accelerometer::~Accelerometer() { removeAllDelegates(); }

bool Accelerometer::isRegistered(const AccelerometerDelegate* delegate) const {
    bool registered = false;
    for (const Entry& e : m_delegates)
        if (e.delegate == delegate && !e.removed) registered = true;
    for (const auto& p : m_pending)
        if (p.first == delegate) registered = p.second;
    return registered;
}

void Accelerometer::apply(AccelerometerDelegate* delegate, bool add) {
    auto it =
        std::find_if(m_delegates.begin(), m_delegates.end(), [&](const Entry& e) { return e.delegate == delegate; });
    if (add) {
        if (it != m_delegates.end()) return;
        retainDelegate(delegate);
        m_delegates.push_back({delegate, false});
    } else if (it != m_delegates.end()) {
        m_delegates.erase(it);
        releaseDelegate(delegate);
    }
}

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) {
    if (!delegate) return;
    if (m_bLocked) {
        retainDelegate(delegate);
        m_pending.emplace_back(delegate, true);
    } else {
        apply(delegate, true);
    }
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) {
    if (!delegate) return;
    if (m_bLocked) {
        for (Entry& e : m_delegates)
            if (e.delegate == delegate) e.removed = true;
        retainDelegate(delegate);
        m_pending.emplace_back(delegate, false);
    } else {
        apply(delegate, false);
    }
}

void Accelerometer::removeAllDelegates() {
    std::vector<AccelerometerDelegate*> all;
    for (const Entry& e : m_delegates) all.push_back(e.delegate);
    for (AccelerometerDelegate* d : all) removeDelegate(d);
}

bool Accelerometer::dispatchAcceleration(const Acceleration& reading) {
    m_bLocked = true;
    bool told = false;
    const size_t count = m_delegates.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_delegates[i].removed) continue;
        Acceleration copy = reading;  // a delegate may change its copy
        told = true;
        m_delegates[i].delegate->didAccelerate(&copy);
    }
    m_bLocked = false;
    std::vector<std::pair<AccelerometerDelegate*, bool>> pending;
    pending.swap(m_pending);
    for (const auto& p : pending) {
        apply(p.first, p.second);
        releaseDelegate(p.first);
    }
    return told;
}

}  // namespace engine
