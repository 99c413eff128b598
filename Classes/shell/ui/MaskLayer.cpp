/*
 * Builds guide masks around one open rectangle and decides which touches they swallow. Each
 * creator hands its class's own init to build, and the inits all go through InitMask, which sets
 * up the base layer, applies the layout section and stores the hole. What follows differs by kind:
 * bands, nothing, a configured highlight or a spot light. The touch test reads only m_rcHole, so
 * it works the same whatever was drawn, even when a highlight or light could not be made.
 */
#include "shell/ui/MaskLayer.h"

#include <cmath>

#include "draw/qkLightNode.h"
#include "engine/input/Touch.h"
#include "shell/ui/QMyDrawNode.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// Constructs, initialises and autoreleases; null when the init fails.
template <class Layer, class Init, class... Args>
Layer* build(Init init, const Args&... args) {
    // The new layer starts with one reference. A failed init gives it back, while a good one
    // leaves it to the autorelease pool, so a caller that keeps the layer must add it to a parent
    // or retain it.
    auto* layer = new Layer();
    if (!(layer->*init)(args...)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

}  // namespace

// ---- the base mask ----

CMaskLayer* CMaskLayer::CreateWithHole(const engine::Rect& hole) {
    return build<CMaskLayer>(&CMaskLayer::InitWithHole, hole);
}

bool CMaskLayer::InitWithHole(const engine::Rect& hole) {
    if (!InitMask(hole)) return false;
    AddBands();
    return true;
}

bool CMaskLayer::InitMask(const engine::Rect& hole) {
    if (!QMyLayer::init()) return false;
    ApplyConfig(kLayerSection);
    m_rcHole = hole;
    return true;
}

bool CMaskLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Returning false means the touch is not taken, so a null touch is simply let go.
    if (!touch) return false;
    // The hole is in layer coordinates, so the touch is converted before the test; a moved layer
    // keeps its hole in the right place.
    return !m_rcHole.containsPoint(convertTouchToNodeSpace(touch));
}

// The side bands take the full height and the other two only the span between them, so the
// translucent bands never overlap and darken twice. On a 960 x 640 layer with a hole at (100, 200)
// sized 300 x 100, the sides cover x 0 to 100 and 400 to 960, and the rest covers x 100 to 400 at
// y 0 to 200 and 300 to 640.
void CMaskLayer::AddBands() {
    const engine::Size size = getContentSize();
    const engine::Rect& h = m_rcHole;
    auto band = [this](float x0, float y0, float x1, float y1) {
        if (m_pContainer)
            m_pContainer->addChild(QMyDrawNode::create(engine::Point(x0, y0), engine::Point(x1, y1), kBandColor));
    };
    float left = 0, right = size.width;
    if (0 < h.getMinX()) {
        band(0, 0, h.getMinX(), size.height);
        left = h.getMinX();
    }
    if (h.getMaxX() < size.width) {
        band(h.getMaxX(), 0, size.width, size.height);
        right = h.getMaxX();
    }
    if (0 < h.getMinY()) band(left, 0, right, h.getMinY());
    if (h.getMaxY() < size.height) band(left, h.getMaxY(), right, size.height);
}

// ---- the other kinds ----

MaskLayerEx* MaskLayerEx::CreateWithNode(const engine::Rect& hole) {
    return build<MaskLayerEx>(&MaskLayerEx::InitWithNode, hole);
}

bool MaskLayerEx::InitWithNode(const engine::Rect& hole) { return CMaskLayer::InitWithHole(hole); }

TransparentMaskLayer* TransparentMaskLayer::CreateWithHole(const engine::Rect& hole) {
    // The init is not virtual and hides the base one of the same name, so the class named here
    // matters: naming CMaskLayer's init would draw the bands.
    return build<TransparentMaskLayer>(&TransparentMaskLayer::InitWithHole, hole);
}

bool TransparentMaskLayer::InitWithHole(const engine::Rect& hole) { return InitMask(hole); }

HighlightMaskLayer* HighlightMaskLayer::CreateWithHole(const engine::Rect& hole) {
    return build<HighlightMaskLayer>(&HighlightMaskLayer::InitWithHole, hole);
}

bool HighlightMaskLayer::InitWithHole(const engine::Rect& hole) {
    if (!InitMask(hole)) return false;
    // Checked before the node is built: without the section the mask still succeeds and
    // m_pHighlight stays null.
    if (!UIMgr::GetInstance()->IsConfigExist(kHighlightSection)) return true;
    m_pHighlight = AddConfigNode(kHighlightSection);
    if (m_pHighlight) NodePositionMove(m_pHighlight, HighlightMove(hole));
    return true;
}

// A 300 x 120 hole centred at (200, 100) gives (260, 100), since 180 / 3 is added to x. A 90 x 150
// hole lowers y by 20 instead, and a square one stays at its centre.
engine::Point HighlightMaskLayer::HighlightMove(const engine::Rect& hole) {
    engine::Point move(hole.getMidX(), hole.getMidY());
    const float w = hole.size.width, h = hole.size.height;
    if (w > h) move.x += (w - h) / 3;
    if (h > w) move.y -= (h - w) / 3;
    return move;
}

CMaskLayerSpotLight* CMaskLayerSpotLight::CreateWithHole(const engine::Rect& hole, bool circular) {
    return build<CMaskLayerSpotLight>(&CMaskLayerSpotLight::InitWithHole, hole, circular);
}

bool CMaskLayerSpotLight::InitWithHole(const engine::Rect& hole, bool circular) {
    if (!InitMask(hole)) return false;
    m_pSpotLight = qk::qkSpotLightShaderNode::create();
    // The mask still blocks touches without its light, so this is not a failure.
    if (!m_pSpotLight) return true;
    m_pSpotLight->setPosition(engine::Point(hole.getMidX(), hole.getMidY()));
    m_pSpotLight->setAnchorPoint(engine::Point(0.5f, 0.5f));
    const float w = hole.size.width, h = hole.size.height;
    // A circular 60 x 80 hole has a diagonal of 100, so the light closes to radius 50. An oval 200
    // x 100 hole starts at 960 and 480, keeping the hole's proportions, and closes to a width of
    // 200.
    if (circular) {
        m_pSpotLight->setRadius(640, std::sqrt(w * w + h * h) * 0.5f);
    } else {
        // A hole without width has no proportions to keep.
        m_pSpotLight->setRadius(960, w > 0 ? 960 * h / w : 960, w);
    }
    if (m_pContainer) m_pContainer->addChild(m_pSpotLight);
    return true;
}

}  // namespace kelvo
