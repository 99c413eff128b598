// A particle system read from a particle property list (or set up in code)
// and drawn as one quad per particle through a texture atlas, in one call.
// Gravity mode (speed, gravity, radial and tangential acceleration) and radius
// mode (particles circling the emitter). Random values come from the system's
// own generator, seeded from the visual generator (engine/base/VisualRandom.h),
// never from the process-wide lrand48 sequence that fights seed.
// Main thread only.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Dictionary;
class Texture2D;
class TextureAtlas;

enum class ParticleEmitterMode { Gravity = 0, Radius = 1 };
// Free: emitted particles stay where they were emitted when the system moves;
// Relative and Grouped: they move with it.
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

class ParticleSystemQuad : public Node, public BlendProtocol {
public:
    static constexpr float kDurationInfinity = -1.0f;
    static constexpr float kSizeEqualToStartSize = -1.0f;

    ParticleSystemQuad();
    ~ParticleSystemQuad() override;
    // Autoreleased; null when the plist cannot be read or has no texture.
    static ParticleSystemQuad* create(const std::string& plist);
    static ParticleSystemQuad* createWithTotalParticles(unsigned total);
    virtual bool initWithFile(const std::string& plist);
    // directory: where the dictionary's texture file name is looked up.
    virtual bool initWithDictionary(Dictionary* dictionary, const std::string& directory);
    virtual bool initWithTotalParticles(unsigned total);

    // ---- life ----
    // Emits and moves particles; scheduled every frame while the node runs.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void stopSystem();
    void resetSystem();
    bool isActive() const { return m_bIsActive; }
    bool isFull() const { return m_particles.size() >= m_uTotalParticles; }
    unsigned getParticleCount() const { return static_cast<unsigned>(m_particles.size()); }
    unsigned getTotalParticles() const { return m_uTotalParticles; }
    void setAutoRemoveOnFinish(bool remove) { m_bAutoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return m_bAutoRemoveOnFinish; }
    // Restarts the generator (tests draw the same particles every time).
    void setRandomSeed(uint32_t seed) { m_random.seed(seed); }

    // ---- drawing ----
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const;
    TextureAtlas* getTextureAtlas() const { return m_pTextureAtlas; }
    void setBlendFunc(const BlendFunc& blend) override { m_tBlendFunc = blend; }
    BlendFunc getBlendFunc() const override { return m_tBlendFunc; }
    void draw() override;

    // ---- settings (public for set-up in code) ----
    float duration = kDurationInfinity;
    float emissionRate = 0;  // particles a second
    ParticleEmitterMode emitterMode = ParticleEmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;
    Point sourcePosition, posVar;
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;  // degrees
    float startSize = 1, startSizeVar = 0, endSize = kSizeEqualToStartSize, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar, endColor{1, 1, 1, 1}, endColorVar;
    // Gravity mode.
    Point gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // Radius mode.
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

protected:
    struct Particle {
        Point pos, startPos;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // Gravity mode.
        Point dir;
        float radialAccel, tangentialAccel;
        // Radius mode.
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    float random11();  // -1 .. 1
    void addParticle();
    void updateQuads(const Point& currentPosition);

    std::vector<Particle> m_particles;
    unsigned m_uTotalParticles = 0;
    float m_fEmitCounter = 0;
    float m_fElapsed = 0;
    bool m_bIsActive = true;
    bool m_bAutoRemoveOnFinish = false;
    TextureAtlas* m_pTextureAtlas = nullptr;  // retained
    BlendFunc m_tBlendFunc;
    std::minstd_rand m_random;
};

}  // namespace engine
