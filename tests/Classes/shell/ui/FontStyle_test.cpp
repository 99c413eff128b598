// The game's rich-text tags on the glyphs of real labels (box font, stepped
// clock): typewriter times, updateNum's shake and end state, small, the
// colours, and green without addInDelegate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "qkCore/text/TextTestSupport.h"
#include "shell/ui/FontStyle.h"
#include "text/qkTextLabel.h"

using engine::Color3B;
using kelvo::FontStyle;
using qk::qkTextLabel;

namespace {

// Builds real labels on a running scene and steps them frame by frame, so tag effects can be read
// from the glyph sprites. The scene is made with the first label and then reused, so a test may
// add several labels. Each frame moves the test clock and the director by the same amount, which
// keeps both views of time equal. Glyph indexes count visible characters, as tags take up no
// index.
class FontStyleTest : public texttest::LabelTest {
protected:
    // A label with the game's tags on a running scene.
    qkTextLabel* label(const char* text, bool tags = true) {
        if (!scene) {
            scene = engine::Scene::create();
            engine::Director::getInstance()->runWithScene(scene);
            engine::Director::getInstance()->startAnimation();
            // An empty frame before the first label exists, so starting the scene uses up none of
            // the label's time.
            frame(0);
        }
        qkTextLabel* l = qkTextLabel::create();
        // Comes before setString: tests read colours straight after this returns, so the tags must
        // be known when the text is set.
        if (tags) FontStyle::addInDelegate(l);
        l->setString(text);
        scene->addChild(l);
        return l;
    }
    void frame(float dt) {
        clock->advanceSeconds(dt);
        engine::Director::getInstance()->step(dt);
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when, say, 0.17
        // times 100 falls just under 17.
        const int frames = static_cast<int>(seconds * 100 + 0.5f);
        for (int i = 0; i < frames; ++i) frame(0.01f);
    }
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST(FontStyleWait, TypewriterWaitsInDoubleThenFloat) {
    struct Row {
        int index;
        float wait;
    };
    // The step per glyph shrinks by 0.01 s with the index: 1 x 0.19, 2 x 0.18, 9 x 0.11. From
    // index 10 it stays at 0.1, so 12 waits 1.2 s. The comparison is exact, so the products are
    // formed in double and then narrowed, as the test name says.
    const Row rows[] = {{0, 0.0f},  {1, 0.19f},
                        {2, 0.36f}, {9, static_cast<float>(9 * (0.2 - 0.09))},
                        {10, 1.0f}, {12, static_cast<float>(12 * 0.1)}};
    for (const Row& row : rows) EXPECT_EQ(row.wait, kelvo::FontPrintEffect::waitOf(row.index)) << row.index;
}

TEST_F(FontStyleTest, TypewriterShowsGlyphsOneAfterAnother) {
    if (!m_context) return;
    qkTextLabel* l = label("{printEffect}abc{null}");
    frame(0.01f);
    frame(0.01f);  // the first frame of a sequence counts no time
    EXPECT_TRUE(spriteAt(l, 0, 0)->isVisible()) << "a at once";
    EXPECT_FALSE(spriteAt(l, 0, 1)->isVisible());
    // One of the two frames above counted, so this reaches 0.18 s, just short of b; the next run
    // ends at 0.20. The pair for c lands at 0.35 and 0.37 around 0.36.
    run(0.17f);
    EXPECT_FALSE(spriteAt(l, 0, 1)->isVisible()) << "b not before 0.19 s";
    run(0.02f);
    EXPECT_TRUE(spriteAt(l, 0, 1)->isVisible()) << "b after 0.19 s";
    run(0.15f);
    EXPECT_FALSE(spriteAt(l, 0, 2)->isVisible());
    run(0.02f);
    EXPECT_TRUE(spriteAt(l, 0, 2)->isVisible()) << "c after 0.36 s";
}

TEST_F(FontStyleTest, UpdateNumShakesAndEndsTwoRightInTheTeamColour) {
    if (!m_context) return;
    qkTextLabel* l = label("{updateNum}1234{null}");
    std::vector<float> laidOut;
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(Color3B(0, 255, 0), spriteAt(l, 0, i)->getColor());
        // Remembered before any frame, since the shake moves the glyphs and the end position is
        // measured from here.
        laidOut.push_back(spriteAt(l, 0, i)->getPositionX());
    }
    run(0.04f);
    EXPECT_LT(spriteAt(l, 0, 0)->getPositionX(), laidOut[0]) << "first move goes left";
    // At 0.94 s in total the shake is over: each glyph rests 2 to the right of its laid-out place
    // and has turned from green to the team colour.
    run(0.9f);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(laidOut[i] + 2, spriteAt(l, 0, i)->getPositionX()) << i;
        EXPECT_EQ(Color3B(132, 115, 81), spriteAt(l, 0, i)->getColor()) << i;
    }
}

TEST_F(FontStyleTest, ColoursScalesAndSmall) {
    if (!m_context) return;
    // Each {null} ends the tag before it, so no colour runs on into the next letter. The argument
    // of small holds a colour and a height, 18, which the sprite reports before its 0.6 scale.
    qkTextLabel* l = label("{teamC}a{null}{green}b{null}{newColor:ffeba4}c{null}{small:ff0000,18}d{null}{scaleBig}e");
    EXPECT_EQ(Color3B(132, 115, 81), spriteAt(l, 0, 0)->getColor());
    EXPECT_EQ(Color3B(0, 255, 0), spriteAt(l, 0, 1)->getColor());
    EXPECT_EQ(Color3B(0xff, 0xeb, 0xa4), spriteAt(l, 0, 2)->getColor());
    engine::Sprite* small = spriteAt(l, 0, 3);
    EXPECT_EQ(Color3B(255, 0, 0), small->getColor());
    EXPECT_FLOAT_EQ(0.6f, small->getScaleX());
    EXPECT_FLOAT_EQ(18, small->getContentSize().height);
    // scaleBig grows over time, unlike the colours above, so frames must pass before 1.5 is
    // reached.
    run(0.6f);
    EXPECT_FLOAT_EQ(1.5f, spriteAt(l, 0, 4)->getScaleX());

    qkTextLabel* noColour = label("{newColor}a");
    EXPECT_EQ(Color3B(0, 0, 0), spriteAt(noColour, 0, 0)->getColor()) << "an empty argument reads as 0";
}

TEST_F(FontStyleTest, GreenWithoutTheTagsIsTheLabelsOwn) {
    if (!m_context) return;
    qkTextLabel* plain = label("{green}a{null}{teamC}b", false);
    EXPECT_EQ(Color3B(0, 255, 0), spriteAt(plain, 0, 0)->getColor()) << "the built-in green";
    EXPECT_EQ(Color3B(255, 255, 255), spriteAt(plain, 0, 1)->getColor()) << "teamC names nothing";
    // A null label must be tolerated; the check is simply that the call returns.
    FontStyle::addInDelegate(nullptr);
    EXPECT_NE(nullptr, FontStyle::create());
}
