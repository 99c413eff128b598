// The guide masks: the touch rule every kind shares (edges pass, one point
// outside is taken), the bands tiling the layer outside the hole (corners and
// pixels), the highlight's move towards the longer side, the spot light's
// radii; a layout with the "MaskLayer" section and a green highlight.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "draw/qkLightNode.h"
#include "engine/input/Touch.h"
#include "engine/services/FileUtils.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/MaskLayer.h"
#include "shell/ui/QMyDrawNode.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

using engine::Point;
using engine::Rect;
using kelvo::CMaskLayer;

namespace {

constexpr const char* kLayoutFile = "ini/ui_element.ini";
constexpr uint32_t kGreen = 0x00FF00FF;

const char* const kLayout =
    "[MaskLayer]\nx=0\ny=0\nw=640\nh=960\n"
    "[TouchPriority]\nMaskLayer=-200\n"
    "[Guide_Highlight]\nNodeType=1\nValue=pic/green.png\nx=0\ny=0\nAnchorType=5\n";

void reloadLayout() {
    engine::FileUtils::shared().purgeCachedEntries();
    CIniMgr::GetInstance()->Reload(kLayoutFile);
}

// Every kind behind one name, for the rules they share.
struct Kind {
    const char* name;
    std::function<CMaskLayer*(const Rect&)> make;
};

std::vector<Kind> kinds() {
    return {
        {"bands", [](const Rect& h) { return CMaskLayer::CreateWithHole(h); }},
        {"bands by node", [](const Rect& h) { return kelvo::MaskLayerEx::CreateWithNode(h); }},
        {"transparent", [](const Rect& h) { return kelvo::TransparentMaskLayer::CreateWithHole(h); }},
        {"highlight", [](const Rect& h) { return kelvo::HighlightMaskLayer::CreateWithHole(h); }},
        {"spot light", [](const Rect& h) { return kelvo::CMaskLayerSpotLight::CreateWithHole(h, true); }},
    };
}

// The bands as "(x0,y0)-(x1,y1)" in the order they were added.
std::vector<std::string> bands(CMaskLayer* mask) {
    std::vector<std::string> out;
    std::vector<engine::Node*> all;
    GetNodeAllChild(mask, all);
    auto num = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    for (engine::Node* node : all)
        if (auto* band = dynamic_cast<kelvo::QMyDrawNode*>(node)) {
            EXPECT_EQ(CMaskLayer::kBandColor, 0xAF000000u);
            EXPECT_NEAR(175.0f / 255, band->GetDrawColor().a, 1e-4f);
            const Point a = band->GetCornerA(), b = band->GetCornerB();
            out.push_back("(" + num(a.x) + "," + num(a.y) + ")-(" + num(b.x) + "," + num(b.y) + ")");
        }
    return out;
}

// Without GL: a 640 x 960 window at one pixel a point, so touches land on
// whole points.
class MaskTouchTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        shelltest::putFile(m_folders.resources(), kLayoutFile, kLayout);
        reloadLayout();
    }
    void TearDown() override {
        reloadLayout();
        RunningSceneFixture::TearDown();
    }
    // Whether the mask takes a touch at the design point.
    static bool takes(CMaskLayer* mask, float x, float y) {
        engine::Touch touch;
        touch.setTouchInfo(1, x, 960 - y);  // view space runs down
        return mask->ccTouchBegan(&touch, nullptr);
    }
    testsupport::ScopedFileFolders m_folders;
};

class MaskPixelTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "pic/green.png", 40, 0, 255, 0));
        shelltest::putFile(m_folders.resources(), kLayoutFile, kLayout);
        if (!makeContext()) return;
        reloadLayout();
    }
    void TearDown() override {
        if (m_context) reloadLayout();
        drawtest::DrawTest::TearDown();
    }
    // Over opaque white with source-alpha blending: a band shows as 80 grey.
    uint32_t probeOverWhite(engine::Node* node, float x, float y) {
        glClearColor(1, 1, 1, 1);
        glEnable(GL_BLEND);
        engine::GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const uint32_t got = probe(node, x, y);
        glClearColor(0, 0, 0, 0);
        return got;
    }
};

}  // namespace

TEST_F(MaskTouchTest, TheHoleLetsTouchesThroughEdgesIncluded) {
    const Rect hole(100, 200, 50, 40);
    struct Probe {
        float x, y;
        bool taken;
    };
    const Probe probes[] = {
        {100, 200, false}, {150, 240, false}, {100, 240, false}, {125, 220, false},  // corners and inside
        {99, 220, true},   {151, 220, true},  {125, 199, true},  {125, 241, true},   // one point outside
        {0, 0, true},      {639, 959, true},
    };
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        CMaskLayer* mask = kind.make(hole);
        ASSERT_NE(nullptr, mask);
        EXPECT_EQ(640, mask->getContentSize().width) << "the MaskLayer section";
        EXPECT_EQ(-200, mask->getTouchPriority());
        EXPECT_TRUE(mask->getSwallowTouches());
        for (const Probe& p : probes) EXPECT_EQ(p.taken, takes(mask, p.x, p.y)) << p.x << ", " << p.y;
    }
    // A hole over the whole layer takes nothing inside it.
    CMaskLayer* whole = CMaskLayer::CreateWithHole(Rect(0, 0, 640, 960));
    for (const Point& p : {Point(0, 0), Point(320, 480), Point(640, 960), Point(0, 960)})
        EXPECT_FALSE(takes(whole, p.x, p.y)) << p.x << ", " << p.y;
}

TEST_F(MaskTouchTest, BandsTileTheLayerOutsideTheHole) {
    struct Case {
        const char* name;
        Rect hole;
        std::vector<std::string> bands;  // left, right, bottom, top
    };
    const Case cases[] = {
        {"middle",
         Rect(100, 200, 50, 40),
         {"(0,0)-(100,960)", "(150,0)-(640,960)", "(100,0)-(150,200)", "(100,240)-(150,960)"}},
        {"at the left edge", Rect(0, 200, 50, 40), {"(50,0)-(640,960)", "(0,0)-(50,200)", "(0,240)-(50,960)"}},
        {"at the top right", Rect(600, 900, 40, 60), {"(0,0)-(600,960)", "(600,0)-(640,900)"}},
        {"the whole layer", Rect(0, 0, 640, 960), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bands, bands(CMaskLayer::CreateWithHole(c.hole))) << c.name;
        EXPECT_EQ(c.bands, bands(kelvo::MaskLayerEx::CreateWithNode(c.hole))) << c.name;
    }
    // Bands stay in the layer's own coordinates wherever it is placed.
    CMaskLayer* moved = CMaskLayer::CreateWithHole(Rect(0, 200, 50, 40));
    moved->setPosition(Point(30, 30));
    EXPECT_EQ((std::vector<std::string>{"(50,0)-(640,960)", "(0,0)-(50,200)", "(0,240)-(50,960)"}), bands(moved));
    EXPECT_TRUE(bands(kelvo::TransparentMaskLayer::CreateWithHole(Rect(100, 200, 50, 40))).empty());
}

TEST_F(MaskTouchTest, TheHighlightMovesTowardsTheLongerSide) {
    struct Case {
        Rect hole;
        Point at;  // the configured offset is (0, 0)
    };
    const Case cases[] = {
        {Rect(100, 200, 100, 40), Point(170, 220)},  // wide: 20 right of the centre
        {Rect(100, 200, 40, 100), Point(120, 230)},  // tall: 20 down
        {Rect(100, 200, 60, 60), Point(130, 230)},   // square: the centre
    };
    for (const Case& c : cases) {
        auto* mask = kelvo::HighlightMaskLayer::CreateWithHole(c.hole);
        ASSERT_NE(nullptr, mask->GetHighlight());
        EXPECT_FLOAT_EQ(c.at.x, mask->GetHighlight()->getPosition().x);
        EXPECT_FLOAT_EQ(c.at.y, mask->GetHighlight()->getPosition().y);
    }
    // Without the section: a plain transparent mask.
    shelltest::putFile(m_folders.resources(), kLayoutFile, "[MaskLayer]\nw=640\nh=960\n");
    reloadLayout();
    auto* plain = kelvo::HighlightMaskLayer::CreateWithHole(Rect(100, 200, 100, 40));
    EXPECT_EQ(nullptr, plain->GetHighlight());
    EXPECT_TRUE(takes(plain, 0, 0));
}

TEST_F(MaskTouchTest, SpotLightRadii) {
    struct Case {
        const char* name;
        Rect hole;
        bool circular;
        float startX, startY, endX, endY;
    };
    const Case cases[] = {
        {"circular 60 x 80", Rect(10, 20, 60, 80), true, 640, 640, 50, 50},
        {"oval 100 x 50", Rect(10, 20, 100, 50), false, 960, 480, 100, 50},
        {"oval without width", Rect(10, 20, 0, 50), false, 960, 960, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mask = kelvo::CMaskLayerSpotLight::CreateWithHole(c.hole, c.circular);
        qk::qkSpotLightShaderNode* light = mask->GetSpotLight();
        ASSERT_NE(nullptr, light);
        EXPECT_FLOAT_EQ(c.startX, light->getRadiusX());
        EXPECT_FLOAT_EQ(c.startY, light->getRadiusY());
        EXPECT_FLOAT_EQ(c.endX, light->getTargetRadiusX());
        EXPECT_FLOAT_EQ(c.endY, light->getTargetRadiusY());
        EXPECT_FLOAT_EQ(c.hole.getMidX(), light->getCenterX());
        EXPECT_FLOAT_EQ(c.hole.getMidY(), light->getCenterY());
        EXPECT_EQ(Point(0.5f, 0.5f), light->getAnchorPoint());
        EXPECT_NE(nullptr, light->getParent());
    }
}

TEST_F(MaskPixelTest, BandsDarkenAroundTheHoleAndTheHighlightShows) {
    if (!m_context) return;
    constexpr uint32_t kBand = 0x505050C8;  // black at 175 over white
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    CMaskLayer* mask = CMaskLayer::CreateWithHole(Rect(200, 300, 200, 300));
    const struct {
        float x, y;
        uint32_t expected;
    } probes[] = {
        {300, 450, kWhite}, {205, 305, kWhite}, {395, 595, kWhite},  // the hole
        {100, 450, kBand},  {500, 450, kBand},  {300, 100, kBand},
        {300, 800, kBand},  {100, 100, kBand},  {600, 900, kBand},  // corners: one band each, no overlap
    };
    for (const auto& p : probes)
        EXPECT_TRUE(gltest::near(p.expected, probeOverWhite(mask, p.x, p.y))) << p.x << ", " << p.y;
    // No band for a hole over the whole layer.
    EXPECT_TRUE(gltest::near(kWhite, probeOverWhite(CMaskLayer::CreateWithHole(Rect(0, 0, 640, 960)), 20, 20)));

    // The 40-point green highlight at the wide hole's centre moved 20 right.
    auto* highlight = kelvo::HighlightMaskLayer::CreateWithHole(Rect(200, 300, 100, 40));
    EXPECT_TRUE(gltest::near(kGreen, probe(highlight, 275, 320)));
    EXPECT_TRUE(gltest::near(0, probe(highlight, 235, 320))) << "not at the plain centre's left half";
}
