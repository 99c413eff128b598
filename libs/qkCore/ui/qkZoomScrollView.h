// The engine layer's own scroll views. qkZoomScrollView is a touch layer that
// pans and pinch-zooms a container node, clips it to its view rectangle,
// shows fading scroll indicators (qkProgressBar) and a zoom indicator
// (qkZoomTool), and passes the touch layer's click, double-click, long-press
// and stroke events to a delegate. qkScrollView also hands touches to the
// touch-enabled layers inside its container. Main thread only.
//
// Offsets are the container's position in the view (y up): (0, 0) shows the
// container's lower-left corner at the view's; the smallest offset is the
// view size minus the container's scaled size.
#pragma once

#include <string>

#include "engine/actions/ActionTween.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "ui/qkTouchDelegate.h"

namespace qk {

enum qkZoomScrollViewDirection {
    kZoomScrollViewDirectionHorizontal = 0,
    kZoomScrollViewDirectionVertical = 1,
    kZoomScrollViewDirectionBoth = 2,
};

// Engine layer's own scroll view touch priority.
constexpr int kScrollViewTouchPriority = -2048;
// A drag starts after this many inches.
constexpr float kScrollStartInches = 7.0f / 160.0f;
constexpr float kScrollAnimationSeconds = 0.15f;
constexpr float kScrollBounceRatio = 0.2f;
constexpr float kScrollDeceleration = 0.95f;
constexpr float kScrollStopDistance = 1.0f;
constexpr float kIndicatorHideDelay = 0.5f;
constexpr float kIndicatorFadeSeconds = 0.5f;

class qkZoomScrollView;

class qkZoomScrollViewDelegate {
public:
    virtual ~qkZoomScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(qkZoomScrollView* view) = 0;
    virtual void scrollViewDidZoom(qkZoomScrollView* view) = 0;
    virtual bool scrollViewLongPress(qkZoomScrollView* view, engine::Touch* touch) = 0;
    virtual bool scrollViewDoubleClick(qkZoomScrollView* view, engine::Touch* touch) = 0;
    virtual bool scrollViewSingleClick(qkZoomScrollView* view, engine::Touch* touch) = 0;
    virtual bool scrollViewGesture(qkZoomScrollView* view, engine::Touch* touch, const std::string& name) = 0;
};

// Scroll indicators: a capsule along the bottom (horizontal), the right edge
// (vertical) or both, drawn at half the node's opacity.
class qkProgressBar : public engine::NodeRGBA {
public:
    qkProgressBar();
    static qkProgressBar* create();  // autoreleased
    bool init() override;

    void setRGB(const engine::Color3B& color) { setColor(color); }
    void setRadius(float radius) { m_fRadius = radius; }
    float getRadius() const { return m_fRadius; }
    // Stores the length minus 2 x radius minus 4.0.
    void setHorizontalLength(float length);
    void setVerticalLength(float length);
    float getHorizontalLength() const { return m_fHorizontalLength; }
    float getVerticalLength() const { return m_fVerticalLength; }
    void setViewSize(const engine::Size& size) { m_viewSize = size; }
    // Fractions 0 .. 1 of the way (drawn clamped into it).
    void setHorizontalPosition(float position) { m_fHorizontalPosition = position; }
    void setVerticalPosition(float position) { m_fVerticalPosition = position; }
    float getHorizontalPosition() const { return m_fHorizontalPosition; }
    float getVerticalPosition() const { return m_fVerticalPosition; }
    void setDirection(qkZoomScrollViewDirection direction) { m_eDirection = direction; }
    void draw() override;

private:
    void drawBar(bool horizontal, float length, float position);

    engine::Size m_viewSize;
    float m_fHorizontalPosition;
    float m_fVerticalPosition;
    float m_fHorizontalLength;
    float m_fVerticalLength;
    float m_fRadius;
    qkZoomScrollViewDirection m_eDirection;
};

// The zoom indicator: "NN%" in a rounded box.
class qkZoomTool : public engine::NodeRGBA {
public:
    qkZoomTool();
    static qkZoomTool* create();  // autoreleased
    bool init() override;
    // Shows "%d%%" of scale x 100 (truncated), the label made on first use.
    void setZoom(float scale);
    void setSize(float width, float height, float radius);
    engine::Node* getLabel() const { return m_pLabel; }
    float getRadius() const { return m_fRadius; }
    void draw() override;

private:
    engine::Node* m_pLabel;  // a child
    float m_fRadius;
};

class qkZoomScrollView : public qkTouchLayer, public engine::ActionTweenDelegate {
public:
    qkZoomScrollView();
    ~qkZoomScrollView() override;

    // A 200 x 200 view with a container of its own.
    static qkZoomScrollView* create();
    static qkZoomScrollView* create(const engine::Size& viewSize, engine::Node* container);
    bool init() override;
    virtual bool initWithViewSize(const engine::Size& viewSize, engine::Node* container);

    engine::Node* getContainer() const { return m_pContainer; }
    // Replaces every child with the node.
    void setContainer(engine::Node* container);
    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return m_viewSize; }
    virtual void setDirection(qkZoomScrollViewDirection direction);
    qkZoomScrollViewDirection getDirection() const { return m_eDirection; }
    // The container's.
    const engine::Size& getContentSize() const override;
    void setContentSize(const engine::Size& size) override;

    void setDelegate(qkZoomScrollViewDelegate* delegate) { m_pZoomDelegate = delegate; }
    qkZoomScrollViewDelegate* getDelegate() const { return m_pZoomDelegate; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
    bool isBounceable() const { return m_bBounceable; }
    void setClippingToBounds(bool clips) { m_bClipsToBounds = clips; }
    bool isClippingToBounds() const { return m_bClipsToBounds; }

    engine::Point getContentOffset() const;
    void setContentOffset(const engine::Point& offset, bool animated = false);
    void setContentOffsetInDuration(const engine::Point& offset, float seconds);
    float getZoomScale() const;
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float seconds);
    void setMinScale(float scale) { m_fMinScale = scale; }
    void setMaxScale(float scale) { m_fMaxScale = scale; }
    float getMinScale() const { return m_fMinScale; }
    float getMaxScale() const { return m_fMaxScale; }
    engine::Point minContainerOffset() const;
    engine::Point maxContainerOffset() const { return engine::Point(0, 0); }
    // Clamps the container into its offsets on the scrolling axes.
    void relocateContainer(bool animated);
    bool isNodeVisible(engine::Node* node);
    // The view's rectangle in world space.
    virtual engine::Rect getViewRect();

    void useProgressBar(bool use);
    void setProgressBarVisible(bool visible);
    void setProgressBarPosition(const engine::Point& offset);
    qkProgressBar* getProgressBar() const { return m_pProgressBar; }
    void useZoomTool(bool use);
    void setZoomToolVisible(bool visible);
    void setZoomToolPosition(const engine::Point& point);
    qkZoomTool* getZoomTool() const { return m_pZoomTool; }

    // Pause or resume the container and its direct children.
    void pause(engine::Object* sender);
    void resume(engine::Object* sender);

    // Into the container, anchored at (0, 0).
    using qkTouchLayer::addChild;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    // Off also forgets the drag and the touches.
    void setTouchEnabled(bool enabled) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    bool touchSingleClick(engine::Touch* touch) override;
    bool touchDoubleClick(engine::Touch* touch) override;
    bool touchLongPress(engine::Touch* touch) override;
    bool touchGeometric(engine::Touch* touch, const std::string& name) override;
    void onExit() override;

    // The key "zoomScale".
    void updateTweenAction(float value, const char* key) override;
    void visit() override;

    // State (tests).
    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    unsigned int getTrackedTouchCount() const { return m_pDownTouches ? m_pDownTouches->count() : 0; }
    bool isDecelerating() const;
    const engine::Point& getScrollDistance() const { return m_scrollDistance; }
    const engine::Point& getMaxInset() const { return m_maxInset; }
    const engine::Point& getMinInset() const { return m_minInset; }

protected:
    void updateInset();
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(engine::Node* node);
    void showIndicators();
    void hideIndicators();
    void updateIndicatorLengths();
    bool tracks(engine::Touch* touch) const;
    // Drops the drag, the pinch and every tracked touch.
    void forgetTouches();
    float pointsToInches(float points) const;

    qkProgressBar* m_pProgressBar;
    qkZoomTool* m_pZoomTool;
    qkZoomScrollViewDelegate* m_pZoomDelegate;
    qkZoomScrollViewDirection m_eDirection;
    bool m_bDragging;
    engine::Node* m_pContainer;
    bool m_bTouchMoved;
    engine::Point m_maxInset;
    engine::Point m_minInset;
    bool m_bBounceable;
    bool m_bClipsToBounds;
    engine::Point m_scrollDistance;
    engine::Point m_touchPoint;
    float m_fTouchLength;
    engine::Array* m_pDownTouches;
    engine::Size m_viewSize;
    float m_fMinScale;
    float m_fMaxScale;
    engine::Rect m_parentScissor;
    bool m_bScissorRestore;
    bool m_bLayerTouch;
    engine::Touch* m_pLayerTouch;  // retained
};

// A zoom scroll view at touch priority -2048 that hands touches to the
// touch-enabled layers inside its container (their own touch is switched off
// while it collects them).
class qkScrollView : public qkZoomScrollView {
public:
    qkScrollView();
    ~qkScrollView() override;
    static qkScrollView* create();
    static qkScrollView* create(const engine::Size& viewSize, engine::Node* container);
    bool initWithViewSize(const engine::Size& viewSize, engine::Node* container) override;

    // Turns the layers collected before back on, then collects the touch-enabled
    // layers below this view in ascending touch priority (or z order).
    void updateTouchDelegate(bool byTouchPriority = true);
    // Collects below layer, appending.
    void updateTouchDelegate(engine::Node* layer, bool byTouchPriority = true);
    // True: the view moves first, then the inner layer gets the move too.
    void setScrollViewTouchPriority(bool scrollFirst) { m_bScrollFirst = scrollFirst; }
    engine::Rect getViewRect() override { return qkZoomScrollView::getViewRect(); }
    bool handsTouchesToInnerLayers() const override { return true; }
    engine::Array* getInnerLayers() const { return m_pInnerLayers; }
    int getTouchIndex() const { return m_nTouchIndex; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Layer* holdingLayer() const;
    void releaseInnerTouch();

    int m_nTouchIndex;
    engine::Array* m_pInnerLayers;
    bool m_bScrollFirst;
    bool m_bLayersChanged;
};

}  // namespace qk
