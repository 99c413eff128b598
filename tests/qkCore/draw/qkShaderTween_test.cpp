// Shader tweens, 3-D turns, the call-function family and the step-driven
// sequence: values along the way, effect reuse and replacement, reverses,
// pixels, call counts on the test clock.
#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkShaderTween.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "support/TestSupport.h"

using namespace qk;
using drawtest::DrawTest;

namespace {

// Tweens that go from this pair begin with a percent colour of one and nothing added. In the pixel
// test the black sprite is therefore still black at t = 0.
const qkColor kOne(1, 1, 1, 1), kZero(0, 0, 0, 0);

// Compares each channel with a small tolerance because interpolated floats need not be exact. The
// label tells which colour of a row failed, as one row may check two of them.
void expectColor(const qkColor& got, const qkColor& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5) << what;
}

class TweenTest : public DrawTest {
protected:
    // Gives an opaque black sprite of 8 x 8 texels, enlarged to 32 x 32. The scale does not alter
    // the content size, which is why the blur row expects a texel width of 1/8 and not 1/32.
    qkShaderSprite* sprite() {
        qkShaderSprite* s = qkShaderSprite::createWithTexture(drawtest::flatTexture(8, 8, 0, 0, 0, 255));
        s->setPosition(engine::Point(16, 16));
        s->setScale(4);
        return s;
    }
    // A frame of length zero runs before the scene is handed back, so the frames a test counts all
    // come after it.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->startAnimation();
        frame(0);
        return scene;
    }
    // Moves the test clock and the director by the same dt, so code that reads either one sees the
    // same time pass. A step also drains the autorelease pool: what a test holds across frames
    // needs an owner or a retain.
    void frame(float dt) {
        clock->advanceSeconds(dt);
        engine::Director::getInstance()->step(dt);
    }
    testsupport::ScopedManualClock clock;
};

// Drives each tween by hand with startWithTarget and update, without a scene or the director, so t
// is exactly the fraction wanted and no frame timing enters.
TEST_F(TweenTest, ValuesAlongTheWay) {
    struct Row {
        const char* name;
        // A factory and not an action, because every t gets a newly made action on a new sprite
        // and no state can pass from one t to the next.
        std::function<engine::ActionInterval*()> make;
        // The checks fetch the effect with a dynamic_cast, so an effect of the wrong class shows
        // up as null. A failed ASSERT returns only from the lambda; the remaining rows still run.
        std::function<void(qkShaderSprite*, float t)> check;
    };
    const Row rows[] = {
        {"advance",
         [] { return qkAdvancedColorFromTo::create(1, kOne, kZero, qkColor(0, 0, 0, 1), qkColor(1, 1, 1, 0)); },
         [](qkShaderSprite* s, float t) {
             auto* e = dynamic_cast<qkShaderAdvanceColor*>(s->getShaderInterface());
             ASSERT_NE(e, nullptr);
             // The alpha goes from 1 to 1 and stays there while the other channels fall: t = 0.5
             // gives (0.5, 0.5, 0.5, 1).
             expectColor(e->getPercentColor(), qkColor(1 - t, 1 - t, 1 - t, 1), "percent");
             expectColor(e->getAddingColor(), qkColor(t, t, t, 0), "adding");
         }},
        {"append", [] { return qkAppendColorFromTo::create(1, qkColor(1, 0, 0, 0), qkColor(0, 0, 1, 1)); },
         [](qkShaderSprite* s, float t) {
             auto* e = dynamic_cast<qkShaderAppendingColor*>(s->getShaderInterface());
             ASSERT_NE(e, nullptr);
             // Each channel runs on its own, alpha included. Half way from (1, 0, 0, 0) to (0, 0,
             // 1, 1) is (0.5, 0, 0.5, 0.5).
             expectColor(e->getAppendingColor(), qkColor(1 - t, 0, t, t), "colour");
         }},
        {"hsl",
         [] { return qkHSLFromTo::create(1, qkColorHSL(0, 0, 0, 1, 0), qkColorHSL(0.5f, 0.5f, -0.5f, 0.5f, 0.4f)); },
         [](qkShaderSprite* s, float t) {
             auto* e = dynamic_cast<qkShaderHSL*>(s->getShaderInterface());
             ASSERT_NE(e, nullptr);
             // The tween takes the hue as a fraction of a turn, while the effect holds degrees:
             // 0.5 at the end is 180, and half way it is 90.
             EXPECT_NEAR(e->getHue(), 0.5f * t * 360, 1e-3);
             EXPECT_NEAR(e->getSaturation(), 0.5f * t, 1e-5);
             EXPECT_NEAR(e->getLightness(), -0.5f * t, 1e-5);
             EXPECT_NEAR(e->getContrast(), 0.4f * t, 1e-5);
             // The fourth component, the alpha, goes to the sprite's opacity and not to the
             // effect. It is truncated: at t = 0.5 it is 0.75 * 255 = 191.25, stored as 191, and
             // at t = 1 it is 127.5, stored as 127.
             EXPECT_EQ(s->getOpacity(), uint8_t((1 - 0.5f * t) * 255));
         }},
        {"lightness", [] { return qkLightnessFromTo::create(1, 0, 55); },
         [](qkShaderSprite* s, float t) {
             auto* e = dynamic_cast<qkShaderAdvanceColor*>(s->getShaderInterface());
             ASSERT_NE(e, nullptr);
             const int value = t == 0 ? 0 : t == 1 ? 55 : 27;  // 27.5 truncated
             // Lightness is a whole number of hundredths, so the half-way value is 0.27. An
             // untruncated 0.275 would be outside the tolerance.
             EXPECT_NEAR(e->getAddingColor().r, value / 100.0f, 1e-5);
         }},
        {"blur full",
         [] {
             // After the mode the numbers come in from/to pairs: amount 1 to 4, scale 0.5 to 1.5,
             // strength 0 to 1, percent 1 to 0, then the two colours.
             return qkBlurFromTo::create(1, qkShaderBlur::both, 1, 4, 0.5f, 1.5f, 0, 1, 1, 0, qkColor(0, 0, 0, 1),
                                         qkColor(1, 0, 0, 1));
         },
         [](qkShaderSprite* s, float t) {
             auto* e = dynamic_cast<qkShaderBlur*>(s->getShaderInterface());
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->getAmount(), t == 0 ? 1 : t == 1 ? 4 : 2);  // 2.5 truncated
             EXPECT_NEAR(e->getScale(), 0.5f + t, 1e-5);
             EXPECT_NEAR(e->getStrength(), t, 1e-5);
             EXPECT_NEAR(e->getPercent(), 1 - t, 1e-5);
             expectColor(e->getColor(), qkColor(t, 0, 0, 1), "colour");
             EXPECT_TRUE(e->getQuality());
             EXPECT_EQ(e->getMode(), qkShaderBlur::both);
             EXPECT_NEAR(e->getTexelWidth(), 1.0f / 8, 1e-6);  // the sprite's content size
         }},
        {"blur short", [] { return qkBlurFromTo::create(1, qkShaderBlur::vertical, 0, 2); },
         [](qkShaderSprite* s, float t) {
             auto* e = dynamic_cast<qkShaderBlur*>(s->getShaderInterface());
             ASSERT_NE(e, nullptr);
             // In the short form the two numbers run the scale, 0 to 2 with 1 half way. The amount
             // is 2 at all three t, so it is not tweened.
             EXPECT_EQ(e->getAmount(), 2);
             EXPECT_NEAR(e->getScale(), 2 * t, 1e-5);
             EXPECT_EQ(e->getStrength(), 0);
             EXPECT_EQ(e->getPercent(), 1);
             expectColor(e->getColor(), qkColor(0, 0, 0, 1), "colour");
             // The short form leaves quality off, unlike the two longer forms in this table.
             EXPECT_FALSE(e->getQuality());
         }},
        {"blur amount", [] { return qkBlurFromTo::create(1, qkShaderBlur::horizontal, 3, 1, 1, 0, 2); },
         [](qkShaderSprite* s, float t) {
             auto* e = dynamic_cast<qkShaderBlur*>(s->getShaderInterface());
             ASSERT_NE(e, nullptr);
             // Here the amount is fixed at 3 and the last pair, 0 to 2, runs the strength, which
             // is 1 half way.
             EXPECT_EQ(e->getAmount(), 3);
             EXPECT_NEAR(e->getStrength(), 2 * t, 1e-5);
             EXPECT_EQ(e->getPercent(), 1);
             EXPECT_TRUE(e->getQuality());
         }},
        {"glow", [] { return qkGlowFromTo::create(1, 0, 5, kZero, kOne, 1, 3, true); },
         [](qkShaderSprite* s, float t) {
             auto* e = dynamic_cast<qkShaderGlow*>(s->getShaderInterface());
             ASSERT_NE(e, nullptr);
             // The amount is an integer here too: 2.5 half way becomes 2, while the strength
             // beside it runs from 1 to 3 without truncation.
             EXPECT_EQ(e->getAmount(), t == 0 ? 0 : t == 1 ? 5 : 2);
             expectColor(e->getLight(), qkColor(t, t, t, t), "light");
             EXPECT_NEAR(e->getStrength(), 1 + 2 * t, 1e-5);
             EXPECT_TRUE(e->isShowContent());
         }},
        {"rotate by", [] { return qkRotate3DBy::create(1, 90, -30, 10); },
         [](qkShaderSprite* s, float t) {
             // The sprite is new and unturned, so the angles are the bare offsets: (45, -15, 5)
             // half way.
             EXPECT_NEAR(s->getRotation3D().x, 90 * t, 1e-4);
             EXPECT_NEAR(s->getRotation3D().y, -30 * t, 1e-4);
             EXPECT_NEAR(s->getRotation3D().z, 10 * t, 1e-4);
         }},
    };
    for (const Row& row : rows) {
        for (float t : {0.0f, 0.5f, 1.0f}) {
            // The checks of a row share their source lines over three values of t, so the trace is
            // what tells a failure at 0.5 from one at 1.
            SCOPED_TRACE(std::string(row.name) + " t=" + std::to_string(t));
            qkShaderSprite* s = sprite();
            engine::ActionInterval* action = row.make();
            // Starting comes first because it gives the action its target and puts the effect on
            // the sprite; update then only moves the values.
            action->startWithTarget(s);
            action->update(t);
            row.check(s, t);
        }
    }
}

// The tween reduces the start angle to within one turn and takes the smaller difference, so it may
// end on an angle equal to the goal only modulo 360.
TEST_F(TweenTest, RotateToTakesTheShortWay) {
    struct {
        // From 350 to 10 is +20 and ends at 370. From 10 to 350 is -20 and ends at -10. The angles
        // -350 and 10 are the same direction, so nothing turns. A start of 720 counts as 0, which
        // puts the half way to 90 at 45.
        float from, to, half, end;
    } rows[] = {{350, 10, 360, 370}, {10, 350, 0, -10}, {-350, 10, -350, -350}, {720, 90, 45, 90}};
    for (const auto& row : rows) {
        qkShaderSprite* s = sprite();
        s->setRotation3D({0, row.from, 0});
        qkRotate3DTo* action = qkRotate3DTo::create(1, 0, row.to, 0);
        action->startWithTarget(s);
        action->update(0.5f);
        EXPECT_NEAR(s->getRotation3D().y, row.half, 1e-3) << row.from << " to " << row.to;
        action->update(1);
        EXPECT_NEAR(s->getRotation3D().y, row.end, 1e-3) << row.from << " to " << row.to;
    }
}

TEST_F(TweenTest, EffectsAreReusedOrReplacedAndStay) {
    qkShaderSprite* s = sprite();
    qkAdvancedColorFromTo* first = qkAdvancedColorFromTo::create(1, kOne, kZero, kOne, kOne);
    first->startWithTarget(s);
    // The effect is put on the sprite when the tween starts, before any update. The tween and the
    // sprite then share one object, as the comparison below shows.
    qkShaderInterface* installed = s->getShaderInterface();
    ASSERT_NE(dynamic_cast<qkShaderAdvanceColor*>(installed), nullptr);
    EXPECT_EQ(first->getEffect(), installed);
    // A second tween of the class, also the lightness tween, uses it.
    qkLightnessFromTo* light = qkLightnessFromTo::create(1, 0, 10);
    light->startWithTarget(s);
    EXPECT_EQ(s->getShaderInterface(), installed);
    // Another class replaces it; the old tween keeps its reference.
    qkBlurFromTo* blur = qkBlurFromTo::create(1, qkShaderBlur::both, 1, 2);
    blur->startWithTarget(s);
    EXPECT_NE(dynamic_cast<qkShaderBlur*>(s->getShaderInterface()), nullptr);
    EXPECT_EQ(first->getEffect(), installed);
    // The sprite carries a blur at this point, so the class does not match and an advance-colour
    // effect has to be installed again.
    qkAdvancedColorFromTo::create(1, kOne, kZero, kOne, kOne)->startWithTarget(s);
    EXPECT_NE(dynamic_cast<qkShaderAdvanceColor*>(s->getShaderInterface()), nullptr);
    // Ending leaves the effect; removing takes it off (only from shader sprites).
    first->update(1);
    // By now the sprite no longer shows the first tween's effect. Its last update goes to the
    // effect it kept, and stopping takes nothing off the sprite.
    first->stop();
    EXPECT_NE(s->getShaderInterface(), nullptr);
    qkRemoveShader* remove = qkRemoveShader::create();
    remove->startWithTarget(s);
    remove->update(1);
    EXPECT_EQ(s->getShaderInterface(), nullptr);
    // The reverse of a removal is another removal; it does not bring an effect back.
    EXPECT_NE(dynamic_cast<qkRemoveShader*>(remove->reverse()), nullptr);

    // A node without the protocol: the tweens run without an effect; the HSL
    // tween still sets the opacity, clamped.
    engine::NodeRGBA* plain = engine::NodeRGBA::create();
    // The alphas lie outside 0 to 1 on purpose. Times 255 they are 510 and -255, and 510 cut to
    // eight bits would be 254, so only clamping gives the 255 and 0 expected below.
    qkHSLFromTo* hsl = qkHSLFromTo::create(1, qkColorHSL(0, 0, 0, 2.0f, 0), qkColorHSL(0, 0, 0, -1.0f, 0));
    hsl->startWithTarget(plain);
    EXPECT_EQ(hsl->getEffect(), nullptr);
    EXPECT_EQ(plain->getOpacity(), 255);
    hsl->update(1);
    EXPECT_EQ(plain->getOpacity(), 0);
    qkAdvancedColorFromTo* none = qkAdvancedColorFromTo::create(1, kOne, kZero, kOne, kOne);
    none->startWithTarget(plain);
    none->update(0.5f);
    EXPECT_EQ(none->getEffect(), nullptr);
    qkRotate3DBy* turn = qkRotate3DBy::create(1, 90, 0, 0);
    turn->startWithTarget(plain);
    // A 3-D turn on a node that is not a shader sprite does nothing; in particular it must not
    // fall back to the node's ordinary rotation.
    turn->update(1);
    EXPECT_FLOAT_EQ(plain->getRotationX(), 0);
}

TEST_F(TweenTest, ReversesSwapFromAndTo) {
    qkShaderSprite* s = sprite();
    // reverse() returns a more general type, hence the casts throughout this test. The duration is
    // carried over; only the two ends change places.
    auto* back = static_cast<qkAdvancedColorFromTo*>(
        qkAdvancedColorFromTo::create(2, kOne, kZero, qkColor(0.5f, 0.5f, 0.5f, 1), kOne)->reverse());
    EXPECT_FLOAT_EQ(back->getDuration(), 2);
    // Starting alone already writes the from values into the effect, so the old end values can be
    // checked here without an update.
    back->startWithTarget(s);
    auto* e = static_cast<qkShaderAdvanceColor*>(s->getShaderInterface());
    expectColor(e->getPercentColor(), qkColor(0.5f, 0.5f, 0.5f, 1), "percent");
    expectColor(e->getAddingColor(), kOne, "adding");

    qkBlurFromTo* shortBlur = qkBlurFromTo::create(1, qkShaderBlur::both, 0, 3);
    EXPECT_FALSE(shortBlur->getQuality());
    auto* blurBack = static_cast<qkBlurFromTo*>(shortBlur->reverse());
    // The quality flag differs between the two: off in the short form and on in its reverse. The
    // scale of the reverse starts at the old end, 3.
    EXPECT_TRUE(blurBack->getQuality());
    blurBack->startWithTarget(s);
    EXPECT_FLOAT_EQ(static_cast<qkShaderBlur*>(s->getShaderInterface())->getScale(), 3);

    // Amounts 1 to 4 come back as 4 to 1, and the flag for showing the content is kept.
    auto* glowBack = static_cast<qkGlowFromTo*>(qkGlowFromTo::create(1, 1, 4, kZero, kOne, 0, 1, true)->reverse());
    glowBack->startWithTarget(s);
    auto* glow = static_cast<qkShaderGlow*>(s->getShaderInterface());
    EXPECT_EQ(glow->getAmount(), 4);
    EXPECT_TRUE(glow->isShowContent());

    auto* lightBack = static_cast<qkLightnessFromTo*>(qkLightnessFromTo::create(1, -20, 40)->reverse());
    lightBack->startWithTarget(s);
    // The reverse starts from 40, which is 0.4 in the adding colour.
    EXPECT_NEAR(static_cast<qkShaderAdvanceColor*>(s->getShaderInterface())->getAddingColor().r, 0.4f, 1e-5);

    auto* turnBack = static_cast<qkRotate3DBy*>(qkRotate3DBy::create(1, 10, 20, 30)->reverse());
    // A turn "by" adds to the angle found at the start, so that angle is set to zero first.
    // Reversing negates the offset: z ends at -30.
    s->setRotation3D({0, 0, 0});
    turnBack->startWithTarget(s);
    turnBack->update(1);
    EXPECT_NEAR(s->getRotation3D().z, -30, 1e-4);

    // Unlike create, copy() hands over a reference that the caller owns, so the test releases it
    // at the end.
    auto* copy = static_cast<qkAppendColorFromTo*>(qkAppendColorFromTo::create(3, kZero, kOne)->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 3);
    copy->startWithTarget(s);
    // update takes the fraction of the way and not seconds, so 1 is the end although the duration
    // is 3.
    copy->update(1);
    expectColor(static_cast<qkShaderAppendingColor*>(s->getShaderInterface())->getAppendingColor(), kOne, "copy");
    copy->release();
}

TEST_F(TweenTest, AdvanceColourToWhiteInPixels) {
    qkShaderSprite* s = sprite();  // black, 32 x 32 over the whole frame
    qkAdvancedColorFromTo* action = qkAdvancedColorFromTo::create(1, kOne, kZero, kOne, qkColor(1, 1, 1, 0));
    action->startWithTarget(s);
    // Draws the sprite at the given fraction and reads the middle pixel. A negative t skips the
    // update, which lets the last check draw the sprite without its effect.
    auto drawAt = [&](float t) {
        if (t >= 0) action->update(t);
        glClear(GL_COLOR_BUFFER_BIT);
        s->visit();
        return pixel(16, 16);
    };
    EXPECT_TRUE(gltest::near(0x000000FF, drawAt(0)));
    // Texture black times 0.5 plus an added 0.5 gives 0x80. The added alpha is 0, so the alpha
    // stays at FF.
    EXPECT_TRUE(gltest::near(0x808080FF, drawAt(0.5f)));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, drawAt(1)));
    qkRemoveShader* remove = qkRemoveShader::create();
    remove->startWithTarget(s);
    remove->update(1);
    // With the effect gone the pixel is black again: the tween changed only the effect, not the
    // texture.
    EXPECT_TRUE(gltest::near(0x000000FF, drawAt(-1)));
}

// A target object whose member functions write a journal.
class Probe : public engine::Object {
public:
    void call() { journal.push_back("call"); }
    void callN(engine::Node* node) { journal.push_back(node ? "node" : "null"); }
    void callND(engine::Node* node, void* data) {
        // The data is read as a C string, so it must end in a zero and live until the last call.
        journal.push_back(std::string(node ? "node:" : "null:") + static_cast<const char*>(data));
    }
    // Compares the address and not the contents, so this passes only if the very same object
    // arrives.
    void callO(engine::Object* object) { journal.push_back(object == kept ? "object" : "other"); }
    void callT(float t) { times.push_back(t); }
    bool poll() {
        journal.push_back("poll");
        // Counts before it compares: with answerAfter at 4 the first three calls give false and
        // the fourth true.
        return ++polls >= answerAfter;
    }
    std::vector<std::string> journal;
    std::vector<float> times;
    // The probe does not own this object. The test that sets it retains and releases it.
    engine::Object* kept = nullptr;
    int polls = 0;
    int answerAfter = 4;
};

TEST_F(TweenTest, CallFunctionsOncePerFrameAndOnceForNoDuration) {
    engine::Scene* scene = runScene();
    auto* probe = new Probe();
    probe->kept = engine::Node::create();
    probe->kept->retain();  // frames drain the pool
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    static char data[] = "d";
    struct {
        const char* name;
        std::function<engine::Action*()> action;
        // The first call comes at time 0, so a duration of n frames gives n + 1 calls: 1 s in
        // quarter seconds gives 5, 0.5 s gives 3 and no duration gives 1.
        size_t calls;
        std::string last;
    } rows[] = {
        {"zero", [&] { return qkCallFunc::create(0, probe, static_cast<engine::SEL_CallFunc>(&Probe::call)); }, 1,
         "call"},
        {"one second", [&] { return qkCallFunc::create(1, probe, static_cast<engine::SEL_CallFunc>(&Probe::call)); }, 5,
         "call"},
        {"node", [&] { return qkCallFuncN::create(0, probe, static_cast<engine::SEL_CallFuncN>(&Probe::callN)); }, 1,
         "node"},
        {"node and data",
         [&] { return qkCallFuncND::create(0.5f, probe, static_cast<SEL_CallFuncND>(&Probe::callND), data); }, 3,
         "node:d"},
        {"object",
         [&] { return qkCallFuncO::create(0, probe, static_cast<engine::SEL_CallFuncO>(&Probe::callO), probe->kept); },
         1, "object"},
    };
    for (auto& row : rows) {
        probe->journal.clear();
        node->runAction(row.action());
        // Two seconds are twice the longest duration, so a call made after the end would show up
        // in the count.
        for (int f = 0; f < 8; ++f) frame(0.25f);
        EXPECT_EQ(probe->journal.size(), row.calls) << row.name;
        // EXPECT does not stop the test, and back() on an empty vector is undefined, so an empty
        // journal is passed over.
        if (!probe->journal.empty()) {
            EXPECT_EQ(probe->journal.back(), row.last) << row.name;
        }
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << row.name;
    }
    // A copy of a zero-duration call still calls once.
    probe->journal.clear();
    engine::Object* copy = qkCallFunc::create(0, probe, static_cast<engine::SEL_CallFunc>(&Probe::call))->copy();
    node->runAction(static_cast<engine::Action*>(copy));
    // Drops the test's own reference from copy(); the running action is held by the engine from
    // here on.
    copy->release();
    for (int f = 0; f < 4; ++f) frame(0.25f);
    EXPECT_EQ(probe->journal.size(), 1u);

    node->runAction(qkCallFuncTime::create(1, probe, static_cast<SEL_CallFuncTime>(&Probe::callT)));
    for (int f = 0; f < 8; ++f) frame(0.25f);
    // Exact comparison works because quarters have exact binary values.
    EXPECT_EQ(probe->times, std::vector<float>({0, 0.25f, 0.5f, 0.75f, 1}));
    // The type information belongs to the class and not to the instance: two separate objects
    // agree, and two classes differ.
    EXPECT_EQ(qkCallFuncN().getClassTypeInfo(), qkCallFuncN().getClassTypeInfo());
    EXPECT_NE(qkCallFuncN().getClassTypeInfo(), qkCallFuncO().getClassTypeInfo());
    probe->kept->release();
    probe->release();
}

TEST_F(TweenTest, PollEndsOnTheFirstTrue) {
    engine::Scene* scene = runScene();
    auto* probe = new Probe();
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->runAction(qkCallFuncRetB::create(0.1f, probe, static_cast<SEL_CallFuncRetB>(&Probe::poll)));
    int frames = 0;
    // The limit of 100 frames makes a poll that never ends fail the test instead of hanging it.
    while (node->numberOfRunningActions() > 0 && frames < 100) {
        frame(0.05f);
        ++frames;
    }
    EXPECT_EQ(probe->polls, 4);  // false three times, then true
    EXPECT_EQ(frames, 8);        // four intervals of 0.1 s

    // By default once per director frame.
    probe->polls = 0;
    const float interval = float(engine::Director::getInstance()->getAnimationInterval());
    node->runAction(qkCallFuncRetB::create(probe, static_cast<SEL_CallFuncRetB>(&Probe::poll)));
    for (int f = 0; f < 3; ++f) frame(interval);
    EXPECT_EQ(probe->polls, 3);
    probe->release();
}

TEST_F(TweenTest, SequenceStepsEachActionUntilDone) {
    engine::Scene* scene = runScene();
    auto* probe = new Probe();
    probe->answerAfter = 2;
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    // The list of actions is variadic and ends at the nullptr.
    node->runAction(
        qkSequence::create(engine::MoveBy::create(1, engine::Point(100, 0)),
                           qkCallFuncRetB::create(0.25f, probe, static_cast<SEL_CallFuncRetB>(&Probe::poll)), nullptr));
    std::vector<std::string> seen;
    for (int f = 0; f < 10; ++f) {
        frame(0.25f);
        // Records position and poll count together, so each entry shows which of the two actions
        // was at work in that frame.
        seen.push_back(std::to_string(int(node->getPositionX())) + "/" + std::to_string(probe->polls));
    }
    // The move steps t = 0 .. 1 over five frames; the poll starts a frame later
    // and ends on its second call.
    EXPECT_EQ(seen, std::vector<std::string>(
                        {"0/0", "25/0", "50/0", "75/0", "100/0", "100/1", "100/2", "100/2", "100/2", "100/2"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    qkSequence* empty = qkSequence::create(engine::Array::create());
    // A sequence of nothing is done without ever being started.
    EXPECT_TRUE(empty->isDone());
    // Reversing turns the order round as well as each action, so the removal runs first and the
    // move then goes by -10.
    auto* back = static_cast<qkSequence*>(
        qkSequence::create(engine::MoveBy::create(1, engine::Point(10, 0)), qkRemoveShader::create(), nullptr)
            ->reverse());
    node->setPosition(engine::Point(0, 0));
    node->runAction(back);
    // The move needs five frames, counting the one at t = 0, which leaves the sixth for the
    // removal before it.
    for (int f = 0; f < 6; ++f) frame(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), -10);
    probe->release();
}

}  // namespace
