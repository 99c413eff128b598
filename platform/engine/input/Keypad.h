// The phone's keys: back and menu, sent to every registered delegate in order
// of registration (layers with the keypad enabled register while running).
// Delegates that are engine objects are retained while registered; adding or
// removing during a dispatch takes effect after it. Main thread only.
#pragma once

#include <vector>

#include "engine/base/Object.h"

namespace engine {

enum class KeypadKey { Back, Menu };

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher : public Object {
public:
    KeypadDispatcher() : m_bLocked(false) {}
    ~KeypadDispatcher() override;
    // Nothing when already registered.
    void addDelegate(KeypadDelegate* delegate);
    // Nothing when not registered.
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    // Answers whether any delegate was told.
    bool dispatchKeypad(KeypadKey key);

private:
    struct Entry {
        KeypadDelegate* delegate;
        bool removed;
    };
    void apply(KeypadDelegate* delegate, bool add);
    std::vector<Entry> m_delegates;
    std::vector<std::pair<KeypadDelegate*, bool>> m_pending;  // true: add
    bool m_bLocked;
};

}  // namespace engine
