// A node that bakes an outline around a sprite (usually rendered text) into
// one texture: the sprite stamped 24 times around a circle in the stroke
// colour, then once in the middle in the fill colour. Textures made at run
// time die with the GL context, so the label rebuilds itself on
// "event_come_to_foreground". Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

namespace qk {

class qkShaderSprite;

class qkStrokeLabel : public engine::NodeRGBA {
public:
    qkStrokeLabel();
    // Stops observing its notifications.
    ~qkStrokeLabel() override;

    // Autoreleased; null when init fails (no sprite).
    static qkStrokeLabel* create(engine::Sprite* sprite, const engine::Color3B& fill, const engine::Color3B& stroke,
                                 float strokeWidth);
    using engine::NodeRGBA::init;
    bool init(engine::Sprite* sprite, const engine::Color3B& fill, const engine::Color3B& stroke, float strokeWidth);

    // Rebuilds the outlined texture from the sprite; null is ignored.
    void updateLabel(engine::Sprite* sprite);
    // The result (a child), or null before the first build.
    qkShaderSprite* getSpriteNode() const { return m_result; }
    engine::Sprite* getSourceSprite() const { return m_source; }

private:
    void comeToBackground(engine::Object* sender);
    void comeToForeground(engine::Object* sender);

    engine::Sprite* m_source;  // retained
    qkShaderSprite* m_result;  // a child
    engine::Color3B m_fill;
    engine::Color3B m_stroke;
    float m_strokeWidth;
};

}  // namespace qk
