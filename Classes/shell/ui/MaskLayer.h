// Guide masks: layers that darken or block the screen except one rectangle,
// the hole, through which the player must act. They share one touch rule (a
// touch in the hole, edges included, passes through to what lies below, any
// other is taken) and differ in what they draw. The hole and the bands are in
// the layer's own coordinates (origin 0, 0). Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "shell/ui/QMyLayer.h"

namespace qk {
class qkSpotLightShaderNode;
}

namespace kelvo {

class CMaskLayer : public QMyLayer {
public:
    static constexpr const char* kLayerSection = "MaskLayer";
    // 0xAARRGGBB of the bands: black at alpha 175.
    static constexpr unsigned int kBandColor = 0xAF000000u;

    // Autoreleased; null when the base layer cannot be built.
    static CMaskLayer* CreateWithHole(const engine::Rect& hole);
    // Base init, the "MaskLayer" section, the hole, then four bands around it.
    // False only when the base layer's init fails.
    bool InitWithHole(const engine::Rect& hole);

    // Not taken (false) inside the hole, taken everywhere else.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    const engine::Rect& GetHole() const { return m_rcHole; }

protected:
    // Base init, the "MaskLayer" section and the hole; false when the base fails.
    bool InitMask(const engine::Rect& hole);
    // Bands of kBandColor tiling the layer outside the hole, into the current
    // container; a hole reaching an edge of the layer leaves that band out.
    void AddBands();

    engine::Rect m_rcHole;
};

// The same bands, under another creator.
class MaskLayerEx : public CMaskLayer {
public:
    static MaskLayerEx* CreateWithNode(const engine::Rect& hole);
    bool InitWithNode(const engine::Rect& hole);
};

// Draws nothing: only the touch rule.
class TransparentMaskLayer : public CMaskLayer {
public:
    static TransparentMaskLayer* CreateWithHole(const engine::Rect& hole);
    bool InitWithHole(const engine::Rect& hole);
};

// The layout node "Guide_Highlight" placed at the hole: its configured
// position is an offset from the hole's centre, moved a third of the
// difference between the sides towards the longer one (right for a wide
// hole, down for a tall one). Without the section a plain transparent mask.
class HighlightMaskLayer : public CMaskLayer {
public:
    static constexpr const char* kHighlightSection = "Guide_Highlight";

    static HighlightMaskLayer* CreateWithHole(const engine::Rect& hole);
    bool InitWithHole(const engine::Rect& hole);
    // The node, or null when the section gave none; held by the layer.
    engine::Node* GetHighlight() const { return m_pHighlight; }
    // Where the highlight is moved for a hole.
    static engine::Point HighlightMove(const engine::Rect& hole);

private:
    engine::Node* m_pHighlight = nullptr;
};

// A spot light closing in on the hole. Circular: radius 640 down to half the
// hole's diagonal. Oval: radii 960 and 960 x height / width down to the
// hole's width and height; a hole of width 0 starts at 960, 960.
class CMaskLayerSpotLight : public CMaskLayer {
public:
    static CMaskLayerSpotLight* CreateWithHole(const engine::Rect& hole, bool circular);
    bool InitWithHole(const engine::Rect& hole, bool circular);
    // Held by the layer; null when the node could not be made.
    qk::qkSpotLightShaderNode* GetSpotLight() const { return m_pSpotLight; }

private:
    qk::qkSpotLightShaderNode* m_pSpotLight = nullptr;
};

}  // namespace kelvo
