// The rich-text attribute lines on the offscreen GL context with the box
// font: the exact markup each helper writes, where the label goes, its width
// and alignment, the game's tags on its glyphs, and the stretched line of
// the attribute background by probes of its picture's colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/FontRenderer.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/GameCommonFun.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

using engine::Point;
using kelvo::GameCommonFun;
using qk::qkTextLabel;

namespace {

// Line has a width of 150 that the tests expect the helpers to pass over in favour of their own or
// the caller's. Detail_AttriStr is the section whose width the attribute background's text does
// take.
const char* const kLayout =
    "[Line]\nNodeType=2\nWidth=150\nValue=configured\n"
    "[Detail_AttriStr]\nNodeType=2\nWidth=120\n"
    "[AttriBack]\nNodeType=1\nValue=back.png\nx=100\ny=100\n";

// The colours match the pictures written in SetUp, so a probe can tell which picture is on top at
// a point.
const uint32_t kLineColour = drawtest::rgbaOf(10 / 255.f, 200 / 255.f, 60 / 255.f, 1);
const uint32_t kIconColour = drawtest::rgbaOf(250 / 255.f, 200 / 255.f, 0, 1);

// Opens up the layer's protected container, because texts drawn on a layer are expected under that
// node and not under the layer itself.
class Layer : public kelvo::QMyLayer {
public:
    static Layer* make() {
        auto* layer = new Layer();
        layer->init();
        // The pool holds the layer from here on, so a test that drains the pool must retain it
        // first.
        layer->autorelease();
        return layer;
    }
    engine::Node* container() const { return m_pContainer; }
};

// Fixture for text on pictures. SetUp writes pictures and layout, makes the context, refreshes the
// lookups and then swaps in the box font; TearDown undoes the font before the context goes.
class TextLineTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        ASSERT_TRUE(actortest::writePicture(res + "pvp_enterline2.png", 10, 10, 200, 60));
        ASSERT_TRUE(actortest::writePicture(res + "icon.png", 20, 250, 200, 0));
        ASSERT_TRUE(actortest::writePicture(res + "back.png", 40, 200, 200, 200));
        shelltest::putFile(res, "ini/ui_element.ini", kLayout);
        if (!makeContext()) return;
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        // Must come before any label is made, so that the glyphs do not depend on a real font.
        engine::FontRenderer::setGlyphSource(engine::FontRenderer::renderBoxFont);
        // Not retained, unlike a node under a scene: draining the pool inside a test would free
        // it.
        m_parent = engine::Node::create();
    }
    void TearDown() override {
        engine::FontRenderer::setGlyphSource(nullptr);
        // The atlases and textures made with the box font are dropped while the drawing setup
        // still stands, so no later test picks up box glyphs from the cache.
        qk::qkTextAtlasCache::purgeShareTextAtlasCache();
        engine::TextureCache::getInstance()->removeAllTextures();
        drawtest::DrawTest::TearDown();
    }
    // Glyph by index in the label's first line. Neither cast is checked and nothing guards the
    // index, so the label must have that many plain character sprites.
    static engine::Sprite* glyph(qkTextLabel* label, unsigned index) {
        auto* line = static_cast<qk::qkTextLine*>(label->getLines()->objectAtIndex(0));
        return static_cast<engine::Sprite*>(line->getSprites()->objectAtIndex(index));
    }
    engine::Node* m_parent = nullptr;
};

}  // namespace

// Covers the helpers that take a layout section and a text. Given a parent, they put the label
// there even when a layer is passed too; given a layer alone, they put it in the layer's
// container.
TEST_F(TextLineTest, MarkupWidthAlignmentAndPlace) {
    if (!m_context) return;
    Layer* layer = Layer::make();
    // The colour name goes in braces before the text and {null} closes it. EveryAttribute appends
    // its value rounded to a whole number, 12.6 as 13 and -0.4 as -0. Alignment arguments 0, 1 and
    // 2 mean left, centre and right.
    const struct {
        const char* name;
        qkTextLabel* label;
        engine::Node* parent;
        const char* text;
        float width;
        qk::TextAglinType alignment;
    } cases[] = {
        {"normal", GameCommonFun::DrawNormalStr(m_parent, "Line", "Sword", "green", nullptr, nullptr), m_parent,
         "{green}Sword{null}", 200, qk::TextAglinLeft},
        // A table text is an argument, never a format.
        {"normal of a format", GameCommonFun::DrawNormalStr(m_parent, "Line", "%s%n", "teamC", nullptr, nullptr),
         m_parent, "{teamC}%s%n{null}", 200, qk::TextAglinLeft},
        {"attribute", GameCommonFun::EveryAttribute(layer, "Line", "Atk ", 12.6f, nullptr), layer->container(),
         "{teamC}Atk 13{null}", 200, qk::TextAglinLeft},
        {"attribute below zero", GameCommonFun::EveryAttribute(layer, "Line", "%d", -0.4f, nullptr), layer->container(),
         "{teamC}%d-0{null}", 200, qk::TextAglinLeft},
        {"on the layer", GameCommonFun::DrawString("Line", "plain", nullptr, 2, 90, layer), layer->container(), "plain",
         90, qk::TextAglinRight},
        {"on a parent", GameCommonFun::DrawStringText(m_parent, "Line", "mid", nullptr, 1, 70, layer), m_parent, "mid",
         70, qk::TextAglinCenter},
        {"null text", GameCommonFun::DrawString(m_parent, "Line", nullptr, nullptr, 0, 60, nullptr), m_parent, "", 60,
         qk::TextAglinLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, because the checks below go through the pointer.
        ASSERT_NE(nullptr, c.label);
        EXPECT_STREQ(c.text, c.label->getString());
        EXPECT_EQ(c.parent, c.label->getParent());
        // 200 for DrawNormalStr and EveryAttribute, otherwise the width passed in; never the 150
        // of the section.
        EXPECT_FLOAT_EQ(c.width, c.label->getWidth());
        EXPECT_EQ(c.alignment, c.label->getAglinType());
    }
    // A missing layer, parent or section name gives no label at all, whereas a missing text, as in
    // the last case above, gives an empty one.
    EXPECT_EQ(nullptr, GameCommonFun::DrawString("Line", "x", nullptr, 0, 10, nullptr));
    EXPECT_EQ(nullptr, GameCommonFun::DrawString(nullptr, "Line", "x", nullptr, 0, 10, layer));
    EXPECT_EQ(nullptr, GameCommonFun::DrawNormalStr(m_parent, nullptr, "x", "green", nullptr, layer));
    EXPECT_EQ(nullptr, GameCommonFun::EveryAttribute(nullptr, "Line", "x", 1, nullptr));
}

// Tags must turn into colour and not into glyphs. The text is "{teamC}A7{null}", yet sprites 0 and
// 1 are the A and the 7, both in the colour of teamC.
TEST_F(TextLineTest, GameTagsColourTheGlyphs) {
    if (!m_context) return;
    Layer* layer = Layer::make();
    qkTextLabel* attribute = GameCommonFun::EveryAttribute(layer, "Line", "A", 7, nullptr);
    ASSERT_NE(nullptr, attribute);
    for (unsigned i = 0; i < 2; ++i) EXPECT_EQ(engine::Color3B(132, 115, 81), glyph(attribute, i)->getColor()) << i;
    // The tag is passed without braces, which the helper adds. The hex digits are read in pairs:
    // ed, 53, 53 become red, green and blue.
    qkTextLabel* coloured = GameCommonFun::DrawNormalStr(m_parent, "Line", "b", "newColor:ed5353", nullptr, nullptr);
    ASSERT_NE(nullptr, coloured);
    EXPECT_EQ(engine::Color3B(0xed, 0x53, 0x53), glyph(coloured, 0)->getColor());
}

// Builds the nested picture once with an icon and once without, then checks it by structure and by
// pixels. The back holds the stretched line and the icon, and the line holds the text.
TEST_F(TextLineTest, AttributeBackgroundStretchesItsLine) {
    if (!m_context) return;
    qk::qkShaderSprite* icon = qk::qkShaderSprite::create("icon.png");
    ASSERT_NE(nullptr, icon);
    engine::Node* back =
        GameCommonFun::drawAttriBg(m_parent, "AttriBack", icon, engine::Size(300, 60), nullptr, nullptr, "Hp 40");
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(m_parent, back->getParent());
    ASSERT_EQ(2u, back->getChildrenCount());
    // Index 0 is the line, so the icon comes after it and is drawn over it.
    auto* line = static_cast<engine::Node*>(back->getChildren()->objectAtIndex(0));
    EXPECT_EQ(back, icon->getParent());
    // With the anchor at its corner, this offset from the back at (100, 100) puts the icon at (99,
    // 98) in the world.
    EXPECT_EQ(Point(-1, -2), icon->getPosition());
    EXPECT_EQ(Point(0, 0), icon->getAnchorPoint());
    qkTextLabel* text = nullptr;  // beside the line's own patches
    // The text is found by type, because the pieces that make up the stretched line are children
    // of the same node.
    for (unsigned i = 0; i < line->getChildrenCount(); ++i)
        if (auto* l = dynamic_cast<qkTextLabel*>(static_cast<engine::Node*>(line->getChildren()->objectAtIndex(i))))
            text = l;
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Hp 40", text->getString());
    EXPECT_FLOAT_EQ(120, text->getWidth()) << "the text section's own width";

    EXPECT_EQ(qk::TextAglinLeft, text->getAglinType());

    // The back (40 x 40 from (100, 100)) has the line 300 x 60 from its
    // corner over it, the icon 20 x 20 from (99, 98) over the line.
    EXPECT_TRUE(gltest::near(kLineColour, probe(m_parent, 350, 125)));
    // This point lies within the 40 x 40 back but past the icon, which ends at x 119 and y 118, so
    // it shows that the line covers the back.
    EXPECT_TRUE(gltest::near(kLineColour, probe(m_parent, 130, 135)));
    // Inside the icon, the line and the back at once; the icon must win.
    EXPECT_TRUE(gltest::near(kIconColour, probe(m_parent, 110, 110)));
    // The line ends at y 160 and x 400, so this probe and the next are each 5 outside it and find
    // the empty background.
    EXPECT_TRUE(gltest::near(0, probe(m_parent, 350, 165))) << "nothing above the line";
    EXPECT_TRUE(gltest::near(0, probe(m_parent, 405, 125))) << "nothing beyond it";

    // A downloaded layout's width out of bounds is clamped where it is read.
    std::string layout = kLayout;
    // 9 is the length of "Width=120". That text occurs once in the layout, in the section of the
    // attribute text.
    layout.replace(layout.find("Width=120"), 9, "Width=99999");
    shelltest::putFile(m_folders.resources(), "ini/ui_element.ini", layout);
    // The table still holds the earlier layout, so the rewritten file has no effect until it is
    // read again.
    CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
    engine::Node* wide =
        GameCommonFun::drawAttriBg(m_parent, "AttriBack", nullptr, engine::Size(10, 10), nullptr, nullptr, "x");
    ASSERT_NE(nullptr, wide);
    auto* wideLine = static_cast<engine::Node*>(wide->getChildren()->objectAtIndex(0));
    // The label is added after the line's own patches, so it is the last child.
    auto* wideText = dynamic_cast<qkTextLabel*>(static_cast<engine::Node*>(wideLine->getChildren()->lastObject()));
    ASSERT_NE(nullptr, wideText);
    // The width is cut to the limit and the label is still made; 99999 does not make the call
    // fail.
    EXPECT_FLOAT_EQ(kelvo::kLayoutMaxSide, wideText->getWidth());
}

// The line's picture is required. Without it the helper returns null and must not leave a
// half-built back on the parent.
TEST_F(TextLineTest, AttributeBackgroundWithoutItsLineAddsNothing) {
    if (!m_context) return;
    std::filesystem::remove(m_folders.resources() + "pvp_enterline2.png");
    // The lookup may remember that the picture exists, so the entry is purged after the file is
    // removed.
    engine::FileUtils::shared().purgeCachedEntries();
    EXPECT_EQ(nullptr,
              GameCommonFun::drawAttriBg(m_parent, "AttriBack", nullptr, engine::Size(10, 10), nullptr, nullptr, "x"));
    EXPECT_EQ(0u, m_parent->getChildrenCount());
    EXPECT_EQ(nullptr, GameCommonFun::drawAttriBg(nullptr, "AttriBack", nullptr, engine::Size(10, 10), nullptr, nullptr,
                                                  nullptr));
}

// CreateTextFast needs no layout section and no parent: the caller gets a label with its corner at
// the point given and adds it where it likes. The text goes in as it is, markup included.
TEST_F(TextLineTest, FastTextAtItsCorner) {
    if (!m_context) return;
    qkTextLabel* wrapped = GameCommonFun::CreateTextFast("{green}go{null}", Point(30, 40), engine::Size(80, 20), 2);
    ASSERT_NE(nullptr, wrapped);
    EXPECT_STREQ("{green}go{null}", wrapped->getString());
    EXPECT_EQ(Point(30, 40), wrapped->getPosition());
    EXPECT_EQ(Point(0, 0), wrapped->getAnchorPoint());
    // Only the width of the size is checked here: it becomes the wrapping width, and 2 again means
    // right-aligned.
    EXPECT_FLOAT_EQ(80, wrapped->getWidth());
    EXPECT_EQ(qk::TextAglinRight, wrapped->getAglinType());
    EXPECT_TRUE(wrapped->isCascadeColorEnabled());
    qkTextLabel* plain = GameCommonFun::CreateTextFast("plain", Point(5, 6));
    ASSERT_NE(nullptr, plain);
    EXPECT_STREQ("plain", plain->getString());
    EXPECT_EQ(Point(0, 0), plain->getAnchorPoint());
    EXPECT_FLOAT_EQ(-1, plain->getWidth()) << "no wrap";
    // A null text still gives a label, an empty one, so the result can be used without a check in
    // that case.
    EXPECT_STREQ("", GameCommonFun::CreateTextFast(nullptr, Point(), engine::Size(10, 10), 0)->getString());
}
