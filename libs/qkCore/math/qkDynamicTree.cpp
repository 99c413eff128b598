/*
 * Keeps boxes in a balanced binary tree whose leaves are the proxies and whose inner nodes hold
 * the union of their two children. Nodes live in one array that doubles when full and are named by
 * index, so an index outlasts growth but a Node reference does not. Free nodes are chained through
 * their parent field and carry height -1. CreateProxy and MoveProxy store an enlarged box and call
 * InsertLeaf; MoveProxy and DestroyProxy first take the leaf out with RemoveLeaf. Where ancestors
 * are affected, both end in RefitUpwards, which rebalances and recomputes each node up to the
 * root.
 */
#include "math/qkDynamicTree.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Macros.h"

namespace qk {

// ---- qkAABB ----------------------------------------------------------------

float qkAABB::GetPerimeter() const {
    // The perimeter serves as the size of a box in the tree's cost sums. A flat box still counts:
    // width 0 and height 4 give 8, where the area would be 0.
    const float wx = upperBound.x - lowerBound.x;
    const float wy = upperBound.y - lowerBound.y;
    return 2.0f * (wx + wy);
}

void qkAABB::Combine(const qkAABB& a, const qkAABB& b) {
    lowerBound = qkMin(a.lowerBound, b.lowerBound);
    upperBound = qkMax(a.upperBound, b.upperBound);
}

// Edges are inclusive, so a box that touches the border from inside is contained.
bool qkAABB::Contains(const qkAABB& box) const {
    return lowerBound.x <= box.lowerBound.x && lowerBound.y <= box.lowerBound.y && box.upperBound.x <= upperBound.x &&
           box.upperBound.y <= upperBound.y;
}

// Clips the ray's line against the x and y slabs and keeps the overlap tmin..tmax, in units of p2
// - p1. For a box from (1, 1) to (3, 3) and a ray from (0, 2) to (10, 2), x gives 0.1..0.3 and y
// is parallel and inside, so the hit is at fraction 0.1 with normal (-1, 0).
bool qkAABB::RayCast(qkRayCastOutput* output, const qkRayCastInput& input) const {
    float tmin = -FLT_MAX;
    float tmax = FLT_MAX;
    const qkVector2 p = input.p1;
    const qkVector2 d = input.p2 - input.p1;
    const qkVector2 absD = qkABS(d);
    qkVector2 normal;

    const float pa[2] = {p.x, p.y};
    const float da[2] = {d.x, d.y};
    const float absDa[2] = {absD.x, absD.y};
    const float lower[2] = {lowerBound.x, lowerBound.y};
    const float upper[2] = {upperBound.x, upperBound.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (absDa[axis] < FLT_EPSILON) {
            // Parallel to this slab: inside it or no hit at all.
            if (pa[axis] < lower[axis] || upper[axis] < pa[axis]) return false;
            // A parallel ray inside the slab puts no limit on the fraction, and dividing by a
            // near-zero da would be useless.
            continue;
        }
        // Divided, not multiplied by a reciprocal: the fraction is the exact quotient.
        float t1 = (lower[axis] - pa[axis]) / da[axis];
        float t2 = (upper[axis] - pa[axis]) / da[axis];
        float s = -1.0f;
        // When the ray runs in the negative direction it meets the upper edge first. Swapping
        // keeps t1 as the entry, and the normal then points to the positive side.
        if (t1 > t2) {
            const float t = t1;
            t1 = t2;
            t2 = t;
            s = 1.0f;
        }
        // The strict test keeps the x normal when both slabs are entered at the same fraction, as
        // at an exact corner.
        if (t1 > tmin) {
            normal.setZero();
            (axis == 0 ? normal.x : normal.y) = s;
            tmin = t1;
        }
        tmax = tmax < t2 ? tmax : t2;
        if (tmin > tmax) return false;
    }
    // A negative tmin means the start point is already inside the box or the box lies behind it;
    // both count as no hit. A ray of zero length also ends here, because tmin is still -FLT_MAX.
    // On a miss output is left untouched.
    if (tmin < 0.0f || input.maxFraction < tmin) return false;
    if (output != nullptr) {
        output->fraction = tmin;
        output->normal = normal;
    }
    return true;
}

// ---- node pool ---------------------------------------------------------------

namespace {

// Marks the end of the free list and an absent parent, child or root; 0 can't serve because it is
// a valid index.
constexpr int kNull = -1;
constexpr int kInitialCapacity = 16;

// Chains nodes[from..to) into a free list ending at kNull.
template <typename Node>
void chainFree(Node* nodes, int from, int to) {
    for (int i = from; i < to; ++i) {
        nodes[i].parent = i + 1 < to ? i + 1 : kNull;
        nodes[i].height = -1;
    }
}

int maxOf(int a, int b) { return a > b ? a : b; }

// box enlarged by the margin on every side.
qkAABB fatten(const qkAABB& box) {
    // The margin lets a proxy move a little without leaving its stored box, which spares MoveProxy
    // a removal and reinsertion.
    const qkVector2 r(qkDynamicTree::kAABBExtension, qkDynamicTree::kAABBExtension);
    return qkAABB{box.lowerBound - r, box.upperBound + r};
}

}  // namespace

qkDynamicTree::qkDynamicTree()
    : m_root(kNull),
      m_nodes(new Node[kInitialCapacity]()),
      m_nodeCount(0),
      m_nodeCapacity(kInitialCapacity),
      m_freeList(0),
      m_insertionCount(0) {
    chainFree(m_nodes, 0, m_nodeCapacity);
}

qkDynamicTree::~qkDynamicTree() { delete[] m_nodes; }

// Hands out the head of the free list with its links, height and user data reset, but the box
// keeps its old contents until the caller sets it. References and pointers into the pool must be
// taken again after this call.
int qkDynamicTree::AllocateNode() {
    if (m_freeList == kNull) {
        // Every node is live: double the pool; the new nodes become the free list.
        Node* grown = new Node[m_nodeCapacity * 2]();
        // A byte copy is enough only while Node is trivially copyable; a member with its own
        // constructor or destructor would break this.
        std::memcpy(grown, m_nodes, sizeof(Node) * m_nodeCapacity);
        delete[] m_nodes;
        m_nodes = grown;
        // The old capacity marks where the new half starts, so it must be doubled only after the
        // chain and its head are set. Growing from 16 chains 16 to 31.
        chainFree(m_nodes, m_nodeCapacity, m_nodeCapacity * 2);
        m_freeList = m_nodeCapacity;
        m_nodeCapacity *= 2;
    }
    const int id = m_freeList;
    Node& n = m_nodes[id];
    m_freeList = n.parent;
    n.parent = kNull;
    n.child1 = kNull;
    n.child2 = kNull;
    n.height = 0;
    n.userData = nullptr;
    ++m_nodeCount;
    return id;
}

// Only returns the node to the pool, so callers must detach it from the tree themselves. It
// overwrites parent, and any link still needed has to be read first. The node freed last is handed
// out first.
void qkDynamicTree::FreeNode(int nodeId) {
    m_nodes[nodeId].parent = m_freeList;
    m_nodes[nodeId].height = -1;
    m_freeList = nodeId;
    --m_nodeCount;
}

// The range test comes first so that a bad id is not used as an index. Height 0 rules out free
// nodes (-1) and inner nodes (1 or more). Ids are reused, so an old id passes again once its node
// holds a new proxy.
bool qkDynamicTree::IsLiveLeaf(int proxyId) const {
    return proxyId >= 0 && proxyId < m_nodeCapacity && m_nodes[proxyId].height == 0 && m_nodes[proxyId].IsLeaf();
}

// ---- proxies -----------------------------------------------------------------

int qkDynamicTree::CreateProxy(const qkAABB& box, void* userData) {
    const int id = AllocateNode();
    // The box must be set before InsertLeaf, which uses it to choose the place. The returned id
    // stays valid until DestroyProxy, through pool growth and RebuildBottomUp alike.
    m_nodes[id].box = fatten(box);
    m_nodes[id].userData = userData;
    m_nodes[id].height = 0;
    InsertLeaf(id);
    return id;
}

void qkDynamicTree::DestroyProxy(int proxyId) {
    ENGINE_ASSERT(IsLiveLeaf(proxyId), "qkDynamicTree::DestroyProxy: not a live proxy");
    if (!IsLiveLeaf(proxyId)) return;
    // RemoveLeaf reads the leaf's parent link, which FreeNode overwrites, so the order matters.
    RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

bool qkDynamicTree::MoveProxy(int proxyId, const qkAABB& box, const qkVector2& displacement) {
    ENGINE_ASSERT(IsLiveLeaf(proxyId), "qkDynamicTree::MoveProxy: not a live proxy");
    if (!IsLiveLeaf(proxyId)) return false;
    // While the new box fits in the stored one the tree is left as it is, and false tells the
    // caller that nothing was reinserted.
    if (m_nodes[proxyId].box.Contains(box)) return false;
    RemoveLeaf(proxyId);

    qkAABB fat = fatten(box);
    // Predict the motion: stretch the fat box along the displacement.
    const qkVector2 d = kAABBMultiplier * displacement;
    // Only the side facing the motion is stretched: with d.x = -3 a lower x of 2 becomes -1 and
    // the upper x stays.
    if (d.x < 0.0f)
        fat.lowerBound.x += d.x;
    else
        fat.upperBound.x += d.x;
    if (d.y < 0.0f)
        fat.lowerBound.y += d.y;
    else
        fat.upperBound.y += d.y;
    m_nodes[proxyId].box = fat;

    // If the leaf had a parent, RemoveLeaf put that node on the free list and this call takes it
    // back, so a move doesn't grow the pool.
    InsertLeaf(proxyId);
    return true;
}

// Null can mean a bad id or a proxy created with null user data; the two look the same to the
// caller.
void* qkDynamicTree::GetUserData(int proxyId) const {
    return IsLiveLeaf(proxyId) ? m_nodes[proxyId].userData : nullptr;
}

qkAABB qkDynamicTree::GetFatAABB(int proxyId) const {
    ENGINE_ASSERT(IsLiveLeaf(proxyId), "qkDynamicTree::GetFatAABB: not a live proxy");
    return IsLiveLeaf(proxyId) ? m_nodes[proxyId].box : qkAABB{};
}

// ---- insertion, removal, balance ------------------------------------------------

void qkDynamicTree::Recompute(int nodeId) {
    // Needs an inner node whose children are already up to date, which is why refitting runs from
    // the bottom up.
    Node& n = m_nodes[nodeId];
    const Node& c1 = m_nodes[n.child1];
    const Node& c2 = m_nodes[n.child2];
    n.height = 1 + maxOf(c1.height, c2.height);
    n.box.Combine(c1.box, c2.box);
}

void qkDynamicTree::RefitUpwards(int nodeId) {
    while (nodeId != kNull) {
        // Balance may put another node on top of this subtree, so the walk goes on from the index
        // it returns. It doesn't stop early, since a changed leaf can affect every ancestor's box.
        nodeId = Balance(nodeId);
        Recompute(nodeId);
        nodeId = m_nodes[nodeId].parent;
    }
}

void qkDynamicTree::InsertLeaf(int leaf) {
    // Counts reinsertions by MoveProxy as well as new proxies.
    ++m_insertionCount;
    if (m_root == kNull) {
        m_root = leaf;
        m_nodes[leaf].parent = kNull;
        return;
    }

    // Walk down to the cheapest sibling by the perimeter heuristic.
    const qkAABB leafBox = m_nodes[leaf].box;
    int index = m_root;
    while (!m_nodes[index].IsLeaf()) {
        const Node& n = m_nodes[index];
        const float area = n.box.GetPerimeter();
        qkAABB combined;
        combined.Combine(n.box, leafBox);
        const float combinedArea = combined.GetPerimeter();
        // Cost of pairing the leaf with this whole subtree under a new parent. The inheritance is
        // the growth of this node, which any deeper place has to pay too. If the perimeter grows
        // from 20 to 24, cost is 48 and inheritance 8.
        const float cost = 2.0f * combinedArea;
        const float inheritance = 2.0f * (combinedArea - area);
        auto descentCost = [&](int child) {
            qkAABB box;
            box.Combine(leafBox, m_nodes[child].box);
            const float perimeter = box.GetPerimeter();
            // A leaf child would need a new parent around both boxes, so its full perimeter
            // counts; an inner child already exists and adds only its growth. With inheritance 8,
            // a leaf with a joint perimeter of 14 costs 22, and an inner child growing from 12 to
            // 18 costs 14.
            if (m_nodes[child].IsLeaf()) return perimeter + inheritance;
            return perimeter - m_nodes[child].box.GetPerimeter() + inheritance;
        };
        const float cost1 = descentCost(n.child1);
        const float cost2 = descentCost(n.child2);
        // Stops only if pairing here beats both children; on a tie the walk goes further down.
        if (cost < cost1 && cost < cost2) break;
        index = cost1 < cost2 ? n.child1 : n.child2;
    }

    const int sibling = index;
    // Only indexes and the copied leafBox are carried across the allocation below, because a Node
    // reference taken before it could dangle.
    const int oldParent = m_nodes[sibling].parent;
    const int newParent = AllocateNode();  // may move the node array
    Node& p = m_nodes[newParent];
    p.parent = oldParent;
    p.userData = nullptr;
    p.box.Combine(leafBox, m_nodes[sibling].box);
    // The leaf has height 0, so the sibling's height alone decides.
    p.height = m_nodes[sibling].height + 1;
    p.child1 = sibling;
    p.child2 = leaf;
    if (oldParent != kNull) {
        if (m_nodes[oldParent].child1 == sibling)
            m_nodes[oldParent].child1 = newParent;
        else
            m_nodes[oldParent].child2 = newParent;
    } else {
        m_root = newParent;
    }
    m_nodes[sibling].parent = newParent;
    m_nodes[leaf].parent = newParent;

    RefitUpwards(m_nodes[leaf].parent);
}

void qkDynamicTree::RemoveLeaf(int leaf) {
    if (leaf == m_root) {
        m_root = kNull;
        return;
    }
    // With the leaf gone its parent has one child left, so the parent is freed and the sibling
    // moves up into its place. The leaf itself is not freed: MoveProxy inserts it again and
    // DestroyProxy frees it afterwards.
    const int parent = m_nodes[leaf].parent;
    const int grandParent = m_nodes[parent].parent;
    const int sibling = m_nodes[parent].child1 == leaf ? m_nodes[parent].child2 : m_nodes[parent].child1;
    m_nodes[sibling].parent = grandParent;
    // Grandparent and sibling are read before this call, which overwrites the parent's own link.
    // The index is still good for the comparison below.
    FreeNode(parent);
    if (grandParent == kNull) {
        m_root = sibling;
        return;
    }
    if (m_nodes[grandParent].child1 == parent)
        m_nodes[grandParent].child1 = sibling;
    else
        m_nodes[grandParent].child2 = sibling;
    RefitUpwards(grandParent);
}

// Rotates once if the heights of A's children differ by more than one, and returns the index now
// on top of the subtree. Nothing is allocated here, so the references stay valid throughout.
int qkDynamicTree::Balance(int iA) {
    Node& A = m_nodes[iA];
    if (A.IsLeaf() || A.height < 2) return iA;
    const int iB = A.child1;
    const int iC = A.child2;
    Node& B = m_nodes[iB];
    Node& C = m_nodes[iC];
    const int balance = C.height - B.height;

    // Puts `up` where A was, under A's old parent or as the root.
    auto replaceA = [&](int up) {
        Node& U = m_nodes[up];
        U.child1 = iA;
        // U must take over A's parent before A is hung below U, or the link to the rest of the
        // tree would be lost.
        U.parent = A.parent;
        A.parent = up;
        if (U.parent == kNull)
            m_root = up;
        else if (m_nodes[U.parent].child1 == iA)
            m_nodes[U.parent].child1 = up;
        else
            m_nodes[U.parent].child2 = up;
    };

    // `up` (a child of A) takes A's place and A becomes its first child; of
    // up's two children the strictly taller one stays (else the second), the
    // other moves into the slot of A that up left. B and C are the mirror cases.
    auto rotateUp = [&](int iUp, int iStay, int32_t Node::*slot) {
        Node& U = m_nodes[iUp];
        // Both children are read before replaceA overwrites child1. They exist, because the taller
        // side has height 2 or more when a rotation is called for.
        const int iF = U.child1;
        const int iG = U.child2;
        // Keeping the taller grandchild near the top is what lowers the subtree. With B at 0 and C
        // at 2, whose children are 1 and 0, A drops to height 1 and C ends at 2, where the subtree
        // had 3.
        const bool keepF = m_nodes[iF].height > m_nodes[iG].height;
        const int kept = keepF ? iF : iG;
        const int moved = keepF ? iG : iF;
        replaceA(iUp);
        U.child2 = kept;
        A.*slot = moved;
        m_nodes[moved].parent = iA;
        // A is now below U, so its box and height must be finished before U's are built from them.
        A.box.Combine(m_nodes[iStay].box, m_nodes[moved].box);
        A.height = 1 + maxOf(m_nodes[iStay].height, m_nodes[moved].height);
        U.box.Combine(A.box, m_nodes[kept].box);
        U.height = 1 + maxOf(A.height, m_nodes[kept].height);
        return iUp;
    };
    if (balance > 1) return rotateUp(iC, iB, &Node::child2);
    if (balance < -1) return rotateUp(iB, iC, &Node::child1);
    return iA;
}

// ---- metrics and validation ----------------------------------------------------

int qkDynamicTree::GetHeight() const { return m_root == kNull ? 0 : m_nodes[m_root].height; }

// Sum of the perimeters of all live nodes over that of the root, so lower means less overlap and
// waste. A root of 20 with leaves of 12 and 10 gives 42 / 20 = 2.1; an empty tree gives 0.
float qkDynamicTree::GetAreaRatio() const {
    if (m_root == kNull) return 0.0f;
    const float rootArea = m_nodes[m_root].box.GetPerimeter();
    float total = 0.0f;
    for (int i = 0; i < m_nodeCapacity; ++i) {
        if (m_nodes[i].height >= 0) total += m_nodes[i].box.GetPerimeter();
    }
    return total / rootArea;
}

int qkDynamicTree::ComputeHeight() const { return m_root == kNull ? 0 : ComputeHeight(m_root); }

// Follows the child links and ignores the stored heights, so Validate can compare the two.
int qkDynamicTree::ComputeHeight(int nodeId) const {
    const Node& n = m_nodes[nodeId];
    if (n.IsLeaf()) return 0;
    return 1 + maxOf(ComputeHeight(n.child1), ComputeHeight(n.child2));
}

int qkDynamicTree::GetMaxBalance() const {
    int maxBalance = 0;
    for (int i = 0; i < m_nodeCapacity; ++i) {
        const Node& n = m_nodes[i];
        if (n.height <= 0) continue;  // free nodes and leaves
        const int balance = std::abs(m_nodes[n.child2].height - m_nodes[n.child1].height);
        maxBalance = maxOf(maxBalance, balance);
    }
    return maxBalance;
}

namespace {

// Logs a failed check and folds it into ok.
bool check(bool& ok, bool condition, const char* message) {
    ENGINE_ASSERT(condition, message);
    // Once false, ok stays false, while the return value covers this condition alone. Callers use
    // it to leave before a bad index is read.
    ok = ok && condition;
    return condition;
}

}  // namespace

bool qkDynamicTree::ValidateLeaf(int nodeId) const {
    bool ok = true;
    check(ok, m_nodes[nodeId].child2 == kNull, "qkDynamicTree: leaf with a second child");
    check(ok, m_nodes[nodeId].height == 0, "qkDynamicTree: leaf height is not 0");
    return ok;
}

bool qkDynamicTree::ValidateStructure(int nodeId) const {
    if (nodeId == kNull) return true;
    bool ok = true;
    if (!check(ok, nodeId >= 0 && nodeId < m_nodeCapacity, "qkDynamicTree: node index out of range")) return false;
    const Node& n = m_nodes[nodeId];
    if (nodeId == m_root) check(ok, n.parent == kNull, "qkDynamicTree: root has a parent");
    if (n.IsLeaf()) return ValidateLeaf(nodeId) && ok;
    const bool inRange = n.child1 >= 0 && n.child1 < m_nodeCapacity && n.child2 >= 0 && n.child2 < m_nodeCapacity;
    if (!check(ok, inRange, "qkDynamicTree: child index out of range")) return false;
    check(ok, m_nodes[n.child1].parent == nodeId, "qkDynamicTree: child1 does not point back");
    check(ok, m_nodes[n.child2].parent == nodeId, "qkDynamicTree: child2 does not point back");
    // A corrupt link could make a cycle: stop descending below a bad node.
    if (!ok) return false;
    return ValidateStructure(n.child1) && ValidateStructure(n.child2);
}

bool qkDynamicTree::ValidateMetrics(int nodeId) const {
    if (nodeId == kNull) return true;
    bool ok = true;
    const Node& n = m_nodes[nodeId];
    if (n.IsLeaf()) return ValidateLeaf(nodeId);
    const Node& c1 = m_nodes[n.child1];
    const Node& c2 = m_nodes[n.child2];
    check(ok, n.height == 1 + maxOf(c1.height, c2.height), "qkDynamicTree: wrong height");
    qkAABB box;
    box.Combine(c1.box, c2.box);
    // Exact comparison works because minimum and maximum pick existing coordinates and round
    // nothing.
    check(ok, box.lowerBound == n.box.lowerBound && box.upperBound == n.box.upperBound,
          "qkDynamicTree: box is not the union of its children");
    if (!ok) return false;
    return ValidateMetrics(n.child1) && ValidateMetrics(n.child2);
}

bool qkDynamicTree::Validate() const {
    bool ok = ValidateStructure(m_root);
    ok = ValidateMetrics(m_root) && ok;
    int freeCount = 0;
    // The limit on freeCount ends the walk if the list loops; the count then exceeds the capacity
    // and the last check fails.
    for (int index = m_freeList; index != kNull && freeCount <= m_nodeCapacity; index = m_nodes[index].parent) {
        if (!check(ok, index >= 0 && index < m_nodeCapacity, "qkDynamicTree: free list out of range")) break;
        check(ok, m_nodes[index].height == -1, "qkDynamicTree: live node on the free list");
        ++freeCount;
    }
    check(ok, GetHeight() == ComputeHeight(), "qkDynamicTree: root height disagrees with the tree");
    // For example, three proxies need two inner nodes, so a pool of 16 has 5 live and 11 free.
    check(ok, m_nodeCount + freeCount == m_nodeCapacity, "qkDynamicTree: free and live nodes do not make the capacity");
    return ok;
}

// ---- rebuild ---------------------------------------------------------------------

void qkDynamicTree::RebuildBottomUp() {
    // Throws away the inner nodes and joins the two boxes with the smallest common perimeter until
    // one node is left. Each join scans all pairs, so the work grows with the cube of the number
    // of leaves. No rotation is done, so the result can be uneven.
    std::vector<int> list;
    list.reserve(m_nodeCount);
    for (int i = 0; i < m_nodeCapacity; ++i) {
        if (m_nodes[i].height < 0) continue;
        if (m_nodes[i].IsLeaf()) {
            m_nodes[i].parent = kNull;
            list.push_back(i);
        } else {
            // A tree of n leaves has n - 1 inner nodes and the rebuild needs the same number, so
            // the ones freed here cover the allocations below.
            FreeNode(i);
        }
    }

    size_t count = list.size();
    while (count > 1) {
        float minCost = FLT_MAX;
        size_t iMin = 0, jMin = 1;
        for (size_t i = 0; i < count; ++i) {
            for (size_t j = i + 1; j < count; ++j) {
                qkAABB box;
                box.Combine(m_nodes[list[i]].box, m_nodes[list[j]].box);
                const float cost = box.GetPerimeter();
                if (cost < minCost) {
                    iMin = i;
                    jMin = j;
                    minCost = cost;
                }
            }
        }
        const int child1 = list[iMin];
        const int child2 = list[jMin];
        const int parent = AllocateNode();
        Node& p = m_nodes[parent];
        p.child1 = child1;
        p.child2 = child2;
        p.parent = kNull;
        Recompute(parent);
        m_nodes[child1].parent = parent;
        m_nodes[child2].parent = parent;
        // The last entry fills the gap at jMin before the parent goes into iMin. Since iMin <
        // jMin, iMin is not the last slot, so the new parent isn't cut off when count shrinks.
        list[jMin] = list[count - 1];
        list[iMin] = parent;
        --count;
    }
    m_root = count == 0 ? kNull : list[0];
}

}  // namespace qk
