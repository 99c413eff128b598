/*
 * Draws a sprite repeatedly into an off-screen texture and shows the result as a child node. Both
 * init and the foreground notification go through updateLabel, which replaces the previous result.
 * The source sprite stays retained after the build because a later rebuild draws from it again.
 */
#include "text/qkStrokeLabel.h"

#include <cmath>

#include "draw/qkShaderSprite.h"
#include "engine/base/Create.h"
#include "engine/gl/RenderTexture.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture2D.h"

namespace qk {

namespace {
const char* const kBackground = "event_come_to_background";
const char* const kForeground = "event_come_to_foreground";
}  // namespace

qkStrokeLabel::qkStrokeLabel() : m_source(nullptr), m_result(nullptr), m_strokeWidth(0) {}

qkStrokeLabel::~qkStrokeLabel() {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // The observers were registered with this object's address, so they must go before it does.
    centre->removeObserver(this, kBackground);
    centre->removeObserver(this, kForeground);
    if (m_source) m_source->release();
}

qkStrokeLabel* qkStrokeLabel::create(engine::Sprite* sprite, const engine::Color3B& fill, const engine::Color3B& stroke,
                                     float strokeWidth) {
    auto* label = new qkStrokeLabel();
    return engine::autoreleasedIf(label, label->init(sprite, fill, stroke, strokeWidth));
}

bool qkStrokeLabel::init(engine::Sprite* sprite, const engine::Color3B& fill, const engine::Color3B& stroke,
                         float strokeWidth) {
    if (!sprite || !engine::NodeRGBA::init()) return false;
    m_fill = fill;
    m_stroke = stroke;
    m_strokeWidth = strokeWidth;
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, ENGINE_CALLFUNCO_SELECTOR(qkStrokeLabel::comeToBackground), kBackground, nullptr);
    centre->addObserver(this, ENGINE_CALLFUNCO_SELECTOR(qkStrokeLabel::comeToForeground), kForeground, nullptr);
    // The return value stays true even if no texture could be built; getSpriteNode is then null.
    updateLabel(sprite);
    return true;
}

void qkStrokeLabel::comeToBackground(engine::Object*) {}

void qkStrokeLabel::comeToForeground(engine::Object*) {
    if (m_source) updateLabel(m_source);
}

void qkStrokeLabel::updateLabel(engine::Sprite* sprite) {
    if (!sprite) return;
    // Held before the children are removed, because after an earlier fallback the sprite may
    // itself be a child of this node.
    engine::assignRetained(m_source, sprite);
    removeAllChildren();
    m_result = nullptr;

    const engine::Size size = sprite->getContentSize();
    // Room for the stroke on both sides: a 100 x 30 sprite with stroke 2 needs 104 x 34. A side
    // below 1 would truncate to 0 pixels, so no target is made for it.
    const float width = size.width + m_strokeWidth * 2, height = size.height + m_strokeWidth * 2;
    engine::RenderTexture* target =
        width >= 1 && height >= 1 ? engine::RenderTexture::create(int(width), int(height)) : nullptr;
    if (!target) {
        // Without a target the plain sprite is shown instead, unless it already has a parent,
        // since a node can have only one.
        if (!sprite->getParent()) addChild(sprite);
        return;
    }

    const engine::BlendFunc own = sprite->getBlendFunc();
    sprite->setColor(m_stroke);
    // Additive blending makes overlapping stamps build up rather than cover each other.
    sprite->setBlendFunc(engine::BlendFunc{GL_SRC_ALPHA, GL_ONE});
    // With a centred anchor, the positions below are the sprite's middle. The anchor, the last
    // position and the fill colour stay on the sprite afterwards.
    sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
    target->beginWithClear(0, 0, 0, 0);
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const double a = degrees * M_PI / 180.0;
        // Angle 0 points up and grows clockwise. For the 104 x 34 target with stroke 2, 0 degrees
        // gives (52, 19) and 90 degrees gives (54, 17).
        sprite->setPosition(engine::Point(width / 2 + m_strokeWidth * float(std::sin(a)),
                                          height / 2 + m_strokeWidth * float(std::cos(a))));
        sprite->visit();
    }
    sprite->setColor(m_fill);
    // The sprite's own blending returns before the middle draw, so the fill isn't added onto the
    // stroke colour beneath it.
    sprite->setBlendFunc(own);
    sprite->setPosition(engine::Point(width / 2, height / 2));
    sprite->visit();
    target->end();

    engine::Texture2D* texture = target->getTexture();
    // Nearest-pixel sampling, so the baked edges aren't smoothed when the texture is drawn.
    texture->setAliasTexParameters();
    m_result = qkShaderSprite::createWithTexture(texture);
    if (!m_result) return;
    // This node's size includes the stroke margin, so layout sees the outlined size, not the
    // source sprite's.
    setContentSize(m_result->getContentSize());
    m_result->setAnchorPoint(engine::Point(0, 0));
    m_result->setPosition(engine::Point(0, 0));
    m_result->setFlipY(true);  // render textures are upside down
    addChild(m_result);
}

}  // namespace qk
