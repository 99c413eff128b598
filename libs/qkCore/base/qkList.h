// Doubly linked lists of retained engine objects, and lock-guarded containers.
//
// qkList belongs to one thread. qkListSafe holds its own mutex for the whole of
// every public operation, so it can be filled on one thread and drained on
// another. List nodes come from the shared small-block allocator.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "base/qkObject.h"
#include "base/qkThread.h"

namespace engine {
class Array;
}

namespace qk {

class qkBlockAllocator;
class qkSafeArray;

// One element of a list. The list retains the object (null allowed).
struct qkListNode {
    engine::Object* m_pObject;
    qkListNode* m_pNext;  // null after the last node
    qkListNode* m_pPrev;  // null before the first node
};

// The lock of the unguarded list: does nothing.
struct qkNoLock {
    void lock() {}
    void unlock() {}
};

// The list operations, shared by qkList (LockT qkNoLock) and qkListSafe
// (LockT MutualExclusion, every operation under that mutex).
template <typename LockT>
class qkListBase : public engine::Object {
public:
    // Appends a node holding object (retained when not null). Asserts
    // "allocate failed!!" and adds nothing when no node can be had.
    void addObject(engine::Object* object);
    // Inserts object right after node (at the front when node is null); when
    // nothing follows that position this is addObject. Object is retained.
    void insertObject(qkListNode* node, engine::Object* object);
    // In front; appended to an empty list.
    void pushFirstObject(engine::Object* object);
    // Unlinks node and gives it back; with release true its object is released,
    // with false the caller takes over the list's reference. A null node
    // asserts "pNode is nil!".
    void removeNode(qkListNode* node, bool release);
    // The first node holding that pointer, or null. Borrowed: valid until the
    // node is removed.
    qkListNode* findObject(const engine::Object* object) const;
    // removeNode of the first node holding object; nothing when absent.
    void removeObject(const engine::Object* object, bool release);
    // Retains object, then releases the node's old one (storing an object over
    // itself is harmless). A null node asserts "pNode is nil".
    void replaceObjectAtNode(qkListNode* node, engine::Object* object);
    // replaceObjectAtNode on the first node holding oldObject; nothing when absent.
    void replaceObject(const engine::Object* oldObject, engine::Object* newObject);
    // Removes the first (last) node. With release true the object is released
    // and null answered; with false the list's reference goes to the
    // autorelease pool (main thread only) and the object is answered. Null for
    // an empty list.
    engine::Object* popFirstObject(bool release);
    engine::Object* popLastObject(bool release);
    // Borrowed objects of the first and last node; null for an empty list.
    engine::Object* getHeadObject() const;
    engine::Object* getTailObject() const;
    // Releases every object and gives every node back.
    void removeAllObjects();

    // removeAllObjects, then addObject of each of other's objects from the
    // first up to the first null. other is read under its own lock, then this
    // list is filled under this one (never both at once). Copying a list onto
    // itself changes nothing.
    void initWithList(const qkListBase& other);

    int count() const;
    // First and last node for walking (m_pNext / m_pPrev), null when empty.
    // Walking a qkListSafe is only sound while no other thread changes it.
    qkListNode* getFirstNode() const;
    qkListNode* getLastNode() const;

protected:
    qkListBase();
    ~qkListBase() override;

    // Replaces the content with objects up to the first null, under the lock.
    void assign(const std::vector<engine::Object*>& objects);

    mutable LockT m_mutex;

private:
    // The same operations without taking the lock.
    void appendLocked(engine::Object* object);
    void insertAfterLocked(qkListNode* node, engine::Object* object);
    void unlinkLocked(qkListNode* node, bool release);
    qkListNode* findLocked(const engine::Object* object) const;
    engine::Object* popLocked(qkListNode* node, bool release);
    void clearLocked();
    // Retained references to the objects up to the first null, taken under the
    // lock; the caller releases them.
    std::vector<engine::Object*> retainedObjects() const;
    qkListNode* newNode(engine::Object* object);

    // Sentinel: next is the first node, prev the last (itself when empty).
    qkListNode* m_pHead;
    int32_t m_count;
    qkBlockAllocator* m_pAllocator;
};

extern template class qkListBase<qkNoLock>;
extern template class qkListBase<MutualExclusion>;

// A list of one thread.
class qkList : public qkListBase<qkNoLock> {
public:
    qkList() = default;
    ~qkList() override = default;

    // New autoreleased lists; the copies take other's objects up to its first
    // null, or every object of the array.
    static qkList* create();
    static qkList* create(const qkList& other);
    static qkList* create(const engine::Array* array);

    // removeAllObjects, then addObject of each object of the array (null: the
    // list is just emptied).
    void initWithArray(const engine::Array* array);
    qkList& operator=(const qkList& other);
};

// A list guarded by its own mutex (default type). Every public operation holds
// it for its whole duration; the allocator's lock is taken inside that hold.
class qkListSafe : public qkListBase<MutualExclusion> {
public:
    qkListSafe() = default;
    ~qkListSafe() override = default;

    static qkListSafe* create();
    static qkListSafe* create(const qkListSafe& other);
    static qkListSafe* create(const qkSafeArray* array);

    // removeAllObjects, then addObject of each element of the array, read
    // under the array's lock (null: the list is just emptied).
    void initWithArray(const qkSafeArray* array);
    qkListSafe& operator=(const qkListSafe& other);
};

// The engine's object array behind a mutex (default type): every operation
// holds it for the forwarded call. Objects answered by lookups are borrowed
// and not retained for the caller: when another thread may remove them, the
// caller keeps them alive under an agreement of its own with that thread.
class qkSafeArray : public qkObject {
public:
    qkSafeArray();
    explicit qkSafeArray(unsigned int capacity);
    // Releases every element.
    ~qkSafeArray() override;

    unsigned int count() const;
    unsigned int capacity() const;
    // UINT_MAX when absent.
    unsigned int indexOfObject(const engine::Object* object) const;
    // Null (with the engine's assertion) for an index at or past the count.
    engine::Object* objectAtIndex(unsigned int index) const;
    engine::Object* lastObject() const;
    // An element of the engine array's random pick; null when empty.
    engine::Object* randomObject() const;
    bool containsObject(const engine::Object* object) const;
    // Same count and pairwise equal elements. Both arrays are locked together
    // (deadlock-free in either order); null answers false.
    bool isEqualToArray(const qkSafeArray* other) const;

    // Retains object; null is refused with the engine's assertion.
    void addObject(engine::Object* object);
    void insertObject(engine::Object* object, unsigned int index);
    // With release false the caller takes over the array's reference.
    void removeLastObject(bool release = true);
    void removeObject(engine::Object* object, bool release = true);
    void removeObjectAtIndex(unsigned int index, bool release = true);
    void removeAllObjects();

    // Retained references to every element, taken under the lock; the caller
    // releases them. A safe way to walk the array while others change it.
    std::vector<engine::Object*> retainedObjects() const;

private:
    // Runs f on the array under the mutex and answers its result.
    template <typename F>
    auto locked(F f) const;

    engine::Array* m_pArray;
    mutable MutualExclusion m_mutex;
};

// The engine's dictionary behind a mutex (default type), every operation
// locked; borrowed lookups as for qkSafeArray. Keys are all texts or all
// integers, fixed by the first key stored.
class qkSafeDictionary : public qkObject {
public:
    using Key = engine::Dictionary::Key;

    qkSafeDictionary();
    // Releases every value.
    ~qkSafeDictionary() override;

    unsigned int count() const;
    // Keys in insertion order.
    std::vector<Key> allKeys() const;
    std::vector<Key> allKeysForObject(const engine::Object* object) const;
    // Null when absent or when the key is of the other kind.
    engine::Object* objectForKey(const std::string& key) const;
    engine::Object* objectForKey(intptr_t key) const;
    engine::Object* valueForKey(const std::string& key) const;
    engine::Object* valueForKey(intptr_t key) const;
    // Retains object, then releases what the key held. A null object or a key
    // of the other kind is refused with the engine's assertion.
    void setObject(engine::Object* object, const std::string& key);
    void setObject(engine::Object* object, intptr_t key);
    // Releases the removed values.
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeObjectsForKeys(const std::vector<Key>& keys);
    // Removes every entry holding object.
    void removeObjectForElememt(const engine::Object* object);
    void removeAllObjects();
    // A value of the engine dictionary's random pick; null when empty.
    engine::Object* randomObject() const;

private:
    template <typename F>
    auto locked(F f) const;

    engine::Dictionary* m_pDictionary;
    mutable MutualExclusion m_mutex;
};

}  // namespace qk
