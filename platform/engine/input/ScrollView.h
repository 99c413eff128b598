// The scroll view: a layer that shows part of a container node through a
// view rectangle and moves the container with one finger (two fingers: no
// scrolling). The table view of the engine layer derives from it and
// overrides the hooks and the touch handlers, so the dragging state is
// protected.
//
// Offsets are container positions: the maximum is (0, 0), the minimum is
// view size − container size (scaled). Without bounce the offset is clamped;
// with bounce it may overshoot by 0.2 of the view size while dragging and is
// brought back (relocateContainer) when the finger lifts.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

enum class ScrollViewDirection { None = -1, Horizontal = 0, Vertical = 1, Both = 2 };

// The first move must cover this many inches before the view starts to drag.
constexpr float kScrollMoveInch = 7.0f / 160.0f;
// Length of an animated offset change.
constexpr float kScrollAnimationDuration = 0.15f;

class ScrollView : public Layer {
public:
    ScrollView();
    ~ScrollView() override;
    // Autoreleased; a null container gets an empty layer.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // Moves the container (animated: a 0.15 s move, the delegate told every frame).
    virtual void setContentOffset(const Point& offset, bool animated = false);
    virtual void setContentOffsetInDuration(const Point& offset, float duration);
    Point getContentOffset() const;
    virtual Point minContainerOffset();
    virtual Point maxContainerOffset();
    // Brings the container back inside [min, max] on the scrolled axes.
    virtual void relocateContainer(bool animated);
    // After a flick, every frame until the move dies out or meets a bound.
    virtual void deaccelerateScrolling(float dt);
    // The view in world space.
    virtual Rect getViewRect();

    Node* getContainer() const { return m_pContainer; }
    // Replaces the container (the old one is removed and cleaned up).
    void setContainer(Node* container);
    const Size& getViewSize() const { return m_tViewSize; }
    virtual void setViewSize(const Size& size);
    // The container's size.
    const Size& getContentSize() const override;
    void setContentSize(const Size& size) override;
    ScrollViewDirection getDirection() const { return m_eDirection; }
    virtual void setDirection(ScrollViewDirection direction) { m_eDirection = direction; }
    // Children are drawn only inside the view rectangle (on by default).
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool clipping) { m_bClippingToBounds = clipping; }
    // The layer's visit inside a scissor box of the view rectangle (within an
    // enclosing box, which is restored afterwards).
    void visit() override;
    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    ScrollViewDelegate* getDelegate() const { return m_pDelegate; }
    // Not owned.
    void setDelegate(ScrollViewDelegate* delegate) { m_pDelegate = delegate; }
    const Point& getMaxInset() const { return m_fMaxInset; }
    const Point& getMinInset() const { return m_fMinInset; }
    // Recomputes the bounce limits.
    virtual void updateInset();

    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;
    // Forgets the fingers and the drag, as the menu ends its tracking: the
    // dispatcher sends no cancel to a handler that leaves, and a view that
    // kept them would refuse every finger once it is back on stage.
    void onExit() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

protected:
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    float pointsToInches(float points) const;

    ScrollViewDelegate* m_pDelegate;
    ScrollViewDirection m_eDirection;
    bool m_bDragging;
    bool m_bTouchMoved;
    bool m_bBounceable;
    bool m_bClippingToBounds = true;
    Node* m_pContainer;
    Point m_tTouchPoint;
    Point m_tScrollDistance;
    Array* m_pTouches;  // fingers on the view, retained
    Size m_tViewSize;
    Point m_fMaxInset;
    Point m_fMinInset;
};

// Where a table puts its first cell: at the top of the content or at the
// bottom (the numbers are those of the layout files).
enum TableViewVerticalFillOrder { kTableViewFillTopDown = 0, kTableViewFillBottomUp = 1 };

// A cell of a table: a node with an index (invalid after reset) and an
// object id.
class TableViewCell : public Node {
public:
    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;
    TableViewCell() : m_uIdx(kInvalidIndex), m_uObjectID(kInvalidIndex) {}
    static TableViewCell* create();  // autoreleased
    unsigned int getIdx() const { return m_uIdx; }
    void setIdx(unsigned int idx) { m_uIdx = idx; }
    unsigned int getObjectID() const { return m_uObjectID; }
    void setObjectID(unsigned int id) { m_uObjectID = id; }
    virtual void reset() { m_uIdx = kInvalidIndex; }

private:
    unsigned int m_uIdx;
    unsigned int m_uObjectID;
};

}  // namespace engine
