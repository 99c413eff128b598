// The server drop-down list on the offscreen GL context: where a touch keeps
// or closes it, what a choice does to the login road and the screens it
// tells, its one highlight, and rows chosen after the list was read again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "base/qkAvlTree.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/text/LabelTTF.h"
#include "shell/DropList.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

namespace {

using kelvo::dropList;
using kelvo::GameSingleton;
using Lines = std::vector<std::string>;

// Each entry reads key=name:host:port. The keys 0, 1, 2 are what getChosenServerKey returns after
// a choice, and the name is what the row shows.
constexpr const char* kThree = "[IpInfo]\n0=Alpha:127.0.0.11:3001\n1=Beta:127.0.0.12:3002\n2=Gamma:127.0.0.13:3003\n";
// Packed as red, green, blue, alpha from the top byte: 200, 30, 30, 255 as passed to picture()
// gives C8 1E 1E FF. The two colours must match the pictures made in SetUp.
constexpr uint32_t kRowColour = 0xC81E1EFF;        // chose_off.png
constexpr uint32_t kHighlightColour = 0x1EC81EFF;  // chose_on.png

// Stands in for the login and the registration screen. It is a Layer so that its retain count can
// be followed, and it records the names it is told in order.
class Told : public engine::Layer, public kelvo::changeSerName {
public:
    void reLoadServerName(const char* name) override { names.push_back(name); }
    Lines names;
};

class DropListTest : public layertest::LayerTest {
protected:
    // The pictures and the server list are written before makeContext, and the singleton is purged
    // before loadIpConfig, so that it reads this list and not one kept from an earlier test. The
    // journal is emptied last, so set-up calls are not in it.
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        // Without a context the scene stays null. Each test has to check m_context first and skip,
        // because a void SetUp that returns early does not stop the test body.
        if (!m_context) return;
        ASSERT_TRUE(picture("chose_off.png", 320, 45, 200, 30, 30));
        ASSERT_TRUE(picture("chose_on.png", 320, 45, 30, 200, 30));
        serverList(kThree);
        if (!makeContext()) return;
        GameSingleton::purgeGameSingleton();
        scene = engine::Scene::create();
        runStable(scene);
        game()->loadIpConfig();
        stubs::resetJournal();
    }
    // The order matters: an open list is closed while its scene is still there, then the test's
    // reference goes, and the pool is drained while the GL context still exists. The null checks
    // cover skipped tests, where no list was made.
    void TearDown() override {
        if (list && list->isOpened()) list->close(true);
        if (list) list->release();
        list = nullptr;
        GameSingleton::purgeGameSingleton();
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        engine::AutoreleasePool::current().drain();
        drawtest::DrawTest::TearDown();
    }
    bool picture(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgba;
        // Four bytes per pixel, fully opaque. At 320 x 45 the picture covers exactly one cell, so
        // a probe in the row reads this plain colour.
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
        return engine::Image::writePNG(m_folders.resources() + name, rgba.data(), w, h, true);
    }
    void serverList(const std::string& text) {
        // Replaces the file and forgets the cached copy. The singleton keeps its entries until the
        // test calls loadIpConfig itself.
        shelltest::putFile(m_folders.resources(), "ini/Ip.ini", text);
        engine::FileUtils::shared().purgeCachedEntries();
    }
    static GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
    // The list as the login screen opens it, held by the test so that it can
    // be asked after it closed.
    dropList* openList(qk::qkAVLTree* entries, engine::Point anchor = engine::Point(100, 500)) {
        // Gives back the list of an earlier call, so a test may open several. The retain below
        // keeps the new one alive after it closes, when the scene has let go of it.
        if (list) list->release();
        list = dropList::create();
        list->retain();
        // Entries, pictures and anchor are given before open, so the list is complete when it
        // appears.
        list->loadListData(entries, "chose_on.png", "chose_off.png", anchor);
        list->open(true, false);
        step(0);
        return list;
    }
    // A touch at a design point (the view is a tenth of it, y down).
    void touch(float x, float y, engine::TouchPhase phase) {
        // The design is 960 high with y up. The design point (100, 500) becomes (10, 46) in the
        // view: 100 / 10 and (960 - 500) / 10.
        director()->getOpenGLView()->injectTouch(1, x / 10, (960 - y) / 10, phase);
    }
    void tap(float x, float y) {
        touch(x, y, engine::TouchPhase::Began);
        touch(x, y, engine::TouchPhase::Ended);
        step(0);
    }
    // The design point at the middle of a shown row.
    engine::Point rowCentre(unsigned int row) {
        // Asks the table where the cell lies and converts from its container, so the result holds
        // for a scrolled table too. It needs an open list, so tests take the point before the tap
        // that closes it.
        qk::qkTableView* table = list->getDropListTableView();
        const engine::Point at = table->offsetFromIndex(row);
        return table->getContainer()->convertToWorldSpace(
            engine::Point(at.x + dropList::kCellWidth / 2, at.y + dropList::kCellHeight / 2));
    }
    static bool near(uint32_t a, uint32_t b) {
        // Compares the four 8-bit channels one by one and allows a difference of 2 for rounding
        // while drawing. C8 against CA passes, C8 against CB does not.
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (d > 2 || d < -2) return false;
        }
        return true;
    }

    engine::Scene* scene = nullptr;
    dropList* list = nullptr;
};

TEST_F(DropListTest, TheTableUnderTheAnchor) {
    if (!m_context) GTEST_SKIP() << "no GL context";
    openList(game()->getIpConfig());
    qk::qkTableView* table = list->getDropListTableView();
    ASSERT_NE(nullptr, table);
    // From the anchor (100, 500): 10 to the left gives x = 90, and 10 down plus the view's height
    // of 400 gives y = 90. The view's top is therefore at 490.
    EXPECT_EQ(engine::Point(90, 90), table->getPosition());
    // Hanging from the anchor: the first row's top 5 under the view's top.
    EXPECT_FLOAT_EQ(490 - 5 - 22.5f, rowCentre(0).y);
    EXPECT_EQ(engine::Size(320, 400), table->getViewSize());
    EXPECT_EQ(engine::Size(320, 45), list->cellSizeForTable(table));
    EXPECT_EQ(3u, list->numberOfCellsInTableView(table));
    EXPECT_FLOAT_EQ(5, table->m_fMarginL);
    EXPECT_FLOAT_EQ(5, table->m_fMarginT);
    EXPECT_FLOAT_EQ(5, table->m_fPadding);
    engine::TableViewCell* row = table->cellAtIndex(1);
    ASSERT_NE(nullptr, row);
    engine::LabelTTF* label = nullptr;
    engine::Array* children = row->getChildren();
    // The cell holds more than the label, so the label is found by its type and not by its place
    // among the children.
    for (unsigned int i = 0; children && i < children->count(); ++i)
        if (auto* found = dynamic_cast<engine::LabelTTF*>(children->objectAtIndex(i))) label = found;
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("Beta", label->getString());
    EXPECT_FLOAT_EQ(22, label->getFontSize());
    EXPECT_EQ(engine::Point(160, 22.5f), label->getPosition()) << "on the picture's centre";
    // 120 left of the centre is 40 from the picture's left edge, clear of the short name drawn in
    // the middle.
    EXPECT_TRUE(near(kRowColour, probe(scene, rowCentre(1).x - 120, rowCentre(1).y)));
}

TEST_F(DropListTest, ATouchOffTheRowsCloses) {
    if (!m_context) GTEST_SKIP() << "no GL context";
    struct Case {
        float x, y;
        bool kept;
    };
    // 3 rows from (100, 500): x in [100, 360], y in [320, 500].
    const Case cases[] = {{150, 330, true}, {150, 300, false}, {100, 500, true},  {360, 320, true},
                          {99, 400, false}, {361, 400, false}, {150, 501, false}, {150, 319, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        openList(game()->getIpConfig());
        // 4 serves as a marker. A choice sets the status to 0, so finding 4 afterwards means that
        // the touch closed or kept the list without choosing a row.
        game()->SetConnectStatus(4);
        tap(c.x, c.y);
        EXPECT_EQ(c.kept, list->isOpened());
        EXPECT_EQ(4, game()->GetConnectStatus()) << "no server chosen";
        if (list->isOpened()) list->close(true);
    }
    // Without entries the list is one row high.
    openList(nullptr);
    // One row is 45 high, so the area reaches from 500 down to 455: 460 lies inside and 450 below
    // it.
    tap(150, 460);
    EXPECT_TRUE(list->isOpened());
    tap(150, 450);
    EXPECT_FALSE(list->isOpened());
}

TEST_F(DropListTest, AChoiceMakesTheGateAndTellsTheScreens) {
    if (!m_context) GTEST_SKIP() << "no GL context";
    auto* login = new Told();
    auto* registration = new Told();
    // The second round picks the server that is already set. It must shut the link down and tell
    // both screens just as the first did, and not be passed over as no change.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Made anew in each round, so the count of shutdown lines below is that of one choice.
        testsupport::LogRecorder log;
        openList(game()->getIpConfig());
        list->setLoginLayer(login);
        list->setRegisterLayer(registration);
        // One reference is the test's from new, the other the list's. Closing gives the second one
        // back, as the check at the end of the round shows.
        EXPECT_EQ(2u, login->retainCount()) << "kept while the list is open";
        game()->SetConnectStatus(4);
        const engine::Point row = rowCentre(1);
        tap(row.x, row.y);
        EXPECT_FALSE(list->isOpened());
        EXPECT_EQ("127.0.0.12", game()->getGateHost());
        EXPECT_EQ(3002, game()->getGatePort());
        EXPECT_EQ("1", game()->getChosenServerKey());
        EXPECT_EQ(0, game()->GetConnectStatus());
        // The same server the second time: the link is shut down again.
        EXPECT_EQ(1, shelltest::countLines(log, "qkNetManager::shutdown"));
        EXPECT_EQ(1u, login->retainCount()) << "given up at the close";
    }
    // One name per round, so a choice tells each screen exactly once.
    EXPECT_EQ((Lines{"Beta", "Beta"}), login->names);
    EXPECT_EQ((Lines{"Beta", "Beta"}), registration->names);
    login->release();
    registration->release();
}

TEST_F(DropListTest, OneHighlightMovesWithThePressedRow) {
    if (!m_context) GTEST_SKIP() << "no GL context";
    openList(game()->getIpConfig());
    qk::qkTableView* table = list->getDropListTableView();
    const engine::Point first = rowCentre(0);
    const engine::Point second = rowCentre(1);
    touch(first.x, first.y, engine::TouchPhase::Began);
    // Cancelled ends the touch without a choice. The list stays open and the highlight stays on
    // the pressed row, where it can be examined.
    touch(first.x, first.y, engine::TouchPhase::Cancelled);
    ASSERT_NE(nullptr, list->getHighlightSprite());
    EXPECT_EQ(table->cellAtIndex(0), list->getHighlightSprite()->getParent());
    EXPECT_TRUE(near(kHighlightColour, probe(scene, first.x - 120, first.y)));
    touch(second.x, second.y, engine::TouchPhase::Began);
    touch(second.x, second.y, engine::TouchPhase::Cancelled);
    // The sprite hangs on the second cell now. A node has one parent, so it has left the first,
    // and the probe there sees the row's own picture again.
    EXPECT_EQ(table->cellAtIndex(1), list->getHighlightSprite()->getParent());
    EXPECT_TRUE(near(kRowColour, probe(scene, first.x - 120, first.y))) << "the first row lost it";
    EXPECT_TRUE(near(kHighlightColour, probe(scene, second.x - 120, second.y)));
    // Objects waiting in the pool still hold references. After draining it the count shows the
    // lasting owners, and a third one would mean a reference that was not given back.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(2u, list->getHighlightSprite()->retainCount()) << "the list's and the cell's";
}

// The list is read anew at each choice: a row names what is under it now,
// and a row with nothing under it chooses nothing.
TEST_F(DropListTest, ARowChosenAfterTheListWasReadAgain) {
    if (!m_context) GTEST_SKIP() << "no GL context";
    openList(game()->getIpConfig());
    // "broken" has no host and port and gets no row, so "solo" becomes row 0 although it stands
    // second in the file.
    serverList("[IpInfo]\nbroken=no port\nsolo=Solo:127.0.0.99:4000\n");
    // The list on screen was opened with the three old entries and is not loaded again; just the
    // data under it changes.
    game()->loadIpConfig();
    // Empties the gate, so that the host and port found below can only come from the tap.
    game()->setGateServer("", 0);
    const engine::Point now = rowCentre(0);
    tap(now.x, now.y);
    EXPECT_FALSE(list->isOpened());
    EXPECT_EQ("127.0.0.99", game()->getGateHost()) << "row 0 as it is now, not Alpha";
    EXPECT_EQ(4000, game()->getGatePort());
    EXPECT_EQ("solo", game()->getChosenServerKey());

    openList(game()->getIpConfig());
    game()->setGateServer("", 0);
    testsupport::LogRecorder log;
    // The table now has one row and could not deliver row 2 by a touch, so a cell with that index
    // is handed to tableCellTouched directly.
    engine::TableViewCell* stale = engine::TableViewCell::create();
    stale->setIdx(2);
    list->tableCellTouched(list->getDropListTableView(), stale);
    // A row without an entry leaves the list open and the gate empty, and writes one line to the
    // log.
    EXPECT_TRUE(list->isOpened());
    EXPECT_EQ("", game()->getGateHost());
    EXPECT_EQ(1, shelltest::countLines(log, "row 2 is no longer in the server list"));
}

}  // namespace
