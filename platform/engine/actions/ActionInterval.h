// Interval actions: composition (Sequence, Spawn, Repeat, RepeatForever,
// DelayTime) and the movers, rotators, scalers, faders and tints.
//
// Every create answers an autoreleased action, or null when its arguments are
// refused (with an assertion). Composite actions retain their inner actions.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class Array;

// Runs its actions one after the other. An instant action at the start runs
// on the first step; each action gets update(1) before the next one starts.
class Sequence : public ActionInterval {
public:
    Sequence();
    ~Sequence() override;
    // Null-terminated list of at least one action.
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* createWithArray(Array* actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* reverse() override;

protected:
    FiniteTimeAction* m_pActions[2];
    float m_split;
    int m_last;
};

// Runs its actions together; the shorter one is padded with a delay.
class Spawn : public ActionInterval {
public:
    Spawn();
    ~Spawn() override;
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* createWithArray(Array* actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* reverse() override;

protected:
    FiniteTimeAction* m_pOne;
    FiniteTimeAction* m_pTwo;
};

// Runs an action times times (each pass restarts it on the target).
class Repeat : public ActionInterval {
public:
    Repeat();
    ~Repeat() override;
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() override;
    Action* reverse() override;
    FiniteTimeAction* getInnerAction() const { return m_pInnerAction; }

protected:
    FiniteTimeAction* m_pInnerAction;
    unsigned int m_uTimes;
    unsigned int m_uTotal;  // passes finished
    bool m_bPassRan;        // the current pass has had an update
};

// Runs an interval action again and again; never done.
class RepeatForever : public ActionInterval {
public:
    RepeatForever();
    ~RepeatForever() override;
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() override { return false; }
    Action* reverse() override;
    ActionInterval* getInnerAction() const { return m_pInnerAction; }

protected:
    ActionInterval* m_pInnerAction;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;
    Action* reverse() override;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* reverse() override;

protected:
    Point m_delta;
    Point m_start;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;

protected:
    Point m_end;
};

// Parabolic jumps: height above the straight line, jumps of them.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Point& delta, float height, unsigned int jumps);
    bool initWithDuration(float duration, const Point& delta, float height, unsigned int jumps);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* reverse() override;

protected:
    Point m_start;
    Point m_delta;
    float m_height;
    unsigned int m_nJumps;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, unsigned int jumps);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;

protected:
    Point m_end;
};

struct BezierConfig {
    Point endPosition;
    Point controlPoint1;
    Point controlPoint2;
};

// A cubic Bézier curve relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* reverse() override;

protected:
    BezierConfig m_config;
    Point m_start;
};

// The same curve with absolute points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;

protected:
    BezierConfig m_toConfig;
};

// Adds degrees to rotation x and y (clockwise for positive values).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, float deltaX, float deltaY);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* reverse() override;

protected:
    float m_fAngleX, m_fAngleY;
    float m_fStartAngleX, m_fStartAngleY;
};

// Turns the short way to an absolute angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool initWithDuration(float duration, float angle);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_fDst;
    float m_fStartX, m_fStartY;
    float m_fDiffX, m_fDiffY;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_fStartScaleX, m_fStartScaleY;
    float m_fEndScaleX, m_fEndScaleY;
    float m_fDeltaX, m_fDeltaY;
};

// Multiplies the scale.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    Action* reverse() override;
};

// Opacity actions; the target must take part in RGBAProtocol (others are
// left alone).
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;
    Action* reverse() override;
};

class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;
    Action* reverse() override;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_toOpacity;
    uint8_t m_fromOpacity;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initWithDuration(float duration, const Color3B& to);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B m_to;
    Color3B m_from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t r, int16_t g, int16_t b);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* reverse() override;

protected:
    int16_t m_deltaR, m_deltaG, m_deltaB;
    int16_t m_fromR, m_fromG, m_fromB;
};

// times blinks over the duration: each blink is one slice of duration / times,
// hidden for its first half and shown for its second. The target's own
// visibility comes back when the action stops (finished or not). times 0:
// null.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned int times);
    bool initWithDuration(float duration, unsigned int times);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* reverse() override;
    unsigned int getTimes() const { return m_nTimes; }

protected:
    unsigned int m_nTimes = 0;
    bool m_bOriginalVisible = true;
};

}  // namespace engine
