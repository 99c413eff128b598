// The create() idiom: a new object whose init answered ok is autoreleased and
// returned; otherwise it is released and null is returned.
#pragma once

namespace engine {

template <class T>
T* autoreleasedIf(T* object, bool ok) {
    if (ok) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

}  // namespace engine
