// The table view flicked through a long list, and the modal dialog stack.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "ui/qkModuleDialog.h"
#include "ui/qkTableView.h"

namespace {

using engine::Point;
using engine::Size;

class Source : public qk::qkTableViewDataSource {
public:
    Size cellSizeForTable(qk::qkTableView*) override { return Size(100, 50); }
    unsigned int numberOfCellsInTableView(qk::qkTableView*) override { return 1000; }
    engine::TableViewCell* tableCellAtIndex(qk::qkTableView* table, unsigned int) override {
        // A cell is made only when the table has none to hand back, so created counts the misses
        // and not the requests. The index is ignored and the cells stay blank, which leaves the
        // table's own work as the thing measured.
        engine::TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = qk::qkTableViewCell::create();
            ++created;
        }
        return cell;
    }
    long created = 0;
};

// One finger drags 300 points up inside the view and lets go.
void flick(qk::qkTableView* table, engine::Touch* touch) {
    engine::Director* d = engine::Director::getInstance();
    // Touches carry UI coordinates, whose y axis points the other way, so the scene point is
    // converted first.
    auto at = [&](float y) {
        const Point ui = d->convertToUI(Point(150, y));
        touch->setTouchInfo(1, ui.x, ui.y);
    };
    // The finger goes from 40 to 60 to get past the threshold and then to 360, which stays inside
    // the view's height of 400.
    at(40);
    table->ccTouchBegan(touch, nullptr);
    at(60);
    table->ccTouchMoved(touch, nullptr);  // passes the threshold
    at(360);
    table->ccTouchMoved(touch, nullptr);
    table->ccTouchEnded(touch, nullptr);
}

void BM_TableFlickTopToBottom(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    director->purge();
    // Declared before the table and destroyed after its release, because the table is given the
    // address of this object.
    Source source;
    qk::qkTableView* table = qk::qkTableView::create(&source, Size(300, 400));
    table->retain();
    table->m_nSub = 3;
    table->setVerticalFillOrder(engine::kTableViewFillTopDown);
    table->reloadData();
    long frames = 0;
    double micros = 0;
    for (auto _ : state) {
        table->reloadData();  // back to the top
        // The tolerance of one point ends the pass even if rounding keeps the offset just short of
        // its maximum.
        while (table->getContentOffset().y < table->maxContainerOffset().y - 1) {
            engine::Touch* touch = new engine::Touch();
            flick(table, touch);
            touch->release();
            const float before = table->getContentOffset().y;
            // Only the deceleration steps count towards us_per_frame. The reload and the flick are
            // left out of it, though they are part of the benchmark's own time.
            const auto start = std::chrono::steady_clock::now();
            // The director is not stepped here, so the scrolling is advanced by hand. The cap of
            // 400 steps, about 6.7 seconds of scrolling at 60 frames a second, bounds a flick that
            // does not settle.
            for (int i = 0; i < 400; ++i) {
                table->deaccelerateScrolling(1.0f / 60);
                ++frames;
                // The table drops this selector from the schedule when the scrolling ends, which
                // is the sign to stop.
                if (!table->isScheduled(ENGINE_SCHEDULE_SELECTOR(engine::ScrollView::deaccelerateScrolling))) break;
            }
            micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            if (table->getContentOffset().y <= before) break;  // no progress: stop
            // Clears actions left on the table and its container so that none carries over into
            // the next flick.
            table->stopAllActions();
            table->getContainer()->stopAllActions();
        }
        engine::AutoreleasePool::current().drain();
    }
    // Guards against dividing by zero when no deceleration step was run.
    state.counters["us_per_frame"] = frames ? micros / static_cast<double>(frames) : 0;
    state.counters["frames_per_pass"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["cells_created"] = static_cast<double>(source.created);
    state.counters["cells_shown"] = table->shownCount();
    table->release();
    director->purge();
}
BENCHMARK(BM_TableFlickTopToBottom)->Unit(benchmark::kMillisecond);

class Dialog : public qk::qkModuleDialog {
public:
    // The empty overrides keep opening and closing free of animations, so the benchmark times the
    // stack handling alone.
    void runOpenAction() override {}
    void runCloseAction() override {}
};

void BM_TenStackedDialogsOpenedAndClosed(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    director->purge();
    director->runWithScene(engine::Scene::create());
    director->step(0);
    Dialog* dialogs[10];
    // The loop variable is a reference to the array slot, so the new dialog is stored there. The
    // reference from new is kept until the end, which lets the same ten dialogs be opened again in
    // every iteration.
    for (Dialog*& d : dialogs) {
        d = new Dialog();
        d->init();
        d->addChild(engine::Layer::create());
    }
    for (auto _ : state) {
        for (Dialog* d : dialogs) d->open(true, false);
        // Closes in reverse order, so the dialog opened last goes first and each one is on top
        // when it closes.
        for (int i = 9; i >= 0; --i) dialogs[i]->close(true);
    }
    for (Dialog* d : dialogs) d->release();
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_TenStackedDialogsOpenedAndClosed)->Unit(benchmark::kMicrosecond);

}  // namespace
