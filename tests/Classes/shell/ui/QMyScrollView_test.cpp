// The game's scroll view: the geometry cases (valid views, scroll to head,
// item sizing, making an item visible, pitch 0), clicks against drags with
// injected touches, dragging disabled, a release without bounce, and the
// configured view's defaults.
#include <gtest/gtest.h>

#include "Classes/shell/ShellTestSupport.h"
#include "engine/services/FileUtils.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/QMyScrollView.h"
#include "shell/ui/UIMgr.h"
#include "support/EngineTest.h"

using engine::Point;
using engine::ScrollViewDirection;
using kelvo::QMyScrollView;

namespace {

class ScrollTest : public enginetest::RunningSceneFixture {
protected:
    // Direction and pitch are set before the item count because the content length depends on
    // both: 10 items at pitch 100 give 1000 along the scrolling axis. The other axis keeps the
    // view's size from the setContentSize call.
    QMyScrollView* view(ScrollViewDirection dir, float w, float h, int pitch, float items) {
        QMyScrollView* v = QMyScrollView::create(engine::Size(w, h));
        v->setDirection(dir);
        v->SetSpace(pitch);
        v->setContentSize(engine::Size(w, h));
        v->SetContentSizeByItemAmount(items);
        return v;
    }
    // Frame pixels equal layout units; view space has y down.
    void touch(engine::TouchPhase phase, float x, float y) {
        director()->getOpenGLView()->injectTouch(1, x, 960 - y, phase);
    }
};

}  // namespace

TEST_F(ScrollTest, VerticalGeometry) {
    QMyScrollView* v = view(ScrollViewDirection::Vertical, 300, 400, 100, 10);
    EXPECT_FLOAT_EQ(1000, v->getContentSize().height);
    v->ScrollToHead();
    // The head of a vertical list is its top edge. Aligning it with the top of the view needs an
    // offset of view height minus content height, 400 - 1000 = -600.
    EXPECT_FLOAT_EQ(-600, v->getContentOffset().y);
    struct Row {
        float y;
        bool valid;
    };
    // Both ends of the range from -600 to 0 are valid. Beyond either end the view would show space
    // outside the content, as at 10 and -601.
    for (const Row& row : {Row{-600, true}, Row{-300, true}, Row{0, true}, Row{10, false}, Row{-601, false}}) {
        v->setContentOffset(Point(0, row.y));
        EXPECT_EQ(row.valid, v->IsVaildView()) << row.y;
    }
    // Three items make only 300 of content in a 400 view, and a vertical view does not stretch it.
    // The range then runs from 0 up to 400 - 300 = 100, where the content touches the top.
    QMyScrollView* shortView = view(ScrollViewDirection::Vertical, 300, 400, 100, 3);
    EXPECT_FLOAT_EQ(300, shortView->getContentSize().height);
    for (const Row& row : {Row{0, true}, Row{100, true}, Row{-10, false}, Row{101, false}}) {
        shortView->setContentOffset(Point(0, row.y));
        EXPECT_EQ(row.valid, shortView->IsVaildView()) << row.y;
    }
    engine::Node* item = engine::Node::create();
    item->setPosition(Point(5, 0));
    // Vertical items count down from the top of the content, so index 2 lands at 1000 - 2 * 100 =
    // 800. The x the item already had is kept.
    v->NodePositionMove(item, 2);
    EXPECT_EQ(Point(5, 800), item->getPosition());
}

TEST_F(ScrollTest, HorizontalGeometryAndMakeSureIndexVisable) {
    QMyScrollView* v = view(ScrollViewDirection::Horizontal, 500, 100, 100, 3);
    EXPECT_FLOAT_EQ(500, v->getContentSize().width) << "at least the view width";
    v->SetContentSizeByItemAmount(11);
    EXPECT_FLOAT_EQ(1100, v->getContentSize().width);
    struct Row {
        float from, to;
    };
    // Item 7 spans 700 to 800 in a view 500 wide. From offset 0 the view shows 0 to 500, so it
    // moves just far enough to show the right edge, 500 - 800 = -300. At -600 the item is already
    // inside 600 to 1100 and nothing moves. At -800 it lies to the left, so its left edge is
    // brought to the view's edge at -700.
    for (const Row& row : {Row{0, -300}, Row{-600, -600}, Row{-800, -700}}) {
        v->setContentOffset(Point(row.from, 0));
        v->MakeSureIndexVisable(7);
        EXPECT_FLOAT_EQ(row.to, v->getContentOffset().x) << row.from;
    }
    v->ScrollToHead();
    EXPECT_EQ(Point(0, 0), v->getContentOffset());
    QMyScrollView* bare = view(ScrollViewDirection::Horizontal, 500, 100, 0, 3);
    bare->setContentOffset(Point(-50, 0));
    bare->MakeSureIndexVisable(4);
    EXPECT_FLOAT_EQ(-50, bare->getContentOffset().x) << "pitch 0 does nothing";
    engine::Node* item = engine::Node::create();
    // Horizontal items count from the left, 3 * 100 = 300, and the y is left alone.
    v->NodePositionMove(item, 3);
    EXPECT_EQ(Point(300, 0), item->getPosition());

    // A hostile pitch and index: products in 64 bits, not wrapped.
    QMyScrollView* huge = view(ScrollViewDirection::Horizontal, 500, 100, 2147483647, 3);
    engine::Node* far = engine::Node::create();
    huge->NodePositionMove(far, 3);
    // This is 3 * 2147483647, which does not fit in 32 bits.
    EXPECT_FLOAT_EQ(6442450941.0f, far->getPositionX());
    huge->setContentOffset(Point(0, 0));
    huge->MakeSureIndexVisable(2147483647);
    // The item's right edge is (index + 1) * pitch = 2147483648 * 2147483647 =
    // 4611686016279904256. Even the index plus one overflows 32 bits, so the widening has to come
    // before the addition.
    EXPECT_FLOAT_EQ(500.0f - 4611686016279904256.0f, huge->getContentOffset().x);
    huge->setContentOffset(Point(-3e30f, 0));
    huge->MakeSureIndexVisable(1);
    // The view starts far to the right of item 1, so the item's left edge at 1 * 2147483647
    // decides the new offset.
    EXPECT_FLOAT_EQ(-2147483647.0f, huge->getContentOffset().x) << "an offset past 64 bits is clamped";
}

TEST_F(ScrollTest, ClicksDragsAndReleases) {
    QMyScrollView* v = view(ScrollViewDirection::Vertical, 300, 400, 100, 10);
    v->setTouchEnabled(true);
    v->ScrollToHead();
    scene->addChild(v);
    frame(0);
    struct Row {
        float move;
        bool click;
    };
    // A move of 4 still counts as a click and a move of 6 does not, so the drag threshold lies
    // between them. The answer is read before the touch ends, while the gesture is still in
    // progress.
    for (const Row& row : {Row{4, true}, Row{6, false}}) {
        touch(engine::TouchPhase::Began, 100, 200);
        touch(engine::TouchPhase::Moved, 100, 200 + row.move);
        EXPECT_EQ(row.click, v->IsWantClick()) << row.move;
        touch(engine::TouchPhase::Ended, 100, 200 + row.move);
    }
    // Without bounce the content stops where it is released.
    v->setBounceable(false);
    touch(engine::TouchPhase::Began, 100, 200);
    touch(engine::TouchPhase::Moved, 100, 230);  // crossing the threshold starts the drag
    touch(engine::TouchPhase::Moved, 100, 290);
    touch(engine::TouchPhase::Ended, 100, 290);
    // The exact distance depends on where the drag began after the threshold, so the test only
    // compares this value with the starting offset and later with itself.
    const float released = v->getContentOffset().y;
    EXPECT_NE(-600, released) << "the drag moved the content";
    // Half a second gives any leftover glide or spring-back time to move the content, which the
    // next check would catch.
    run(0.5f);
    EXPECT_FLOAT_EQ(released, v->getContentOffset().y);
    EXPECT_FALSE(v->isDragging());

    v->EnableTouchMove(false);
    const Point before = v->getContentOffset();
    touch(engine::TouchPhase::Began, 100, 200);
    touch(engine::TouchPhase::Moved, 100, 300);
    touch(engine::TouchPhase::Ended, 100, 300);
    EXPECT_TRUE(v->IsWantClick()) << "always a click without dragging";
    EXPECT_EQ(before, v->getContentOffset());
}

TEST_F(ScrollTest, ConfiguredDefaults) {
    testsupport::ScopedFileFolders folders;
    // Section S gives only its type and view size, so the values checked on it are the defaults.
    // Section H sets the same options the other way, which shows that each key is really read.
    shelltest::putFile(folders.resources(), "ini/ui_element.ini",
                       "[S]\nNodeType=9\nviewW=300\nviewH=200\n[H]\nNodeType=9\ndir=0\nspace=80\nBounceable=1\n"
                       "SwallowsTouches=1\ntouchMoveEnabled=0\n");
    engine::FileUtils::shared().purgeCachedEntries();
    CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
    auto* s = dynamic_cast<QMyScrollView*>(kelvo::UIMgr::GetInstance()->CreateConfigNode("S"));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(engine::Size(300, 200), s->getViewSize());
    // With no content size configured the content takes the full 640 x 960 frame, not the 300 x
    // 200 view.
    EXPECT_EQ(engine::Size(640, 960), s->getContentSize());
    EXPECT_FALSE(s->isBounceable());
    EXPECT_FALSE(s->getSwallow());
    EXPECT_TRUE(s->isTouchEnabled());
    EXPECT_EQ(0, s->GetSpace());
    auto* h = static_cast<QMyScrollView*>(kelvo::UIMgr::GetInstance()->CreateConfigNode("H"));
    EXPECT_EQ(ScrollViewDirection::Horizontal, h->getDirection());
    EXPECT_EQ(80, h->GetSpace());
    EXPECT_TRUE(h->isBounceable());
    EXPECT_TRUE(h->getSwallow());
    // H turns dragging off in its section, so it reports a click before any touch has arrived.
    EXPECT_TRUE(h->IsWantClick());
    EXPECT_TRUE(QMyScrollView::create(engine::Size(10, 10))->getSwallow()) << "a bare view swallows";
    CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
}
