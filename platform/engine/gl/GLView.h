// The view: the frame size in pixels, the design resolution and its policy,
// the viewport they give, and the entry for raw touches in frame pixels.
// No GL calls here. Main thread only.
#pragma once

#include <map>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

class Touch;

enum class ResolutionPolicy {
    ExactFit,  // stretched to the frame, both axes scaled independently
    NoBorder,  // fills the frame, the overflow is cut off
    ShowAll,   // the whole design area shown, bars where the aspect differs
};

class GLView {
public:
    GLView();
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    // Design size in points; width and height must be positive.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The frame when no design resolution is set.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Viewport in frame pixels.
    const Rect& getViewPortRect() const { return m_viewPort; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Raw touches in frame pixels (y down), by finger id. A begin for an id
    // already down, or a move/end for an unknown id, is ignored. Touches go
    // to the director's touch dispatcher.
    void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);
    // One finger, for tests and the JNI bridge.
    void injectTouch(int id, float x, float y, TouchPhase phase);
    // One accelerometer reading (g on each axis, sensor time in seconds),
    // for tests and the JNI bridge: sent to the director's accelerometer.
    void injectAcceleration(double x, double y, double z, double timestamp);
    // Cancels every finger that is down (on pause).
    void cancelAllTouches();
    unsigned int touchesDown() const { return static_cast<unsigned int>(m_touches.size()); }

private:
    void updateViewPort();
    // Moves touch to (x, y) in frame pixels, turned into design units.
    void moveTouch(Touch* touch, int id, float x, float y) const;
    void finishTouches(int num, const int ids[], const float xs[], const float ys[], TouchPhase phase);

    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy;
    Rect m_viewPort;
    float m_scaleX;
    float m_scaleY;
    std::map<int, Touch*> m_touches;  // retained
};

}  // namespace engine
