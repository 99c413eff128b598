// The phone's keys: back and menu, sent to every registered delegate in order
// of registration (layers with the keypad enabled register while running).
// Delegates that are engine objects are retained while registered; adding or
// removing during a dispatch takes effect after it. Main thread only.
#pragma once

#include "engine/base/Object.h"
#include "engine/input/DelegateList.h"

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
    KeypadDispatcher() = default;
    // Nothing when already registered.
    void addDelegate(KeypadDelegate* delegate);
    // Nothing when not registered.
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    // Answers whether any delegate was told.
    bool dispatchKeypad(KeypadKey key);

private:
    DelegateList<KeypadDelegate> m_delegates;
};

}  // namespace engine
