// One director frame over a scene tree of a few thousand nodes, with an action
// on every node and a timer on every tenth.
#include <benchmark/benchmark.h>

#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace {

class Ticking : public engine::Node {
public:
    void tick(float) { ++ticks; }
    int ticks = 0;
};

void BM_FrameOverTree(benchmark::State& state) {
    using namespace engine;
    // The director is a singleton that outlives a benchmark run, so it is purged first. Otherwise
    // a tree from an earlier run or argument could be stepped as well.
    Director* director = Director::getInstance();
    director->purge();
    director->startAnimation();
    Scene* scene = Scene::create();
    const int branches = static_cast<int>(state.range(0));
    int count = 0;
    for (int i = 0; i < branches; ++i) {
        Node* branch = Node::create();
        scene->addChild(branch, i % 3 - 1);
        for (int k = 0; k < 30; ++k) {
            Ticking* leaf = new Ticking();
            leaf->init();
            leaf->setPosition(Point(static_cast<float>(k), static_cast<float>(i)));
            branch->addChild(leaf, k % 5 - 2);
            // Gives up the reference from new and leaves the branch as owner, which keeps leaf
            // valid for the calls below.
            leaf->release();
            // Repeating forever keeps an action active on every leaf in each timed frame. The
            // nullptr ends the variadic list.
            leaf->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Point(10, 0)), RotateBy::create(0.5f, 90), nullptr)));
            // Picks k = 0, 10 and 20, three leaves of each 30.
            if (k % 10 == 0) leaf->schedule(ENGINE_SCHEDULE_SELECTOR(Ticking::tick), 0.1f);
            ++count;
        }
    }
    director->runWithScene(scene);
    director->step(0);
    for (auto _ : state) director->step(1.0f / 60);
    // Counts leaves only: 10 branches report 300 and 100 report 3,000, without the branches and
    // the scene.
    state.counters["nodes"] = count;
    director->purge();
    AutoreleasePool::current().drain();
}
BENCHMARK(BM_FrameOverTree)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
