/*
 * Plays the frame animation of a layout section on a sprite. Creation only stores the section
 * name; RunAnimation reads the settings, shows a first frame and runs everything as one sequence.
 * That sequence is remembered with its own reference, which lets StopAnimation tell it from
 * another action that carries the same tag.
 */
#include "shell/ui/QMyFrameAnimationNode.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "shell/ui/GameActions.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

QMyFrameAnimationNode* QMyFrameAnimationNode::create(const char* name) {
    auto* node = new QMyFrameAnimationNode();
    if (!node->initWithConfig(name)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

QMyFrameAnimationNode::~QMyFrameAnimationNode() {
    if (m_pAnimation) m_pAnimation->release();
}

bool QMyFrameAnimationNode::initWithConfig(const char* name) {
    if (!engine::Sprite::init()) return false;
    m_name = name ? name : "";
    return true;
}

void QMyFrameAnimationNode::StopAnimation() {
    if (!m_pAnimation) return;
    if (getActionByTag(0) == m_pAnimation) {
        stopAction(m_pAnimation);
        m_pAnimation->release();
        m_pAnimation = nullptr;
    }
}

void QMyFrameAnimationNode::RunAnimation(float delay, const char* name) {
    StopAnimation();
    const std::string section = name ? std::string(name) : m_name;
    UIMgr* mgr = UIMgr::GetInstance();
    engine::FiniteTimeAction* animation = mgr->CreateConfigFiniteTimeAction(section.c_str());
    std::string first = mgr->GetConfigValue(section.c_str(), "frame", "");
    if (first.empty()) {
        const std::string value = mgr->GetConfigValue(section.c_str(), "Value", "");
        // Without a "frame" entry the name is built from Value: "walk" gives "walk0000".
        if (!value.empty()) first = value + "0000";
    }
    if (!first.empty())
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(first))
            setDisplayFrame(frame);
    // With no animation the first frame stays on show, and neither the delay nor the removal takes
    // place.
    if (!animation) return;
    engine::FiniteTimeAction* ending = nullptr;
    if (mgr->GetConfigValue(section.c_str(), "RemoveAfterAct", 1) != 0)
        ending = engine::RemoveSelf::create(true);
    else
        ending = CEmptyAction::create();
    // A positive argument wins over the file; otherwise a Delay_ms of 1500 gives 1.5 seconds.
    if (delay <= 0) delay = static_cast<float>(mgr->GetConfigValue(section.c_str(), "Delay_ms", 0)) / 1000.0f;
    engine::Array* steps = engine::Array::create();
    if (delay > 0) {
        steps->addObject(engine::DelayTime::create(delay));
        if (mgr->GetConfigValue(section.c_str(), "ShowFirst", 0) == 0) {
            // Hidden only together with the Show step queued next; without that step the animation
            // would play unseen.
            setVisible(false);
            steps->addObject(engine::Show::create());
        }
    }
    steps->addObject(animation);
    steps->addObject(ending);
    engine::Action* sequence = engine::Sequence::createWithArray(steps);
    sequence->setTag(0);
    runAction(sequence);
    // The node lets go of an action once it finishes; this reference keeps the pointer valid for
    // the later comparison in StopAnimation.
    sequence->retain();
    m_pAnimation = sequence;
}

}  // namespace kelvo
