// The phone's accelerometer: readings (in g, with the sensor's timestamp in
// seconds) sent to every registered delegate in order of registration.
// Layers with the accelerometer enabled register while running. Delegates
// that are engine objects are retained while registered; adding or removing
// during a dispatch takes effect after it. Main thread only (the platform
// side posts its readings to the main thread).
#pragma once

#include "engine/base/Object.h"
#include "engine/input/DelegateList.h"

namespace engine {

struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(Acceleration* acceleration) { (void)acceleration; }
};

class Accelerometer : public Object {
public:
    Accelerometer() = default;
    // Nothing when already registered.
    void addDelegate(AccelerometerDelegate* delegate);
    // Nothing when not registered.
    void removeDelegate(AccelerometerDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const AccelerometerDelegate* delegate) const;
    // Each delegate gets its own copy of the reading. Answers whether any
    // delegate was told.
    bool dispatchAcceleration(const Acceleration& reading);
    // How often the sensor is read, in seconds (kept for the platform side).
    void setAccelerometerInterval(float seconds) { m_fInterval = seconds; }
    float getAccelerometerInterval() const { return m_fInterval; }

private:
    DelegateList<AccelerometerDelegate> m_delegates;
    float m_fInterval = 1.0f / 60;
};

}  // namespace engine
