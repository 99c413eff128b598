// An integer as an engine object, for the engine arrays of ids.
#pragma once

#include "engine/base/Object.h"

namespace kelvo {

class IntegerObject : public engine::Object {
public:
    explicit IntegerObject(int value = 0) : m_value(value) {}
    // Autoreleased.
    static IntegerObject* create(int value) {
        IntegerObject* object = new IntegerObject(value);
        object->autorelease();
        return object;
    }
    int getValue() const { return m_value; }

private:
    int m_value;
};

}  // namespace kelvo
