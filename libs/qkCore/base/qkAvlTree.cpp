/*
 * Maps 64-bit keys to retained engine objects through an AVL tree whose nodes sit in one malloc'd
 * array and refer to each other by index. A used node belongs to the tree and to a doubly linked
 * insertion list, while a free node is chained to the next free one through its parent field.
 * Adding runs allocateNode, insertLeaf and rebalance; removing runs findNode, removeProxy,
 * rebalance and freeNode. allocateNode may move the array, so an index survives an add but a node
 * reference does not. The plain methods take no lock; the ThreadSafe forms run them with the mutex
 * held.
 */
#include "base/qkAvlTree.h"

#include <cstdlib>
#include <vector>

#include "engine/base/Macros.h"
#include "base/qkCString.h"

namespace qk {

uint32_t CalHash(const char* text) {
    uint32_t h = 0;
    // Bytes are read as unsigned so that the hash does not depend on whether plain char is signed.
    // "ab" gives 97 * 1313 + 98 = 127459.
    if (text)
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = h * 1313u + *p;
    return h & 0x7FFFFFFFu;
}

// Defined here because the header only forward-declares qkCString.
qkAVLTree::Key::Key(const qkCString& text) : value(CalHash(text.c_str())) {}

namespace {
constexpr int kDefaultCapacity = 16;

// Must convert exactly as Key does for an object, since copyWithZone compares the two to recognise
// entries keyed by address.
uint64_t addressKey(const engine::Object* object) { return reinterpret_cast<uintptr_t>(object); }
}  // namespace

// ---- construction ----

qkAVLTree::qkAVLTree() { initPool(kDefaultCapacity); }

// At least one node is needed: resetPool puts node 0 at the head of the free list, and
// allocateNode grows by doubling, which would leave 0 at 0.
qkAVLTree::qkAVLTree(unsigned int capacity) { initPool(capacity == 0 ? 1 : static_cast<int>(capacity)); }

qkAVLTree::~qkAVLTree() {
    // Following the insertion list visits the used nodes and skips the free ones. The array is
    // freed after the loop because nextNode is read after the release.
    for (int id = m_firstProxy; id != -1; id = m_nodes[id].nextNode)
        if (m_nodes[id].object) m_nodes[id].object->release();
    std::free(m_nodes);
}

qkAVLTree* qkAVLTree::create() {
    qkAVLTree* t = new qkAVLTree();
    t->autorelease();
    return t;
}

qkAVLTree* qkAVLTree::create(unsigned int capacity) {
    qkAVLTree* t = new qkAVLTree(capacity);
    t->autorelease();
    return t;
}

qkAVLTree& qkAVLTree::operator=(const qkAVLTree& other) {
    initWithTree(&other);
    return *this;
}

void qkAVLTree::initPool(int capacity) {
    m_nodes = static_cast<qkNode*>(std::malloc(sizeof(qkNode) * capacity));
    m_nodeCapacity = capacity;
    resetPool();
}

// Forgets the entries without releasing their objects, so a caller with entries must save the
// pointers first, as clear does.
void qkAVLTree::resetPool() {
    m_nodeCount = 0;
    m_lastProxy = m_firstProxy = m_root = -1;
    chainFree(0, m_nodeCapacity);
    m_freeList = 0;
}

// Chains the nodes from "from" up to but not including "to", and ends the chain with -1.
// chainFree(16, 32) links 16 to 17 and so on up to 31. It does not join an existing free list, so
// it is called when there is none to keep.
void qkAVLTree::chainFree(int from, int to) {
    for (int i = from; i < to; ++i) m_nodes[i] = qkNode{i + 1 < to ? i + 1 : -1, -1, -1, -1, -1, -1, nullptr, 0};
}

// ---- node pool ----

int qkAVLTree::allocateNode() {
    // An empty free list means every node is in use, so the new half becomes the whole list. A
    // full pool of 16 grows to 32 and hands out id 16 next.
    if (m_freeList == -1) {
        ENGINE_ASSERT(m_nodeCount == m_nodeCapacity, "m_nodeCount == m_nodeCapacity");
        int old = m_nodeCapacity;
        // The array can move here, which leaves any qkNode reference held by a caller dangling.
        m_nodes = static_cast<qkNode*>(std::realloc(m_nodes, sizeof(qkNode) * old * 2));
        m_nodeCapacity = old * 2;
        chainFree(old, m_nodeCapacity);
        m_freeList = old;
    }
    int id = m_freeList;
    qkNode& n = m_nodes[id];
    // Read the chain link before the next line resets parent for tree use.
    m_freeList = n.parent;
    n.parent = n.lson = n.rson = -1;
    n.height = 0;
    n.object = nullptr;
    // Joins the tail of the insertion list at once, before the node is part of the tree. The key
    // is left for the caller to set.
    n.prevNode = m_lastProxy;
    n.nextNode = -1;
    if (m_lastProxy != -1)
        m_nodes[m_lastProxy].nextNode = id;
    else
        m_firstProxy = id;
    m_lastProxy = id;
    ++m_nodeCount;
    return id;
}

// Takes the node off the insertion list and puts it at the head of the free list. It does not
// touch tree links, so the node must already be out of the tree. With release false the tree's
// reference passes to the caller.
void qkAVLTree::freeNode(int id, bool release) {
    ENGINE_ASSERT(0 < m_nodeCount, "0 < m_nodeCount");
    if (!(0 <= id && id < m_nodeCapacity)) {
        ENGINE_ASSERT(false, "0 <= nodeId && nodeId < m_nodeCapacity");
        return;
    }
    qkNode& n = m_nodes[id];
    if (n.prevNode != -1)
        m_nodes[n.prevNode].nextNode = n.nextNode;
    else
        m_firstProxy = n.nextNode;
    if (n.nextNode != -1)
        m_nodes[n.nextNode].prevNode = n.prevNode;
    else
        m_lastProxy = n.prevNode;
    // Saved because the next line overwrites the whole node.
    engine::Object* object = n.object;
    n = qkNode{m_freeList, -1, -1, -1, -1, -1, nullptr, 0};
    m_freeList = id;
    --m_nodeCount;
    // Last, so that a destructor run by the release sees a consistent tree.
    if (release && object) object->release();
}

// ---- tree structure ----

int qkAVLTree::findNode(uint64_t key) const {
    int id = m_root;
    while (id != -1) {
        const qkNode& n = m_nodes[id];
        if (key < n.key)
            id = n.lson;
        else if (key > n.key)
            id = n.rson;
        else
            return id;
    }
    return -1;
}

// Changes the downward link alone; the caller sets the parent of newChild, which may be -1. A
// parent of -1 means oldChild was the root.
void qkAVLTree::replaceChild(int parent, int oldChild, int newChild) {
    if (parent == -1)
        m_root = newChild;
    else if (m_nodes[parent].lson == oldChild)
        m_nodes[parent].lson = newChild;
    else
        m_nodes[parent].rson = newChild;
}

void qkAVLTree::updateHeight(int id) {
    // A missing child counts as -1, so a leaf comes out as 1 + -1 = 0.
    int l = heightOf(m_nodes[id].lson), r = heightOf(m_nodes[id].rson);
    m_nodes[id].height = 1 + (l > r ? l : r);
}

// Lifts child over its parent; heights of the lowered node first, then child.
int qkAVLTree::rotateUp(int child) {
    qkNode& c = m_nodes[child];
    int p = c.parent;
    qkNode& pn = m_nodes[p];
    int g = pn.parent;
    // The child's inner subtree holds the keys between child and parent, so it changes sides to
    // keep the order. With parent 30, left child 20 and 25 to the right of 20, 20 ends on top, 30
    // becomes its right child and 25 becomes the left child of 30.
    if (pn.lson == child) {
        pn.lson = c.rson;
        if (c.rson != -1) m_nodes[c.rson].parent = p;
        c.rson = p;
    } else {
        pn.rson = c.lson;
        if (c.lson != -1) m_nodes[c.lson].parent = p;
        c.lson = p;
    }
    pn.parent = child;
    c.parent = g;
    // Finds the slot in the grandparent by looking for p, so that slot must still name p at this
    // point.
    replaceChild(g, p, child);
    updateHeight(p);
    updateHeight(child);
    return child;
}

// Restores the balance at id; answers the node now at the top of its subtree.
int qkAVLTree::balance(int id, bool afterInsert) {
    // The stored height may be stale after a change below, so it is recomputed before the two
    // sides are compared.
    updateHeight(id);
    const qkNode& n = m_nodes[id];
    int hl = heightOf(n.lson), hr = heightOf(n.rson);
    if (hl - hr == 2) {
        const qkNode& l = m_nodes[n.lson];
        int outer = heightOf(l.lson), inner = heightOf(l.rson);
        // Equal grandchild heights occur after a removal and need the single rotation, because a
        // double one could leave the lowered child out of balance. An insert that unbalances a
        // node makes one grandchild taller, so equality does not arise there.
        bool twice = afterInsert ? !(outer > inner) : inner > outer;
        if (twice) rotateUp(l.rson);
        // The left child is read again because the first rotation may have replaced it. With 30
        // over 10 over 20, 20 is first lifted above 10 and then above 30.
        return rotateUp(m_nodes[id].lson);
    }
    // Mirror image of the case above, with the right child's right subtree as the outer one.
    if (hr - hl == 2) {
        const qkNode& r = m_nodes[n.rson];
        int outer = heightOf(r.rson), inner = heightOf(r.lson);
        bool twice = afterInsert ? !(outer > inner) : inner > outer;
        if (twice) rotateUp(r.lson);
        return rotateUp(m_nodes[id].rson);
    }
    return id;
}

// Climbs from start towards the root, restoring heights and balance on the way. A start of -1,
// left by removing the last entry, does nothing.
void qkAVLTree::rebalance(int start, bool afterInsert) {
    int id = start;
    while (id != -1) {
        // Taken before balance, which rewrites the height.
        int oldHeight = m_nodes[id].height;
        int top = balance(id, afterInsert);
        // Neither rotated nor changed height: nothing above can change (the
        // starting node may be a fresh leaf or a moved one, so it is always passed).
        if (top == id && m_nodes[id].height == oldHeight && id != start) return;
        // Continues from the top of the subtree, since after a rotation id lies below it.
        int parent = m_nodes[top].parent;
        if (parent != -1) {
            ENGINE_ASSERT(0 <= parent, "0 <= parent");
            ENGINE_ASSERT(parent < m_nodeCapacity, "parent < m_nodeCapacity");
            if (parent < 0 || parent >= m_nodeCapacity) return;
        }
        id = parent;
    }
}

// Hangs an allocated leaf at its place by key and rebalances from its parent. On a duplicate it
// returns the existing node with the tree unchanged, and the leaf stays allocated for the caller
// to free.
int qkAVLTree::insertLeaf(int leaf) {
    if (m_root == -1) {
        m_root = leaf;
        return leaf;
    }
    uint64_t key = m_nodes[leaf].key;
    int id = m_root;
    for (;;) {
        qkNode& n = m_nodes[id];
        if (key == n.key) return id;
        // A reference to the child slot itself, so that assigning to it links the leaf on either
        // side. Nothing in this loop allocates, so it stays valid.
        int& next = key < n.key ? n.lson : n.rson;
        if (next == -1) {
            next = leaf;
            break;
        }
        id = next;
    }
    m_nodes[leaf].parent = id;
    rebalance(id, true);
    return leaf;
}

// Answers the node holding the key after the call; added says whether it is new.
int qkAVLTree::insertObject(uint64_t key, engine::Object* object, bool* added) {
    // The leaf is built before the key is searched for, so a duplicate has to be undone below.
    int leaf = allocateNode();
    m_nodes[leaf].key = key;
    object->retain();
    m_nodes[leaf].object = object;
    int found = insertLeaf(leaf);
    *added = found == leaf;
    // Drops the reference taken above and removes the leaf from the insertion list; the existing
    // entry keeps its object and position.
    if (!*added) freeNode(leaf, true);
    return found;
}

// Takes a node out of the tree by relinking its neighbours, then frees it. The id must hold an
// entry: the range check does not tell a used node from a free one, and removeObject passes an id
// that findNode has just returned.
void qkAVLTree::removeProxy(int proxyId, bool release) {
    ENGINE_ASSERT(0 <= proxyId, "0 <= proxyId");
    ENGINE_ASSERT(proxyId < m_nodeCapacity, "proxyId < m_nodeCapacity");
    if (proxyId < 0 || proxyId >= m_nodeCapacity) return;
    qkNode n = m_nodes[proxyId];
    int start;
    if (n.lson == -1 || n.rson == -1) {
        // With at most one child, that child moves up into the place of the node. For a leaf it is
        // -1 and rebalancing starts at the parent.
        int child = n.lson != -1 ? n.lson : n.rson;
        replaceChild(n.parent, proxyId, child);
        if (child != -1) m_nodes[child].parent = n.parent;
        start = child != -1 ? child : n.parent;
    } else {
        // Finds the largest key in the left subtree, which has no right child and can stand in for
        // the removed node without breaking the order. The node is relinked instead of having its
        // contents copied, so its proxy id and list position stay the same.
        int m = n.lson;
        while (m_nodes[m].rson != -1) m = m_nodes[m].rson;
        qkNode& mn = m_nodes[m];
        if (m == n.lson) {
            start = m;
        } else {
            // The replacement leaves a gap lower down, so its old parent takes over its left child
            // and rebalancing starts there. Removing 50 with children 30 and 70, where 40 is to
            // the right of 30, puts 40 on top and starts at 30.
            start = mn.parent;
            m_nodes[start].rson = mn.lson;
            if (mn.lson != -1) m_nodes[mn.lson].parent = start;
            mn.lson = n.lson;
            m_nodes[n.lson].parent = m;
        }
        mn.rson = n.rson;
        m_nodes[n.rson].parent = m;
        mn.parent = n.parent;
        mn.height = n.height;  // m now stands where n stood; rebalancing compares against that
        replaceChild(n.parent, proxyId, m);
    }
    rebalance(start, false);
    // Freed after rebalancing, because the release inside can run a destructor.
    freeNode(proxyId, release);
}

// ---- API ----

bool qkAVLTree::addObject(Key key, engine::Object* object) {
    if (!object) {
        ENGINE_ASSERT(false, "object is nil!");
        return false;
    }
    bool added = false;
    insertObject(key.value, object, &added);
    return added;
}

bool qkAVLTree::addObject(engine::Object* object) { return addObject(Key(object), object); }

engine::Object* qkAVLTree::addAndGetObject(Key key, engine::Object* object) {
    if (!object) {
        ENGINE_ASSERT(false, "object is nil!");
        return nullptr;
    }
    bool added = false;
    int id = insertObject(key.value, object, &added);  // may move the pool: index first
    // The object just added, or the earlier one if the key was already present.
    return m_nodes[id].object;
}

engine::Object* qkAVLTree::addAndGetObject(engine::Object* object) { return addAndGetObject(Key(object), object); }

void qkAVLTree::setObject(Key key, engine::Object* object) {
    if (!object) {
        ENGINE_ASSERT(false, "object is nil!");
        return;
    }
    int id = findNode(key.value);
    if (id == -1) {
        bool added = false;
        insertObject(key.value, object, &added);
        ENGINE_ASSERT(added, "tree is error");
        return;
    }
    engine::Object* old = m_nodes[id].object;
    // Retaining first keeps the object alive when it is the one already stored and the tree holds
    // its last reference.
    object->retain();
    m_nodes[id].object = object;
    // Released after the new object is in place, so a destructor that looks up the key finds the
    // new one.
    if (old) old->release();
}

engine::Object* qkAVLTree::searchObject(Key key) const {
    int id = findNode(key.value);
    return id == -1 ? nullptr : m_nodes[id].object;
}

bool qkAVLTree::removeObject(Key key, bool release) {
    int id = findNode(key.value);
    if (id == -1) return false;
    removeProxy(id, release);
    return true;
}

void qkAVLTree::clear() {
    // The pointers are collected and the pool reset before anything is released, so a destructor
    // that reaches this tree finds it empty and usable.
    std::vector<engine::Object*> objects;
    objects.reserve(m_nodeCount);
    for (int id = m_firstProxy; id != -1; id = m_nodes[id].nextNode) objects.push_back(m_nodes[id].object);
    resetPool();
    for (engine::Object* o : objects)
        if (o) o->release();
}

// First by insertion, which need not be the smallest key; getMinKeyObject answers that.
engine::Object* qkAVLTree::getFirstObject() const {
    return m_firstProxy == -1 ? nullptr : m_nodes[m_firstProxy].object;
}

engine::Object* qkAVLTree::getLastObject() const { return m_lastProxy == -1 ? nullptr : m_nodes[m_lastProxy].object; }

engine::Object* qkAVLTree::getMinKeyObject() const {
    if (m_root == -1) return nullptr;
    int id = m_root;
    while (m_nodes[id].lson != -1) id = m_nodes[id].lson;
    return m_nodes[id].object;
}

// Follows right links to the largest key. Keys compare as unsigned, so the integer key -1 is
// stored as 4294967295 and sorts after 5.
engine::Object* qkAVLTree::getMaxKeyObject() const {
    if (m_root == -1) return nullptr;
    int id = m_root;
    while (m_nodes[id].rson != -1) id = m_nodes[id].rson;
    return m_nodes[id].object;
}

void qkAVLTree::addObjectsFromTree(const qkAVLTree* other) {
    if (!other || other == this) return;
    bool added = false;
    for (int id = other->m_firstProxy; id != -1; id = other->m_nodes[id].nextNode)
        insertObject(other->m_nodes[id].key, other->m_nodes[id].object, &added);
}

void qkAVLTree::initWithTree(const qkAVLTree* other) {
    // Must come before clear, which would otherwise empty the source as well. A null other leaves
    // this tree empty.
    if (other == this) return;
    clear();
    addObjectsFromTree(other);
}

engine::Object* qkAVLTree::copyWithZone(engine::Zone* zone) {
    qkAVLTree* target = zone ? dynamic_cast<qkAVLTree*>(zone->m_pCopyObject) : nullptr;
    // Returns before the clear below, which would drop the entries about to be copied.
    if (target == this) return this;
    if (target)
        target->clear();
    else
        target = new qkAVLTree(static_cast<unsigned int>(m_nodeCapacity));
    bool added = false;
    for (int id = m_firstProxy; id != -1; id = m_nodes[id].nextNode) {
        engine::Object* original = m_nodes[id].object;
        engine::Object* copy = original->copy();
        // Either way this method now owns one reference to copy, which is dropped once the target
        // has retained its own.
        if (!copy) copy = original->retain();
        // An entry stored under its object's address moves to the copy's address, so that
        // searching by the copy finds it; other keys carry over unchanged.
        uint64_t key = m_nodes[id].key == addressKey(original) ? addressKey(copy) : m_nodes[id].key;
        target->insertObject(key, copy, &added);
        copy->release();
    }
    return target;
}

// ---- lock-guarded forms ----

template <typename F>
auto qkAVLTree::locked(F f) const -> decltype(f()) {
    // Held until f has returned or thrown. The callers pass plain methods, which do not lock, so
    // the mutex is taken once per call.
    qkScopedMutexLock lock(m_mutex);
    return f();
}

engine::Object* qkAVLTree::searchObjectThreadSafe(Key key) const {
    return locked([&] { return searchObject(key); });
}

void qkAVLTree::setObjectThreadSafe(Key key, engine::Object* object) {
    locked([&] { setObject(key, object); });
}

bool qkAVLTree::addObjectThreadSafe(Key key, engine::Object* object) {
    return locked([&] { return addObject(key, object); });
}

bool qkAVLTree::addObjectThreadSafe(engine::Object* object) {
    return locked([&] { return addObject(object); });
}

engine::Object* qkAVLTree::addAndGetObjectThreadSafe(Key key, engine::Object* object) {
    return locked([&] { return addAndGetObject(key, object); });
}

engine::Object* qkAVLTree::addAndGetObjectThreadSafe(engine::Object* object) {
    return locked([&] { return addAndGetObject(object); });
}

bool qkAVLTree::removeObjectThreadSafe(Key key, bool release) {
    // With release true, the object's destructor can run here while the mutex is held.
    return locked([&] { return removeObject(key, release); });
}

void qkAVLTree::addObjectsFromTreeThreadSafe(const qkAVLTree* other) {
    locked([&] { addObjectsFromTree(other); });
}

engine::Object* qkAVLTree::getFirstObjectThreadSafe() const {
    return locked([&] { return getFirstObject(); });
}

engine::Object* qkAVLTree::getLastObjectThreadSafe() const {
    return locked([&] { return getLastObject(); });
}

engine::Object* qkAVLTree::getMinKeyObjectThreadSafe() const {
    return locked([&] { return getMinKeyObject(); });
}

engine::Object* qkAVLTree::getMaxKeyObjectThreadSafe() const {
    return locked([&] { return getMaxKeyObject(); });
}

int qkAVLTree::countThreadSafe() const {
    return locked([&] { return count(); });
}

// ---- walks and dumps ----

bool qkAVLTree::walk(int id, Order order, engine::Object* target, WalkMethod method) const {
    // Answering false for an empty subtree lets the walk go on; a true from any callback passes up
    // through all levels with no further calls.
    if (id == -1) return false;
    // This reference is used again after the callbacks, so an add inside one could move the pool
    // from under it.
    const qkNode& n = m_nodes[id];
    if (order == Order::Pre && (target->*method)(n.object)) return true;
    if (walk(n.lson, order, target, method)) return true;
    if (order == Order::In && (target->*method)(n.object)) return true;
    if (walk(n.rson, order, target, method)) return true;
    return order == Order::Post && (target->*method)(n.object);
}

// False means either that no call answered true or that target or method was null.
bool qkAVLTree::firstOrder(engine::Object* target, WalkMethod method) const {
    return target && method && walk(m_root, Order::Pre, target, method);
}

bool qkAVLTree::middleOrder(engine::Object* target, WalkMethod method) const {
    return target && method && walk(m_root, Order::In, target, method);
}

bool qkAVLTree::lastOrder(engine::Object* target, WalkMethod method) const {
    return target && method && walk(m_root, Order::Post, target, method);
}

void qkAVLTree::printWalk(int id, Order order) const {
    if (id == -1) return;
    const qkNode& n = m_nodes[id];
    auto line = [&] {
        // icost shows the low 32 bits of the key, so an address key may be cut short; printNode
        // prints all 64.
        ENGINE_LOG("\n[index = %d,parent = %d,lson = %d,rson = %d,icost = %d]", id, n.parent, n.lson, n.rson,
                   static_cast<int>(static_cast<uint32_t>(n.key)));
    };
    if (order == Order::Pre) line();
    printWalk(n.lson, order);
    if (order == Order::In) line();
    printWalk(n.rson, order);
    if (order == Order::Post) line();
}

void qkAVLTree::printAvlTreeFirstOrder() const {
    ENGINE_LOG("\n[printAvlTreeFirstOrder]");
    printWalk(m_root, Order::Pre);
}

void qkAVLTree::printAvlTreeMiddleOrder() const {
    ENGINE_LOG("\n[printAvlTreeMiddleOrder]");
    printWalk(m_root, Order::In);
}

void qkAVLTree::printAvlTreeLastOrder() const {
    ENGINE_LOG("\n[printAvlTreeLastOrder]");
    printWalk(m_root, Order::Post);
}

void qkAVLTree::printNode(int id) const {
    // nodeAt checks just the range, so a free node is printed too, with height -1 and the next
    // free id as its parent.
    const qkNode* n = nodeAt(id);
    if (!n) return;
    ENGINE_LOG("\nNode Info\n");
    ENGINE_LOG("index = %d,height = %d,parent = %d,lson = %d,rson = %d,key = %llu,next = %d,prev = %d", id, n->height,
               n->parent, n->lson, n->rson, static_cast<unsigned long long>(n->key), n->nextNode, n->prevNode);
}

}  // namespace qk
