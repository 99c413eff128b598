// Base of the engine layer's classes, and the retaining object-array template.
//
// qkObject is the engine's reference-counted object with one addition: a
// singleton flag. Objects that live for the whole process (caches, registries)
// set it, and retain/release then leave their count alone.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace qk {

class qkObject : public engine::Object {
public:
    explicit qkObject(bool singleton = false);
    // Destroying an object that someone else still references (count 2 or more)
    // is reported through the engine assertion.
    ~qkObject() override;

    // This object when name is this class's name, otherwise null. Never fails.
    virtual qkObject* instanceOf(const std::string& name);
    // "qkObject".
    virtual std::string getClassName() const;
    // The engine's release, or nothing for a singleton.
    void release() override;
    // The engine's retain, or nothing for a singleton; answers this.
    qkObject* retain() override;
    virtual bool isSington() const { return m_bSington; }

    // Hands the caller's reference to the process-wide managed-objects list;
    // nothing happens when the object is already in it. Main thread only.
    void managedRelease();
    // Releases every object of the managed-objects list and empties it.
    static void clearManagedObjects();

protected:
    bool m_bSington;
};

// A retaining array over a standard vector. T is a pointer to qkObject or a
// subclass. Holds one reference to each non-null element; null elements are kept.
template <typename T>
class qkObjectArray : public qkObject {
public:
    qkObjectArray() = default;
    ~qkObjectArray() override { clear(); }

    // Retains object (when not null) and appends it.
    void append(T object) {
        if (object) object->retain();
        m_objects.push_back(object);
    }
    // Releases every non-null element and empties the array.
    void clear() {
        std::vector<T> old;
        old.swap(m_objects);  // callees that look at this array see it empty
        for (T object : old)
            if (object) object->release();
    }
    bool contains(const T object) const {
        for (T o : m_objects)
            if (o == object) return true;
        return false;
    }
    size_t size() const { return m_objects.size(); }
    // Borrowed; index must be below size().
    T at(size_t index) const { return m_objects[index]; }

private:
    std::vector<T> m_objects;
};

}  // namespace qk
