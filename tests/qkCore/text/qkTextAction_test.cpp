// The built-in text actions on the test clock: reveal times, the jump, colour
// arguments and pictures in place of characters.
#include <cmath>

#include "TextTestSupport.h"
#include "engine/base/Array.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/Sprite.h"
#include "qkCore/draw/DrawTestSupport.h"

using qk::qkTextLabel;
using texttest::LabelTest;

namespace {

class TextActionTest : public LabelTest {
protected:
    // The first time (frames of 0.05 s) each of count sprites of line 0 shows.
    std::vector<float> revealTimes(qkTextLabel* label, unsigned count) {
        // -1 stands for not shown yet, and it remains for a sprite that never appears, which then
        // fails the comparison with the expected time.
        std::vector<float> shown(count, -1);
        // The 41 readings cover 0 to 2 s, well past the latest expected reveal at 0.6 s.
        for (int f = 0; f <= 40; ++f) {
            for (unsigned i = 0; i < count; ++i)
                if (shown[i] < 0 && spriteAt(label, 0, i)->isVisible()) shown[i] = f * 0.05f;
            // Time moves on after the reading, so pass f sees the state at f * 0.05 s and pass 0
            // sees the start.
            frame(0.05f);
        }
        return shown;
    }
};

TEST_F(TextActionTest, TypeWriterRevealsOneCharacterPerInterval) {
    engine::Scene* scene = runScene();
    // Character i of the run appears at i times the interval, which is 0.2 s when none is given.
    // In the last row c is index 0 of its run and shows at once, and d follows at 0.2 s.
    struct {
        const char* text;
        std::vector<float> times;
    } rows[] = {{"{typeWrite}abcd", {0, 0.2f, 0.4f, 0.6f}},
                {"{typeWrite:0.1}abcd", {0, 0.1f, 0.2f, 0.3f}},
                {"{typeWrite:0}abcd", {0, 0, 0, 0}},
                // Only the run hides: the characters before it show at once.
                {"ab{typeWrite}cd", {0, 0, 0, 0.2f}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        qkTextLabel* label = qkTextLabel::create(row.text);
        scene->addChild(label);
        // The first frame runs the hide before anything is drawn.
        frame(0);
        const std::vector<float> times = revealTimes(label, 4);
        // A reveal can be noticed up to one 0.05 s frame late; the extra 0.001 absorbs float
        // rounding.
        for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(times[i], row.times[i], 0.051f) << i;
        // Takes the label and its actions off the scene, so that the next row runs alone.
        label->removeFromParent();
    }
}

TEST_F(TextActionTest, WaveJumpsEachCharacterOnceInTurn) {
    engine::Scene* scene = runScene();
    qkTextLabel* label = qkTextLabel::create("{wave}ab");
    scene->addChild(label);
    // Read before any frame runs, while both characters are still at rest.
    const float base0 = spriteAt(label, 0, 0)->getPositionY(), base1 = spriteAt(label, 0, 1)->getPositionY();
    float top0 = 0, top1 = 0;
    // Sixty frames make one second, which leaves time for b to land at 0.7 s.
    for (int f = 0; f < 60; ++f) {
        frame(1.0f / 60);
        top0 = std::max(top0, spriteAt(label, 0, 0)->getPositionY() - base0);
        top1 = std::max(top1, spriteAt(label, 0, 1)->getPositionY() - base1);
        // Pass 11 is the twelfth frame, and 12 / 60 is 0.2 s, the moment b is due to start. By
        // then a must be above half of its 10 point jump.
        if (f == 11) {  // 0.2 s: a is in the air, b has not started
            EXPECT_GT(spriteAt(label, 0, 0)->getPositionY(), base0 + 5);
            EXPECT_FLOAT_EQ(spriteAt(label, 0, 1)->getPositionY(), base1);
        }
    }
    // The height is sampled once per frame, so the tolerance allows for a peak that falls between
    // two frames.
    EXPECT_NEAR(top0, 10, 0.2f);
    EXPECT_NEAR(top1, 10, 0.2f);
    // Both landed where they started (a at 0.5 s, b at 0.7 s).
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 0)->getPositionY(), base0);
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 1)->getPositionY(), base1);
    // The jump is purely vertical: b keeps its place one 6 point character to the right.
    EXPECT_FLOAT_EQ(spriteAt(label, 0, 1)->getPositionX(), 6);
}

TEST_F(TextActionTest, ColourArguments) {
    // Missing colour parts read as 0 and a missing opacity as 255. Values are cut to eight bits
    // and not clamped: 300 becomes 300 - 256 = 44, 256 becomes 0 and -1 becomes 255. A fifth value
    // is ignored.
    struct {
        const char* arg;
        uint8_t r, g, b, opacity;
    } rows[] = {{"", 0, 0, 0, 255},        {"255,0,0", 255, 0, 0, 255}, {"300,0,0,255", 44, 0, 0, 255},
                {"1,2,3,4,5", 1, 2, 3, 4}, {"7", 7, 0, 0, 255},         {"-1,256,0,0", 255, 0, 0, 0}};
    for (const auto& row : rows) {
        qk::qkTextActionColor action{qk::qkCString(row.arg)};
        EXPECT_EQ(action.red(), row.r) << row.arg;
        EXPECT_EQ(action.green(), row.g) << row.arg;
        EXPECT_EQ(action.blue(), row.b) << row.arg;
        EXPECT_EQ(action.opacity(), row.opacity) << row.arg;
    }
    // The same argument given through markup, to show that the parsed values reach the sprite.
    qkTextLabel* label = qkTextLabel::create("{rgba:300,0,0,128}a");
    EXPECT_EQ(spriteAt(label, 0, 0)->getColor(), engine::Color3B(44, 0, 0));
    EXPECT_EQ(spriteAt(label, 0, 0)->getOpacity(), 128);
    // An empty argument falls back to 0.2 s.
    EXPECT_FLOAT_EQ(qk::qkTextActionWave(qk::qkCString("")).getInterval(), 0.2f);
    EXPECT_FLOAT_EQ(qk::qkTextActionTypeWriter(qk::qkCString("0.5")).getInterval(), 0.5f);
}

TEST_F(TextActionTest, PictureTakesItsSizeUnlessFitIsOff) {
    // Gives the test its own resource folder for the picture, and must outlive the labels' lookups
    // below.
    testsupport::ScopedFileFolders folders;
    std::vector<uint8_t> green;
    // Four bytes per pixel, so 20 * 16 pixels fill 1280 bytes.
    for (int i = 0; i < 20 * 16; ++i) green.insert(green.end(), {0, 255, 0, 255});
    ASSERT_TRUE(engine::Image::writePNG(folders.resources() + "coin.png", green.data(), 20, 16, true));

    // With fit on, the sprite grows to the picture's 20 x 16. With it off, the picture is shown in
    // the glyph's 6 x 12 box, and an x for the flag counts as off. A missing file leaves the glyph
    // as it was.
    struct {
        const char* arg;
        bool fit;
        float width, height;
        bool pictureTexture;
    } rows[] = {{"coin.png", true, 20, 16, true},
                {"coin.png,1", true, 20, 16, true},
                {"coin.png,0", false, 6, 12, true},
                {"coin.png,x", false, 6, 12, true},
                {"missing.png", true, 6, 12, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arg);
        qk::qkTextActionImage action{qk::qkCString(row.arg)};
        EXPECT_EQ(action.isFit(), row.fit);
        // The code stands between the letters, so a keeps its glyph and only b, at index 1, can
        // become the picture.
        qkTextLabel* label = qkTextLabel::create((std::string("a{sprite:") + row.arg + "}b").c_str());
        engine::Sprite* b = spriteAt(label, 0, 1);
        EXPECT_FLOAT_EQ(b->getContentSize().width, row.width);
        EXPECT_FLOAT_EQ(b->getContentSize().height, row.height);
        // The layout measures after the picture: the line takes its size.
        EXPECT_FLOAT_EQ(lineAt(label, 0)->getWidth(), 6 + row.width);
        // The taller of glyph and picture sets the line height: 16 with the picture fitted, 12
        // otherwise.
        EXPECT_FLOAT_EQ(lineAt(label, 0)->getHeight(), std::max(12.0f, row.height));
        // This also keeps the next comparison honest: a null texture can't match an empty cache
        // entry.
        EXPECT_NE(b->getTexture(), nullptr);
        EXPECT_EQ(b->getTexture() ==
                      engine::TextureCache::getInstance()->textureForKey(engine::TextureCache::fullPath("coin.png")),
                  row.pictureTexture);
    }
}

}  // namespace
