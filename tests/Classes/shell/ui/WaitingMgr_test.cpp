// The waiting manager as one table of scripted listener and event calls on
// the manual clock: the layer's status after each call, its state at the
// end, and when the 5-second time-out acts (the cut's trace line, or the tip
// of a version check).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ui/WaitingTestSupport.h"
#include "net/qkNetManager.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

using kelvo::CWaitingMgr;

namespace {

// Runs short scripts of manager calls and compares the status after each call, the state at the
// end, and the time at which the cut's line or the tip first shows. play() works through the
// script and moves m_now by way of advance(); firstTimes() goes on from that same m_now, so its
// times count from the start of the script. Each case begins with a new manager, a cleared log and
// scene 17, since the cases share one fixture.
constexpr const char* kCutLine = "!!!!!!!!!!!!!!!!!!!!!!!!! WaitingLayer::OnAutoDisconnect";
constexpr const char* kTipLine = "Tip Update check failed";
// A quarter second is exact in binary, so the summed times can be compared with the expected ones
// by plain equality.
constexpr float kStep = 0.25f;
// The latest cut expected is at 11 s; -1 in the table means that nothing showed up to and
// including 16 s.
constexpr float kHorizon = 16.0f;

class WaitingMgrTest : public waittest::WaitingFixture {
protected:
    void advance(float seconds) {
        // The small margin keeps a rounded sum from adding a frame: 4 s gives 16 frames, and 0 s
        // gives none. Frames run by calling frame() directly do not count in m_now.
        for (float t = 0; t < seconds - 1e-4f; t += kStep) {
            frame(kStep);
            m_now += kStep;
        }
    }
    // Runs "op, op, ..." and answers the status after each listener call.
    std::string play(const std::string& script) {
        // Operations are split at commas, and reading by words drops the blank after each comma.
        // An operation without a number, such as "sys", leaves n at 0. Waits, scene changes and
        // purchase answers continue the loop early, so they add nothing to the trail.
        std::string trail;
        std::istringstream ops(script);
        std::string op;
        CWaitingMgr* w = CWaitingMgr::GetInstance();
        while (std::getline(ops, op, ',')) {
            std::istringstream words(op);
            std::string verb;
            int n = 0;
            words >> verb >> n;
            if (verb[0] == '+') {
                advance(std::stof(verb.substr(1)));
                continue;
            }
            if (verb == "scene") {
                navtest::start({n});
                advance(0);
                // A frame of zero length lets the new scene enter without using up any of the
                // script's time.
                frame(0);
                continue;
            }
            if (verb == "iap") {
                stubs::setAnswer("PaymentMgr::IsInIAP", static_cast<long long>(n));
                continue;
            }
            if (verb == "req")
                w->onRequestedMsg(n);
            else if (verb == "resp")
                w->onResponsedMsg(n);
            else if (verb == "sys")
                w->onRequestedSysMsg();
            else if (verb == "sysend")
                w->onResponsedSysMsg(false);
            else if (verb == "down")
                w->onResponsedSysMsg(true);
            else if (verb == "add")
                w->AddWaitingEvent(n);
            else if (verb == "del")
                w->DelWaitingEvent(n);
            else if (verb == "reset")
                w->ResetWaitingInfo();
            else if (verb == "text")
                w->setWaitingTextType(n);
            else
                ADD_FAILURE() << "no such op " << verb;
            // Setting the text type is no listener or event call, so it leaves no entry: "text 1,
            // sys" gives "2", while "add 0, req 1, +6, del 0" gives "1 1 2".
            if (verb != "text") trail += (trail.empty() ? "" : " ") + std::to_string(waittest::layer()->GetStatus());
        }
        return trail;
    }
    static bool shown(const std::string& tip) {
        const std::vector<std::string> tips = tiptest::shown();
        return std::find(tips.begin(), tips.end(), tip) != tips.end();
    }
    // The first time (since the script's start) each line shows, stepping
    // on to the horizon; -1 for never.
    std::vector<float> firstTimes(const std::vector<std::string>& lines) {
        // The lines are looked for before the first step, so one that is already there gets the
        // time at which the script ended, not the time it appeared. A script must therefore end
        // before the time-out it expects. The check also runs once at the horizon itself.
        std::vector<float> at(lines.size(), -1);
        for (;;) {
            for (size_t i = 0; i < lines.size(); ++i)
                if (at[i] < 0 && (log.contains(lines[i]) || shown(lines[i]))) at[i] = m_now;
            if (m_now >= kHorizon) return at;
            advance(kStep);
        }
    }

    testsupport::LogRecorder log;
    stubs::ScopedJournal journal;
    float m_now = 0;
};

}  // namespace

TEST_F(WaitingMgrTest, ScriptsToStatusStateAndTimeOut) {
    const std::string idle = "status 0 hidden text 0 label -";
    const std::string waits = "status 2 shown text 0 label -";
    // Status 2 means a request or event 1 is pending, 1 that event 0 is present, whatever else is,
    // and 0 that nothing is left. A time-out falls 5 s after the last restart: a reply at 4 s
    // gives 4 + 5 = 9, and event 0 removed at 6 s gives 6 + 5 = 11. A purchase does not stop the
    // count but makes the look at 5 s pass, so one that ends at 7 s is cut at the next look, at 10
    // s.
    struct Case {
        const char* name;
        const char* script;
        const char* trail;
        std::string state;
        float cutAt;  // the cut's trace line; -1 never
        float tipAt;  // the version check's tip; -1 never
    } cases[] = {
        {"a request and its reply in one tick", "req 1, resp 1", "2 0", idle, -1, -1},
        {"an unanswered request", "req 1", "2", waits, 5, -1},
        {"the first of two answered at 4 s", "req 1, req 2, +4, resp 1", "2 2 2", waits, 9, -1},
        {"a push (id 0) and an unknown id restart nothing", "req 1, +3, resp 0, +1, resp 7", "2 2 2", waits, 5, -1},
        {"an id announced twice restarts, counts once", "req 1, +3, req 1, +1, resp 1, req 2", "2 2 0 2", waits, 9, -1},
        {"event 0 with a request: no time-out", "add 0, req 1", "1 1", "status 1 shown text 0 label -", -1, -1},
        {"event 0 goes: the request's count starts", "add 0, req 1, +6, del 0", "1 1 2", waits, 11, -1},
        {"removing an absent event restarts nothing", "req 1, +3, del 1, del 0", "2 2 2", waits, 5, -1},
        {"a disconnect drops the requests", "req 1, req 2, +2, down", "2 2 0", idle, -1, -1},
        {"a disconnect also ends event 1", "sys, req 1, down", "2 2 0", idle, -1, -1},
        {"a disconnect keeps event 0", "add 0, req 1, down", "1 1 1", "status 1 shown text 0 label -", -1, -1},
        {"a disconnect with nothing pending restarts nothing", "sys, +3, del 1, req 1, +2, down", "2 0 2 0", idle, -1,
         -1},
        {"a connect event with nothing to drop", "req 1, +3, sysend", "2 2", waits, 5, -1},
        {"a system wait alone times out", "sys", "2", waits, 5, -1},
        {"reset forgets everything", "req 1, add 1, add 0, +2, reset", "2 2 1 0", idle, -1, -1},
        {"the version check shows its text, then its tip", "text 1, sys", "2",
         "status 2 shown text 1 label Checking for updates", -1, 5},
        {"the version check's end hides its text", "text 1, sys, +1, sysend", "2 0",
         "status 0 hidden text 0 label hidden", -1, -1},
        {"on scene 31 the link stays", "scene 31, req 1", "2", waits, -1, -1},
        {"on scene 25 the link stays", "scene 25, req 1", "2", waits, -1, -1},
        {"on scene 37 the link stays", "scene 37, req 1", "2", waits, -1, -1},
        {"during a purchase the link stays", "iap 1, req 1", "2", waits, -1, -1},
        {"the purchase ends: the next look cuts", "iap 1, req 1, +7, iap 0", "2", waits, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager goes before the scene starts, so that a new layer enters with it. A cut line
        // left in the log would be taken by firstTimes() for this case's own.
        CWaitingMgr::Release();
        stubs::resetJournal();
        log.clear();
        navtest::start({17});
        frame(0);
        m_now = 0;
        // The order matters: firstTimes() runs the clock on to 16 s and sets off the time-out,
        // which would change the state compared before it.
        EXPECT_EQ(c.trail, play(c.script));
        EXPECT_EQ(c.state, waittest::state());
        EXPECT_EQ((std::vector<float>{c.cutAt, c.tipAt}), firstTimes({kCutLine, kTipLine}));
    }
}

TEST_F(WaitingMgrTest, EndOfWaitingIsLoggedAndTheTipLeavesTheSets) {
    CWaitingMgr* w = CWaitingMgr::GetInstance();
    w->onRequestedMsg(4);
    w->onResponsedMsg(4);
    EXPECT_TRUE(log.contains("CWaitingMgr Waiting Fin"));
    // Cleared so that the next check sees only what the second answer writes.
    log.clear();
    w->onResponsedMsg(4);
    EXPECT_FALSE(log.contains("CWaitingMgr Waiting Fin")) << "an answer for no pending id changes nothing";

    // The version check's time-out hides the layer and leaves the sets; the
    // next change shows it again. The text is built when the layer enters.
    CWaitingMgr::Release();
    w = CWaitingMgr::GetInstance();
    w->setWaitingTextType(CWaitingMgr::kTextVersionCheck);
    w->onRequestedSysMsg();
    w->onRequestedMsg(9);
    advance(5);
    EXPECT_EQ(std::vector<std::string>{kTipLine}, tiptest::shown());
    // The status stays 2 although the layer is hidden, because request 9 and event 1, which came
    // from the system wait, are both still in their sets.
    EXPECT_EQ("status 2 hidden text 1 label Checking for updates", waittest::state());
    EXPECT_EQ((std::set<int>{9}), w->GetPendingRequests());
    EXPECT_EQ((std::set<int>{1}), w->GetWaitingEvents());
    w->onRequestedMsg(10);
    EXPECT_EQ("status 2 shown text 1 label Checking for updates", waittest::state());
}
