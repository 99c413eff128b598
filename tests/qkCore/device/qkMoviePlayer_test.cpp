#include <gtest/gtest.h>

#include "android/JniBridge.h"
#include "device/qkLocation.h"
#include "device/qkMoviePlayer.h"
#include "support/TestSupport.h"

namespace {

using qk::qkLocation;
using qk::qkLocationCoordinate2D;

TEST(PlatformHooksWithoutJava, CallsAreSkippedSilently) {
    ASSERT_EQ(nullptr, engine::JniBridge::getJavaVM());
    testsupport::AssertRecorder asserts;
    testsupport::LogRecorder logs;
    qk::qkMoviePlayer* player = qk::qkMoviePlayer::shareMoviePlayer();
    player->playMovie("missing.mp4");
    EXPECT_TRUE(logs.contains("qkMoviePlayer::playMovie [missing.mp4] [false]"));
    player->cancelPlaying();
    player->setNoSkip(true);
    player->updateOrientationWithOrientation(2);
    EXPECT_FALSE(player->isPlaying());
    qkLocation::shareLocation()->startLocate();
    qkLocation::shareLocation()->stopLocate();
    EXPECT_FALSE(qkLocation::shareLocation()->getGeocoder(qkLocationCoordinate2D(1, 2)));
    EXPECT_TRUE(asserts.entries().empty());
}

}  // namespace
