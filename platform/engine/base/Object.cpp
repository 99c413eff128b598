/*
 * Implements the reference count that starts at 1 and deletes the object when the last reference
 * is released.
 */
#include "engine/base/Object.h"

#include <atomic>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Macros.h"

namespace engine {

namespace {
// Atomic, so objects made on different threads get distinct ids; the reference counts are plain
// integers.
std::atomic<unsigned int> s_nextID{1};
}

Object::Object() : m_uReference(1), m_uAutoReleaseCount(0), m_uID(s_nextID++) {}

Object::~Object() = default;

Object* Object::retain() {
    ENGINE_ASSERT(m_uReference > 0, "reference count should greater than 0");
    ++m_uReference;
    return this;
}

void Object::release() {
    ENGINE_ASSERT(m_uReference > 0, "reference count should greater than 0");
    // The assertion returns, and decrementing 0 would wrap the unsigned count.
    if (m_uReference == 0) return;
    --m_uReference;
    if (m_uReference == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

bool Object::isEqual(const Object* other) const { return this == other; }

Object* Object::copyWithZone(Zone*) { return nullptr; }

Object* Object::copy() { return copyWithZone(nullptr); }

}  // namespace engine
