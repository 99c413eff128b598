// A reference held for the length of a call that may remove the object
// (a callback that closes its own dialog, menu or table).
#pragma once

#include "engine/base/Object.h"

namespace qk {

class qkKeepAlive {
public:
    explicit qkKeepAlive(engine::Object* object) : m_object(object) {
        if (m_object) m_object->retain();
    }
    ~qkKeepAlive() {
        if (m_object) m_object->release();
    }
    qkKeepAlive(const qkKeepAlive&) = delete;
    qkKeepAlive& operator=(const qkKeepAlive&) = delete;

private:
    engine::Object* m_object;
};

}  // namespace qk
