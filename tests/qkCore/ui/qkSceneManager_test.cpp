// The named scene registry, the map camera and the bounded slider: the
// examples of their behaviour as tables.
#include <string>
#include <vector>

#include "engine/input/Control.h"
#include "engine/scene/Layer.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"
#include "ui/qkControlSlider.h"
#include "ui/qkMapCamera.h"
#include "ui/qkSceneManager.h"

using qk::SceneManager;

namespace {

// Kept apart from the delegate so that the numbers can still be read after it has been deleted.
struct Counts {
    int made = 0;
    int deleted = 0;
};

// Makes a new scene per call and keeps none itself, so "made" rises only when the registry finds
// no cached scene to hand out.
class CountingDelegate : public qk::SceneFactroyDelegate {
public:
    explicit CountingDelegate(Counts* counts) : m_counts(counts) {}
    ~CountingDelegate() override { ++m_counts->deleted; }
    engine::Scene* makeScene() override {
        ++m_counts->made;
        return engine::Scene::create();
    }

private:
    // Not owned; it must outlive the delegate, whose destructor writes to it.
    Counts* m_counts;
};

// The counts belong to the fixture: the purge at the end deletes the
// delegates still registered, after the test body has returned.
class SceneRegistryTest : public enginetest::EngineFixture {
protected:
    void TearDown() override {
        // Runs while the engine is still up. A test may have purged already, so a second purge in
        // a row has to work too.
        SceneManager::purgeSceneManager();
        EngineFixture::TearDown();
    }
    // Fetched anew on each call instead of being stored, because a purge ends the manager a stored
    // pointer would name.
    SceneManager* registry() { return SceneManager::shareSceneManager(); }
    Counts a, b;
};

TEST_F(SceneRegistryTest, KeepOldDecidesWhetherThePreviousSceneLives) {
    // The registry takes the delegate over and deletes it; the test keeps no pointer to free.
    registry()->registerScene("a", new CountingDelegate(&a));
    registry()->registerScene("b", new CountingDelegate(&b));
    engine::Scene* first = registry()->createScene("a", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->retainCount(), 2u);                   // the cache and the pool
    EXPECT_EQ(registry()->createScene("a", true), first);  // kept: the cached one
    EXPECT_EQ(a.made, 1);
    // Old and new name are both "a" here: with keepOld false the cached scene is dropped before
    // the lookup, so a second one has to be made.
    registry()->createScene("a", false);  // the first was released, a new one made
    EXPECT_EQ(a.made, 2);
    engine::Scene* second = registry()->getFactory("a")->getDelegate()->getCachedScene();
    // keepOld true leaves a's second scene cached while "b" becomes current.
    registry()->createScene("b", true);
    EXPECT_EQ(registry()->getFactory("a")->getDelegate()->getCachedScene(), second);
    registry()->createScene("a", false);  // b's scene goes, a's is the cached one
    EXPECT_EQ(registry()->getFactory("b")->getDelegate()->getCachedScene(), nullptr);
    EXPECT_EQ(a.made, 2);
    EXPECT_EQ(registry()->getCurrentName(), "a");
    SceneManager::purgeSceneManager();  // deletes each delegate once
    EXPECT_EQ(a.deleted, 1);
    EXPECT_EQ(b.deleted, 1);
}

TEST_F(SceneRegistryTest, UnknownNamesAreReported) {
    // Collects assertion messages, so the test can go on past a failed lookup and search them.
    testsupport::AssertRecorder asserts;
    registry()->registerScene("a", new CountingDelegate(&a));
    // A failed create must not become current: the name stays empty.
    EXPECT_EQ(registry()->createScene("nowhere", false), nullptr);
    EXPECT_TRUE(asserts.saw("new sceneFactroy is not exist"));
    EXPECT_EQ(registry()->getCurrentName(), "");
    registry()->createScene("a", false);
    // Deletes the delegate of the current scene, yet "a" remains the name to leave. The next
    // create therefore misses both the old and the new factory.
    registry()->unregisterScene("a");
    EXPECT_EQ(a.deleted, 1);
    // Without this the "new" message from the first failure would satisfy the last check.
    asserts.clear();
    EXPECT_EQ(registry()->createScene("a", false), nullptr);
    EXPECT_TRUE(asserts.saw("old sceneFactroy is not exist"));
    EXPECT_TRUE(asserts.saw("new sceneFactroy is not exist"));
}

TEST_F(SceneRegistryTest, RegisteringReplacesOrKeepsTheDelegate) {
    auto* first = new CountingDelegate(&a);
    registry()->registerScene("a", first);
    // Deleting the old delegate before storing the new one would leave a dangling pointer here, as
    // both are the same object.
    registry()->registerScene("a", first);  // the same delegate again: kept, not deleted
    EXPECT_EQ(a.deleted, 0);
    EXPECT_EQ(registry()->getFactory("a")->getDelegate(), first);
    registry()->createScene("a", false);
    // The second delegate counts into b although it is registered under "a".
    registry()->registerScene("a", new CountingDelegate(&b));
    EXPECT_EQ(a.deleted, 1);
    EXPECT_NE(registry()->createScene("a", false), nullptr);
    EXPECT_EQ(b.made, 1);
    // Drops the delegates and their names, but the manager itself can still be asked afterwards.
    registry()->clean();
    EXPECT_EQ(b.deleted, 1);
    EXPECT_EQ(registry()->getFactory("a"), nullptr);
}

// ---- map camera ----

TEST(MapCamera, FollowsTheFocusUntilTheMapsEdge) {
    // x is the requested focus, "shown" its place on the screen, "offset" how far the map is
    // scrolled, "focus" what the camera keeps. For 1000 the offset is 1000 - 480 = 520. For 1800
    // it would be 1320, but stops at 2000 - 960 = 1040, which shows the focus at 1800 - 1040 =
    // 760. The row for 2100 lies off the map and keeps the focus of the row before it, so the
    // order of the rows matters.
    struct Row {
        float x;
        float shown, offset, focus;
    };
    // Map 2000 wide, screen 960, pull point 480.
    const Row rows[] = {{100, 100, 0, 100},      {1000, 480, 520, 1000}, {1800, 760, 1040, 1800},
                        {2100, 760, 1040, 1800}, {480, 480, 0, 480},     {1520, 480, 1040, 1520}};
    qk::qkMapCamera camera(engine::Size(2000, 1200), engine::Size(960, 640));
    for (const Row& r : rows) {
        camera.moveToPosX(r.x);
        EXPECT_EQ(camera.getScreenPos().x, r.shown) << r.x;
        EXPECT_EQ(camera.getOffset().x, r.offset) << r.x;
        EXPECT_EQ(camera.getFocus().x, r.focus) << r.x;
        EXPECT_EQ(camera.getOffsetPostion().x, -r.offset) << r.x;
    }
    // Vertically the pull point is 320: 1000 - 320 = 680 is cut to 560, and 1000 - 560 = 440
    // remains on the screen.
    camera.moveTo(engine::Point(1000, 1000));
    EXPECT_EQ(camera.getOffset().y, 560);  // 1200 - 640
    EXPECT_EQ(camera.getScreenPos().y, 440);
    // Brings the focus to (100, 100), nearer to the origin than the pull point, so both offsets
    // return to 0 and map and screen positions agree.
    camera.moveBy(engine::Point(-900, -900));
    EXPECT_EQ(camera.getFocus().x, 100);
    EXPECT_EQ(camera.getOffset().y, 0);
    const engine::Point p = camera.toScreenPos(engine::Point(300, 50));
    EXPECT_EQ(p.x, 300);
    // With the pull point at 100 the offset is 1000 - 100 = 900, still below the limit of 1040.
    camera.setPullScreenPos(engine::Point(100, 100));
    camera.moveToPosX(1000);
    EXPECT_EQ(camera.getOffset().x, 900);
    EXPECT_EQ(camera.toScreenPos(engine::Point(1000, 0)).x, 100);
}

// ---- slider ----

class SliderTest : public enginetest::RunningSceneFixture {
protected:
    // A 200 x 20 track with bounds 10 and 10, centred at (320, 480).
    template <class Slider = qk::qkControlSlider>
    Slider* makeSlider() {
        engine::Node* background = engine::Node::create();
        background->setContentSize(engine::Size(200, 20));
        engine::Node* progress = engine::Node::create();
        progress->setContentSize(engine::Size(200, 20));
        thumb = engine::NodeRGBA::create();
        thumb->setContentSize(engine::Size(10, 10));
        auto* slider = new Slider();
        // Done before the init so that a slider whose init fails is still released by the pool.
        slider->autorelease();
        if (!slider->initWithSprites(background, progress, thumb)) return nullptr;
        // Leaves the thumb the range from x 10 to x 190, which is 180 wide.
        slider->setAllowBound(10, 10);
        slider->setPosition(engine::Point(320, 480));
        return slider;
    }
    // Set by makeSlider() and not retained here; read it only while the slider lives.
    engine::NodeRGBA* thumb = nullptr;
};

TEST_F(SliderTest, BoundsMapTheTrackToTheRange) {
    qk::qkControlSlider* slider = makeSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(qk::qkControlSlider::create(nullptr, slider, slider), nullptr);
    struct Row {
        float x, value;
    };
    // The value is (x - 10) / 180, held between 0 and 1: 55 gives 45 / 180 = 0.25, while 0 and 200
    // lie in the bounds and give the ends.
    for (Row r : {Row{10, 0}, Row{190, 1}, Row{100, 0.5f}, Row{0, 0}, Row{200, 1}, Row{55, 0.25f}})
        EXPECT_FLOAT_EQ(slider->valueForLocation(engine::Point(r.x, 0)), r.value) << r.x;
    slider->setMaximumValue(100);
    // The allowed maximum cuts the result without rescaling the track: x 190 stands for 100 and
    // yields 80, and value 50 still puts the thumb at 10 + 0.5 * 180 = 100.
    slider->setMaximumAllowedValue(80);
    EXPECT_FLOAT_EQ(slider->valueForLocation(engine::Point(190, 0)), 80);
    slider->setValue(50);
    EXPECT_FLOAT_EQ(thumb->getPositionX(), 100);
    slider->setValue(0);
    EXPECT_FLOAT_EQ(thumb->getPositionX(), 10);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getContentSize().width, 10);
    slider->setAllowBound(engine::Size(240, 0));  // 120 each: no track left
    EXPECT_FLOAT_EQ(slider->valueForLocation(engine::Point(150, 0)), 0);
}

TEST_F(SliderTest, EqualLimitsPutTheThumbAtTheStart) {
    // Sets the protected members directly to get a range of width zero, where (value - minimum) /
    // (maximum - minimum) would be 0 / 0.
    struct Equal : qk::qkControlSlider {
        void equalLimits() { m_minimumValue = m_maximumValue = m_value = 5; }
    };
    Equal* slider = makeSlider<Equal>();
    slider->equalLimits();
    slider->needsLayout();
    EXPECT_FLOAT_EQ(thumb->getPositionX(), 10);
}

TEST_F(SliderTest, HeldThumbTurnsGreyAndTouchesSetTheValue) {
    qk::qkControlSlider* slider = makeSlider();
    scene->addChild(slider);
    frame(0);
    engine::GLView* view = director()->getOpenGLView();
    // The track spans 220 .. 420 on the screen; y 480 is its middle.
    view->injectTouch(1, 230, 480, engine::TouchPhase::Began);
    EXPECT_TRUE(slider->isSelected());
    EXPECT_EQ(thumb->getColor().r, 166);
    EXPECT_FLOAT_EQ(slider->getValue(), 0);
    // 410 is 190 on the track, its upper end; 320 is 100, its middle.
    view->injectTouch(1, 410, 480, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(slider->getValue(), 1);
    view->injectTouch(1, 320, 480, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    view->injectTouch(1, 320, 480, engine::TouchPhase::Ended);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_EQ(thumb->getColor().r, 255);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);  // taken again from the thumb
    slider->setEnabled(false);
    // An enabled slider would take the value 0 from this place, so an unchanged 0.5 shows that the
    // touch was refused.
    view->injectTouch(2, 230, 480, engine::TouchPhase::Began);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    view->injectTouch(2, 230, 480, engine::TouchPhase::Ended);
}

}  // namespace
