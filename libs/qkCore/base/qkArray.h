// The engine layer's retaining object array, and the low-level helpers on the
// engine's pointer array that it and the flash actor use.
#pragma once

#include "engine/base/PtrArray.h"
#include "base/qkObject.h"

namespace qk {

// Sets the count to 0 and gives array zero-filled slots for capacity elements
// (1 when 0). The old slot storage, if any, is not freed: the caller frees it first.
void valueArrayNew(engine::PtrArray* array, unsigned int capacity);
// For a non-null array: count 0 and the slot storage freed. Releases nothing.
void valueArrayFree(engine::PtrArray* array);
// Stores value in slot index. No retain, no release, no bounds check: index
// must be below the capacity.
void valueArrayReplaceValueAtIndex(engine::PtrArray* array, engine::Object* value, unsigned int index);
// Null for an empty array; otherwise removes the last slot and answers its value.
// The caller takes over the reference the slot held.
engine::Object* valueArrayPopBack(engine::PtrArray* array);

// Indexes are zero-based. The array holds one reference to each element; it
// releases them when it is destroyed or re-initialised. Removals take a release
// flag: true releases the removed element, false hands the array's reference
// to the caller. Main thread only.
class qkArray : public qkObject {
public:
    qkArray();
    explicit qkArray(unsigned int capacity);
    // Holds the elements of other, each retained once more.
    qkArray(const qkArray& other);
    ~qkArray() override;

    // Self-assignment keeps the elements; otherwise the old elements are released
    // after the new ones are retained.
    qkArray& operator=(const qkArray& other);

    // Autoreleased arrays. create(nullptr) answers an empty array (with an assertion).
    static qkArray* create();
    static qkArray* create(unsigned int capacity);
    static qkArray* create(qkArray* other);

    // Each init releases the current elements and starts over; all answer true
    // except initWithObjects with a null first object (false, nothing changed).
    bool init();
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(const qkArray* other);
    bool initWithObject(engine::Object* object);
    // The arguments up to the first null one.
    bool initWithObjects(engine::Object* first, ...);

    unsigned int count() const { return data->num; }
    unsigned int capacity() const { return data->max; }
    // Index of the first slot holding object, or UINT_MAX.
    unsigned int indexOfObject(const engine::Object* object) const;
    bool containsObject(const engine::Object* object) const;
    // Borrowed element; null (with an assertion) at or past the count.
    engine::Object* objectAtIndex(unsigned int index) const;
    // Borrowed; null when empty.
    engine::Object* lastObject() const;
    // An element chosen with lrand48(); null when empty.
    engine::Object* randomObject() const;
    // Same count and pairwise equal elements (the engine's isEqual). Null: false.
    bool isEqualToArray(const qkArray* other) const;

    // Append / insert and retain. A null object is refused with an assertion.
    // An index at or past the count appends.
    void addObject(engine::Object* object);
    void insertObject(engine::Object* object, unsigned int index);
    // Appends and retains every element of other (other may be this array).
    void addObjectsFromArray(const qkArray* other);

    void removeLastObject(bool release = true);
    // The first slot holding object; nothing when absent.
    void removeObject(engine::Object* object, bool release = true);
    void removeObjectAtIndex(unsigned int index, bool release = true);
    // Moves the last element into the freed slot (order not kept).
    void fastRemoveObjectAtIndex(unsigned int index, bool release = true);
    void fastRemoveObject(engine::Object* object, bool release = true);
    // Removes every slot holding an element of other (other may be this array).
    void removeObjectsInArray(const qkArray* other, bool release = true);
    // Count 0, capacity kept.
    void removeAllObjects(bool release = true);

    // Swaps the first slots holding a and b when both are present.
    void exchangeObject(engine::Object* a, engine::Object* b);
    // Indexes at or past the count are refused with an assertion.
    void exchangeObjectAtIndex(unsigned int i, unsigned int j);
    // release true: retains object, releases the old element. release false:
    // the array adopts the caller's reference to object and the caller takes over
    // the array's reference to the old element. Bad index or null object: assertion.
    void replaceObjectAtIndex(unsigned int index, engine::Object* object, bool release = true);
    void reverseObjects();

private:
    void releaseAll();
    void resetStorage(unsigned int capacity);

    engine::PtrArray m_storage;
    engine::PtrArray* data;
};

}  // namespace qk
