// The game's own actions for the engine's action system: a do-nothing step,
// an instant message box and trace line, an elastic bounce, a parabola, a
// progress tween that keeps a full bar's value, a flash-actor frame stepper
// and three shader tweens. Each create answers a new autoreleased action.
// Main thread only.
#pragma once

#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"
#include "engine/sprites/ProgressTimer.h"

namespace qk {
class qkShaderInterface;
class qkShaderBlur;
class qkShaderDiffuseColor;
class qkShaderDiffuseColor2;
}  // namespace qk

// Duration 0, does nothing: a sequence moves straight on.
class CEmptyAction : public engine::FiniteTimeAction {
public:
    static CEmptyAction* create();
    engine::Object* copyWithZone(engine::Zone* zone) override;
    bool isDone() override { return true; }
    void step(float dt) override;
    void update(float t) override;
    engine::Action* reverse() override;
};

// Opens the message box of the formatted template name (action 21, no texts).
// Texts are formatted into 1,024 bytes; a name from data goes through "%s".
class CMsgBoxAction : public engine::ActionInstant {
public:
    static CMsgBoxAction* create(const char* format, ...) __attribute__((format(printf, 1, 2)));
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void update(float t) override;
    const std::string& getTemplate() const { return m_template; }

protected:
    std::string m_template;
};

// Writes GetDebugTime() + " " + the formatted text as one trace line.
class CConTraceLn : public engine::ActionInstant {
public:
    static CConTraceLn* create(const char* format, ...) __attribute__((format(printf, 1, 2)));
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void update(float t) override;
    const std::string& getText() const { return m_text; }

protected:
    std::string m_text;
};

// swings times out to the offset and back (4x(1 - x) per swing); moves made
// meanwhile by other actions carry the bounce along.
class CElasticActionBy : public engine::ActionInterval {
public:
    static CElasticActionBy* create(float duration, const engine::Point& offset, unsigned int swings);
    bool initWithDuration(float duration, const engine::Point& offset, unsigned int swings);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

protected:
    engine::Point m_offset;
    unsigned int m_swings = 0;
    engine::Point m_base;
    engine::Point m_last;
};

// A throw from the start to the destination whose top, for a level throw,
// is 4 x (height.y - start.y) above the start. Duration 0 lands at once.
class CParabolicActionTo : public engine::ActionInterval {
public:
    static CParabolicActionTo* create(float duration, const engine::Point& destination, const engine::Point& height);
    bool initWithDuration(float duration, const engine::Point& destination, const engine::Point& height);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

protected:
    engine::Point m_start;
    engine::Point m_destination;
    engine::Point m_height;
    engine::Point m_velocity;
    engine::Point m_acceleration;
};

// The engine's progress tween, starting from the bar's percentage also at
// 100. A target that is not a progress timer is left alone.
class CMyProgressTo : public engine::ProgressTo {
public:
    static CMyProgressTo* create(float duration, float percent);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
};

// Steps a flash actor from the first to the last frame (cut toward zero).
// A target that is not a flash actor is left alone.
class CFrameFromTo : public engine::ActionInterval {
public:
    static CFrameFromTo* create(float duration, int first, int last);
    bool initWithDuration(float duration, int first, int last);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void update(float t) override;
    engine::Action* reverse() override;

protected:
    int m_first = 0;
    int m_last = 0;
};

// Base of the shader tweens: its stop removes the sprite's effect only while
// it is still the one this tween installed.
class CShaderAction : public engine::ActionInterval {
public:
    ~CShaderAction() override;
    void stop() override;
    virtual void StopShaderEffect(qk::qkShaderInterface* effect);
    qk::qkShaderInterface* getShaderInterface() const { return m_effect; }

protected:
    // Keeps one counted reference to the installed effect.
    void keepEffect(qk::qkShaderInterface* effect);
    qk::qkShaderInterface* m_effect = nullptr;
};

// Installs the effect of that class (from the shader manager, or new and
// added to it under name) on a shader sprite; null for any other node.
// Instances for qkShaderBlur, qkShaderDiffuseColor and qkShaderDiffuseColor2.
template <class T>
T* CreateShaderInterface(engine::Node* node, const char* name);

class CBlurActionFromTo : public CShaderAction {
public:
    static CBlurActionFromTo* create(float duration, const engine::Size& size, int mode, float from, float to);
    bool initWithDuration(float duration, const engine::Size& size, int mode, float from, float to);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

protected:
    engine::Size m_size;
    int m_mode = 0;
    float m_from = 0;
    float m_to = 0;
};

class CDiffuseColorActionFromTo : public CShaderAction {
public:
    static CDiffuseColorActionFromTo* create(float duration, const engine::Color3B& from, const engine::Color3B& to,
                                             float level);
    bool initWithDuration(float duration, const engine::Color3B& from, const engine::Color3B& to, float level);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

protected:
    float m_level = 0;
    engine::Color3B m_from;
    engine::Color3B m_to;
    engine::Color3B m_applied;
};

class CDiffuseColor2ActionFromTo : public CShaderAction {
public:
    static CDiffuseColor2ActionFromTo* create(float duration, const engine::Color3B& color, float levelFrom,
                                              float levelTo);
    bool initWithDuration(float duration, const engine::Color3B& color, float levelFrom, float levelTo);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;
    float getCurrentLevel() const { return m_current; }

protected:
    float m_levelFrom = 0;
    float m_levelTo = 0;
    float m_current = 0;
    engine::Color3B m_color;
};
