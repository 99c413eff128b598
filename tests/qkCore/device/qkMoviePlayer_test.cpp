/*
 * Checks the movie player and location calls with no Java VM present, then the player on top of
 * the desktop video. In the second part playMovie only prepares a movie: start and end reach the
 * delegate as the test moves a manual clock and polls, so no real time passes. The player is
 * shared, so the fixture sets its delegate before a test and takes it away afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "android/DesktopVideo.h"
#include "android/JniBridge.h"
#include "device/qkLocation.h"
#include "device/qkMoviePlayer.h"
#include "support/TestSupport.h"

namespace {

using qk::qkLocation;
using qk::qkLocationCoordinate2D;

TEST(PlatformHooksWithoutJava, CallsAreSkippedSilently) {
    // The precondition of the test: with no VM the calls below have no Java side to reach. They
    // must then return quietly, with the queries answering false and no assertion raised.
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

namespace {

// What the delegate heard, in order.
struct Heard : qk::qkMoviePlayerDelegate {
    std::vector<std::string> events;
    void movieStartsPlaying() override { events.push_back("start"); }
    void moviePlaybackFinished() override { events.push_back("end"); }
};

// The desktop player installed, a package with one movie, the stepped clock.
class DesktopMovie : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a movie is played. Its content does not matter, as the length is set to two seconds
        // below.
        std::ofstream(m_folders.resources() + "open.mp4") << "movie";
        m_video = engine::DesktopVideo::install();
        m_video->setSeconds(2);
        player()->setDelegate(&m_heard);
    }
    void TearDown() override {
        // The player outlives the fixture and would otherwise keep a pointer to the destroyed
        // m_heard.
        player()->setDelegate(nullptr);
        engine::DesktopVideo::uninstall();
    }
    static qk::qkMoviePlayer* player() { return qk::qkMoviePlayer::shareMoviePlayer(); }
    void step(double seconds) {
        // The clock has to move before the poll, since the poll compares the new time with the
        // length of the movie and reports what is due.
        m_clock->advanceSeconds(seconds);
        m_video->poll();
    }

    testsupport::ScopedFileFolders m_folders;
    testsupport::ScopedManualClock m_clock;
    // Obtained from install and given back through uninstall, so the fixture never deletes it.
    engine::DesktopVideo* m_video = nullptr;
    Heard m_heard;
};

TEST_F(DesktopMovie, PlaysForItsLengthOnTheClockThenEnds) {
    player()->updateOrientationWithOrientation(2);
    player()->setNoSkip(true);
    player()->playMovie("open.mp4");
    EXPECT_TRUE(m_heard.events.empty()) << "the start comes with the next frame";
    EXPECT_EQ(2, m_video->orientation());
    EXPECT_TRUE(m_video->noSkip());
    EXPECT_EQ(m_folders.resources() + "open.mp4", m_video->path());
    // (after, heard so far, still playing)
    const struct {
        // Counted from the previous step, not from the start: 0 + 1.99 + 0.01 reaches the two
        // seconds exactly and ends the movie. Five more seconds must not report the end again.
        double after;
        std::vector<std::string> heard;
        bool playing;
    } steps[] = {
        {0, {"start"}, true},
        {1.99, {"start"}, true},
        {0.01, {"start", "end"}, false},
        {5, {"start", "end"}, false},
    };
    for (const auto& s : steps) {
        step(s.after);
        EXPECT_EQ(s.heard, m_heard.events) << "after " << s.after;
        EXPECT_EQ(s.playing, player()->isPlaying()) << "after " << s.after;
    }
}

TEST_F(DesktopMovie, MissingFileSkipAndCancelEachReportOnce) {
    testsupport::LogRecorder logs;
    // A movie that is not there starts and ends at the first frame.
    player()->playMovie("gone.mp4");
    // No time passes, yet this one poll delivers both reports.
    step(0);
    EXPECT_EQ((std::vector<std::string>{"start", "end"}), m_heard.events);
    EXPECT_TRUE(logs.contains("gone.mp4 is not there, the movie ends at once"));

    // A skip before the first frame reports the start, then the end, once.
    m_heard.events.clear();
    player()->playMovie("open.mp4");
    // Answers whether a movie was there to finish, hence false the second time.
    EXPECT_TRUE(m_video->finish());
    EXPECT_FALSE(m_video->finish()) << "nothing plays any more";
    // Goes past the full length, to show that the natural end adds no second report after the
    // skip.
    step(3);
    EXPECT_EQ((std::vector<std::string>{"start", "end"}), m_heard.events);

    // Cancelled by the game: no report at all.
    m_heard.events.clear();
    player()->playMovie("open.mp4");
    // Long enough for the start but not for the end, so an end after the cancel could only come
    // from the cancelled movie.
    step(0.5);
    player()->cancelPlaying();
    step(3);
    EXPECT_EQ(std::vector<std::string>{"start"}, m_heard.events);
    EXPECT_FALSE(player()->isPlaying());
}

}  // namespace
