/*
 * Keeps the array as a malloc'd struct worked on by free functions. Both ways of adding make room
 * through ptrArrayEnsureExtraCapacity and retain the element. The removals take the element out of
 * the slots before any release, so code that runs from that release finds num and arr already in
 * step. Slots from num up to max stay null, and null elements are allowed: they skip retain and
 * release.
 */
#include "engine/base/PtrArray.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/base/Object.h"

namespace engine {

PtrArray* ptrArrayNew(unsigned int capacity) {
    if (capacity == 0) capacity = 1;
    PtrArray* array = static_cast<PtrArray*>(std::malloc(sizeof(PtrArray)));
    array->num = 0;
    array->max = capacity;
    array->arr = static_cast<Object**>(std::calloc(capacity, sizeof(Object*)));
    return array;
}

// Takes the caller's pointer by reference and nulls it, so a second call on the same variable does
// nothing.
void ptrArrayFree(PtrArray*& array) {
    if (!array) return;
    ptrArrayRemoveAllObjects(array);
    std::free(array->arr);
    std::free(array);
    array = nullptr;
}

void ptrArrayEnsureExtraCapacity(PtrArray* array, unsigned int extra) {
    if (array->num + extra <= array->max) return;
    // Doubles until the request fits: with max 4, num 4 and extra 5 it goes 4, 8, 16. Starting
    // from 1 matters when max is 0, since doubling 0 would never end.
    unsigned int capacity = array->max ? array->max : 1;
    while (array->num + extra > capacity) capacity *= 2;
    array->arr = static_cast<Object**>(std::realloc(array->arr, capacity * sizeof(Object*)));
    // realloc leaves the grown part uninitialised. max still holds the old capacity here, so it
    // may be updated only afterwards.
    std::memset(array->arr + array->max, 0, (capacity - array->max) * sizeof(Object*));
    array->max = capacity;
}

void ptrArrayAppendObject(PtrArray* array, Object* object) {
    ptrArrayEnsureExtraCapacity(array, 1);
    if (object) object->retain();
    array->arr[array->num++] = object;
}

void ptrArrayInsertObjectAtIndex(PtrArray* array, Object* object, unsigned int index) {
    // An index at or past the end appends, so no gap can form.
    if (index >= array->num) {
        ptrArrayAppendObject(array, object);
        return;
    }
    ptrArrayEnsureExtraCapacity(array, 1);
    std::memmove(array->arr + index + 1, array->arr + index, (array->num - index) * sizeof(Object*));
    if (object) object->retain();
    array->arr[index] = object;
    ++array->num;
}

unsigned int ptrArrayGetIndexOfObject(const PtrArray* array, const Object* object) {
    for (unsigned int i = 0; i < array->num; ++i)
        if (array->arr[i] == object) return i;
    return UINT_MAX;
}

bool ptrArrayContainsObject(const PtrArray* array, const Object* object) {
    return ptrArrayGetIndexOfObject(array, object) != UINT_MAX;
}

void ptrArrayRemoveObjectAtIndex(PtrArray* array, unsigned int index, bool release) {
    if (index >= array->num) return;
    Object* removed = array->arr[index];
    --array->num;
    // num is already one lower: with 5 elements and index 1, the 3 pointers behind the removed one
    // move down.
    std::memmove(array->arr + index, array->arr + index + 1, (array->num - index) * sizeof(Object*));
    array->arr[array->num] = nullptr;
    if (release && removed) removed->release();
}

void ptrArrayFastRemoveObjectAtIndex(PtrArray* array, unsigned int index) {
    if (index >= array->num) return;
    Object* removed = array->arr[index];
    unsigned int last = --array->num;
    // When index is the last slot this copies it onto itself, and the next line clears it.
    array->arr[index] = array->arr[last];
    array->arr[last] = nullptr;
    if (removed) removed->release();
}

void ptrArrayRemoveObject(PtrArray* array, Object* object, bool release) {
    unsigned int index = ptrArrayGetIndexOfObject(array, object);
    if (index != UINT_MAX) ptrArrayRemoveObjectAtIndex(array, index, release);
}

void ptrArrayRemoveAllObjects(PtrArray* array) {
    // num is read again on each turn, so a release that itself removes elements does not upset the
    // loop.
    while (array->num > 0) {
        Object* object = array->arr[--array->num];
        array->arr[array->num] = nullptr;
        if (object) object->release();
    }
}

}  // namespace engine
