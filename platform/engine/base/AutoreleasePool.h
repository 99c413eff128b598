// The autorelease pool: collects references handed over by autorelease() and
// releases them at drain time.
//
// There is one pool, owned by the main thread (the first thread that uses it,
// or the one named by bindToCurrentThread). Using it from any other thread is
// an assertion: the object is then left alone (leaked rather than corrupted).
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Object;

class AutoreleasePool {
public:
    // The process pool. Main thread only.
    static AutoreleasePool& current();

    // Makes the calling thread the pool's owner (tests that run on a fresh thread).
    void bindToCurrentThread();
    bool isOwnerThread() const;

    void addObject(Object* object);
    // Releases every collected reference, in the order they were added; objects
    // autoreleased while draining wait for the next drain.
    void drain();
    bool contains(const Object* object) const;
    size_t size() const { return m_objects.size(); }

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    AutoreleasePool();
    std::vector<Object*> m_objects;
    bool m_draining;
};

}  // namespace engine
