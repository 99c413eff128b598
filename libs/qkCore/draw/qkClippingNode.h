// The clipping node draws its children only where its stencil node draws (or
// only where it does not, inverted), through one bit of the GL stencil buffer
// per clipping node being drawn, so nested clipping nodes intersect. And the
// progress timer that passes colour and opacity, cascaded ones included, on
// to the sprite it fills. Main (GL) thread only.
#pragma once

#include "engine/scene/Node.h"
#include "engine/sprites/ProgressTimer.h"

namespace qk {

class qkClippingNode : public engine::NodeRGBA {
public:
    qkClippingNode();
    // Releases the stencil.
    ~qkClippingNode() override;
    // Autoreleased; without a stencil it shows nothing (everything inverted).
    static qkClippingNode* create();
    static qkClippingNode* create(engine::Node* stencil);
    // Retains the stencil; threshold 1, not inverted. The first call in the
    // process reads the surface's stencil bits and logs "Stencil buffer is
    // not enabled." when there are none. Always true.
    bool init() override;
    virtual bool init(engine::Node* stencil);

    engine::Node* getStencil() const { return m_pStencil; }
    // Retains the new stencil, then releases the old.
    void setStencil(engine::Node* stencil);
    // Below 1 the stencil's pixels at or below the threshold do not count.
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float threshold) { m_fAlphaThreshold = threshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool inverted) { m_bInverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    // The stencil layer in use (-1 while no clipping node draws).
    static int currentStencilLayer();
    // Makes the next init read the stencil bits again (a new surface; tests).
    static void resetStencilBits();

private:
    void drawFullScreenQuadClearStencil();
    engine::Node* m_pStencil;  // retained
    float m_fAlphaThreshold;
    bool m_bInverted;
};

class qkProgressTimer : public engine::ProgressTimer {
public:
    // Autoreleased; null when the engine's initialisation fails.
    static qkProgressTimer* create(engine::Node* sprite);
    // Each does the engine's work, then the same for the sprite.
    void setColor(const engine::Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedColor(const engine::Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
};

}  // namespace qk
