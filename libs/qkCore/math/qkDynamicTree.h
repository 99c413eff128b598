// Dynamic bounding-volume tree over 2-D axis-aligned boxes, for broad-phase
// queries. Each proxy is a leaf holding a fat box (the given box enlarged by a
// margin) and a borrowed user pointer; internal nodes hold the union of their
// two children. Not shared between threads.
#pragma once

#include <cstdint>

#include "math/qkVector.h"

namespace qk {

struct qkRayCastInput {
    qkVector2 p1;
    qkVector2 p2;
    float maxFraction;  // part of p1..p2 to test: 1 for the whole segment
};

struct qkRayCastOutput {
    qkVector2 normal;
    float fraction;
};

struct qkAABB {
    qkVector2 lowerBound;
    qkVector2 upperBound;

    // 2 * (width + height).
    float GetPerimeter() const;
    // Sets this box to the union of a and b.
    void Combine(const qkAABB& a, const qkAABB& b);
    // True when this box contains box (touching edges count).
    bool Contains(const qkAABB& box) const;
    // True when the segment enters the box, with output filled; false (and
    // output untouched) when it misses, starts inside or beyond maxFraction.
    bool RayCast(qkRayCastOutput* output, const qkRayCastInput& input) const;
};

class qkDynamicTree {
public:
    // Margin added on every side of a proxy's box, and the factor by which a
    // moving proxy's fat box is stretched along its displacement.
    static constexpr float kAABBExtension = 0.1f;
    static constexpr float kAABBMultiplier = 2.0f;

    qkDynamicTree();
    ~qkDynamicTree();
    qkDynamicTree(const qkDynamicTree&) = delete;
    qkDynamicTree& operator=(const qkDynamicTree&) = delete;

    // Inserts a leaf for box; userData is borrowed. Answers the proxy id.
    int CreateProxy(const qkAABB& box, void* userData);
    // Removes a live proxy; an id that is not a live leaf logs an assertion
    // and changes nothing.
    void DestroyProxy(int proxyId);
    // False and no change when the proxy's fat box still contains box;
    // otherwise reinserts it with a fat box stretched along displacement and
    // answers true. An id that is not a live leaf logs an assertion, answers false.
    bool MoveProxy(int proxyId, const qkAABB& box, const qkVector2& displacement);

    // Null for an id that is not a live leaf.
    void* GetUserData(int proxyId) const;
    // The proxy's fat box; a zero box (with an assertion) for a bad id.
    qkAABB GetFatAABB(int proxyId) const;

    // Height of the root, 0 when empty.
    int GetHeight() const;
    // Sum of the perimeters of all live nodes over the root's perimeter; 0 when empty.
    float GetAreaRatio() const;
    int ComputeHeight() const;
    int ComputeHeight(int nodeId) const;
    // Largest child height difference over the internal nodes.
    int GetMaxBalance() const;

    // Checks links, heights, boxes and the free list; every failed check logs
    // an engine assertion. Answers true when all checks passed.
    bool Validate() const;
    bool ValidateStructure(int nodeId) const;
    bool ValidateMetrics(int nodeId) const;

    // Rebuilds the internal nodes from the leaves by greedy pairing.
    void RebuildBottomUp();

    int GetNodeCount() const { return m_nodeCount; }
    int GetNodeCapacity() const { return m_nodeCapacity; }
    int GetInsertionCount() const { return m_insertionCount; }

private:
    struct Node {
        qkAABB box;
        void* userData;
        int32_t parent;  // also the next free node while the node is free
        int32_t child1;
        int32_t child2;
        int32_t height;  // 0 leaf, -1 free

        bool IsLeaf() const { return child1 == -1; }
    };

    int AllocateNode();
    void FreeNode(int nodeId);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    int Balance(int nodeId);
    // Recomputes box and height of every node from nodeId up to the root, balancing each.
    void RefitUpwards(int nodeId);
    void Recompute(int nodeId);
    bool IsLiveLeaf(int proxyId) const;
    bool ValidateLeaf(int nodeId) const;

    int32_t m_root;
    Node* m_nodes;
    int32_t m_nodeCount;
    int32_t m_nodeCapacity;
    int32_t m_freeList;
    int32_t m_insertionCount;
};

}  // namespace qk
