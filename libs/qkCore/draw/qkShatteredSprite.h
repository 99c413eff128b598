// A copy of a node's current look broken into triangular pieces that fly
// apart, spin and fall: a 7 x 7 grid over 6 x 6 cells (inner points moved at
// random), two pieces per cell, simulated per frame and drawn in one call.
// Its randomness comes from a generator of its own, never from the lrand48
// sequence the fight seeds. Main (GL) thread only.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/gl/GLTypes.h"
#include "engine/sprites/Sprite.h"

namespace engine {
class Texture2D;
}

namespace qk {

// Draws of the engine's visual generator (shattering, slow explosions,
// sub-shatter rolls): 31 bits, never the fight's lrand48 sequence; seedable
// for tests.
uint32_t qkVisualRandom();
void qkVisualRandomSeed(uint64_t seed);
// [centre - spread, centre + spread) in steps of 1/10000; the centre when the
// spread gives fewer than one step.
float randf(float centre, float spread);

class qkShatteredSprite : public engine::Sprite {
public:
    static constexpr int kCapacity = 128;
    struct Triangle {
        engine::Point p[3];
    };
    struct TexTriangle {
        engine::Tex2F t[3];
    };
    struct ColorTriangle {
        engine::Color4B c[3];
    };

    qkShatteredSprite();
    ~qkShatteredSprite() override;
    // Autoreleased; null, with an assertion, for no node or one without size.
    static qkShatteredSprite* create(engine::Node* node, float speedSpread, float spinSpread, bool radial);
    bool initWithSprite(engine::Node* node, float speedSpread, float spinSpread, bool radial);
    // Renders the node into a texture of its content size and builds the pieces.
    bool shatterSprite(engine::Node* node, float speedSpread, float spinSpread, bool radial);
    // A 64 x 64 black texture at opacity 0.25 for shadows (not drawn).
    void shadowedPieces();
    // Every vertex colour becomes the sprite's colour and opacity.
    void updateColor();
    virtual void subShatter() {}

    virtual int getSubShatterPercent() const { return m_subShatterPercent; }
    virtual void setSubShatterPercent(int percent) { m_subShatterPercent = percent; }
    virtual engine::Point getGravity() const { return m_gravity; }
    virtual void setGravity(const engine::Point& gravity) { m_gravity = gravity; }
    virtual bool getSlowExplosion() const { return m_slowExplosion; }
    virtual void setSlowExplosion(bool slow) { m_slowExplosion = slow; }
    virtual bool getShadowed() const { return m_shadowed; }
    virtual void setShadowed(bool shadowed) { m_shadowed = shadowed; }
    virtual bool getRandomDoDiagonal() const { return m_randomDoDiagonal; }
    virtual void setRandomDoDiagonal(bool diagonal) { m_randomDoDiagonal = diagonal; }

    // One frame: pieces move, turn about their centres, then gravity adds
    // to their speed (dt is not used).
    void update(float dt) override;
    void onEnter() override;
    void draw() override;
    void setColor(const engine::Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    int getPieceCount() const { return m_numVertices; }
    const Triangle& getPiece(int i) const { return m_vertices[i]; }
    const Triangle& getShadow(int i) const { return m_shadowVertices[i]; }
    const engine::Point& getVelocity(int i) const { return m_adelta[i]; }
    float getSpin(int i) const { return m_spin[i]; }
    const engine::Point& getCentre(int i) const { return m_centerPt[i]; }
    engine::Texture2D* getShadowTexture() const { return m_shadowTexture; }

private:
    void randomMotion(int i);

    int m_subShatterPercent = 0;
    engine::Point m_gravity;
    bool m_slowExplosion = false;
    bool m_shadowed = false;
    bool m_randomDoDiagonal = false;
    Triangle m_vertices[kCapacity];
    Triangle m_shadowVertices[kCapacity];
    TexTriangle m_texCoords[kCapacity];
    ColorTriangle m_colors[kCapacity];
    float m_spin[kCapacity];
    engine::Point m_adelta[kCapacity];
    engine::Point m_centerPt[kCapacity];
    float m_speedVar = 0;
    float m_rotVar = 0;
    int m_numVertices = 0;
    bool m_radial = false;
    engine::Texture2D* m_shadowTexture = nullptr;  // retained
};

}  // namespace qk
