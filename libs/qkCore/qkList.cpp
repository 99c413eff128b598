/*
 * Keeps retained objects in a doubly linked list whose nodes come from a shared block allocator.
 * The public operations take the lock and hand the work to the helpers ending in Locked, which
 * expect it to be held and do not take it again. A sentinel node ties the ends together: its next
 * is the first node and its prev the last, or itself when the list is empty. Real nodes never
 * point back at the sentinel, so the helpers translate between it and null. Copying goes through a
 * vector of objects, so that two lists are never locked together.
 */
#include "qkList.h"

#include <mutex>

#include "engine/Array.h"
#include "engine/Macros.h"
#include "qkBlockAllocator.h"

namespace qk {

// ---- list base ---------------------------------------------------------

namespace {

// Gives back the references taken by retainedObjects.
void releaseAll(const std::vector<engine::Object*>& objects) {
    for (engine::Object* object : objects) object->release();
}

} // namespace

template <typename LockT>
qkListBase<LockT>::qkListBase() : m_pHead(nullptr), m_count(0), m_pAllocator(qkBlockAllocator::shareBlockAllocator()) {
    m_pHead = static_cast<qkListNode*>(m_pAllocator->Allocate(sizeof(qkListNode)));
    m_pHead->m_pObject = nullptr;
    m_pHead->m_pNext = nullptr;
    // Pointing at itself marks the empty list and gives appendLocked a valid last node to link
    // from, with no special case for the first element.
    m_pHead->m_pPrev = m_pHead;
}

// The sentinel is freed last because clearLocked walks from it.
template <typename LockT>
qkListBase<LockT>::~qkListBase() {
    std::lock_guard<LockT> lock(m_mutex);
    clearLocked();
    m_pAllocator->Free(m_pHead, sizeof(qkListNode));
    m_pHead = nullptr;
}

// Answers an unlinked node that already owns a reference to object. A null object is stored as it
// is. The links stay null until the caller sets them.
template <typename LockT>
qkListNode* qkListBase<LockT>::newNode(engine::Object* object) {
    auto* node = static_cast<qkListNode*>(m_pAllocator->Allocate(sizeof(qkListNode)));
    if (!node) {
        ENGINE_ASSERT(false, "allocate failed!!");
        return nullptr;
    }
    if (object) object->retain();
    node->m_pObject = object;
    node->m_pNext = nullptr;
    node->m_pPrev = nullptr;
    return node;
}

template <typename LockT>
void qkListBase<LockT>::appendLocked(engine::Object* object) {
    qkListNode* node = newNode(object);
    if (!node) return;
    // Adding A to an empty list finds the sentinel as last, so A gets a null prev and becomes the
    // sentinel's next and prev. Adding B then finds A: B's prev is A, A's next is B, and the
    // sentinel's prev moves to B.
    qkListNode* last = m_pHead->m_pPrev;
    node->m_pPrev = last == m_pHead ? nullptr : last;
    last->m_pNext = node;  // the head's next when the list was empty
    m_pHead->m_pPrev = node;
    ++m_count;
}

template <typename LockT>
void qkListBase<LockT>::insertAfterLocked(qkListNode* after, engine::Object* object) {
    if (!after) after = m_pHead;
    qkListNode* following = after->m_pNext;
    // With nothing behind the position, the new node becomes the last one and the sentinel's prev
    // has to move, which appendLocked does.
    if (!following) {
        appendLocked(object);
        return;
    }
    qkListNode* node = newNode(object);
    if (!node) return;
    // X put after A in the list A, B gets prev A and next B; then B's prev and A's next turn to X.
    // At the front prev stays null, as for any first node.
    node->m_pPrev = after == m_pHead ? nullptr : after;
    node->m_pNext = following;
    following->m_pPrev = node;
    after->m_pNext = node;
    ++m_count;
}

template <typename LockT>
void qkListBase<LockT>::unlinkLocked(qkListNode* node, bool release) {
    // Removing B from A, B sets A's next to null and the sentinel's prev to A. Removing A as well
    // makes the sentinel its own prev again, the empty state.
    qkListNode* before = node->m_pPrev ? node->m_pPrev : m_pHead;
    before->m_pNext = node->m_pNext;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node->m_pPrev;
    else
        m_pHead->m_pPrev = node->m_pPrev ? node->m_pPrev : m_pHead;
    // The object is reached through the node, so it is released before the node's memory goes
    // back. With release false the reference passes to the caller.
    if (release && node->m_pObject) node->m_pObject->release();
    m_pAllocator->Free(node, sizeof(qkListNode));
    --m_count;
}

// Compares pointers, not contents, from the front. Searching for null finds the first node that
// holds no object.
template <typename LockT>
qkListNode* qkListBase<LockT>::findLocked(const engine::Object* object) const {
    for (qkListNode* node = m_pHead->m_pNext; node; node = node->m_pNext)
        if (node->m_pObject == object) return node;
    return nullptr;
}

template <typename LockT>
engine::Object* qkListBase<LockT>::popLocked(qkListNode* node, bool release) {
    if (!node) return nullptr;
    // Read before unlinkLocked frees the node.
    engine::Object* object = node->m_pObject;
    unlinkLocked(node, release);
    // A node that held null is removed and also answers null, the same as an empty list; count()
    // tells the two apart.
    if (release || !object) return nullptr;
    // Passes the list's own reference to the autorelease pool, so the caller must retain the
    // object to keep it for longer.
    object->autorelease();
    return object;
}

// Each unlink moves the sentinel's next forward, so the loop takes the first node until none is
// left.
template <typename LockT>
void qkListBase<LockT>::clearLocked() {
    while (m_pHead->m_pNext) unlinkLocked(m_pHead->m_pNext, true);
}

template <typename LockT>
void qkListBase<LockT>::addObject(engine::Object* object) {
    std::lock_guard<LockT> lock(m_mutex);
    appendLocked(object);
}

template <typename LockT>
void qkListBase<LockT>::insertObject(qkListNode* node, engine::Object* object) {
    std::lock_guard<LockT> lock(m_mutex);
    insertAfterLocked(node, object);
}

template <typename LockT>
void qkListBase<LockT>::pushFirstObject(engine::Object* object) {
    std::lock_guard<LockT> lock(m_mutex);
    insertAfterLocked(nullptr, object);
}

// The node must belong to this list, which is not checked. Its memory is given back, so a loop
// that removes while walking must read m_pNext beforehand.
template <typename LockT>
void qkListBase<LockT>::removeNode(qkListNode* node, bool release) {
    if (!node) {
        ENGINE_ASSERT(false, "pNode is nil!");
        return;
    }
    std::lock_guard<LockT> lock(m_mutex);
    unlinkLocked(node, release);
}

template <typename LockT>
qkListNode* qkListBase<LockT>::findObject(const engine::Object* object) const {
    std::lock_guard<LockT> lock(m_mutex);
    return findLocked(object);
}

template <typename LockT>
void qkListBase<LockT>::removeObject(const engine::Object* object, bool release) {
    // Search and unlink share one hold of the lock, so no other thread can remove the node in
    // between.
    std::lock_guard<LockT> lock(m_mutex);
    if (qkListNode* node = findLocked(object)) unlinkLocked(node, release);
}

namespace {

void replaceNodeObject(qkListNode* node, engine::Object* object) {
    // Storing an object over itself with one reference goes from 1 to 2 and back to 1; the other
    // order would destroy it at 0.
    if (object) object->retain();
    if (node->m_pObject) node->m_pObject->release();
    node->m_pObject = object;
}

} // namespace

template <typename LockT>
void qkListBase<LockT>::replaceObjectAtNode(qkListNode* node, engine::Object* object) {
    if (!node) {
        ENGINE_ASSERT(false, "pNode is nil");
        return;
    }
    std::lock_guard<LockT> lock(m_mutex);
    replaceNodeObject(node, object);
}

template <typename LockT>
void qkListBase<LockT>::replaceObject(const engine::Object* oldObject, engine::Object* newObject) {
    std::lock_guard<LockT> lock(m_mutex);
    if (qkListNode* node = findLocked(oldObject)) replaceNodeObject(node, newObject);
}

template <typename LockT>
engine::Object* qkListBase<LockT>::popFirstObject(bool release) {
    std::lock_guard<LockT> lock(m_mutex);
    return popLocked(m_pHead->m_pNext, release);
}

template <typename LockT>
engine::Object* qkListBase<LockT>::popLastObject(bool release) {
    std::lock_guard<LockT> lock(m_mutex);
    // An empty list has the sentinel as its own prev; it must become null here, or the sentinel
    // itself would be unlinked.
    return popLocked(m_pHead->m_pPrev == m_pHead ? nullptr : m_pHead->m_pPrev, release);
}

template <typename LockT>
engine::Object* qkListBase<LockT>::getHeadObject() const {
    std::lock_guard<LockT> lock(m_mutex);
    return m_pHead->m_pNext ? m_pHead->m_pNext->m_pObject : nullptr;
}

template <typename LockT>
engine::Object* qkListBase<LockT>::getTailObject() const {
    std::lock_guard<LockT> lock(m_mutex);
    return m_pHead->m_pPrev != m_pHead ? m_pHead->m_pPrev->m_pObject : nullptr;
}

template <typename LockT>
void qkListBase<LockT>::removeAllObjects() {
    std::lock_guard<LockT> lock(m_mutex);
    clearLocked();
}

template <typename LockT>
int qkListBase<LockT>::count() const {
    std::lock_guard<LockT> lock(m_mutex);
    return m_count;
}

template <typename LockT>
qkListNode* qkListBase<LockT>::getFirstNode() const {
    std::lock_guard<LockT> lock(m_mutex);
    return m_pHead->m_pNext;
}

template <typename LockT>
qkListNode* qkListBase<LockT>::getLastNode() const {
    std::lock_guard<LockT> lock(m_mutex);
    return m_pHead->m_pPrev == m_pHead ? nullptr : m_pHead->m_pPrev;
}

// The caller must hold its own references to objects: clearing may drop the list's last reference
// to one that is about to be added again.
template <typename LockT>
void qkListBase<LockT>::assign(const std::vector<engine::Object*>& objects) {
    std::lock_guard<LockT> lock(m_mutex);
    clearLocked();
    for (engine::Object* object : objects) appendLocked(object);
}

template <typename LockT>
std::vector<engine::Object*> qkListBase<LockT>::retainedObjects() const {
    std::lock_guard<LockT> lock(m_mutex);
    std::vector<engine::Object*> objects;
    objects.reserve(static_cast<size_t>(m_count));
    // A list of A, null, B yields only A, since the walk ends at the first node without an object.
    for (qkListNode* node = m_pHead->m_pNext; node && node->m_pObject; node = node->m_pNext) {
        node->m_pObject->retain();
        objects.push_back(node->m_pObject);
    }
    return objects;
}

template <typename LockT>
void qkListBase<LockT>::initWithList(const qkListBase& other) {
    // Without this test the copy would rebuild the list and cut it at the first null.
    if (&other == this) return;
    // The extra references keep the objects alive after other's lock is released, even if another
    // thread empties other before assign takes them over.
    std::vector<engine::Object*> objects = other.retainedObjects();
    assign(objects);
    releaseAll(objects);
}

// The member bodies are in this source, and the header declares both instantiations extern;
// another lock type would need its own line here and there.
template class qkListBase<qkNoLock>;
template class qkListBase<MutualExclusion>;

// ---- qkList ------------------------------------------------------------

namespace {

// A new list, autoreleased.
template <typename ListT>
ListT* newAutoreleased() {
    auto* list = new ListT();
    // The pool takes over the reference from new, so a caller that wants to keep the list must
    // retain it.
    list->autorelease();
    return list;
}

// A new autoreleased copy of other.
template <typename ListT>
ListT* newAutoreleasedCopy(const ListT& other) {
    ListT* list = newAutoreleased<ListT>();
    list->initWithList(other);
    return list;
}

} // namespace

qkList* qkList::create() { return newAutoreleased<qkList>(); }

qkList* qkList::create(const qkList& other) { return newAutoreleasedCopy(other); }

qkList* qkList::create(const engine::Array* array) {
    qkList* list = create();
    list->initWithArray(array);
    return list;
}

void qkList::initWithArray(const engine::Array* array) {
    std::vector<engine::Object*> objects;
    if (array) {
        for (unsigned int i = 0; i < array->count(); ++i) objects.push_back(array->objectAtIndex(i));
    }
    // The array keeps its references while the list takes its own.
    assign(objects);
}

// Copies the contents only: each list keeps its own sentinel and nodes, since its destructor frees
// them.
qkList& qkList::operator=(const qkList& other) {
    initWithList(other);
    return *this;
}

// ---- qkListSafe --------------------------------------------------------

qkListSafe* qkListSafe::create() { return newAutoreleased<qkListSafe>(); }

qkListSafe* qkListSafe::create(const qkListSafe& other) { return newAutoreleasedCopy(other); }

qkListSafe& qkListSafe::operator=(const qkListSafe& other) {
    initWithList(other);
    return *this;
}

} // namespace qk
