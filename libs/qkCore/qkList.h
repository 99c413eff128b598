// Doubly linked lists of retained engine objects, and lock-guarded containers.
//
// qkList belongs to one thread. qkListSafe holds its own mutex for the whole of
// every public operation, so it can be filled on one thread and drained on
// another. List nodes come from the shared small-block allocator.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "qkThread.h"

namespace engine {
class Array;
}

namespace qk {

class qkBlockAllocator;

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

    qkListSafe& operator=(const qkListSafe& other);
};

} // namespace qk
