// Small nodes and records the screens that list GameCommonFun share: the
// rounded dark rectangle, the shake action, the advancement-material record
// and the location helpers.
#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace kelvo {

// A filled rounded rectangle in black at the given alpha, blended (one, one
// minus source alpha) over what is below.
class CircleRectNode : public engine::NodeRGBA {
public:
    static CircleRectNode* create();
    void setRect(const engine::Point& origin, const engine::Size& size);
    void setRadius(float radius) { m_radius = radius; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    void draw() override;

private:
    engine::Point m_origin;
    engine::Size m_size;
    float m_radius = 0;
    float m_alpha = 0;
};

// Shakes its target around where it started, further as it goes; stop puts
// it back. Draws from the engine's visual generator, never from the fight's
// lrand48 sequence.
class ShakeAction : public engine::ActionInterval {
public:
    static ShakeAction* create(float duration, float strength);
    static ShakeAction* createWithStrength(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    engine::Point m_start;
    float m_strengthX = 0;
    float m_strengthY = 0;
};

// An advancement-material entry of the hero screens.
class AdvancedItemDB : public engine::Object {
public:
    int pos = -1;
    int materialId = 0;
    int num = 0;
    int needId = -1;
    int kind = 0;
    int attr_type = 0;
    bool enough = false;
    std::string pic;
    std::string name;
    std::string des;
    std::string title;
    int heroId = -1;
};

// Forwards to the location service.
class LocationDistance {
public:
    static double convertToDecimal(double degrees, double minutes, double seconds);
    static double GetDistance(double latitude1, double longitude1, double latitude2, double longitude2);
    // Degrees to radians with pi at single precision.
    static double rad(double x);
};

}  // namespace kelvo
