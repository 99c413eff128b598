/*
 * Checks the table view's layout, scrolling, cell reuse and touch handling against fixed numbers
 * and journals. Screen is data source and delegate at once: the table asks it for cells and
 * reports touches back to it, and each report is noted with the cell's index, so the order of
 * callbacks can be compared. makeTable() applies a layout and reloads; touch() injects fingers
 * into the view, from where they reach a table only if it is in the running scene. Changed sizes,
 * counts or layout fields count from the next reloadData() on, so tests set them first and then
 * reload.
 */
#include "ui/qkTableView.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "ui/qkModuleDialog.h"

using namespace engine;
using namespace enginetest;
using qk::kTableInvalidIndex;
using qk::qkTableView;
using qk::qkTableViewCell;

namespace {

// Data source and delegate of one screen; journals what the table tells it.
class Screen : public qk::qkTableViewDataSource, public qk::qkTableViewDelegate, public Object {
public:
    Size cellSizeForTable(qkTableView*) override { return cell; }
    unsigned int numberOfCellsInTableView(qkTableView*) override { return count; }
    // Asks the table for a recycled cell first and creates one only when there is none, so
    // "created" is the number of distinct cells in use.
    TableViewCell* tableCellAtIndex(qkTableView* table, unsigned int index) override {
        if (nullCellAt == static_cast<int>(index)) return nullptr;
        TableViewCell* c = table->dequeueCell();
        if (!c) {
            c = qkTableViewCell::create();
            ++created;
        }
        c->setContentSize(cell);
        // A recycled cell brings its menu along, so one is added only where it is missing.
        if (withMenu && !static_cast<qkTableViewCell*>(c)->getMenu()) {
            MenuItem* item = MenuItem::create(this, ENGINE_MENU_SELECTOR(Screen::onButton));
            item->setContentSize(Size(20, 20));
            item->setAnchorPoint(Point(0, 0));
            item->setPosition(Point(0, 0));  // the cell's lower-left 20 x 20
            Menu* menu = Menu::createWithItem(item);
            menu->setPosition(Point(0, 0));
            static_cast<qkTableViewCell*>(c)->addMenu(menu);
        }
        return c;
    }
    void onButton(Object*) { j.push_back("button"); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override {}
    // The note comes first because the removal may drop the last reference to the table and its
    // cells; nothing here uses them afterwards.
    void tableCellTouched(qkTableView* table, TableViewCell* c) override {
        note("touched", c);
        if (closeOnTouch) table->removeFromParent();
    }
    void tableCellLongTouched(qkTableView*, TableViewCell* c) override { note("long", c); }
    // True claims the end of the touch, and the table then reports no tap for it.
    bool tableViewTouchEnded(qkTableView*, Touch*) override { return claimEnd; }
    void tableCellHighlight(qkTableView*, TableViewCell* c) override { note("highlight", c); }
    void tableCellUnhighlight(qkTableView*, TableViewCell* c) override { note("unhighlight", c); }
    void tableCellWillRecycle(qkTableView*, TableViewCell* c) override {
        // Off by default, so that reloads and scrolling do not fill the journals of the touch
        // tests.
        if (logRecycle) note("recycle", c);
    }
    // Reads the index at the time of the call, giving entries such as "touched:4". A callback must
    // therefore come while the cell still has its index.
    void note(const std::string& what, TableViewCell* c) { j.push_back(what + ":" + std::to_string(c->getIdx())); }

    Journal j;
    Size cell{100, 50};
    // With three cells to a line this makes lines of 3, 3 and 1, so the last line has free places
    // to test.
    unsigned int count = 7;
    int created = 0;
    int scrolls = 0;
    // -1 matches no index, so by default a cell is supplied for each one.
    int nullCellAt = -1;
    bool withMenu = false;
    bool closeOnTouch = false;
    bool logRecycle = false;
    bool claimEnd = false;
};

// "sub" is the number of cells across the scrolling direction: per row when vertical, per column
// when horizontal. The margin is used for all four sides.
struct Layout {
    ScrollViewDirection dir;
    TableViewVerticalFillOrder order;
    int sub;
    float padding, margin;
};

// The reload comes last so that it lays the table out with the fields set above. The table is
// returned without a retain, so a test that runs frames must first add it to the scene.
qkTableView* makeTable(Screen* screen, const Layout& l, const Size& view) {
    qkTableView* t = qkTableView::create(screen, view);
    t->setDirection(l.dir);
    t->setVerticalFillOrder(l.order);
    t->m_fPadding = l.padding;
    t->m_fMarginL = t->m_fMarginR = t->m_fMarginT = t->m_fMarginB = l.margin;
    t->m_nSub = l.sub;
    t->m_pTableDelegate = screen;
    t->reloadData();
    return t;
}

class TableViewTest : public RunningSceneFixture {
public:  // the case tables' steps drive the fixture
    void runFor(float seconds) { run(seconds); }
    void touch(float x, float glY, TouchPhase phase, int finger = 1) {
        // Injected touches count y from the top of a screen 960 high, the tests from the bottom:
        // glY 93 goes in as 867.
        director()->getOpenGLView()->injectTouch(finger, x, 960 - glY, phase);
    }
    Screen screen;
};

TEST_F(TableViewTest, GeometryTable) {
    const ScrollViewDirection V = ScrollViewDirection::Vertical, H = ScrollViewDirection::Horizontal;
    const TableViewVerticalFillOrder TD = kTableViewFillTopDown, BU = kTableViewFillBottomUp;
    struct Case {
        const char* name;
        Layout layout;
        Size content;
        std::vector<std::pair<unsigned int, Point>> cells;
        std::vector<std::pair<Point, unsigned int>> points;  // container point -> index
    };
    const unsigned int X = kTableInvalidIndex;
    // Each cell takes its size plus one padding, the last of a line included: the width is 2 * 10
    // + 3 * 104 = 332, the height 2 * 10 + 3 * 54 = 182. Top-down, cell 0 starts at 182 - 10 - 50
    // = 122 and cell 4, second in the second line, at (10 + 104, 122 - 54) = (114, 68). Points
    // beside the lines count for the nearest cell across, so x 900 finds 2 and x -50 finds 3; a
    // free place after cell 6 finds no index.
    const std::vector<Case> cases = {
        {"vertical top-down (the layout example)",
         {V, TD, 3, 4, 10},
         Size(332, 182),
         {{0, Point(10, 122)}, {4, Point(114, 68)}, {6, Point(10, 14)}},
         {{Point(10, 122), 0}, {Point(114, 68), 4}, {Point(900, 122), 2}, {Point(-50, 68), 3}, {Point(218, 14), X}}},
        {"vertical bottom-up",
         {V, BU, 3, 4, 10},
         Size(332, 182),
         {{0, Point(10, 10)}, {4, Point(114, 64)}, {6, Point(10, 118)}},
         {{Point(10, 10), 0}, {Point(114, 64), 4}, {Point(10, -200), 0}, {Point(218, 118), X}}},
        {"horizontal, three per column",
         {H, BU, 3, 4, 10},
         Size(332, 182),
         {{0, Point(10, 10)}, {4, Point(114, 64)}, {6, Point(218, 10)}},
         {{Point(114, 64), 4}, {Point(114, 900), 5}, {Point(218, 64), X}}},
        {"horizontal top-down mirrors y",
         {H, TD, 3, 4, 10},
         Size(332, 182),
         {{0, Point(10, 122)}, {4, Point(114, 68)}},
         {{Point(114, 68), 4}}},
        {"cells per row below 1 count as 1",
         {V, BU, 0, 0, 0},
         Size(100, 350),
         {{3, Point(0, 150)}},
         {{Point(50, 160), 3}, {Point(50, 400), X}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qkTableView* t = makeTable(&screen, c.layout, Size(200, 100));
        EXPECT_EQ(c.content, t->getContainer()->getContentSize());
        for (const auto& cell : c.cells) EXPECT_EQ(cell.second, t->offsetFromIndex(cell.first)) << cell.first;
        for (const auto& p : c.points)
            EXPECT_EQ(p.second, t->indexFromOffset(p.first)) << p.first.x << "," << p.first.y;
        // A cell's own origin must lead back to that cell and not to its neighbour, which guards
        // the rounding at the edges.
        for (unsigned int i = 0; i < screen.count; ++i) EXPECT_EQ(i, t->indexFromOffset(t->offsetFromIndex(i)));
    }
}

TEST_F(TableViewTest, EmptyOrRoomlessTablesShowNothingAndFindNoIndex) {
    // Set before makeTable(), whose reload already asks for the count.
    screen.count = 0;
    qkTableView* t =
        makeTable(&screen, {ScrollViewDirection::Vertical, kTableViewFillTopDown, 3, 4, 10}, Size(200, 100));
    EXPECT_EQ(Size(332, 20), t->getContainer()->getContentSize());  // margins and one line across
    EXPECT_EQ(kTableInvalidIndex, t->indexFromOffset(Point(10, 10)));
    EXPECT_EQ(0u, t->shownCount());
    screen.count = 7;
    screen.cell = Size(0, 0);
    t->m_fPadding = 0;  // a cell plus padding without room: no division by zero
    testsupport::AssertRecorder asserts;
    t->reloadData();
    EXPECT_EQ(0u, t->shownCount());
    EXPECT_EQ(kTableInvalidIndex, t->indexFromOffset(Point(10, 10)));
    // The same table must recover once its cells have a size again.
    screen.cell = Size(100, 50);
    t->reloadData();
    EXPECT_GT(t->shownCount(), 0u);
    // Invalid and past-the-end updates do nothing.
    const int made = screen.created;
    // The index 7 equals the count and is the first one past the end; an unchanged "created" shows
    // that no new cell was made for either call.
    t->updateCellAtIndex(kTableInvalidIndex);
    t->updateCellAtIndex(7);
    EXPECT_EQ(made, screen.created);
    EXPECT_TRUE(asserts.messages().empty());
}

TEST_F(TableViewTest, ANullCellIsSkippedWithAnAssertion) {
    testsupport::AssertRecorder asserts;
    // The view is 200 high and shows four cells of 50, so the neighbours 0 and 2 are both in view
    // and must survive the gap.
    screen.nullCellAt = 1;
    qkTableView* t =
        makeTable(&screen, {ScrollViewDirection::Vertical, kTableViewFillTopDown, 1, 0, 0}, Size(100, 200));
    EXPECT_EQ(nullptr, t->cellAtIndex(1));
    EXPECT_NE(nullptr, t->cellAtIndex(0));
    EXPECT_NE(nullptr, t->cellAtIndex(2));
    EXPECT_FALSE(asserts.messages().empty());
}

TEST_F(TableViewTest, ScrollingALongListCreatesOnlyVisibleCellsAndReusesThem) {
    // 100 cells of 50 are 5000 high; with a view of 200 the top of the list is at offset 200 -
    // 5000 = -4800.
    screen.count = 100;
    qkTableView* t =
        makeTable(&screen, {ScrollViewDirection::Vertical, kTableViewFillTopDown, 1, 0, 0}, Size(100, 200));
    scene->addChild(t);
    EXPECT_EQ(Point(0, -4800), t->getContentOffset());  // the top of the content
    EXPECT_EQ(0u, t->cellAtIndex(0)->getIdx());
    // Four cells fill the view exactly, and a fifth shows when an edge cuts through one.
    EXPECT_LE(t->shownCount(), 5u);
    // A step of 37 is shorter than a cell, so none is jumped over, and it cuts the cells at
    // changing places. The last step ends at -27, hence the separate move to 0.
    for (float y = -4800; y <= 0; y += 37) t->setContentOffset(Point(0, y));
    t->setContentOffset(Point(0, 0));
    EXPECT_NE(nullptr, t->cellAtIndex(99));
    EXPECT_EQ(nullptr, t->cellAtIndex(0));
    EXPECT_LE(screen.created, 6);
    EXPECT_LE(t->shownCount(), 5u);
    // No cell may get lost: what was created is either shown or waiting for reuse.
    EXPECT_EQ(static_cast<unsigned int>(screen.created), t->shownCount() + t->recycledCount());
    // reloadData returns to the start.
    t->reloadData();
    EXPECT_EQ(Point(0, -4800), t->getContentOffset());
    EXPECT_NE(nullptr, t->cellAtIndex(0));
}

TEST_F(TableViewTest, BounceLimitsFollowTheDirection) {
    qkTableView* t =
        makeTable(&screen, {ScrollViewDirection::Vertical, kTableViewFillTopDown, 1, 0, 0}, Size(100, 200));
    // The table may be pulled a fifth of the view beyond its ends, 40 of 200, and not at all
    // across the scrolling direction. After the switch to horizontal it is 20 of the width 100.
    EXPECT_EQ(Point(0, 40), t->getMaxInset());
    EXPECT_EQ(Point(0, 200 - 350 - 40), t->getMinInset());
    t->setDirection(ScrollViewDirection::Horizontal);
    t->reloadData();
    EXPECT_EQ(Point(20, 0), t->getMaxInset());
}

TEST_F(TableViewTest, AFlickDeceleratesByPointNinetyFivePerFrameAndStops) {
    screen.count = 100;
    qkTableView* t =
        makeTable(&screen, {ScrollViewDirection::Vertical, kTableViewFillTopDown, 1, 0, 0}, Size(100, 200));
    scene->addChild(t);
    touch(50, 50, TouchPhase::Began);
    touch(50, 60, TouchPhase::Moved);   // passes the threshold
    touch(50, 100, TouchPhase::Moved);  // 40 up
    touch(50, 100, TouchPhase::Ended);
    // Read after the finger has gone, so the differences below contain the deceleration alone. The
    // list starts at -4800 and has ample room before its end.
    const float y0 = t->getContentOffset().y;
    frame(1.0f / 60);
    EXPECT_NEAR(y0 + 40, t->getContentOffset().y, 1e-3);
    frame(1.0f / 60);
    // The second step is 40 * 0.95 = 38.
    EXPECT_NEAR(y0 + 40 + 38, t->getContentOffset().y, 1e-3);
    run(3.0f);
    EXPECT_FALSE(t->isScheduled(ENGINE_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling)));
    const float travelled = t->getContentOffset().y - y0;
    // The full sum is 40 / 0.05 = 800. Stopping at a step of about 1 leaves out roughly 1 / 0.05 =
    // 20, which the tolerance of 25 covers.
    EXPECT_NEAR(40 / (1 - 0.95), travelled, 25);  // the geometric sum, less the stop at 1.0
}

class TableTouchTest : public TableViewTest {
public:
    void SetUp() override {
        TableViewTest::SetUp();
        // The view is as large as the content, so all seven cells are shown and positions in the
        // table equal those in its container.
        table = makeTable(&screen, {ScrollViewDirection::Vertical, kTableViewFillTopDown, 3, 4, 10}, Size(332, 182));
        scene->addChild(table);
        screen.j.clear();
    }
    // Cell 4 spans (114, 68) to (214, 118) in the table.
    void tap(float x = 164, float y = 93) {
        touch(x, y, TouchPhase::Began);
        touch(x, y, TouchPhase::Ended);
    }
    qkTableView* table = nullptr;
};

TEST_F(TableTouchTest, TouchSequences) {
    struct Case {
        const char* name;
        std::function<void(TableTouchTest&)> steps;
        Journal journal;
    };
    // The tap at x 216 falls between cell 4, which ends at 214, and cell 5, which starts at 218,
    // and so presses nothing.
    const std::vector<Case> cases = {
        {"tap", [](TableTouchTest& t) { t.tap(); }, {"highlight:4", "unhighlight:4", "touched:4"}},
        {"padding between cells", [](TableTouchTest& t) { t.tap(216, 93); }, {}},
        {"move past 7/160 inch",
         [](TableTouchTest& t) {
             t.touch(164, 93, TouchPhase::Began);
             t.touch(164, 97, TouchPhase::Moved);  // below the threshold
             // 8 away from the start, which ends the press; lifting the finger then brings no
             // "touched".
             t.touch(164, 101, TouchPhase::Moved);
             t.touch(164, 101, TouchPhase::Ended);
         },
         {"highlight:4", "unhighlight:4"}},
        {"second finger",
         [](TableTouchTest& t) {
             t.touch(164, 93, TouchPhase::Began);
             // This finger lands on cell 3, which gets no highlight. It ends the first finger's
             // press, so neither lift counts as a tap.
             t.touch(60, 93, TouchPhase::Began, 2);
             t.touch(60, 93, TouchPhase::Ended, 2);
             t.touch(164, 93, TouchPhase::Ended);
         },
         {"highlight:4", "unhighlight:4"}},
        {"ends outside the table without moving",
         [](TableTouchTest& t) {
             t.touch(164, 93, TouchPhase::Began);
             // No move was sent before, so the place of the end alone must rule out the tap.
             t.touch(500, 600, TouchPhase::Ended);
         },
         {"highlight:4", "unhighlight:4"}},
        {"long press at 0.5 s, then the tap still counts",
         [](TableTouchTest& t) {
             t.touch(164, 93, TouchPhase::Began);
             t.runFor(0.45f);
             // A marker between the two waits: "long:4" has to come after it, when 0.45 + 0.1 s
             // have passed the limit.
             t.screen.j.push_back("0.45 s");
             t.runFor(0.1f);
             t.touch(164, 93, TouchPhase::Ended);
         },
         {"highlight:4", "0.45 s", "long:4", "unhighlight:4", "touched:4"}},
        {"cancel",
         [](TableTouchTest& t) {
             t.touch(164, 93, TouchPhase::Began);
             t.touch(164, 93, TouchPhase::Cancelled);
             // Longer than a long press takes, to show that the cancel stopped its timer.
             t.runFor(0.6f);
         },
         {"highlight:4", "unhighlight:4"}},
        {"reload during a press",
         [](TableTouchTest& t) {
             t.touch(164, 93, TouchPhase::Began);
             // Takes the pressed cell away, so the table ends the press itself; neither the timer
             // nor the later lift may report anything more.
             t.table->reloadData();
             t.runFor(0.6f);
             t.touch(164, 93, TouchPhase::Ended);
         },
         {"highlight:4", "unhighlight:4"}},
        {"the pressed cell removed",
         [](TableTouchTest& t) {
             t.touch(164, 93, TouchPhase::Began);
             // The unhighlight has to come while the cell still has its index, or the journal
             // would not read 4.
             t.table->removeCellAtIndex(4);
             t.touch(164, 93, TouchPhase::Ended);
         },
         {"highlight:4", "unhighlight:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.j.clear();
        c.steps(*this);
        EXPECT_EQ(c.journal, screen.j);
        // However a press ends, it may leave neither a pressed cell nor a drag behind for the next
        // case.
        EXPECT_EQ(nullptr, table->getPressedCell());
        EXPECT_FALSE(table->isDragging());
        // Puts back cells and offset after a case that removed or moved them.
        table->reloadData();
    }
}

TEST_F(TableTouchTest, AnEndTheTableDoesNotHandleStillLetsTheFingerGo) {
    for (int road : {0, 1}) {  // the delegate claims the end / the table is hidden
        SCOPED_TRACE(road);
        screen.j.clear();
        touch(164, 93, TouchPhase::Began);
        // Set only after the touch began, so that the press itself starts normally.
        if (road == 0) screen.claimEnd = true;
        if (road == 1) table->setVisible(false);
        touch(164, 93, TouchPhase::Ended);
        screen.claimEnd = false;
        table->setVisible(true);
        EXPECT_EQ((Journal{"highlight:4", "unhighlight:4"}), screen.j);
        EXPECT_FALSE(table->isDragging());
        // Nothing was dragged, so letting go must not start a deceleration either.
        EXPECT_FALSE(table->isScheduled(ENGINE_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling)));
        screen.j.clear();
        tap();  // the next finger is taken
        EXPECT_EQ((Journal{"highlight:4", "unhighlight:4", "touched:4"}), screen.j);
    }
}

TEST_F(TableTouchTest, WithoutADelegateThereIsNoHighlightAndNoTimer) {
    table->m_pTableDelegate = nullptr;
    touch(164, 93, TouchPhase::Began);
    // The press is tracked without a delegate too; just the reports to it are left out.
    EXPECT_NE(nullptr, table->getPressedCell());
    run(0.6f);
    touch(164, 93, TouchPhase::Ended);
    EXPECT_TRUE(screen.j.empty());
}

TEST_F(TableTouchTest, AButtonInACellFiresAfterTheCellsTap) {
    screen.withMenu = true;
    // Needed for the cells to be asked for again and get their menus.
    table->reloadData();
    TableViewCell* cell = table->cellAtIndex(4);
    ASSERT_NE(nullptr, cell);
    EXPECT_NE(nullptr, static_cast<qkTableViewCell*>(cell)->getMenu());
    EXPECT_EQ(cell, static_cast<qkTableViewCell*>(cell)->getMenu()->getParent());
    // The menu takes no touches of its own; the cell passes them on, which is what puts "button"
    // behind "touched:4".
    EXPECT_FALSE(static_cast<qkTableViewCell*>(cell)->getMenu()->isTouchEnabled());
    screen.j.clear();
    tap(124, 78);  // on the button in cell 4's lower-left corner
    EXPECT_EQ((Journal{"highlight:4", "unhighlight:4", "touched:4", "button"}), screen.j);
    // A drag that starts on the button cancels it.
    screen.j.clear();
    touch(124, 78, TouchPhase::Began);
    // 12 up is a drag for the table, so the menu is cancelled and must be back in Waiting instead
    // of holding on to the item.
    touch(124, 90, TouchPhase::Moved);
    touch(124, 90, TouchPhase::Ended);
    EXPECT_EQ((Journal{"highlight:4", "unhighlight:4"}), screen.j);
    EXPECT_EQ(MenuState::Waiting, static_cast<qkTableViewCell*>(cell)->getMenu()->getState());
    // Adding the same menu again keeps one; a new one replaces it.
    qkTableViewCell* c = static_cast<qkTableViewCell*>(cell);
    Menu* menu = c->getMenu();
    // An equal count after the swap shows that the old menu was taken off the cell and not merely
    // forgotten.
    const unsigned int children = c->getChildrenCount();
    c->addMenu(menu);
    EXPECT_EQ(children, c->getChildrenCount());
    Menu* other = Menu::create();
    c->addMenu(other);
    EXPECT_EQ(other, c->getMenu());
    EXPECT_EQ(children, c->getChildrenCount());
    // Null is ignored and leaves the present menu in place.
    c->addMenu(nullptr);
    EXPECT_EQ(other, c->getMenu());
}

TEST_F(TableTouchTest, ADelegateThatClosesTheTableInTheTapReturnsSafely) {
    screen.closeOnTouch = true;
    screen.withMenu = true;
    table->reloadData();
    screen.j.clear();
    // The point lies on the button, so the table still has a menu to deal with when its delegate
    // removes it. The test does not use "table" afterwards, as it may be gone.
    tap(124, 78);
    EXPECT_EQ((Journal{"highlight:4", "unhighlight:4", "touched:4"}),
              screen.j);  // the closed cell's button stays quiet
    EXPECT_EQ(0u, director()->getOpenGLView()->touchesDown());
}

TEST_F(TableTouchTest, ScrollingThePressedCellAwayUnhighlightsItBeforeItIsRecycled) {
    screen.count = 100;
    screen.logRecycle = true;
    // 34 lines make the content 20 + 34 * 54 = 1856 high. The list starts at its top, so cell 4 is
    // still under the usual point.
    table->reloadData();
    screen.j.clear();
    touch(164, 93, TouchPhase::Began);
    // The top is at 182 - 1856 = -1674, so this moves the content up by 674 and carries cell 4 far
    // out of the view.
    table->setContentOffset(Point(0, -1000));
    ASSERT_GE(screen.j.size(), 3u);
    EXPECT_EQ("highlight:4", screen.j[0]);
    const auto unhighlight = std::find(screen.j.begin(), screen.j.end(), "unhighlight:4");
    const auto recycle = std::find(screen.j.begin(), screen.j.end(), "recycle:4");
    ASSERT_NE(screen.j.end(), unhighlight);
    EXPECT_LT(unhighlight, recycle);
    screen.j.clear();
    screen.logRecycle = false;
    // The finger lifts with its cell gone; whatever lies below it now must not count as touched.
    touch(164, 93, TouchPhase::Ended);
    for (const std::string& e : screen.j) EXPECT_EQ(std::string::npos, e.find("touched")) << e;
}

// Empty actions let the dialog cover and uncover the scene without an animation.
class Cover : public qk::qkModuleDialog {
public:
    void runOpenAction() override {}
    void runCloseAction() override {}
};

TEST_F(TableTouchTest, CoveredMidPressEndsThePressAndTakesANewTapOnceUncovered) {
    touch(164, 93, TouchPhase::Began);
    // The move has already ended the highlight, so covering the table must not add a second
    // "unhighlight:4".
    touch(164, 110, TouchPhase::Moved);  // mid-drag as well
    Cover* dialog = new Cover();
    dialog->init();
    dialog->autorelease();
    // Being modal, it suspends the scene, and the table with it. The table has to let go of the
    // finger at this point, since the lift below comes while it is covered.
    dialog->open(true, false);
    EXPECT_EQ((Journal{"highlight:4", "unhighlight:4"}), screen.j);
    EXPECT_FALSE(table->isDragging());
    touch(164, 110, TouchPhase::Ended);  // lifted under the dialog
    run(0.6f);
    dialog->close(true);
    screen.j.clear();
    tap();
    EXPECT_EQ((Journal{"highlight:4", "unhighlight:4", "touched:4"}), screen.j);
}

}  // namespace
