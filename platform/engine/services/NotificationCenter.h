// The notification centre: observers (target, selector, name, optional object
// filter) hear the posts of their name, synchronously and in order of
// registration. An observer may add or remove observers (itself included)
// while being notified: removed ones are not called again, added ones hear
// from the next post. Targets are not retained: remove them before they die.
// Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Selectors.h"

namespace engine {

class NotificationCenter : public Object {
public:
    // The process centre.
    static NotificationCenter* getInstance();
    NotificationCenter() = default;
    ~NotificationCenter() override;

    // The selector gets the posted object. A second registration of the same
    // target and name is ignored. object, when not null, limits the observer
    // to posts of that object (or of no object).
    void addObserver(Object* target, SEL_CallFuncO selector, const char* name, Object* object);
    // Nothing when not registered.
    void removeObserver(Object* target, const char* name);
    // Answers how many were removed.
    int removeAllObservers(Object* target);
    void postNotification(const char* name) { postNotification(name, nullptr); }
    void postNotification(const char* name, Object* object);
    size_t observerCount() const;

private:
    struct Observer {
        Object* target;
        SEL_CallFuncO selector;
        std::string name;
        Object* object;
        bool removed;
    };
    bool has(Object* target, const std::string& name) const;
    void markRemoved(Observer* o);
    // Deletes the removed observers once they are half the list (outside a
    // post): a screen of thousands of observers leaves in linear time.
    void compactWhenWorth();
    void compact();
    std::vector<Observer*> m_observers;
    // Observers not removed, by target: a target with none is never scanned for.
    std::unordered_map<const Object*, unsigned> m_liveByTarget;
    size_t m_removed = 0;  // removed observers still in the list
    int m_nPosting = 0;    // nesting depth of posts under way
};

}  // namespace engine
