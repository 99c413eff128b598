// The markup label's fixture: the headless GL context, the box font (every
// byte 6 x 12 points at size 12) counted per glyph made, a scene that runs on
// the test clock, and a fresh glyph cache per test.
#pragma once

#include <string>
#include <vector>

#include "qkCore/draw/DrawTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/FontRenderer.h"
#include "support/TestSupport.h"
#include "text/qkTextLabel.h"

namespace texttest {

class LabelTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        glyphs.clear();
        engine::FontRenderer::setGlyphSource([this](const std::string& text, const std::string& font, float size, int w,
                                                    int h, engine::TextAlignment a, engine::VerticalTextAlignment v,
                                                    engine::TextBitmap* out) {
            glyphs.push_back(text + "@" + font);
            return engine::FontRenderer::renderBoxFont(text, font, size, w, h, a, v, out);
        });
    }
    void TearDown() override {
        engine::FontRenderer::setGlyphSource(nullptr);
        qk::qkTextAtlasCache::purgeShareTextAtlasCache();
        drawtest::DrawTest::TearDown();
    }
    // A running scene on the manual clock; nodes added to it run their actions.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->startAnimation();
        frame(0);
        return scene;
    }
    void frame(float dt) {
        clock->advanceSeconds(dt);
        engine::Director::getInstance()->step(dt);
    }
    static engine::Sprite* spriteAt(qk::qkTextLabel* label, unsigned line, unsigned index) {
        auto* l = static_cast<qk::qkTextLine*>(label->getLines()->objectAtIndex(line));
        return static_cast<engine::Sprite*>(l->getSprites()->objectAtIndex(index));
    }
    static qk::qkTextLine* lineAt(qk::qkTextLabel* label, unsigned line) {
        return static_cast<qk::qkTextLine*>(label->getLines()->objectAtIndex(line));
    }
    std::vector<std::string> glyphs;
    testsupport::ScopedManualClock clock;
};

}  // namespace texttest
