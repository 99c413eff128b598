// The game's shader tweens and the flash-actor frame stepper on real GL:
// values along the way, the diffuse thresholds, stop ownership, a blur on a
// plain node; and the screen shot of the free utilities.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "actor/qkFlashActor.h"
#include "actor/qkFlashActorLib.h"
#include "draw/qkProgram.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkSprite2DBatch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "shell/ui/GameActions.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "engine/text/FontRenderer.h"
#include "text/qkTextLabel.h"
#include "support/TestSupport.h"

using namespace qk;

namespace {

// The action tests call startWithTarget and then update with a chosen progress from 0 to 1, so no
// clock takes part, and read the result back from the effect on the sprite or from the actor's
// current frame. The later tests call free helper functions after writing what those read into
// scoped folders. Every test returns at once without a GL context, so it then passes without
// having checked anything. Shared state such as the string manager, the glyph source and the actor
// library cache outlives a test, so the tests that touch it reset it at their end.
class GameShaderActionsTest : public drawtest::DrawTest {
protected:
    // Makes a new sprite on each call, so an effect left on one cannot show up in the next check.
    qkShaderSprite* sprite() { return qkShaderSprite::createWithTexture(drawtest::flatTexture(8, 8, 200, 0, 0, 255)); }
};

}  // namespace

TEST_F(GameShaderActionsTest, BlurScalesWithAmount9AndStrength0) {
    if (!m_context) return;
    qkShaderSprite* s = sprite();
    // The sides differ so that swapped axes would show: the texel width must be 1/64 and the
    // height 1/32.
    CBlurActionFromTo* blur = CBlurActionFromTo::create(1, engine::Size(64, 32), qkShaderBlur::vertical, 1, 3);
    blur->startWithTarget(s);
    auto* effect = dynamic_cast<qkShaderBlur*>(s->getShaderInterface());
    // Has to be an ASSERT, because the lines below dereference the effect; a wrong effect type
    // also gives null here.
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(effect, blur->getShaderInterface());
    EXPECT_FALSE(effect->getQuality());
    EXPECT_EQ(qkShaderBlur::vertical, effect->getMode());
    EXPECT_FLOAT_EQ(1.0f / 64, effect->getTexelWidth());
    EXPECT_FLOAT_EQ(1.0f / 32, effect->getTexelHeight());
    // Only the scale moves from 1 to 3, giving 1, 2 and 3 for the three steps, while amount and
    // strength hold still.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        blur->update(t);
        EXPECT_EQ(9, effect->getAmount());
        EXPECT_FLOAT_EQ(1 + 2 * t, effect->getScale());
        EXPECT_FLOAT_EQ(0, effect->getStrength());
    }
    blur->stop();
    EXPECT_EQ(nullptr, s->getShaderInterface()) << "its own effect is removed";

    // The reverse is an action of its own that swaps the ends, so progress 0 gives scale 3. It
    // sets its own effect, since the stop above left the sprite without one.
    auto* back = static_cast<CBlurActionFromTo*>(blur->reverse());
    back->startWithTarget(s);
    back->update(0);
    EXPECT_FLOAT_EQ(3, static_cast<qkShaderBlur*>(s->getShaderInterface())->getScale());
    back->stop();
}

TEST_F(GameShaderActionsTest, StopKeepsAnotherEffectAndPlainNodesStayPlain) {
    if (!m_context) return;
    qkShaderSprite* s = sprite();
    CBlurActionFromTo* blur = CBlurActionFromTo::create(1, engine::Size(8, 8), qkShaderBlur::both, 1, 2);
    blur->startWithTarget(s);
    // Replaces the blur's effect while the blur is still running. Its stop may clear the sprite
    // only if the effect there is still its own; clearing without that check would remove this
    // one.
    qkShaderInterface* other = qkShaderDiffuseColor::create();
    s->setShaderInterface(other);
    blur->stop();
    EXPECT_EQ(other, s->getShaderInterface()) << "another effect set meanwhile stays";

    // This node is no shader sprite, so the action starts without an effect, and both update and
    // stop have to cope with having none.
    engine::NodeRGBA* plain = engine::NodeRGBA::create();
    CBlurActionFromTo* onPlain = CBlurActionFromTo::create(1, engine::Size(8, 8), qkShaderBlur::both, 1, 2);
    onPlain->startWithTarget(plain);
    EXPECT_EQ(nullptr, onPlain->getShaderInterface());
    onPlain->update(0.5f);
    onPlain->stop();
    // The helper answers null both for a node that cannot carry an effect and for no node at all.
    EXPECT_EQ(nullptr, CreateShaderInterface<qkShaderBlur>(plain, "qkShaderBlur"));
    EXPECT_EQ(nullptr, CreateShaderInterface<qkShaderBlur>(nullptr, "qkShaderBlur"));
}

TEST_F(GameShaderActionsTest, ColourSweepReconfiguresOnlyWhenTheColourChanges) {
    if (!m_context) return;
    qkShaderSprite* s = sprite();
    CDiffuseColorActionFromTo* sweep =
        CDiffuseColorActionFromTo::create(1, engine::Color3B(0, 0, 0), engine::Color3B(255, 100, 10), 0.5f);
    sweep->startWithTarget(s);
    auto* effect = dynamic_cast<qkShaderDiffuseColor*>(s->getShaderInterface());
    ASSERT_NE(nullptr, effect);
    // The starting colour is in place right after the start, before any update.
    EXPECT_NEAR(0, effect->getAddColor().r, 1e-6);
    EXPECT_NEAR(1, effect->getAddColor().a, 1e-6);
    sweep->update(0.5f);  // 127.5, 50, 5 cut toward zero
    // The tolerance is fine enough to tell the cut value 127/255, about 0.498, from an uncut
    // 127.5/255, which is 0.5.
    EXPECT_NEAR(127 / 255.0f, effect->getAddColor().r, 1e-6);
    EXPECT_NEAR(50 / 255.0f, effect->getAddColor().g, 1e-6);
    EXPECT_NEAR(5 / 255.0f, effect->getAddColor().b, 1e-6);
    // Plants a colour the sweep never produces at the next step. At 0.001 the channels are 0.255,
    // 0.1 and 0.01, all cut to 0, so a reconfiguration would replace the 9 with 0. The comparison
    // is with the starting colour, not with the 127, 50, 5 applied last.
    effect->config(0, 0, 1, 1, 9, 9, 9, 0.5f);
    sweep->update(0.001f);  // still the starting colour: left as it is
    EXPECT_NEAR(9 / 255.0f, effect->getAddColor().r, 1e-6);
    sweep->stop();
    EXPECT_EQ(nullptr, s->getShaderInterface());
}

TEST_F(GameShaderActionsTest, LevelSweepSkipsLevelsCloserThanAThousandth) {
    if (!m_context) return;
    struct Row {
        float from, to, atHalf;
    };
    // The gaps are nothing, 0.0004 and 0.4. Halfway through the second row the level would be
    // 0.2002, but such a small change is skipped and it stays at 0.2; the third row moves on to
    // 0.4.
    const Row rows[] = {{0.2f, 0.2f, 0.2f}, {0.2f, 0.2004f, 0.2f}, {0.2f, 0.6f, 0.4f}};
    for (const Row& row : rows) {
        qkShaderSprite* s = sprite();
        CDiffuseColor2ActionFromTo* sweep =
            CDiffuseColor2ActionFromTo::create(1, engine::Color3B(10, 20, 30), row.from, row.to);
        sweep->startWithTarget(s);
        ASSERT_NE(nullptr, dynamic_cast<qkShaderDiffuseColor2*>(s->getShaderInterface()));
        sweep->update(0.5f);
        EXPECT_FLOAT_EQ(row.atHalf, sweep->getCurrentLevel()) << row.from << " to " << row.to;
        // The reverse starts on the same sprite while the first sweep still runs. It takes its
        // starting level exactly, so even the second row begins at 0.2004.
        auto* back = static_cast<CDiffuseColor2ActionFromTo*>(sweep->reverse());
        back->startWithTarget(s);
        EXPECT_FLOAT_EQ(row.to, back->getCurrentLevel());
        back->stop();
        sweep->stop();
    }
}

TEST_F(GameShaderActionsTest, FrameStepperCutsTowardZeroAndReverses) {
    if (!m_context) return;
    // Declared first, because both pictures and the actor document must be in the resources folder
    // before the actor is created from them.
    testsupport::ScopedFileFolders folders;
    ASSERT_TRUE(actortest::writePicture(folders.resources() + "fx/step_1.png", 4, 255, 0, 0));
    ASSERT_TRUE(actortest::writePicture(folders.resources() + "fx/step_2.png", 4, 0, 255, 0));
    actortest::ActorDoc doc = actortest::twoPictures();
    // Key frames at 0 and 10 give the actor the whole range the stepper walks through.
    doc.actions[0] = {actortest::Frame{0, {actortest::at(1, 8, 8)}}, actortest::Frame{10, {actortest::at(2, 8, 8)}}};
    ASSERT_TRUE(doc.save(folders.resources() + "fx/step.actor"));
    qkSprite2DBatch* batch = qkSprite2DBatch::create(16);
    qkFlashActor* actor = qkFlashActor::createWithFile("fx/step.actor", false, batch, nullptr);
    ASSERT_NE(nullptr, actor);
    CFrameFromTo* steps = CFrameFromTo::create(1, 0, 10);
    steps->startWithTarget(actor);
    struct Row {
        float t;
        unsigned frame;
    };
    // 0.55 gives 5.5 and 0.99 gives 9.9; rounding to the nearest would make them 6 and 10 instead
    // of 5 and 9. Only progress 1 reaches the last frame.
    const Row rows[] = {{0, 0}, {0.55f, 5}, {0.99f, 9}, {1, 10}};
    for (const Row& row : rows) {
        steps->update(row.t);
        EXPECT_EQ(row.frame, actor->getCurFrame()) << row.t;
    }
    auto* back = static_cast<CFrameFromTo*>(steps->reverse());
    back->startWithTarget(actor);
    // The cut applies to the finished value 7.5. Cutting the 2.5 to 2 before subtracting would
    // give 8.
    back->update(0.25f);
    EXPECT_EQ(7u, actor->getCurFrame()) << "10 - 2.5 cut to 7";
    back->update(1);
    EXPECT_EQ(0u, actor->getCurFrame());
    // The pool goes first, so that the autoreleased objects of this test are let go before the
    // library cache is emptied.
    engine::AutoreleasePool::current().drain();
    qkFlashActorLibCache::purage();
}

TEST_F(GameShaderActionsTest, ScreenShotWritesAJpegOfTheRunningScene) {
    if (!m_context) return;
    testsupport::ScopedFileFolders folders;
    engine::Director* director = engine::Director::getInstance();
    // Frame and design size are equal, so one design point is one pixel.
    director->getOpenGLView()->setFrameSize(32, 32);
    director->getOpenGLView()->setDesignResolutionSize(32, 32, engine::ResolutionPolicy::ShowAll);
    const std::string path = folders.writable() + "shot.jpg";
    // Must stay ahead of runWithScene, as it checks the refusal while the director has no scene.
    EXPECT_FALSE(ScreenShot(path.c_str())) << "no running scene";
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(sprite());
    director->runWithScene(scene);
    // A step of no time lets the director take up the scene before the shot is made.
    director->step(0);
    ASSERT_TRUE(ScreenShot(path.c_str()));
    ASSERT_TRUE(std::filesystem::exists(path));
    // Shows that a picture was written and not an empty file; its pixels are not compared.
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST_F(GameShaderActionsTest, SpriteFactoriesFallBackToEmptySprites) {
    if (!m_context) return;
    testsupport::ScopedFileFolders folders;
    // A missing picture still yields a sprite, of size 0 by 0, so a caller gets an object it can
    // add to a node.
    qkShaderSprite* missing = SpriteCreate("nowhere.png");
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(engine::Size(0, 0), missing->getContentSize());
    ASSERT_NE(nullptr, SpriteCreate(""));
    ASSERT_NE(nullptr, SpriteCreate());
    ASSERT_NE(nullptr, Scale9SpriteCreate("nowhere.png"));
    ASSERT_NE(nullptr, Scale9SpriteCreate(nullptr));
    ASSERT_TRUE(actortest::writePicture(folders.resources() + "dot.png", 4, 1, 2, 3));
    // The counterpart to the missing file: a picture that exists gives the sprite its 4 by 4 size.
    qkShaderSprite* dot = SpriteCreate("dot.png");
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(engine::Size(4, 4), dot->getContentSize());
    EXPECT_NE(nullptr, CreateClippingNode());
}

TEST_F(GameShaderActionsTest, ParagraphTabIsAsWideAsTheTextTableTab) {
    if (!m_context) return;
    testsupport::ScopedFileFolders folders;
    // Fixed glyph widths make the expected number of spaces independent of any installed font.
    engine::FontRenderer::setGlyphSource(engine::FontRenderer::renderBoxFont);
    struct Row {
        const char* tab;
        const char* spaces;
    };
    // Box font at 20: a space is 10 wide, every byte of the tab 10 too.
    const Row rows[] = {{"abcd", "    "}, {"xy", "  "}, {"", ""}};
    // Four bytes are 40 wide, which four spaces of 10 fill; an empty tab needs none.
    for (const Row& row : rows) {
        shelltest::putFile(folders.resources(), "ini/strRes.ini",
                           std::string("header\nSTR_NEW_PARAGRAPH_TAB=") + row.tab + "\n");
        // Drops the strings already loaded, so the next lookup reads the file just written.
        // Without it later rows would still see the first row's tab.
        kelvo::CStringMgr::Release();
        EXPECT_EQ(row.spaces, SimNewParagraphTab(nullptr, 20)) << row.tab;
    }
    // Clears the last row's strings, the box font and the text atlases made with it, so that later
    // tests start with none of them.
    kelvo::CStringMgr::Release();
    engine::FontRenderer::setGlyphSource(nullptr);
    qk::qkTextAtlasCache::purgeShareTextAtlasCache();
}
