// Two nodes that draw with GL programs of their own: the spot light that
// darkens the screen outside an ellipse closing in on a target and then
// pulsing, and the lightning node that draws flickering bolts by midpoint
// displacement. Both rebuild their program when "event_come_to_foreground"
// arrives (the GL context is new then). Main (GL) thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "math/qkColor.h"

namespace qk {

class qkSpotLightShaderNode : public engine::NodeRGBA {
public:
    qkSpotLightShaderNode();
    // Stops observing the notification.
    ~qkSpotLightShaderNode() override;
    // Autoreleased; null when initWithVertex fails.
    static qkSpotLightShaderNode* create();
    // Observes the return to the foreground, builds the program, schedules the
    // per-frame update. True.
    bool initWithVertex();
    // A new program from the sources (binding a_position 0) made the node's.
    void loadShaderVertex(const char* vertexSource, const char* fragmentSource);
    void listenBackToForeground(engine::Object* sender);

    // The ellipse's centre: point times the content scale factor, in pixels
    // (the node itself does not move).
    using engine::NodeRGBA::setPosition;
    void setPosition(const engine::Point& point) override;
    void setRadius(float radius, float target);
    // Target (targetX, targetX · radiusY / radiusX): the proportions are kept.
    void setRadius(float radiusX, float radiusY, float targetX);
    // The pulse amplitude, |value|.
    void setAniRadius(float value);
    void setAlpha(float alpha) { m_fAlpha = alpha; }
    // r, g, b and alpha.
    using engine::NodeRGBA::setColor;
    void setColor(const qkColor& color);
    void setStep(float step) { m_fStep = step; }

    void onEnter() override;
    // Closes in, faster every frame, then pulses; the frame time is not used.
    void update(float dt) override;
    void draw() override;

    float getCenterX() const { return m_center[0]; }
    float getCenterY() const { return m_center[1]; }
    float getRadiusX() const { return m_radius[0]; }
    float getRadiusY() const { return m_radius[1]; }
    float getTargetRadiusX() const { return m_target[0]; }
    float getTargetRadiusY() const { return m_target[1]; }
    float getAniRadius() const { return m_fAmplitude; }
    bool isSettled() const { return m_bSettled; }

private:
    float m_center[2];
    float m_color[3];
    float m_fAlpha;
    float m_fTime;
    float m_radius[2];
    float m_target[2];
    float m_fAmplitude;
    float m_fDelta;
    float m_fStep;
    bool m_bSettled;
    int m_locCenter, m_locRadius, m_locColor;
    std::string m_vertexSource, m_fragmentSource;
};

class qkLightningShaderNode : public engine::NodeRGBA {
public:
    struct Segment {
        float x1, y1, x2, y2;
    };

    qkLightningShaderNode();
    // Stops observing the notification and frees the segments.
    ~qkLightningShaderNode() override;
    static qkLightningShaderNode* create();
    bool initWithVertex();
    void loadShaderVertex(const char* vertexSource, const char* fragmentSource);
    void listenBackToForeground(engine::Object* sender);

    void addPosition(const engine::Point& start, const engine::Point& end);
    void clearPositions() { m_positions.clear(); }
    // Segments are drawn straight once the displacement is at most detail.
    void setDisplace(float detail, float displacement);
    using engine::NodeRGBA::setColor;
    void setColor(float r, float g, float b);

    // Splits the bolt at a displaced midpoint until the displacement is at
    // most the detail, or after 16 splits (a detail of 0 or less would
    // never stop): at most 65536 segments a bolt.
    void drawLightning(float x1, float y1, float x2, float y2, float displacement);
    // Stores one segment; the buffer doubles when it fills.
    void drawLightLine(const engine::Point& start, const engine::Point& end);

    void onEnter() override;
    // New bolts, a new alpha and a new line width (at least 1) every frame,
    // all drawn from the visual generator (qk_visualRandomf), never lrand48.
    void update(float dt) override;
    // Nothing without segments. Draws with the node's line width and gives
    // GL back the width it had.
    void draw() override;

    int getSegmentCount() const { return m_nSegments; }
    int getCapacity() const { return m_nCapacity; }
    const Segment* getSegments() const { return m_pSegments; }
    float getLineWidth() const { return m_fLineWidth; }
    float getAlpha() const { return m_color[3]; }

private:
    void drawLightning(float x1, float y1, float x2, float y2, float displacement, int depth);

    Segment* m_pSegments;  // owned, m_nCapacity entries
    float m_color[4];
    std::vector<Segment> m_positions;
    float m_fDetail;
    float m_fDisplacement;
    int m_nSegments;
    int m_nCapacity;
    float m_fLineWidth;
    int m_locColor;
    std::string m_vertexSource, m_fragmentSource;
};

}  // namespace qk
