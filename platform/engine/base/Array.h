// The engine's object array: retains what it holds, releases on removal
// (unless told otherwise) and when it is destroyed.
#pragma once

#include "engine/base/Object.h"
#include "engine/base/PtrArray.h"

namespace engine {

class Array : public Object {
public:
    Array();
    explicit Array(unsigned int capacity);
    ~Array() override;

    // Autoreleased arrays.
    static Array* create();
    static Array* createWithCapacity(unsigned int capacity);

    unsigned int count() const { return m_data->num; }
    unsigned int capacity() const { return m_data->max; }
    // UINT_MAX when absent.
    unsigned int indexOfObject(const Object* object) const;
    // Null (with an assertion) for an index at or past the count.
    Object* objectAtIndex(unsigned int index) const;
    Object* lastObject() const;
    // An element chosen with lrand48; null for an empty array.
    Object* randomObject() const;
    bool containsObject(const Object* object) const;
    // Same count and pairwise isEqual elements.
    bool isEqualToArray(const Array* other) const;

    // Null objects are refused with an assertion.
    void addObject(Object* object);
    void insertObject(Object* object, unsigned int index);
    void removeLastObject(bool release = true);
    void removeObject(Object* object, bool release = true);
    void removeObjectAtIndex(unsigned int index, bool release = true);
    void removeAllObjects();

    PtrArray* data() const { return m_data; }

private:
    PtrArray* m_data;
};

}  // namespace engine
