// The map helpers: guide positions from ini/GuidePos.ini, Bezier points,
// point pictures and point states, as tables derived by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "base/qkAvlTree.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "net/data/IntegerObject.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "support/TestSupport.h"

namespace {

using kelvo::GameCommonFun;

TEST(GameCommonFunMap, GuidePositionsWithAndWithoutOffset) {
    testsupport::ScopedFileFolders folders;
    shelltest::putFile(folders.resources(), "ini/GuidePos.ini",
                       "[GuideWhiteRightArrow]\nx=400\ny=120.5\n[OnlyX]\nx=7\n");
    // Look-ups may be cached from an earlier test, so they are forgotten once the new file is in
    // place.
    engine::FileUtils::shared().purgeCachedEntries();
    // Starts with values found nowhere in the file, so the first check proves that both
    // coordinates are written.
    engine::Point p(9, 9);
    GameCommonFun::setIniPos("GuideWhiteRightArrow", p);
    EXPECT_EQ(engine::Point(400, 120.5f), p);
    // The offset is added to the values of the file: 400 - 56 = 344 and 120.5 - 30 = 90.5.
    GameCommonFun::setIniPos("GuideWhiteRightArrow", p, engine::Point(-56, -30));
    EXPECT_EQ(engine::Point(344, 90.5f), p);
    // The point still holds (344, 90.5) here. The result (7, 0) shows that a missing y is set to 0
    // and that the old value neither stays nor is added.
    GameCommonFun::setIniPos("OnlyX", p);
    EXPECT_EQ(engine::Point(7, 0), p);
    GameCommonFun::setIniPos("Missing", p, engine::Point(58, 38));
    EXPECT_EQ(engine::Point(58, 38), p) << "an absent section reads 0";
    engine::AutoreleasePool::current().drain();
}

TEST(GameCommonFunMap, BezierPointsAndPointPictures) {
    // At t = 0 the curve is at its first value and at t = 1 at its last; the two in the middle
    // have no weight there.
    EXPECT_FLOAT_EQ(2, GameCommonFun::bezierat(2, 10, 20, 30, 0));
    EXPECT_FLOAT_EQ(30, GameCommonFun::bezierat(2, 10, 20, 30, 1));
    // 0.125 x 0 + 0.375 x 0 + 0.375 x 100 + 0.125 x 100
    EXPECT_FLOAT_EQ(50, GameCommonFun::bezierat(0, 0, 100, 100, 0.5f));
    // 0.729 x 0 + 0.243 x 40 + 0.027 x 80 + 0.001 x 120 at t = 0.1
    EXPECT_NEAR(12.0f, GameCommonFun::bezierat(0, 40, 80, 120, 0.1f), 1e-4);
    const std::pair<int, const char*> pictures[] = {
        {1, "point_gray.png"}, {2, "point_yerrow.png"}, {3, "point_green.png"}, {0, "kept"}, {4, "kept"}};
    for (const auto& c : pictures) {
        // Filled beforehand, because getPointImg leaves the text alone for a number outside 1 to
        // 3, here 0 and 4.
        std::string out = "kept";
        GameCommonFun::getPointImg(c.first, out);
        EXPECT_EQ(c.second, out) << c.first;
    }
}

TEST(GameCommonFunMap, PointStates) {
    testsupport::ScopedFileFolders folders;
    kelvo::GameSingleton::purgeGameSingleton();
    // Makes 900 the highest pass, which the last case needs. The singleton is purged before and
    // after, so no other test shares this limit.
    kelvo::GameSingleton::shareGameSingleton()->setPassMax(900);
    qk::qkAVLTree* tree = new qk::qkAVLTree();
    tree->setObject("101", kelvo::IntegerObject::create(5));
    tree->setObject("900", kelvo::IntegerObject::create(5));
    struct Case {
        int id, progress, state;
    };
    // The stored value is 5. The same progress gives state 2, a lower one 3 and a higher one 1.
    // Pass 900 also stores 5, and progress 9 would give 1, but the highest pass gives 3.
    const Case cases[] = {{101, 5, 2}, {101, 4, 3}, {101, 6, 1}, {102, 0, 2}, {102, 1, 1},  // absent: compared with 0
                          {900, 9, 3}};                                                     // the highest pass
    for (const Case& c : cases)
        EXPECT_EQ(c.state, GameCommonFun::getPointCommonState(tree, c.id, c.progress)) << c.id << " " << c.progress;
    // Without a tree the id counts as absent: its value is 0, equal to the progress, so the state
    // is 2.
    EXPECT_EQ(2, GameCommonFun::getPointCommonState(nullptr, 5, 0));
    // The tree came from new and belongs to the test. The numbers made by create are let go when
    // the pool is drained below.
    tree->release();
    kelvo::GameSingleton::purgeGameSingleton();
    engine::AutoreleasePool::current().drain();
}

}  // namespace
