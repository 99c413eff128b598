// The scene-graph node and its RGBA form.
//
// Life cycle (the modal dialog stack of the engine layer relies on each rule):
// - onEnter recurses into the children first, then resumes the node's
//   schedules and actions and sets it running; onExit pauses them, clears
//   running, then recurses (also on a node that has already exited).
// - addChild runs the child's onEnter and onEnterTransitionDidFinish only when
//   the parent is running; removeChild runs the child's
//   onExitTransitionDidStart and onExit only when the parent is running, then
//   cleanup when asked (stops actions and schedules, recursively).
// - A schedule or an action added to a node that is not running starts paused.
//
// Children are retained by their parent; the user object is retained; the
// user data is not owned. Main thread only.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/Protocols.h"
#include "engine/base/Selectors.h"

namespace engine {

class Action;
class ActionManager;
class GLProgram;
class Scheduler;
class Touch;

constexpr int kNodeTagInvalid = -1;

class Node : public Object {
public:
    Node();
    ~Node() override;
    // An empty node, autoreleased; null when init fails.
    static Node* create();
    virtual bool init();

    // ---- order and children ----
    // The short forms take the child's own z order and tag and funnel into
    // the long one. A null child or one that already has a parent is refused
    // with an assertion.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // Null when absent; the first child with the tag.
    Node* getChildByTag(int tag) const;
    // Null until the first child is added. Not for mutation by callers.
    Array* getChildren() const { return m_pChildren; }
    unsigned int getChildrenCount() const { return m_pChildren ? m_pChildren->count() : 0; }
    Node* getParent() const { return m_pParent; }
    virtual void setParent(Node* parent) { m_pParent = parent; }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Nothing when child is not a child of this node.
    virtual void removeChild(Node* child) { removeChild(child, true); }
    virtual void removeChild(Node* child, bool cleanup);
    virtual void removeChildByTag(int tag) { removeChildByTag(tag, true); }
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // New z order; the child also gets a new order of arrival (it goes last
    // among children of equal z).
    virtual void reorderChild(Node* child, int zOrder);
    // Stable by z order, then order of arrival. Runs only when a change asks for it.
    virtual void sortAllChildren();

    virtual void setZOrder(int zOrder);
    int getZOrder() const { return m_nZOrder; }
    unsigned int getOrderOfArrival() const { return m_uOrderOfArrival; }
    void setOrderOfArrival(unsigned int order) { m_uOrderOfArrival = order; }

    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    void* getUserData() const { return m_pUserData; }
    void setUserData(void* data) { m_pUserData = data; }
    Object* getUserObject() const { return m_pUserObject; }
    // Retains the new object, then releases the old one.
    void setUserObject(Object* object);

    // ---- geometry ----
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_obPosition; }
    float getPositionX() const { return m_obPosition.x; }
    float getPositionY() const { return m_obPosition.y; }
    void setPositionX(float x) { setPosition(Point(x, m_obPosition.y)); }
    void setPositionY(float y) { setPosition(Point(m_obPosition.x, y)); }
    virtual void setVertexZ(float z);
    virtual float getVertexZ() const { return m_fVertexZ; }
    virtual void setScaleX(float scale);
    virtual float getScaleX() const { return m_fScaleX; }
    virtual void setScaleY(float scale);
    virtual float getScaleY() const { return m_fScaleY; }
    virtual void setScale(float scale);
    // The x scale; asserts when x and y differ.
    virtual float getScale() const;
    virtual void setSkewX(float degrees);
    virtual float getSkewX() const { return m_fSkewX; }
    virtual void setSkewY(float degrees);
    virtual float getSkewY() const { return m_fSkewY; }
    // Degrees, positive turns clockwise; sets both rotation x and rotation y.
    virtual void setRotation(float degrees);
    // Rotation x; asserts when x and y differ.
    virtual float getRotation() const;
    virtual void setRotationX(float degrees);
    virtual float getRotationX() const { return m_fRotationX; }
    virtual void setRotationY(float degrees);
    virtual float getRotationY() const { return m_fRotationY; }
    // Normalised anchor (0..1 of the content size).
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_obAnchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return m_obContentSize; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    virtual bool isVisible() const { return m_bVisible; }

    // ---- transforms ----
    // T(position, plus the anchor in points when the anchor is ignored) ·
    // rotation · skew · T(−anchor in points); cached until a setter marks it dirty.
    virtual AffineTransform nodeToParentTransform();
    virtual AffineTransform parentToNodeTransform();
    AffineTransform nodeToWorldTransform();
    AffineTransform worldToNodeTransform();
    Point convertToNodeSpace(const Point& worldPoint);
    Point convertToWorldSpace(const Point& nodePoint);
    // The same relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint);
    Point convertToWorldSpaceAR(const Point& nodePoint);
    // The touch's location (GL space) in this node's space.
    Point convertTouchToNodeSpace(const Touch* touch);
    Point convertTouchToNodeSpaceAR(const Touch* touch);
    // The content rectangle in the parent's space.
    Rect boundingBox();
    bool isTransformDirty() const { return m_bTransformDirty; }

    // ---- life cycle ----
    bool isRunning() const { return m_bRunning; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();

    // ---- drawing ----
    // Push the model-view matrix, transform, sort, visit children with z < 0,
    // draw, visit the rest, reset the order of arrival, pop.
    virtual void visit();
    // The parent's loop visits its child at index of the sorted siblings
    // through this. A node that can draw together with the siblings right
    // after it may visit them too, but never past one whose z order is of the
    // other sign (the parent draws itself between those). Answers the index
    // after the last sibling visited, at least index + 1. The default visits
    // this node alone.
    virtual unsigned int visitFromParent(const PtrArray& siblings, unsigned int index);
    // Multiplies the model-view matrix by this node's transform (and vertex z).
    virtual void transform();
    void transformAncestors();
    // Nothing here; drawing nodes override it.
    virtual void draw();
    // The GL program the node draws with (retained), or null.
    virtual GLProgram* getShaderProgram() const { return m_pShaderProgram; }
    // Retains the new program, then releases the old one.
    virtual void setShaderProgram(GLProgram* program);
    // GL server-state flags applied before drawing (kept for subclasses).
    int getGLServerState() const { return m_glServerState; }
    void setGLServerState(int state) { m_glServerState = state; }

    // ---- actions ----
    // Retained by the node's action manager while it runs. Answers action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    // Null when none runs under the tag.
    Action* getActionByTag(int tag);
    unsigned int numberOfRunningActions();
    ActionManager* getActionManager() const { return m_pActionManager; }
    // Retains the new manager; moves no running action.
    void setActionManager(ActionManager* manager);

    // ---- scheduling ----
    Scheduler* getScheduler() const { return m_pScheduler; }
    void setScheduler(Scheduler* scheduler);
    bool isScheduled(SEL_SCHEDULE selector) const;
    // Calls update(dt) every frame, priority 0 or the one given.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f); }
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();
    virtual void update(float dt);

    // Orders of arrival are handed out from one counter.
    static unsigned int nextOrderOfArrival();

protected:
    void setTransformDirty();
    void insertChild(Node* child, int zOrder);
    // The exit hooks (when running), cleanup when asked, and no parent; the
    // caller takes the child out of the list.
    void exitChild(Node* child, bool cleanup);
    void detachChild(Node* child, bool cleanup);
    void setZOrderOnly(int zOrder) { m_nZOrder = zOrder; }

    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    float m_fVertexZ;
    Point m_obPosition;
    float m_fSkewX;
    float m_fSkewY;
    Point m_obAnchorPointInPoints;
    Point m_obAnchorPoint;
    Size m_obContentSize;
    AffineTransform m_sTransform;
    AffineTransform m_sInverse;
    Array* m_pChildren;
    Node* m_pParent;
    int m_nTag;
    int m_nZOrder;
    unsigned int m_uOrderOfArrival;
    void* m_pUserData;
    Object* m_pUserObject;
    Scheduler* m_pScheduler;
    ActionManager* m_pActionManager;
    bool m_bRunning;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bVisible;
    bool m_bIgnoreAnchorPointForPosition;
    bool m_bReorderChildDirty;
    GLProgram* m_pShaderProgram = nullptr;
    int m_glServerState = 0;
};

// The colour arithmetic shared by every RGBA class: the parent's displayed
// colour and opacity when it cascades, white and 255 otherwise.
Color3B parentDisplayedColor(const Node* node);
uint8_t parentDisplayedOpacity(const Node* node);
// own × parent / 255, truncating.
uint8_t mixChannel(uint8_t own, uint8_t parent);
// Walks the RGBA children of node with updateDisplayedColor / Opacity.
void cascadeColorToChildren(Node* node, const Color3B& displayed);
void cascadeOpacityToChildren(Node* node, uint8_t displayed);

// Colour and opacity (RGBAProtocol) on top of a node class: NodeRGBA,
// LayerRGBA and their descendants share this one implementation.
template <class Base>
class RGBA : public Base, public RGBAProtocol {
public:
    void setColor(const Color3B& color) override {
        m_displayedColor = m_realColor = color;
        if (m_cascadeColorEnabled) updateDisplayedColor(parentDisplayedColor(this));
    }
    const Color3B& getColor() const override { return m_realColor; }
    const Color3B& getDisplayedColor() const override { return m_displayedColor; }
    uint8_t getDisplayedOpacity() const override { return m_displayedOpacity; }
    uint8_t getOpacity() const override { return m_realOpacity; }
    void setOpacity(uint8_t opacity) override {
        m_displayedOpacity = m_realOpacity = opacity;
        if (m_cascadeOpacityEnabled) updateDisplayedOpacity(parentDisplayedOpacity(this));
    }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    bool isCascadeColorEnabled() const override { return m_cascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { m_cascadeColorEnabled = enabled; }
    void updateDisplayedColor(const Color3B& parentColor) override {
        m_displayedColor = Color3B(mixChannel(m_realColor.r, parentColor.r), mixChannel(m_realColor.g, parentColor.g),
                                   mixChannel(m_realColor.b, parentColor.b));
        if (m_cascadeColorEnabled) cascadeColorToChildren(this, m_displayedColor);
    }
    bool isCascadeOpacityEnabled() const override { return m_cascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool enabled) override { m_cascadeOpacityEnabled = enabled; }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        m_displayedOpacity = mixChannel(m_realOpacity, parentOpacity);
        if (m_cascadeOpacityEnabled) cascadeOpacityToChildren(this, m_displayedOpacity);
    }

protected:
    // White, opaque, no cascading.
    void resetRGBA() {
        m_displayedOpacity = m_realOpacity = 255;
        m_displayedColor = m_realColor = kColorWhite;
        m_cascadeOpacityEnabled = m_cascadeColorEnabled = false;
    }
    uint8_t m_displayedOpacity = 255;
    uint8_t m_realOpacity = 255;
    Color3B m_displayedColor = kColorWhite;
    Color3B m_realColor = kColorWhite;
    bool m_cascadeColorEnabled = false;
    bool m_cascadeOpacityEnabled = false;
};

// A node with colour and opacity.
class NodeRGBA : public RGBA<Node> {
public:
    static NodeRGBA* create();
    bool init() override;
};

}  // namespace engine
