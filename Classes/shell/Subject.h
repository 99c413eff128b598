// Notification between managers and the screens that show them. A manager
// derives from Subject and numbers its own events; an observer registers
// with each subject it watches and must leave every one of them before it
// goes. The subject does not own its observers.
#pragma once

#include <vector>

class Observer {
public:
    virtual void OnNotify(int id, long arg) = 0;

protected:
    // Observers are destroyed through their own classes, never through this
    // interface.
    ~Observer() = default;
};

class Subject {
public:
    // Appends the observer; duplicates and null are kept as given.
    void AddObserver(Observer* observer);
    // Removes the first entry equal to the observer; the order stays.
    void DelObserver(Observer* observer);
    // Tells the observers registered when the call starts, in order, each
    // only while it is still registered at its turn; one added during the
    // call hears only later notifications.
    void NotifyObserver(int id, long arg);

    const std::vector<Observer*>& GetObservers() const { return m_observers; }

private:
    std::vector<Observer*> m_observers;
};
