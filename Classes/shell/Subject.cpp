/*
 * Keeps a list of observer pointers and notifies over a copy, so callbacks may register or leave
 * meanwhile.
 */
#include "shell/Subject.h"

#include <algorithm>

void Subject::AddObserver(Observer* observer) { m_observers.push_back(observer); }

void Subject::DelObserver(Observer* observer) {
    auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found != m_observers.end()) m_observers.erase(found);
}

void Subject::NotifyObserver(int id, long arg) {
    const std::vector<Observer*> snapshot = m_observers;
    for (Observer* observer : snapshot) {
        if (!observer) continue;
        // An earlier callback may have removed and destroyed this observer, so the live list is
        // asked before the pointer is used.
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) continue;
        observer->OnNotify(id, arg);
    }
}
