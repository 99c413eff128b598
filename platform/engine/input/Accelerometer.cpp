/*
 * Hands readings to the registered delegates: registration and sending both go through one
 * DelegateList, and the copy is made inside the callback, so a change by one delegate reaches
 * neither the next nor the caller.
 */
#include "engine/input/Accelerometer.h"

namespace engine {

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) { m_delegates.add(delegate); }

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) { m_delegates.remove(delegate); }

void Accelerometer::removeAllDelegates() { m_delegates.removeAll(); }

bool Accelerometer::isRegistered(const AccelerometerDelegate* delegate) const {
    return m_delegates.isRegistered(delegate);
}

bool Accelerometer::dispatchAcceleration(const Acceleration& reading) {
    return m_delegates.dispatch([&reading](AccelerometerDelegate* d) {
        Acceleration copy = reading;  // a delegate may change its copy
        d->didAccelerate(&copy);
    });
}

}  // namespace engine
