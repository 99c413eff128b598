/*
 * Implements a linked list of retained objects once, as a template over its lock type, and wraps
 * the engine's array and dictionary so that calls run under a mutex. Public list methods take the
 * lock and work through the Locked helpers, which expect it to be held. Adding goes through
 * newNode, which takes a block and a reference; removal ends in unlinkLocked, which gives the
 * block back. Copies travel as a vector of pointers that assign turns into new nodes. The wrappers
 * hand a lambda to locked instead.
 */
#include "base/qkList.h"

#include <mutex>

#include "engine/base/Array.h"
#include "engine/base/Macros.h"
#include "base/qkBlockAllocator.h"

namespace qk {

// ---- list base ---------------------------------------------------------

namespace {

// Gives back the references a retainedObjects call took. Entries must not be null, which holds for
// vectors from there.
void releaseAll(const std::vector<engine::Object*>& objects) {
    for (engine::Object* object : objects) object->release();
}

}  // namespace

// Builds the empty state: a head without an object, whose next is null and whose prev is itself.
// As that prev is never null, appending can write through it without a special case. The head is
// not counted.
template <typename LockT>
qkListBase<LockT>::qkListBase() : m_pHead(nullptr), m_count(0), m_pAllocator(qkBlockAllocator::shareBlockAllocator()) {
    m_pHead = static_cast<qkListNode*>(m_pAllocator->Allocate(sizeof(qkListNode)));
    m_pHead->m_pObject = nullptr;
    m_pHead->m_pNext = nullptr;
    m_pHead->m_pPrev = m_pHead;
}

// The content goes first because clearLocked still reads and rewrites the head; only then is the
// head's own block returned.
template <typename LockT>
qkListBase<LockT>::~qkListBase() {
    std::lock_guard<LockT> lock(m_mutex);
    clearLocked();
    m_pAllocator->Free(m_pHead, sizeof(qkListNode));
    m_pHead = nullptr;
}

template <typename LockT>
qkListNode* qkListBase<LockT>::newNode(engine::Object* object) {
    auto* node = static_cast<qkListNode*>(m_pAllocator->Allocate(sizeof(qkListNode)));
    if (!node) {
        ENGINE_ASSERT(false, "allocate failed!!");
        return nullptr;
    }
    // Retained only once the block is in hand, so a failed allocation leaves the object's
    // reference count untouched.
    if (object) object->retain();
    node->m_pObject = object;
    node->m_pNext = nullptr;
    node->m_pPrev = nullptr;
    return node;
}

// Finds the end through the head's prev, without walking. On an empty list last is the head
// itself, so the head's next and prev both become node and the count goes from 0 to 1. With A in
// the list, A's next and the head's prev become node.
template <typename LockT>
void qkListBase<LockT>::appendLocked(engine::Object* object) {
    qkListNode* node = newNode(object);
    if (!node) return;
    qkListNode* last = m_pHead->m_pPrev;
    // The first node's prev is null rather than the head, so a backward walk ends there and never
    // reaches the sentinel.
    node->m_pPrev = last == m_pHead ? nullptr : last;
    last->m_pNext = node;  // the head's next when the list was empty
    m_pHead->m_pPrev = node;
    ++m_count;
}

// Treats null as the head, so inserting at the front needs no branch of its own. Inserting X
// between A and B leaves the head's prev alone; the end position, where it must move, goes to
// appendLocked.
template <typename LockT>
void qkListBase<LockT>::insertAfterLocked(qkListNode* after, engine::Object* object) {
    if (!after) after = m_pHead;
    qkListNode* following = after->m_pNext;
    if (!following) {
        appendLocked(object);
        return;
    }
    qkListNode* node = newNode(object);
    if (!node) return;
    node->m_pPrev = after == m_pHead ? nullptr : after;
    node->m_pNext = following;
    following->m_pPrev = node;
    after->m_pNext = node;
    ++m_count;
}

// The node must belong to this list, whose head and count are adjusted here. Removing A from A, B
// makes B the head's next and B's prev null; removing B then sets the head's next to null and its
// prev to itself, the empty state. The node is gone on return, so callers read it beforehand.
template <typename LockT>
void qkListBase<LockT>::unlinkLocked(qkListNode* node, bool release) {
    qkListNode* before = node->m_pPrev ? node->m_pPrev : m_pHead;
    before->m_pNext = node->m_pNext;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node->m_pPrev;
    else
        m_pHead->m_pPrev = node->m_pPrev ? node->m_pPrev : m_pHead;
    // This runs with the lock held, so an object destroyed here must not call back into the same
    // guarded list.
    if (release && node->m_pObject) node->m_pObject->release();
    m_pAllocator->Free(node, sizeof(qkListNode));
    --m_count;
}

// Compares pointers, not contents, from the front: a duplicate is matched at its first node, and a
// null argument finds the first node holding null.
template <typename LockT>
qkListNode* qkListBase<LockT>::findLocked(const engine::Object* object) const {
    for (qkListNode* node = m_pHead->m_pNext; node; node = node->m_pNext)
        if (node->m_pObject == object) return node;
    return nullptr;
}

template <typename LockT>
engine::Object* qkListBase<LockT>::popLocked(qkListNode* node, bool release) {
    if (!node) return nullptr;
    engine::Object* object = node->m_pObject;
    unlinkLocked(node, release);
    // Null is also answered when the removed node held null, so a null result does not prove that
    // the list was empty.
    if (release || !object) return nullptr;
    object->autorelease();
    return object;
}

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
    std::lock_guard<LockT> lock(m_mutex);
    if (qkListNode* node = findLocked(object)) unlinkLocked(node, release);
}

namespace {

// Changes only the object, so links, count and node pointers held by callers stay valid.
void replaceNodeObject(qkListNode* node, engine::Object* object) { engine::assignRetained(node->m_pObject, object); }

}  // namespace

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
    // The prev of an empty list is the head; passing it on would free the sentinel, so popLocked
    // gets null instead.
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

// Clears and refills in one hold, so other threads never see a mix of a guarded list. Clearing may
// drop the list's reference to an object that is also in objects, so something else must keep
// those alive until this returns.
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
    // An upper bound, as the walk stops at a null object: A, null, B yields only A.
    objects.reserve(static_cast<size_t>(m_count));
    for (qkListNode* node = m_pHead->m_pNext; node && node->m_pObject; node = node->m_pNext) {
        node->m_pObject->retain();
        objects.push_back(node->m_pObject);
    }
    return objects;
}

// Holds the two locks one after the other, so copies in opposite directions on two threads cannot
// block each other. The snapshot's references keep the objects alive in between, even if other is
// emptied.
template <typename LockT>
void qkListBase<LockT>::initWithList(const qkListBase& other) {
    // Without this check, a list copied onto itself would lose its first null entry and everything
    // after it.
    if (&other == this) return;
    std::vector<engine::Object*> objects = other.retainedObjects();
    assign(objects);
    // An object held only by other went from one reference to two in the snapshot and three in
    // assign; this brings it back to two.
    releaseAll(objects);
}

// The template's bodies are in this source file, so a list with another lock type needs its own
// instantiation here, below them.
template class qkListBase<qkNoLock>;
template class qkListBase<MutualExclusion>;

// ---- qkList ------------------------------------------------------------

namespace {

// A new list, autoreleased.
template <typename ListT>
ListT* newAutoreleased() {
    auto* list = new ListT();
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

}  // namespace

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

// Copies content rather than members, so each list keeps its own head and nodes.
qkList& qkList::operator=(const qkList& other) {
    initWithList(other);
    return *this;
}

// ---- qkListSafe --------------------------------------------------------

qkListSafe* qkListSafe::create() { return newAutoreleased<qkListSafe>(); }

qkListSafe* qkListSafe::create(const qkListSafe& other) { return newAutoreleasedCopy(other); }

qkListSafe* qkListSafe::create(const qkSafeArray* array) {
    qkListSafe* list = create();
    list->initWithArray(array);
    return list;
}

// The array's lock is free again before assign takes the list's. Until the new nodes hold their
// own references, those from retainedObjects protect elements that another thread removes.
void qkListSafe::initWithArray(const qkSafeArray* array) {
    std::vector<engine::Object*> objects;
    if (array) objects = array->retainedObjects();
    assign(objects);
    releaseAll(objects);
}

qkListSafe& qkListSafe::operator=(const qkListSafe& other) {
    initWithList(other);
    return *this;
}

}  // namespace qk

// ---- qkSafeArray -------------------------------------------------------

namespace qk {

// The result is built before the lock is released. f must use the array it is given and not call
// this object's methods, which would lock the same mutex again. The return type is deduced, so
// this body must stay above its callers.
template <typename F>
auto qkSafeArray::locked(F f) const {
    qkScopedMutexLock lock(m_mutex);
    return f(*m_pArray);
}

qkSafeArray::qkSafeArray() : qkObject(false), m_pArray(new engine::Array()) {}

qkSafeArray::qkSafeArray(unsigned int capacity) : qkObject(false), m_pArray(new engine::Array(capacity)) {}

qkSafeArray::~qkSafeArray() { m_pArray->release(); }

unsigned int qkSafeArray::count() const {
    return locked([](engine::Array& a) { return a.count(); });
}

unsigned int qkSafeArray::capacity() const {
    return locked([](engine::Array& a) { return a.capacity(); });
}

unsigned int qkSafeArray::indexOfObject(const engine::Object* object) const {
    return locked([object](engine::Array& a) { return a.indexOfObject(object); });
}

// Calling count and then this takes the lock twice, and the array may shrink in between;
// retainedObjects reads everything in one hold.
engine::Object* qkSafeArray::objectAtIndex(unsigned int index) const {
    return locked([index](engine::Array& a) { return a.objectAtIndex(index); });
}

engine::Object* qkSafeArray::lastObject() const {
    return locked([](engine::Array& a) { return a.lastObject(); });
}

engine::Object* qkSafeArray::randomObject() const {
    return locked([](engine::Array& a) { return a.randomObject(); });
}

bool qkSafeArray::containsObject(const engine::Object* object) const {
    return locked([object](engine::Array& a) { return a.containsObject(object); });
}

bool qkSafeArray::isEqualToArray(const qkSafeArray* other) const {
    if (!other) return false;
    // Also keeps the lock below from taking the same mutex twice.
    if (other == this) return true;
    // Acquires both without a fixed order, so comparing X to Y on one thread and Y to X on another
    // cannot deadlock. locked covers only one array, hence the direct access.
    std::scoped_lock both(m_mutex, other->m_mutex);
    return m_pArray->isEqualToArray(other->m_pArray);
}

void qkSafeArray::addObject(engine::Object* object) {
    locked([object](engine::Array& a) { a.addObject(object); });
}

void qkSafeArray::insertObject(engine::Object* object, unsigned int index) {
    locked([object, index](engine::Array& a) { a.insertObject(object, index); });
}

void qkSafeArray::removeLastObject(bool release) {
    locked([release](engine::Array& a) { a.removeLastObject(release); });
}

void qkSafeArray::removeObject(engine::Object* object, bool release) {
    locked([object, release](engine::Array& a) { a.removeObject(object, release); });
}

void qkSafeArray::removeObjectAtIndex(unsigned int index, bool release) {
    locked([index, release](engine::Array& a) { a.removeObjectAtIndex(index, release); });
}

void qkSafeArray::removeAllObjects() {
    locked([](engine::Array& a) { a.removeAllObjects(); });
}

std::vector<engine::Object*> qkSafeArray::retainedObjects() const {
    return locked([](engine::Array& a) {
        std::vector<engine::Object*> objects;
        objects.reserve(a.count());
        for (unsigned int i = 0; i < a.count(); ++i) {
            engine::Object* object = a.objectAtIndex(i);
            // Must happen inside the hold: after it, another thread could remove the element and
            // drop its last reference.
            object->retain();
            objects.push_back(object);
        }
        return objects;
    });
}

// ---- qkSafeDictionary --------------------------------------------------

template <typename F>
auto qkSafeDictionary::locked(F f) const {
    // Held until the result is built, so the vector from allKeys is a complete copy that can be
    // read without the lock.
    qkScopedMutexLock lock(m_mutex);
    return f(*m_pDictionary);
}

qkSafeDictionary::qkSafeDictionary() : qkObject(false), m_pDictionary(new engine::Dictionary()) {}

qkSafeDictionary::~qkSafeDictionary() { m_pDictionary->release(); }

unsigned int qkSafeDictionary::count() const {
    return locked([](engine::Dictionary& d) { return d.count(); });
}

std::vector<qkSafeDictionary::Key> qkSafeDictionary::allKeys() const {
    return locked([](engine::Dictionary& d) { return d.allKeys(); });
}

std::vector<qkSafeDictionary::Key> qkSafeDictionary::allKeysForObject(const engine::Object* object) const {
    return locked([object](engine::Dictionary& d) { return d.allKeysForObject(object); });
}

engine::Object* qkSafeDictionary::objectForKey(const std::string& key) const {
    // Capturing key by reference works because locked runs the lambda before returning.
    return locked([&key](engine::Dictionary& d) { return d.objectForKey(key); });
}

engine::Object* qkSafeDictionary::objectForKey(intptr_t key) const {
    return locked([key](engine::Dictionary& d) { return d.objectForKey(key); });
}

engine::Object* qkSafeDictionary::valueForKey(const std::string& key) const {
    return locked([&key](engine::Dictionary& d) { return d.valueForKey(key); });
}

engine::Object* qkSafeDictionary::valueForKey(intptr_t key) const {
    return locked([key](engine::Dictionary& d) { return d.valueForKey(key); });
}

void qkSafeDictionary::setObject(engine::Object* object, const std::string& key) {
    locked([object, &key](engine::Dictionary& d) { d.setObject(object, key); });
}

void qkSafeDictionary::setObject(engine::Object* object, intptr_t key) {
    locked([object, key](engine::Dictionary& d) { d.setObject(object, key); });
}

void qkSafeDictionary::removeObjectForKey(const std::string& key) {
    locked([&key](engine::Dictionary& d) { d.removeObjectForKey(key); });
}

void qkSafeDictionary::removeObjectForKey(intptr_t key) {
    locked([key](engine::Dictionary& d) { d.removeObjectForKey(key); });
}

// Removes the batch in one hold, so no other thread sees it half done. Keys from an earlier
// allKeys call may be out of date by now.
void qkSafeDictionary::removeObjectsForKeys(const std::vector<Key>& keys) {
    locked([&keys](engine::Dictionary& d) { d.removeObjectsForKeys(keys); });
}

void qkSafeDictionary::removeObjectForElememt(const engine::Object* object) {
    locked([object](engine::Dictionary& d) { d.removeObjectForElememt(object); });
}

void qkSafeDictionary::removeAllObjects() {
    locked([](engine::Dictionary& d) { d.removeAllObjects(); });
}

engine::Object* qkSafeDictionary::randomObject() const {
    return locked([](engine::Dictionary& d) { return d.randomObject(); });
}

}  // namespace qk
