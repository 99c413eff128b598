// The engine layer's ordered dictionary: keys to retained engine objects,
// looked up through a height-balanced tree and iterated in insertion order.
//
// Entries are nodes in one pool array that doubles when full; a node's index
// is its proxy id, stable while the entry lives and reused (last freed, first
// reused) after it is removed. Iterate as:
//   for (int id = t->getFirstProxyId(); id != -1; id = t->getNextProxyId(id))
//       use(t->getObjectByProxyId(id));
// An entry may be removed during the walk once the next id has been read.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/base/Object.h"
#include "base/qkThread.h"

namespace qk {

class qkCString;

// 31-bit hash of a text: h = h * 1313 + byte (mod 2^32) over the bytes up to
// the terminating 0, top bit cleared. Null hashes like the empty text (0).
uint32_t CalHash(const char* text);

class qkAVLTree : public engine::Object {
public:
    // A key: an integer (32-bit, used unchanged), a text (its CalHash; the text
    // is not kept, so texts with equal hashes are one key) or an object (its
    // address). The stored value is 64 bits wide so that an object's full
    // address is its key on 64-bit hosts: two live objects never share a key.
    // Integers and hashes are zero-extended, so they still order as unsigned
    // 32-bit numbers.
    struct Key {
        template <typename T,
                  typename std::enable_if<std::is_integral<T>::value || std::is_enum<T>::value, int>::type = 0>
        Key(T number) : value(static_cast<uint32_t>(number)) {}
        Key(const char* text) : value(CalHash(text)) {}
        Key(const std::string& text) : value(CalHash(text.c_str())) {}
        Key(const qkCString& text);
        Key(const engine::Object* object) : value(reinterpret_cast<uintptr_t>(object)) {}
        uint64_t value;
    };

    struct qkNode {
        int32_t parent;    // tree parent; for a free node, the next free node
        int32_t nextNode;  // added after this one
        int32_t prevNode;  // added before this one
        int32_t lson;
        int32_t rson;
        int32_t height;          // 0 for a leaf, -1 for a free node
        engine::Object* object;  // retained
        uint64_t key;
    };

    // Target member function for the tree walks; answering true stops the walk.
    using WalkMethod = bool (engine::Object::*)(engine::Object*);

    // An empty tree with a pool of 16 nodes, or capacity nodes (1 when 0).
    qkAVLTree();
    explicit qkAVLTree(unsigned int capacity);
    // Releases every stored object.
    ~qkAVLTree() override;

    // Autoreleased trees.
    static qkAVLTree* create();
    static qkAVLTree* create(unsigned int capacity);

    // Copies the entries of other after clearing this tree; a tree assigned to
    // itself keeps its entries.
    qkAVLTree& operator=(const qkAVLTree& other);
    qkAVLTree(const qkAVLTree&) = delete;

    // Adds at the end of the insertion order and retains object. Answers false,
    // storing nothing, when the key is present or object is null (assertion).
    bool addObject(Key key, engine::Object* object);
    // Keys object by its own address.
    bool addObject(engine::Object* object);
    // Adds like addObject and answers the object now under the key (the one
    // already there when the key was present); null only for a null object.
    engine::Object* addAndGetObject(Key key, engine::Object* object);
    engine::Object* addAndGetObject(engine::Object* object);
    // Replaces the object of a present key in place (new retained before the old
    // is released; the insertion position stays), otherwise adds. Null is refused.
    void setObject(Key key, engine::Object* object);
    // Borrowed object under the key, or null.
    engine::Object* searchObject(Key key) const;
    // Removes the entry; with release false the caller takes over the tree's
    // reference. Answers whether the key was present.
    bool removeObject(Key key, bool release = true);

    int count() const { return m_nodeCount; }
    // Releases every object; the pool keeps its capacity.
    void clear();

    // Borrowed objects; null when empty.
    engine::Object* getFirstObject() const;
    engine::Object* getLastObject() const;
    engine::Object* getMinKeyObject() const;
    engine::Object* getMaxKeyObject() const;

    // Proxy ids of the insertion order; -1 at either end and for id -1.
    int getFirstProxyId() const { return m_firstProxy; }
    int getLastProxyId() const { return m_lastProxy; }
    int getNextProxyId(int id) const {
        const qkNode* n = nodeAt(id);
        return n ? n->nextNode : -1;
    }
    int getPrevProxyId(int id) const {
        const qkNode* n = nodeAt(id);
        return n ? n->prevNode : -1;
    }
    // Borrowed; null for -1 or an id that holds no entry.
    engine::Object* getObjectByProxyId(int id) const {
        const qkNode* n = nodeAt(id);
        return n ? n->object : nullptr;
    }

    // addObject(key, object) for each entry of other in its insertion order;
    // keys already here keep their objects. Other may not be this tree.
    void addObjectsFromTree(const qkAVLTree* other);
    void initWithTree(const qkAVLTree* other);

    // With a tree in zone->m_pCopyObject: that tree is cleared, filled and
    // answered. Otherwise a new tree of the same capacity with a count of 1 owned
    // by the caller, as every engine copy. Each object is replaced by its copy
    // (the engine copy); an object that cannot be copied is shared. An entry
    // keyed by its object's address is keyed by the copy's address.
    engine::Object* copyWithZone(engine::Zone* zone) override;

    // Pre-order, in-order (ascending keys) and post-order walks from the root,
    // calling (target->*method)(object) per node; stop, answering true, at the
    // first call that answers true. The callee must not change the tree.
    bool firstOrder(engine::Object* target, WalkMethod method) const;
    bool middleOrder(engine::Object* target, WalkMethod method) const;
    bool lastOrder(engine::Object* target, WalkMethod method) const;

    // Debug dumps through the engine log.
    void printAvlTreeFirstOrder() const;
    void printAvlTreeMiddleOrder() const;
    void printAvlTreeLastOrder() const;
    void printNode(int id) const;

    // Lock-guarded forms of the operations above: each holds the tree's mutex for
    // the whole call (lookup and change together) and may be called from any
    // thread, as long as every thread that touches the tree uses these forms.
    // The borrowed answers stay valid only while no other thread removes them.
    // addObjectsFromTreeThreadSafe locks this tree only: other must not change
    // meanwhile. Lock failures throw ThreadException.
    engine::Object* searchObjectThreadSafe(Key key) const;
    void setObjectThreadSafe(Key key, engine::Object* object);
    bool addObjectThreadSafe(Key key, engine::Object* object);
    bool addObjectThreadSafe(engine::Object* object);
    engine::Object* addAndGetObjectThreadSafe(Key key, engine::Object* object);
    engine::Object* addAndGetObjectThreadSafe(engine::Object* object);
    bool removeObjectThreadSafe(Key key, bool release = true);
    void addObjectsFromTreeThreadSafe(const qkAVLTree* other);
    engine::Object* getFirstObjectThreadSafe() const;
    engine::Object* getLastObjectThreadSafe() const;
    engine::Object* getMinKeyObjectThreadSafe() const;
    engine::Object* getMaxKeyObjectThreadSafe() const;
    int countThreadSafe() const;

    // Pool size; for tests and diagnostics.
    int capacity() const { return m_nodeCapacity; }
    // Height of the tree, -1 when empty.
    int height() const { return m_root == -1 ? -1 : m_nodes[m_root].height; }
    // Borrowed node of a proxy id, for tests that check the structure.
    const qkNode* nodeAt(int id) const { return id < 0 || id >= m_nodeCapacity ? nullptr : &m_nodes[id]; }
    int rootProxyId() const { return m_root; }

private:
    enum class Order { Pre, In, Post };

    void initPool(int capacity);
    // Every node free and chained, no entries; the capacity stays.
    void resetPool();
    void chainFree(int from, int to);
    int allocateNode();
    void freeNode(int id, bool release);
    int findNode(uint64_t key) const;
    // Adds or finds the key; answers the node holding it, added says which.
    int insertObject(uint64_t key, engine::Object* object, bool* added);
    // Inserts leaf; answers leaf, or the node that already has its key.
    int insertLeaf(int leaf);
    void removeProxy(int proxyId, bool release);
    void replaceChild(int parent, int oldChild, int newChild);
    void rebalance(int start, bool afterInsert);
    int balance(int id, bool afterInsert);
    int rotateUp(int child);
    int heightOf(int id) const { return id == -1 ? -1 : m_nodes[id].height; }
    void updateHeight(int id);
    bool walk(int id, Order order, engine::Object* target, WalkMethod method) const;
    void printWalk(int id, Order order) const;

    // Runs f with the mutex held.
    template <typename F>
    auto locked(F f) const -> decltype(f());

    mutable MutualExclusion m_mutex;
    qkNode* m_nodes;
    int32_t m_nodeCount;
    int32_t m_lastProxy;
    int32_t m_firstProxy;
    int32_t m_nodeCapacity;
    int32_t m_freeList;
    int32_t m_root;
};

}  // namespace qk
