// The delegates of one input source, told in order of registration. Delegates
// that are engine objects are retained while registered; adding or removing
// during a dispatch waits until it ends, so the list being walked never
// changes under it. Main thread only.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

template <class Delegate>
class DelegateList {
public:
    DelegateList() = default;
    ~DelegateList() { removeAll(); }
    DelegateList(const DelegateList&) = delete;
    DelegateList& operator=(const DelegateList&) = delete;

    // Nothing when already registered.
    void add(Delegate* delegate) {
        if (!delegate) return;
        if (m_bLocked) {
            retain(delegate);
            m_pending.emplace_back(delegate, true);
        } else {
            apply(delegate, true);
        }
    }
    // Nothing when not registered.
    void remove(Delegate* delegate) {
        if (!delegate) return;
        if (m_bLocked) {
            for (Entry& e : m_delegates)
                if (e.delegate == delegate) e.removed = true;
            retain(delegate);
            m_pending.emplace_back(delegate, false);
        } else {
            apply(delegate, false);
        }
    }
    void removeAll() {
        std::vector<Delegate*> all;
        for (const Entry& e : m_delegates) all.push_back(e.delegate);
        for (Delegate* d : all) remove(d);
    }
    bool isRegistered(const Delegate* delegate) const {
        bool registered = false;
        for (const Entry& e : m_delegates)
            if (e.delegate == delegate && !e.removed) registered = true;
        for (const auto& p : m_pending)
            if (p.first == delegate) registered = p.second;
        return registered;
    }
    // Calls tell(delegate) for each delegate registered when it starts and not
    // removed since; answers whether any was told.
    template <class Tell>
    bool dispatch(Tell&& tell) {
        m_bLocked = true;
        bool told = false;
        const size_t count = m_delegates.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_delegates[i].removed) continue;
            told = true;
            tell(m_delegates[i].delegate);
        }
        m_bLocked = false;
        std::vector<std::pair<Delegate*, bool>> pending;
        pending.swap(m_pending);
        for (const auto& p : pending) {
            apply(p.first, p.second);
            release(p.first);
        }
        return told;
    }

private:
    struct Entry {
        Delegate* delegate;
        bool removed;
    };
    static void retain(Delegate* d) {
        if (Object* o = dynamic_cast<Object*>(d)) o->retain();
    }
    static void release(Delegate* d) {
        if (Object* o = dynamic_cast<Object*>(d)) o->release();
    }
    void apply(Delegate* delegate, bool add) {
        auto it = std::find_if(m_delegates.begin(), m_delegates.end(),
                               [&](const Entry& e) { return e.delegate == delegate; });
        if (add) {
            if (it != m_delegates.end()) return;
            retain(delegate);
            m_delegates.push_back({delegate, false});
        } else if (it != m_delegates.end()) {
            m_delegates.erase(it);
            release(delegate);
        }
    }

    std::vector<Entry> m_delegates;
    std::vector<std::pair<Delegate*, bool>> m_pending;  // true: add
    bool m_bLocked = false;
};

}  // namespace engine
