// The PvP waiting layer on the offscreen GL context: whole seconds left to
// the pause end every 0.5 s of the stage, a stop past the end, a text whose
// conversion does not fit standing as it is, and event 16 in both modes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "fight/controller/HeroFrame.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/screen/FightWaitingLayer.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "text/qkTextLabel.h"

using kelvo::CFightWaitingLayer;

namespace {

TEST(FightWaitingSeconds, TruncatedBoundedAndZeroWhenNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double end, now;
        int seconds;
    } rows[] = {
        {112500, 100000, 12}, {100800, 100000, 0}, {100000, 100000, 0}, {nan, 100000, 0},
        {inf, 100000, 0},     {1e300, 0, INT_MAX}, {9e15, 0, INT_MAX},
    };
    for (const auto& r : rows) EXPECT_EQ(r.seconds, CFightWaitingLayer::SecondsLeft(r.end, r.now)) << r.end;
}

class WaitingLayerTest : public fightscreen::FightScreenTest {
protected:
    std::string extraLayout() const override { return "[Fight_WaitText]\nNodeType=2\nValue=\nx=320\ny=480\n"; }
    std::string texts() const override { return m_waitText; }
    std::string m_waitText = "STR_FIGHT_WAIT=Back in %d s\n";
};

// 12.5 s left: "12" on the first count, then down every 0.5 s; past the end
// the text stays and the count has stopped; off the stage it stops too.
TEST_F(WaitingLayerTest, CountsDownToThePauseEnd) {
    if (!m_context) GTEST_SKIP() << "no GL";
    game()->SetServerTimeMsSync(100000);
    stubs::setAnswer("CFightMgr::GetTimePauseEnd", "112500");
    CFightWaitingLayer* layer = CFightWaitingLayer::create();
    ASSERT_NE(nullptr, layer);
    m_host->addChild(layer);
    const auto selector = ENGINE_SCHEDULE_SELECTOR(CFightWaitingLayer::UpdateText);
    EXPECT_TRUE(layer->isScheduled(selector));
    step(0.5f);
    EXPECT_STREQ("Back in 12 s", layer->GetText()->getString());
    for (int i = 0; i < 23; ++i) step(0.5f);
    EXPECT_STREQ("Back in 0 s", layer->GetText()->getString());
    step(0.5f);
    step(0.5f);
    EXPECT_STREQ("Back in 0 s", layer->GetText()->getString());
    EXPECT_FALSE(layer->isScheduled(selector));
    CFightWaitingLayer* again = CFightWaitingLayer::create();
    m_host->addChild(again);
    again->removeFromParent();
    EXPECT_FALSE(again->isScheduled(selector));
}

class WaitingTextTest : public WaitingLayerTest {
protected:
    WaitingTextTest() { m_waitText = "STR_FIGHT_WAIT=Back in %s%n\n"; }
};

// A downloaded text whose conversions do not fit the number stands as it is.
TEST_F(WaitingTextTest, AnUnfitTextStandsAsItIs) {
    if (!m_context) GTEST_SKIP() << "no GL";
    game()->SetServerTimeMsSync(100000);
    stubs::setAnswer("CFightMgr::GetTimePauseEnd", "112500");
    CFightWaitingLayer* layer = CFightWaitingLayer::create();
    m_host->addChild(layer);
    step(0.5f);
    EXPECT_STREQ("Back in %s%n", layer->GetText()->getString());
}

// Event 16 in PvP closes any waiting layer and opens one when it pauses;
// against monsters it only closes.
TEST_F(WaitingLayerTest, EventSixteenInBothModes) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const int mode : {3, 1}) {
        SCOPED_TRACE(mode);
        mgr->SetFightMode(mode);
        kelvo::GameLayer* layer = made(0);
        m_host->addChild(layer);
        layer->initGame(0);
        kelvo::FightScreenPresenter* presenter = layer->GetPresenter();
        ASSERT_NE(nullptr, presenter);
        mgr->NotifyObserver(16, 1);
        CFightWaitingLayer* first = presenter->GetWaitingLayer();
        EXPECT_EQ(mode == 3, first != nullptr);
        if (mode == 1) {
            // A layer left from before the mode changed still closes.
            mgr->SetFightMode(3);
            mgr->NotifyObserver(16, 1);
            mgr->SetFightMode(1);
            first = presenter->GetWaitingLayer();
            ASSERT_NE(nullptr, first);
        }
        first->retain();
        mgr->NotifyObserver(16, 1);
        if (mode == 3) {
            EXPECT_NE(nullptr, presenter->GetWaitingLayer());
            EXPECT_NE(first, presenter->GetWaitingLayer());
        } else {
            EXPECT_EQ(nullptr, presenter->GetWaitingLayer());
        }
        EXPECT_EQ(nullptr, first->getParent());
        first->release();
        mgr->NotifyObserver(16, 0);
        EXPECT_EQ(nullptr, presenter->GetWaitingLayer());
        layer->removeFromParent();
        step(0);
    }
}

}  // namespace
