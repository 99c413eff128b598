/*
 * Hands registration and key presses on to a DelegateList, which does the ordering, retaining and
 * deferring; all that is decided here is which delegate method a key reaches.
 */
#include "engine/input/Keypad.h"

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) { m_delegates.add(delegate); }

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) { m_delegates.remove(delegate); }

void KeypadDispatcher::removeAllDelegates() { m_delegates.removeAll(); }

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const { return m_delegates.isRegistered(delegate); }

bool KeypadDispatcher::dispatchKeypad(KeypadKey key) {
    return m_delegates.dispatch([key](KeypadDelegate* d) {
        // Every key other than Back is told as the menu key.
        if (key == KeypadKey::Back)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
    });
}

}  // namespace engine
