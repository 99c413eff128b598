/*
 * Keeps the remaining seconds as a float and shows them through a child text label. After init has
 * built the label, runCountdown schedules timeStep, which lowers the count, redraws the text and
 * finally unschedules itself before telling the delegate.
 */
#include "text/qkCountDownLabel.h"

#include "engine/base/Create.h"
#include "engine/text/LabelTTF.h"

namespace qk {

qkCountDownLabel::qkCountDownLabel() : m_seconds(0), m_label(nullptr), m_delegate(nullptr) {}

qkCountDownLabel* qkCountDownLabel::create(float seconds, qkCString::qkTimeFormat format, const char* fontName,
                                           float fontSize, const engine::Color3B& color,
                                           qkCountDownOverDelegate* delegate) {
    auto* label = new qkCountDownLabel();
    return engine::autoreleasedIf(label, label->init(seconds, format, fontName, fontSize, color, delegate));
}

namespace {
// Drops the fraction, so 2.9 gives 2. The test comes first because converting a negative float to
// an unsigned type is undefined.
uint64_t wholeSeconds(float seconds) { return seconds > 0 ? uint64_t(seconds) : 0; }
}  // namespace

bool qkCountDownLabel::init(float seconds, qkCString::qkTimeFormat format, const char* fontName, float fontSize,
                            const engine::Color3B& color, qkCountDownOverDelegate* delegate) {
    if (!engine::Node::init()) return false;
    qkCString* text = qkCString::createTimeToCString(wholeSeconds(seconds), format);
    m_label = engine::LabelTTF::create(text->c_str(), fontName ? fontName : "", fontSize);
    if (!m_label) return false;
    updateTimeString(seconds);
    m_label->setColor(color);
    addChild(m_label);
    m_seconds = seconds;
    m_delegate = delegate;
    return true;
}

void qkCountDownLabel::updateTimeString(float seconds) {
    // The label is null until init has made it.
    if (!m_label) return;
    m_label->setString(qkCString::createTimeToCString(wholeSeconds(seconds), qkCString::TIME_FORMAT_HMS)->c_str());
}

void qkCountDownLabel::runCountdown() { schedule(ENGINE_SCHEDULE_SELECTOR(qkCountDownLabel::timeStep), 1.0f); }

// The elapsed time is ignored, so the count follows the number of calls. From 2.5 the steps leave
// 1.5 (shows 1), 0.5 (shows 0) and -0.5, which ends the count on the third call.
void qkCountDownLabel::timeStep(float) {
    m_seconds -= 1.0f;
    if (m_seconds > 0) {
        updateTimeString(m_seconds);
        return;
    }
    // A fractional start ends here too, never below zero.
    m_seconds = 0;
    updateTimeString(0);
    // Done before the callback, so a countdown that the delegate starts again isn't cancelled on
    // return.
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkCountDownLabel::timeStep));
    if (m_delegate) {
        retain();  // the delegate may remove this node
        m_delegate->countDownOver(m_label);
        release();
    }
}

}  // namespace qk
