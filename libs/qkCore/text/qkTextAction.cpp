/*
 * Turns the argument of a markup code into an effect on single character sprites. Each constructor
 * reads its argument once, and handle then applies the stored values to one sprite after another.
 * Wave and type-writer effects queue engine actions delayed by the sprite's index, so they play
 * out over later frames, while colour and picture change the sprite at once. The overrides ignore
 * a null sprite.
 */
#include "text/qkTextAction.h"

#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"

namespace qk {

namespace {
// An argument of "0" gives no delay, so the characters of a run start together.
float intervalOf(const qkCString& param) { return param.empty() ? 0.2f : param.toFloat(); }
}  // namespace

void qkTextAction::handle(engine::Sprite*, int) {}

qkTextActionWave::qkTextActionWave(const qkCString& param) : qkTextAction(param), m_interval(intervalOf(param)) {}

void qkTextActionWave::handle(engine::Sprite* sprite, int index) {
    if (!sprite) return;
    sprite->runAction(engine::Sequence::create(engine::DelayTime::create(float(index) * m_interval),
                                               engine::JumpBy::create(0.5f, engine::Point(0, 0), 10.0f, 1), nullptr));
}

qkTextActionTypeWriter::qkTextActionTypeWriter(const qkCString& param)
    : qkTextAction(param), m_interval(intervalOf(param)) {}

void qkTextActionTypeWriter::handle(engine::Sprite* sprite, int index) {
    if (!sprite) return;
    sprite->runAction(engine::Sequence::create(
        engine::Hide::create(), engine::DelayTime::create(float(index) * m_interval), engine::Show::create(), nullptr));
}

qkTextActionColor::qkTextActionColor(const qkCString& param) : qkTextAction(param) {
    if (param.empty()) return;
    const std::vector<qkCString> parts = param.split(",");
    // In "300,20" red becomes 44 (300 & 0xFF) and green 20, while blue stays 0 and opacity 255;
    // parts after the fourth are ignored.
    uint8_t* slots[4] = {&m_r, &m_g, &m_b, &m_opacity};
    for (size_t i = 0; i < parts.size() && i < 4; ++i) *slots[i] = uint8_t(parts[i].toInt() & 0xFF);
}

qkTextActionColor::qkTextActionColor(uint8_t r, uint8_t g, uint8_t b, uint8_t opacity)
    : m_r(r), m_g(g), m_b(b), m_opacity(opacity) {}

void qkTextActionColor::handle(engine::Sprite* sprite, int) {
    if (!sprite) return;
    sprite->setColor(engine::Color3B(m_r, m_g, m_b));
    sprite->setOpacity(m_opacity);
}

qkTextActionImage::qkTextActionImage(const qkCString& param) : qkTextAction(param) {
    if (param.empty()) return;
    const std::vector<qkCString> parts = param.split(",");
    m_name = parts[0];
    if (parts.size() > 1) m_fit = parts[1].toInt() != 0;
}

void qkTextActionImage::handle(engine::Sprite* sprite, int) {
    if (!sprite || m_name.empty()) return;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(m_name.c_str());
    if (!texture) return;  // keeps the glyph: its texture and size
    sprite->setTexture(texture);
    // Without fit the sprite's rectangle is left alone here; with it the sprite takes the
    // picture's size, which the label then measures for wrapping.
    if (m_fit) sprite->setTextureRect(engine::Rect(engine::Point(0, 0), texture->getContentSize()));
}

}  // namespace qk
