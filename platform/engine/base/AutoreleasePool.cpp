/*
 * Holds references until drain() releases them. current() makes its first caller the owner thread
 * unless one is bound already, and addObject() and drain() check the owner before they touch
 * m_objects. The mutex guards just the owner fields; the list itself relies on that thread check.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "engine/base/Macros.h"
#include "engine/base/Object.h"

namespace engine {

namespace {
std::mutex s_ownerMutex;
std::thread::id s_owner;
bool s_hasOwner = false;
}  // namespace

AutoreleasePool::AutoreleasePool() : m_draining(false) {}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool* pool = new AutoreleasePool();  // lives to the end of the process
    {
        std::lock_guard<std::mutex> lock(s_ownerMutex);
        if (!s_hasOwner) {
            s_owner = std::this_thread::get_id();
            s_hasOwner = true;
        }
    }
    return *pool;
}

void AutoreleasePool::bindToCurrentThread() {
    std::lock_guard<std::mutex> lock(s_ownerMutex);
    s_owner = std::this_thread::get_id();
    s_hasOwner = true;
}

bool AutoreleasePool::isOwnerThread() const {
    std::lock_guard<std::mutex> lock(s_ownerMutex);
    return s_hasOwner && s_owner == std::this_thread::get_id();
}

void AutoreleasePool::addObject(Object* object) {
    if (!isOwnerThread()) {
        ENGINE_ASSERT(false, "autorelease pool used from a thread that has none");
        return;
    }
    if (!object) return;
    m_objects.push_back(object);
    // An object added twice is listed and counted twice, and gets two releases.
    ++object->m_uAutoReleaseCount;
}

void AutoreleasePool::drain() {
    if (!isOwnerThread()) {
        ENGINE_ASSERT(false, "autorelease pool used from a thread that has none");
        return;
    }
    // A drain() called from one of the releases below returns here and leaves new entries for
    // later.
    if (m_draining) return;
    m_draining = true;
    std::vector<Object*> objects;
    // Swapped out, so that objects autoreleased by the releases below go to a fresh list and
    // cannot disturb this loop.
    objects.swap(m_objects);
    for (Object* object : objects) {
        // Must come before the release, which may destroy the object.
        --object->m_uAutoReleaseCount;
        object->release();
    }
    m_draining = false;
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
