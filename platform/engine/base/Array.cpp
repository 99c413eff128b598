/*
 * Wraps a PtrArray as a reference-counted Object. Element reads go straight to m_data, while
 * changes go through the ptrArray functions, after checks here for null objects, empty arrays and
 * removal indices out of range. The PtrArray is made in the constructor and freed in the
 * destructor, so it lasts as long as the array.
 */
#include "engine/base/Array.h"

#include <climits>
#include <cstdlib>

#include "engine/base/Macros.h"

namespace engine {

Array::Array() : m_data(ptrArrayNew(1)) {}

Array::Array(unsigned int capacity) : m_data(ptrArrayNew(capacity)) {}

Array::~Array() { ptrArrayFree(m_data); }

Array* Array::create() {
    Array* array = new Array();
    // The pool takes over the creating reference; a caller that keeps the array must retain it.
    array->autorelease();
    return array;
}

Array* Array::createWithCapacity(unsigned int capacity) {
    Array* array = new Array(capacity);
    array->autorelease();
    return array;
}

unsigned int Array::indexOfObject(const Object* object) const { return ptrArrayGetIndexOfObject(m_data, object); }

Object* Array::objectAtIndex(unsigned int index) const {
    if (index >= m_data->num) {
        ENGINE_ASSERT(false, "index out of range in objectAtIndex()");
        return nullptr;
    }
    return m_data->arr[index];
}

// An empty array gives null without the assertion that objectAtIndex() raises.
Object* Array::lastObject() const { return m_data->num ? m_data->arr[m_data->num - 1] : nullptr; }

Object* Array::randomObject() const {
    if (m_data->num == 0) return nullptr;
    float r = float(lrand48()) / 2147483648.0f;
    // lrand48() stays below 2147483648, but its largest values round up to that as floats and give
    // r = 1, which would index one past the end. With 4 elements, r = 0.6 gives 2.4 and so index
    // 2.
    if (r >= 1.0f) r = 0.0f;
    return m_data->arr[static_cast<unsigned int>(float(m_data->num) * r)];
}

bool Array::containsObject(const Object* object) const { return ptrArrayContainsObject(m_data, object); }

bool Array::isEqualToArray(const Array* other) const {
    if (!other || other->count() != count()) return false;
    for (unsigned int i = 0; i < count(); ++i) {
        Object* a = m_data->arr[i];
        Object* b = other->m_data->arr[i];
        // Identical pointers, two nulls included, count as equal without a call to isEqual().
        if (a == b) continue;
        if (!a || !a->isEqual(b)) return false;
    }
    return true;
}

void Array::addObject(Object* object) {
    if (!object) {
        ENGINE_ASSERT(false, "object is nil!");
        return;
    }
    ptrArrayAppendObject(m_data, object);
}

void Array::insertObject(Object* object, unsigned int index) {
    if (!object) {
        ENGINE_ASSERT(false, "object is nil!");
        return;
    }
    ptrArrayInsertObjectAtIndex(m_data, object, index);
}

void Array::removeLastObject(bool release) {
    if (m_data->num == 0) {
        ENGINE_ASSERT(false, "no objects added");
        return;
    }
    ptrArrayRemoveObjectAtIndex(m_data, m_data->num - 1, release);
}

void Array::removeObject(Object* object, bool release) { ptrArrayRemoveObject(m_data, object, release); }

void Array::removeObjectAtIndex(unsigned int index, bool release) {
    if (index >= m_data->num) {
        ENGINE_ASSERT(false, "index out of range in removeObjectAtIndex()");
        return;
    }
    ptrArrayRemoveObjectAtIndex(m_data, index, release);
}

void Array::removeAllObjects() { ptrArrayRemoveAllObjects(m_data); }

}  // namespace engine
