// The accelerometer: running layers with it enabled get each injected
// reading, in order of registration; changes during a dispatch apply after it.
#include "engine/input/Accelerometer.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "support/EngineTest.h"

namespace {

using engine::Acceleration;
using engine::Layer;
using enginetest::RunningSceneFixture;

class ShakeLayer : public Layer {
public:
    static ShakeLayer* make(const std::string& name, std::vector<std::string>* journal) {
        auto* layer = new ShakeLayer();
        layer->init();
        layer->m_name = name;
        layer->m_journal = journal;
        layer->autorelease();
        return layer;
    }
    void didAccelerate(Acceleration* a) override {
        readings.push_back(*a);
        m_journal->push_back(m_name);
        if (onReading) onReading();
    }
    std::vector<Acceleration> readings;
    std::function<void()> onReading;

private:
    std::string m_name;
    std::vector<std::string>* m_journal = nullptr;
};

class AccelerometerTest : public RunningSceneFixture {
protected:
    void inject(double x, double y, double z, double t) { director()->getOpenGLView()->injectAcceleration(x, y, z, t); }
    std::vector<std::string> journal;
};

TEST_F(AccelerometerTest, RunningLayersWithTheAccelerometerGetEveryReading) {
    ShakeLayer* on = ShakeLayer::make("on", &journal);
    ShakeLayer* off = ShakeLayer::make("off", &journal);
    ShakeLayer* later = ShakeLayer::make("later", &journal);
    on->setAccelerometerEnabled(true);
    EXPECT_TRUE(on->isAccelerometerEnabled());
    EXPECT_FALSE(off->isAccelerometerEnabled());
    inject(1, 2, 3, 0.5);  // nobody runs yet
    EXPECT_TRUE(journal.empty());

    scene->addChild(on);
    scene->addChild(off);
    scene->addChild(later);
    later->setAccelerometerEnabled(true);  // while running: registers at once
    inject(0.25, -0.5, -1, 10.0);
    EXPECT_EQ((std::vector<std::string>{"on", "later"}), journal);
    ASSERT_EQ(1u, on->readings.size());
    EXPECT_EQ(0.25, on->readings[0].x);
    EXPECT_EQ(-0.5, on->readings[0].y);
    EXPECT_EQ(-1.0, on->readings[0].z);
    EXPECT_EQ(10.0, on->readings[0].timestamp);

    later->setAccelerometerEnabled(false);
    on->retain();
    on->removeFromParent();  // off the stage: no more readings
    journal.clear();
    EXPECT_FALSE(director()->getAccelerometer()->dispatchAcceleration(Acceleration()));
    EXPECT_TRUE(journal.empty());
    scene->addChild(on);  // back on the stage, still enabled
    on->release();
    inject(0, 0, 1, 11.0);
    EXPECT_EQ(std::vector<std::string>{"on"}, journal);
}

TEST_F(AccelerometerTest, ChangesDuringADispatchApplyAfterIt) {
    ShakeLayer* first = ShakeLayer::make("first", &journal);
    ShakeLayer* second = ShakeLayer::make("second", &journal);
    ShakeLayer* joiner = ShakeLayer::make("joiner", &journal);
    for (ShakeLayer* layer : {first, second, joiner}) scene->addChild(layer);
    first->setAccelerometerEnabled(true);
    second->setAccelerometerEnabled(true);
    // The first leaves and brings in the joiner; the second removes itself
    // from the scene (and so from the accelerometer) while being told.
    first->onReading = [&] {
        first->setAccelerometerEnabled(false);
        joiner->setAccelerometerEnabled(true);
    };
    second->retain();
    const unsigned int held = second->retainCount();  // ours, the scene's, the accelerometer's, the pool's
    second->onReading = [&] { second->removeFromParent(); };
    inject(1, 0, 0, 1);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), journal);
    EXPECT_EQ(held - 2, second->retainCount());  // the scene and the accelerometer let it go
    EXPECT_FALSE(director()->getAccelerometer()->isRegistered(second));
    second->release();
    journal.clear();
    inject(2, 0, 0, 2);
    EXPECT_EQ(std::vector<std::string>{"joiner"}, journal);
    EXPECT_TRUE(director()->getAccelerometer()->isRegistered(joiner));
    EXPECT_FALSE(director()->getAccelerometer()->isRegistered(first));
}

}  // namespace
