/*
 * Keeps a tree of retained children, turns each node's position, rotation, scale, skew and anchor
 * into cached matrices, and draws the tree in z order. Adding or reordering a child only marks the
 * list dirty; the sort waits for the next visit(), which pushes the node's matrix, draws the
 * negative-z children, the node itself and then the rest. The enter, exit and cleanup calls travel
 * down the tree over retained copies of the child lists. The running flag they set decides whether
 * new actions and schedules start paused. The free functions at the end multiply colour and
 * opacity down the same tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/base/Macros.h"
#include "engine/base/Matrix.h"
#include "engine/scene/Scheduler.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {

// Starts at 1 because 0 is the order of a new node and the value visit() resets a drawn node to,
// so a freshly numbered child sorts after drawn siblings of equal z.
unsigned int s_globalOrderOfArrival = 1;

// The children at the time of the call, retained, so that callbacks may add
// or remove children while they are walked.
class ChildSnapshot {
public:
    // A null array, as in a node that never had a child, gives an empty snapshot, so callers need
    // no check of their own.
    explicit ChildSnapshot(const Array* children) {
        if (!children) return;
        m_nodes.reserve(children->count());
        for (unsigned int i = 0; i < children->count(); ++i) {
            Node* n = static_cast<Node*>(children->objectAtIndex(i));
            n->retain();
            m_nodes.push_back(n);
        }
    }
    // This may be the last release of a child that a callback removed, so a node from the snapshot
    // must not be used once the snapshot is gone.
    ~ChildSnapshot() {
        for (Node* n : m_nodes) n->release();
    }
    // A copy would release each node a second time without having retained it.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return m_nodes; }

private:
    std::vector<Node*> m_nodes;
};

}  // namespace

unsigned int Node::nextOrderOfArrival() { return s_globalOrderOfArrival++; }

Node::Node()
    : m_fRotationX(0),
      m_fRotationY(0),
      m_fScaleX(1),
      m_fScaleY(1),
      m_fVertexZ(0),
      m_fSkewX(0),
      m_fSkewY(0),
      m_pChildren(nullptr),
      m_pParent(nullptr),
      m_nTag(kNodeTagInvalid),
      m_nZOrder(0),
      m_uOrderOfArrival(0),
      m_pUserData(nullptr),
      m_pUserObject(nullptr),
      m_pScheduler(nullptr),
      m_pActionManager(nullptr),
      m_bRunning(false),
      m_bTransformDirty(true),
      m_bInverseDirty(true),
      m_bVisible(true),
      m_bIgnoreAnchorPointForPosition(false),
      m_bReorderChildDirty(false) {
    // Both managers are retained because the destructor and the stop and unschedule calls go
    // through these pointers without a null check.
    Director* director = Director::getInstance();
    m_pScheduler = director->getScheduler();
    m_pScheduler->retain();
    m_pActionManager = director->getActionManager();
    m_pActionManager->retain();
}

Node::~Node() {
    setShaderProgram(nullptr);
    if (m_pUserObject) m_pUserObject->release();
    // Children that someone else still retains outlive this node, so their parent pointers are
    // cleared before the array is released; otherwise they would point to freed memory.
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            static_cast<Node*>(m_pChildren->objectAtIndex(i))->setParent(nullptr);
        m_pChildren->release();
    }
    m_pActionManager->release();
    m_pScheduler->release();
}

Node* Node::create() {
    Node* n = new Node();
    return autoreleasedIf(n, n->init());
}

bool Node::init() { return true; }

// ---- children ----

void Node::addChild(Node* child) {
    ENGINE_ASSERT(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void Node::addChild(Node* child, int zOrder) {
    ENGINE_ASSERT(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    addChild(child, zOrder, child->m_nTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    ENGINE_ASSERT(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    ENGINE_ASSERT(child->m_pParent == nullptr, "child already added. It can't be added again");
    // A child must leave its old parent before it is added here. This test still refuses it where
    // the assertion does not stop the program.
    if (child->m_pParent) return;
    // The array is created with the first child, which is why the other methods check m_pChildren
    // for null. The destructor releases it.
    if (!m_pChildren) m_pChildren = new Array(4);
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    child->setOrderOfArrival(nextOrderOfArrival());
    // A child that joins a running parent has missed the parent's own enter calls, so it gets them
    // here. Tag, parent and order of arrival are already set, so its handlers can rely on them.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->setZOrderOnly(zOrder);
}

// Looks at direct children only, in the present array order. When two children share a tag, a
// later sort can change which one is found.
Node* Node::getChildByTag(int tag) const {
    ENGINE_ASSERT(tag != kNodeTagInvalid, "Invalid tag");
    if (!m_pChildren) return nullptr;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        Node* n = static_cast<Node*>(m_pChildren->objectAtIndex(i));
        if (n->m_nTag == tag) return n;
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node may be destroyed when the call returns;
    // nothing may touch its members afterwards.
    if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!m_pChildren || !child) return;
    if (m_pChildren->containsObject(child)) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    ENGINE_ASSERT(tag != kNodeTagInvalid, "Invalid tag");
    Node* child = getChildByTag(tag);
    if (!child)
        ENGINE_LOG("removeChildByTag: child not found (tag %d)", tag);
    else
        removeChild(child, cleanup);
}

// The parent pointer is cleared last, so the exit handlers and cleanup() can still reach the
// parent. The child also stays in the array meanwhile, which is left to the caller.
void Node::exitChild(Node* child, bool cleanup) {
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
}

void Node::detachChild(Node* child, bool cleanup) {
    child->retain();  // its own exit handlers may drop other references
    exitChild(child, cleanup);
    if (m_pChildren) m_pChildren->removeObject(child);
    child->release();
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (!m_pChildren || m_pChildren->count() == 0) return;
    // Handlers may change m_pChildren while they run, so the hooks walk a copy. Children that a
    // handler adds during the walk are not in the copy and stay attached.
    ChildSnapshot snapshot(m_pChildren);
    for (Node* child : snapshot.nodes()) {
        if (child->m_pParent != this) continue;  // removed by a sibling's handler
        exitChild(child, cleanup);
    }
    // The array is emptied only after all hooks have run. A child that has a parent again by now,
    // because a handler added it back or moved it elsewhere, is left alone.
    for (Node* child : snapshot.nodes())
        if (child->m_pParent == nullptr) m_pChildren->removeObject(child);
}

void Node::reorderChild(Node* child, int zOrder) {
    ENGINE_ASSERT(child != nullptr, "Child must be non-nil");
    if (!child || child->m_pParent != this) return;
    // Nothing moves in the array yet; the new z order and order of arrival take effect at the next
    // sort.
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(nextOrderOfArrival());
    child->setZOrderOnly(zOrder);
}

void Node::sortAllChildren() {
    if (!m_bReorderChildDirty || !m_pChildren) return;
    PtrArray* data = m_pChildren->data();
    // Sorts the raw pointers in place, so no reference count changes. For example, children given
    // as (z 1, arrival 7), (z 0, arrival 9), (z 1, arrival 3) end up as 9, 3, 7. Drawn children
    // tie at arrival 0, and the stable sort keeps their present order.
    std::stable_sort(data->arr, data->arr + data->num, [](Object* a, Object* b) {
        const Node* na = static_cast<Node*>(a);
        const Node* nb = static_cast<Node*>(b);
        if (na->m_nZOrder != nb->m_nZOrder) return na->m_nZOrder < nb->m_nZOrder;
        return na->m_uOrderOfArrival < nb->m_uOrderOfArrival;
    });
    m_bReorderChildDirty = false;
}

// Setting the z order a node already has is not a no-op: with a parent, the node still moves
// behind its siblings of equal z.
void Node::setZOrder(int zOrder) {
    m_nZOrder = zOrder;
    if (m_pParent) m_pParent->reorderChild(this, zOrder);
}

void Node::setUserObject(Object* object) { assignRetained(m_pUserObject, object); }

// ---- geometry ----

void Node::setTransformDirty() { m_bTransformDirty = m_bInverseDirty = true; }

void Node::setPosition(const Point& position) {
    m_obPosition = position;
    setTransformDirty();
}

// The cached affine matrix is two-dimensional and does not hold z, so it stays valid; transform()
// adds z when it builds the 4x4 matrix.
void Node::setVertexZ(float z) { m_fVertexZ = z; }

void Node::setScaleX(float scale) {
    m_fScaleX = scale;
    setTransformDirty();
}

void Node::setScaleY(float scale) {
    m_fScaleY = scale;
    setTransformDirty();
}

void Node::setScale(float scale) {
    m_fScaleX = m_fScaleY = scale;
    setTransformDirty();
}

float Node::getScale() const {
    ENGINE_ASSERT(m_fScaleX == m_fScaleY, "Node#scale. ScaleX != ScaleY. Don't know which one to return");
    return m_fScaleX;
}

void Node::setSkewX(float degrees) {
    m_fSkewX = degrees;
    setTransformDirty();
}

void Node::setSkewY(float degrees) {
    m_fSkewY = degrees;
    setTransformDirty();
}

void Node::setRotation(float degrees) {
    m_fRotationX = m_fRotationY = degrees;
    setTransformDirty();
}

float Node::getRotation() const {
    ENGINE_ASSERT(m_fRotationX == m_fRotationY,
                  "Node#rotation. RotationX != RotationY. Don't know which one to return");
    return m_fRotationX;
}

void Node::setRotationX(float degrees) {
    m_fRotationX = degrees;
    setTransformDirty();
}

void Node::setRotationY(float degrees) {
    m_fRotationY = degrees;
    setTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    if (anchor == m_obAnchorPoint) return;
    m_obAnchorPoint = anchor;
    // The anchor in points is derived from anchor and content size, so both setters recompute it.
    // A size of 200 x 100 with anchor (0.5, 1) gives (100, 100).
    m_obAnchorPointInPoints = Point(m_obContentSize.width * anchor.x, m_obContentSize.height * anchor.y);
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == m_obContentSize) return;
    m_obContentSize = size;
    m_obAnchorPointInPoints = Point(size.width * m_obAnchorPoint.x, size.height * m_obAnchorPoint.y);
    setTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == m_bIgnoreAnchorPointForPosition) return;
    m_bIgnoreAnchorPointForPosition = ignore;
    setTransformDirty();
}

// ---- transforms ----

AffineTransform Node::nodeToParentTransform() {
    if (m_bTransformDirty) {
        float x = m_obPosition.x, y = m_obPosition.y;
        // Adding the anchor offset here cancels the one subtracted at the end, so without
        // rotation, scale or skew the node's origin lands on its position. Rotation and scale
        // still work around the anchor.
        if (m_bIgnoreAnchorPointForPosition) {
            x += m_obAnchorPointInPoints.x;
            y += m_obAnchorPointInPoints.y;
        }
        float cx = 1, sx = 0, cy = 1, sy = 0;
        if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
            // The angles are negated because positive degrees turn clockwise while sin and cos
            // count anticlockwise with y up. At 90 degrees and scale 1 the four factors below
            // become 0, -1, 1, 0, so the node's x axis points down.
            const float rx = -degreesToRadians(m_fRotationX);
            const float ry = -degreesToRadians(m_fRotationY);
            cx = std::cos(rx), sx = std::sin(rx);
            cy = std::cos(ry), sy = std::sin(ry);
        }
        AffineTransform t = affineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);
        if (m_fSkewX != 0.0f || m_fSkewY != 0.0f) {
            const AffineTransform skew = affineTransformMake(1.0f, std::tan(degreesToRadians(m_fSkewY)),
                                                             std::tan(degreesToRadians(m_fSkewX)), 1.0f, 0, 0);
            // The skew is the first operand, so it acts on the node's points before scale and
            // rotation do.
            t = affineTransformConcat(skew, t);
        }
        // Shifts the content so that the anchor, not the lower left corner, sits on the position.
        // A 100 x 50 node with anchor (0.5, 0.5) at (200, 100) starts at (150, 75).
        if (!m_obAnchorPointInPoints.equals(Point()))
            t = affineTransformTranslate(t, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
        m_sTransform = t;
        m_bTransformDirty = false;
    }
    return m_sTransform;
}

AffineTransform Node::parentToNodeTransform() {
    // The inverse has its own dirty flag, because nodeToParentTransform() may already have cleared
    // the other one while the inverse is still out of date.
    if (m_bInverseDirty) {
        m_sInverse = affineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

AffineTransform Node::nodeToWorldTransform() {
    AffineTransform t = nodeToParentTransform();
    // Goes from the node outwards, applying each ancestor after the ones below it. Only the local
    // matrices are cached; the product is rebuilt on each call, so the cost grows with depth.
    for (Node* p = m_pParent; p; p = p->m_pParent) t = affineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() { return affineTransformInvert(nodeToWorldTransform()); }

Point Node::convertToNodeSpace(const Point& worldPoint) {
    return pointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

Point Node::convertToWorldSpace(const Point& nodePoint) {
    return pointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) {
    // Moves the origin to the anchor: with the anchor at (50, 25), a world point that maps to (60,
    // 30) in the node gives (10, 5).
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) {
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) { return convertToNodeSpace(touch->getLocation()); }

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) { return convertToNodeSpaceAR(touch->getLocation()); }

// Covers the node's own content size, not its children. The result is upright: a 100 x 50 node
// turned by 90 degrees gives a 50 x 100 rectangle.
Rect Node::boundingBox() {
    return rectApplyAffineTransform(Rect(0, 0, m_obContentSize.width, m_obContentSize.height), nodeToParentTransform());
}

// ---- life cycle ----

void Node::onEnter() {
    ChildSnapshot snapshot(m_pChildren);
    for (Node* child : snapshot.nodes()) child->onEnter();
    resumeSchedulerAndActions();
    m_bRunning = true;
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot snapshot(m_pChildren);
    for (Node* child : snapshot.nodes()) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot snapshot(m_pChildren);
    for (Node* child : snapshot.nodes()) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children are walked: if one child's handler removes a sibling,
    // exitChild() then skips the exit hooks, and the sibling gets its onExit() from the snapshot
    // alone.
    m_bRunning = false;
    ChildSnapshot snapshot(m_pChildren);
    for (Node* child : snapshot.nodes()) child->onExit();
}

void Node::cleanup() {
    // Actions and schedules are removed here, not paused as in onExit(), so adding the node again
    // does not bring them back.
    stopAllActions();
    unscheduleAllSelectors();
    ChildSnapshot snapshot(m_pChildren);
    for (Node* child : snapshot.nodes()) child->cleanup();
}

// ---- drawing ----

namespace {
// A child that answers no progress still moves the loop on.
unsigned int visitChildAt(Node* child, const PtrArray& siblings, unsigned int index) {
    const unsigned int next = child->visitFromParent(siblings, index);
    return next > index ? next : index + 1;
}
}  // namespace

void Node::visit() {
    // An invisible node hides its whole subtree, since the children are visited from here.
    if (!m_bVisible) return;
    MatrixStack& stack = MatrixStack::instance();
    stack.setMode(MatrixMode::ModelView);
    stack.push();
    transform();
    unsigned int i = 0;
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        PtrArray* data = m_pChildren->data();
        // Stops at the first child with z 0 or more, which relies on the sort above. With z orders
        // -2, -1, 0, 3 the first two are visited, then the node draws, then the other two follow.
        while (i < data->num) {
            Node* child = static_cast<Node*>(data->arr[i]);
            if (child->m_nZOrder >= 0) break;
            i = visitChildAt(child, *data, i);
        }
        draw();
        while (i < data->num) i = visitChildAt(static_cast<Node*>(data->arr[i]), *data, i);
    } else {
        draw();
    }
    // Drawn children share arrival 0, so anything added or reordered later, with a number from the
    // counter, sorts behind them at equal z.
    m_uOrderOfArrival = 0;
    // Set again because a child or draw() may have switched the mode, and the pop must hit the
    // stack that was pushed.
    stack.setMode(MatrixMode::ModelView);
    stack.pop();
}

unsigned int Node::visitFromParent(const PtrArray&, unsigned int index) {
    visit();
    return index + 1;
}

void Node::transform() { MatrixStack::instance().multiply(Mat4::fromAffine(nodeToParentTransform(), m_fVertexZ)); }

// Recurses to the root first, so the matrices are multiplied from the root down to the parent. The
// node's own transform is left out.
void Node::transformAncestors() {
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void Node::draw() {}

// ---- actions ----

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    // The last argument starts the action paused on a node that is not running; the resume in
    // onEnter() sets it going.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void Node::stopAllActions() { m_pActionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { m_pActionManager->removeAction(action); }

void Node::stopActionByTag(int tag) {
    ENGINE_ASSERT(tag != kActionTagInvalid, "Invalid tag");
    m_pActionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    ENGINE_ASSERT(tag != kActionTagInvalid, "Invalid tag");
    return m_pActionManager->getActionByTag(tag, this);
}

unsigned int Node::numberOfRunningActions() { return m_pActionManager->numberOfRunningActionsInTarget(this); }

void Node::setActionManager(ActionManager* manager) {
    if (manager == m_pActionManager || !manager) return;
    // Must come before the swap: afterwards this node reaches only the new manager and could no
    // longer stop what runs in the old one.
    stopAllActions();
    assignRetained(m_pActionManager, manager);
}

// ---- scheduling ----

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_pScheduler || !scheduler) return;
    // Done while m_pScheduler is still the old scheduler, for later unschedule calls go to the new
    // one. Existing schedules are dropped, not moved.
    unscheduleAllSelectors();
    assignRetained(m_pScheduler, scheduler);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const { return m_pScheduler->isScheduled(selector, this); }

void Node::scheduleUpdateWithPriority(int priority) {
    m_pScheduler->scheduleUpdateForTarget(this, ENGINE_SCHEDULE_SELECTOR(Node::update), priority, !m_bRunning);
}

void Node::unscheduleUpdate() { m_pScheduler->unscheduleUpdateForTarget(this); }

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kRepeatForever, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    ENGINE_ASSERT(selector != nullptr, "Argument must be non-nil");
    ENGINE_ASSERT(interval >= 0, "Argument must be positive");
    if (!selector) return;
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

// The repeat count is 0 here, where the two-argument schedule() passes kRepeatForever.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector) m_pScheduler->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() { m_pScheduler->unscheduleAllForTarget(this); }

void Node::resumeSchedulerAndActions() {
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

void Node::pauseSchedulerAndActions() {
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
}

void Node::update(float) {}

// ---- RGBA ----

uint8_t mixChannel(uint8_t own, uint8_t parent) { return static_cast<uint8_t>(own * parent / 255); }

// White is the neutral factor: mixChannel(200, 255) is 200, so a node without a cascading RGBA
// parent shows its own colour. The cast of a null parent gives null and takes the same path.
Color3B parentDisplayedColor(const Node* node) {
    const RGBAProtocol* p = dynamic_cast<const RGBAProtocol*>(node->getParent());
    return p && p->isCascadeColorEnabled() ? p->getDisplayedColor() : kColorWhite;
}

uint8_t parentDisplayedOpacity(const Node* node) {
    const RGBAProtocol* p = dynamic_cast<const RGBAProtocol*>(node->getParent());
    return p && p->isCascadeOpacityEnabled() ? p->getDisplayedOpacity() : 255;
}

// Children that do not implement RGBAProtocol are skipped, and the colour does not pass through
// them to their own children. The walk uses the live array, so updateDisplayedColor() must not add
// or remove siblings.
void cascadeColorToChildren(Node* node, const Color3B& displayed) {
    Array* children = node->getChildren();
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); ++i)
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(children->objectAtIndex(i))) rgba->updateDisplayedColor(displayed);
}

// Each child multiplies the value into its own opacity: 128 from the parent and 200 of its own
// give 200 * 128 / 255 = 100, which it passes on if it cascades too.
void cascadeOpacityToChildren(Node* node, uint8_t displayed) {
    Array* children = node->getChildren();
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); ++i)
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(children->objectAtIndex(i)))
            rgba->updateDisplayedOpacity(displayed);
}

NodeRGBA* NodeRGBA::create() {
    NodeRGBA* n = new NodeRGBA();
    return autoreleasedIf(n, n->init());
}

bool NodeRGBA::init() {
    if (!Node::init()) return false;
    // Colour, opacity and cascade flags set before init() are lost here, so set them afterwards.
    resetRGBA();
    return true;
}

}  // namespace engine
