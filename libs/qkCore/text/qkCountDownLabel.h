// A node that shows a number of seconds as a time text, counts it down once
// a second and tells a delegate when it reaches zero. Main thread only.
#pragma once

#include <string>

#include "base/qkCString.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class LabelTTF;
}

namespace qk {

class qkCountDownOverDelegate {
public:
    virtual ~qkCountDownOverDelegate() = default;
    // The count reached zero; label is the text label that shows it.
    virtual void countDownOver(engine::LabelTTF* label) = 0;
};

class qkCountDownLabel : public engine::Node {
public:
    qkCountDownLabel();

    // Autoreleased; null when the label cannot be made. The delegate is not owned.
    static qkCountDownLabel* create(float seconds, qkCString::qkTimeFormat format, const char* fontName, float fontSize,
                                    const engine::Color3B& color, qkCountDownOverDelegate* delegate);
    using engine::Node::init;
    bool init(float seconds, qkCString::qkTimeFormat format, const char* fontName, float fontSize,
              const engine::Color3B& color, qkCountDownOverDelegate* delegate);

    // Steps every 1.0 s.
    void runCountdown();
    float getOvertime() const { return m_seconds; }
    engine::LabelTTF* getLabel() const { return m_label; }

    // One second less; at 0 or below it shows 0, stops and calls the delegate once.
    void timeStep(float dt);
    // The whole seconds (0 for less) in the hours:minutes:seconds form.
    void updateTimeString(float seconds);

private:
    float m_seconds;
    engine::LabelTTF* m_label;  // a child
    qkCountDownOverDelegate* m_delegate;
};

}  // namespace qk
