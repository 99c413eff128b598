// The progress timer: shows part of a sprite as a bar or a pie slice. The
// geometry (type, midpoint, change rate, percentage, direction) lives here; the
// drawing part builds its vertices from it. Colour and opacity are forwarded
// to the sprite.
#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public NodeRGBA {
public:
    ProgressTimer();
    ~ProgressTimer() override;
    // Autoreleased; the sprite (any node, retained) may be null.
    static ProgressTimer* create(Node* sprite);
    bool initWithSprite(Node* sprite);

    ProgressTimerType getType() const { return m_eType; }
    void setType(ProgressTimerType type);
    // 0 to 100 (clamped).
    float getPercentage() const { return m_fPercentage; }
    void setPercentage(float percentage);
    Node* getSprite() const { return m_pSprite; }
    // Retains the new sprite; the content size follows it.
    void setSprite(Node* sprite);
    bool isReverseDirection() const { return m_bReverseDirection; }
    void setReverseProgress(bool reverse);
    // Where a bar starts or a pie turns around, each coordinate clamped to 0..1.
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return m_tMidpoint; }
    // How much each axis of a bar grows with the percentage (0..1 each).
    void setBarChangeRate(const Point& rate) { m_tBarChangeRate = rate; }
    const Point& getBarChangeRate() const { return m_tBarChangeRate; }
    // The visible part of a bar in the sprite's unit square: origin and size.
    Rect barRect() const;
    // Bumped whenever the shown shape changes (the drawing part rebuilds then).
    unsigned int getShapeVersion() const { return m_uShapeVersion; }

    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    // A bar as a strip, a radial as a fan over the sprite's texture
    // (ProgressTimerDraw.cpp); nothing when the sprite is not a textured sprite.
    void draw() override;
    // The vertices of the shown shape in the sprite's unit square (y up): four
    // for a bar, the midpoint and the rim for a radial; empty at 0 %.
    std::vector<Point> shapeInUnitSquare() const;

private:
    ProgressTimerType m_eType;
    float m_fPercentage;
    Node* m_pSprite;
    Point m_tMidpoint;
    Point m_tBarChangeRate;
    bool m_bReverseDirection;
    unsigned int m_uShapeVersion;
};

// Moves a progress timer's percentage to a value (from its current one).
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_fTo = 0, m_fFrom = 0;
};

// Moves it from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;
    Action* reverse() override;

protected:
    float m_fFrom = 0, m_fTo = 0;
};

}  // namespace engine
