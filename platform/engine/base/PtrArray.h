// The engine's growable pointer array: a count, a capacity and the slots.
// Plain data; the functions below neither retain nor release unless they say so.
#pragma once

namespace engine {

class Object;

struct PtrArray {
    unsigned int num;  // elements in use
    unsigned int max;  // slots allocated
    Object** arr;      // slot storage (malloc'd)
};

// A new array with storage for capacity elements (1 when 0). Free with ptrArrayFree.
PtrArray* ptrArrayNew(unsigned int capacity);
// Releases the elements still held, then frees the storage and the array.
void ptrArrayFree(PtrArray*& array);
// Makes room for at least extra more elements, doubling the capacity as needed.
void ptrArrayEnsureExtraCapacity(PtrArray* array, unsigned int extra);
// Appends and retains (no capacity check beyond ensuring one more slot).
void ptrArrayAppendObject(PtrArray* array, Object* object);
// Inserts at index (moving later elements up) and retains; index <= num.
void ptrArrayInsertObjectAtIndex(PtrArray* array, Object* object, unsigned int index);
// Index of the first slot holding object, or UINT_MAX.
unsigned int ptrArrayGetIndexOfObject(const PtrArray* array, const Object* object);
bool ptrArrayContainsObject(const PtrArray* array, const Object* object);
// Removes the element at index, keeping the order; releases it when release is true.
void ptrArrayRemoveObjectAtIndex(PtrArray* array, unsigned int index, bool release = true);
// Moves the last element into index; releases the removed one.
void ptrArrayFastRemoveObjectAtIndex(PtrArray* array, unsigned int index);
// Removes the first slot holding object, if any; releases it when release is true.
void ptrArrayRemoveObject(PtrArray* array, Object* object, bool release = true);
// Releases every element and sets the count to 0.
void ptrArrayRemoveAllObjects(PtrArray* array);

}  // namespace engine
