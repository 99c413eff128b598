// What a fight screen draws beside the board, for the replays' determinism
// tests: each step takes out the nodes of the step before (counting what
// they drew) and puts a particle system, a shattering sprite and a
// lightning bolt into the running scene. None of them may touch the trace.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "draw/qkLightNode.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkShatteredSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/ParticleSystem.h"
#include "qkCore/draw/DrawTestSupport.h"

namespace fighttest {

class ReplayVisualNoise {
public:
    ReplayVisualNoise() = default;
    ReplayVisualNoise(const ReplayVisualNoise&) = delete;
    ReplayVisualNoise& operator=(const ReplayVisualNoise&) = delete;
    ~ReplayVisualNoise() { clear(); }

    void step() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(nullptr, scene);
        clear();
        engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::createWithTotalParticles(20);
        system->setTexture(drawtest::flatTexture(4, 4, 255, 255, 255, 255));
        system->emissionRate = 200;
        system->life = 0.5f;
        system->speed = 20;
        system->speedVar = 10;
        system->angleVar = 180;
        system->setPosition(320, 480);
        qk::qkShaderSprite* picture =
            qk::qkShaderSprite::createWithTexture(drawtest::flatTexture(30, 30, 0, 0, 255, 255));
        qk::qkShatteredSprite* shatter = qk::qkShatteredSprite::create(picture, 3, 1, true);
        qk::qkLightningShaderNode* bolt = qk::qkLightningShaderNode::create();
        bolt->addPosition(engine::Point(10, 10), engine::Point(300, 400));
        for (engine::Node* node : {static_cast<engine::Node*>(system), static_cast<engine::Node*>(shatter),
                                   static_cast<engine::Node*>(bolt)}) {
            if (!node) continue;
            scene->addChild(node);
            m_shown.push_back(node);
        }
        shatters += shatter ? 1 : 0;
    }

    // Takes the shown nodes out, counting their particles and segments.
    void clear() {
        for (engine::Node* node : m_shown) {
            if (auto* p = dynamic_cast<engine::ParticleSystemQuad*>(node)) particles += p->getParticleCount();
            if (auto* l = dynamic_cast<qk::qkLightningShaderNode*>(node)) segments += l->getSegmentCount();
            node->removeFromParentAndCleanup(true);
        }
        m_shown.clear();
    }

    unsigned particles = 0;
    int segments = 0;
    int shatters = 0;

private:
    std::vector<engine::Node*> m_shown;
};

}  // namespace fighttest
