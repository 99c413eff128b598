// The PvP fight relay on a loopback link: the bodies the own phone sends,
// and what the server's pushes hand to the fight manager, the recorder and
// the rank manager, with the fight events raised on the fight manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/FacadeLink.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "fight/model/FightMgr.h"
#include "net/messages/NetFightPVPAction.h"
#include "net/messages/NetFightPVPFighterInfo.h"
#include "net/messages/NetFightPVPRoundOver.h"
#include "net/messages/NetFightPVPSurrender.h"
#include "net/messages/NetOnFightInfo.h"
#include "net/messages/NetOnFightPVPAction.h"
#include "net/messages/NetOnFightPVPPause.h"
#include "net/messages/NetOnFightPVPResult.h"
#include "net/messages/NetOnFightPVPRoundOver.h"
#include "net/messages/NetOnFightPVPStart.h"
#include "net/messages/NetOnGetFightInfo.h"
#include "net/messages/NetRewardCasualPvp.h"
#include "shell/Subject.h"
#include "support/TestSupport.h"

namespace {

using namespace facadetest;

// The fight events as journal lines.
struct EventLog : Observer {
    // Writes the events into the same journal as the managers' calls, so a test can check the
    // order of both in one list: id 16 with arg 1 reads "event 16, 1".
    void OnNotify(int id, long arg) override { stubs::record("event", id, arg); }
};

// Builds a request message, runs its init() and hands the object to a Held, which owns it from
// then on. The push handlers in SetUp() are built directly, with no init() call.
template <class Message>
Held<Message> registered() {
    auto* m = new Message();
    m->init();
    return Held<Message>(m);
}

// Holds the request messages and push handlers on one open connection. Requests are checked by the
// body written and the effect of the reply; pushes go through pushed(), which returns the effects
// in order.
class PvpFightTest : public FacadeLinkTest {
protected:
    // The refusal box takes its two texts from here. The first is shown as it stands; in the
    // second the server's error replaces %s, so "x" gives "Reason: x".
    std::string texts() const override {
        return "STR_FIGHT_PVP_SERVER_ERROR=Server error\nSTR_FIGHT_PVP_SERVER_EEROR_EXTRA=Reason: %s\n";
    }
    void SetUp() override {
        // Made first, so that the objects below are the routes' delegates.
        fight = kelvo::CFightMgr::GetInstance();
        FacadeLinkTest::SetUp();
        fighterInfo = registered<kelvo::NetFightPVPFighterInfo>();
        action = registered<kelvo::NetFightPVPAction>();
        roundOver = registered<kelvo::NetFightPVPRoundOver>();
        surrender = registered<kelvo::NetFightPVPSurrender>();
        onStart.reset(new kelvo::NetOnFightPVPStart());
        onInfo.reset(new kelvo::NetOnFightInfo());
        onGetInfo.reset(new kelvo::NetOnGetFightInfo());
        onAction.reset(new kelvo::NetOnFightPVPAction());
        onRoundOver.reset(new kelvo::NetOnFightPVPRoundOver());
        onPause.reset(new kelvo::NetOnFightPVPPause());
        onResult.reset(new kelvo::NetOnFightPVPResult());
        onRewards.reset(new kelvo::NetRewardCasualPvp());
        fight->AddObserver(&events);
        // The mark that a fight's result was applied is cleared without an object, so it is not
        // tied to the onResult made above. Without this call a result from an earlier test could
        // make the first one here be dropped.
        kelvo::NetOnFightPVPResult::fightStarted();
        boxtest::closeAll();
        c = open();
    }
    // The fight manager is a singleton and holds a pointer to events, a member of this fixture.
    // The observer has to go before the fixture does, or a later event would reach a dead object.
    void TearDown() override {
        boxtest::closeAll();
        fight->DelObserver(&events);
        FacadeLinkTest::TearDown();
    }
    // The winner 7 is what the reward cases see again as "event 27, 7". The relax flag comes from
    // the relaxed field, so a test sets that field before it calls pushed().
    void answers() override {
        stubs::setAnswer("CombatReportMgr::getWinner", 7LL);
        game()->setRelaxPvpStart(relaxed);
    }
    // The effects of one push, read once its last line is in.
    std::vector<std::string> pushed(const std::string& route, const std::string& body, const std::string& last) {
        // The reset comes before answers(), so that the canned answers are in place when the push
        // arrives. The last argument must name the final journal line expected: naming an earlier
        // one could end the wait too soon.
        resetEffects();
        answers();
        // Analytics calls have a journal of their own, which is cleared here and compared
        // separately from the returned effects.
        analytics::MobClickCpp::reset();
        push(c, route, body, last);
        return effects();
    }

    kelvo::CFightMgr* fight = nullptr;
    EventLog events;
    int relaxed = 0;
    Held<kelvo::NetFightPVPFighterInfo> fighterInfo;
    Held<kelvo::NetFightPVPAction> action;
    Held<kelvo::NetFightPVPRoundOver> roundOver;
    Held<kelvo::NetFightPVPSurrender> surrender;
    Held<kelvo::NetOnFightPVPStart> onStart;
    Held<kelvo::NetOnFightInfo> onInfo;
    Held<kelvo::NetOnGetFightInfo> onGetInfo;
    Held<kelvo::NetOnFightPVPAction> onAction;
    Held<kelvo::NetOnFightPVPRoundOver> onRoundOver;
    Held<kelvo::NetOnFightPVPPause> onPause;
    Held<kelvo::NetOnFightPVPResult> onResult;
    Held<kelvo::NetRewardCasualPvp> onRewards;
    // Declared last and therefore destroyed first, before the message objects above it.
    ServerConn c;
};

TEST_F(PvpFightTest, RequestsAndTheirReplies) {
    // The keys stand in alphabetical order because JsonCpp writes objects that way, so the text
    // can serve as both input and expected body. The %s in the name must reach the wire unchanged.
    const std::string fighter = R"({"def":3.5,"face_id":2,"hp":100,"id":7,"maxhp":120,"name":"%s Ann"})";
    const std::string report =
        R"({"actor":2,"delta":[{"def":0,"hp":-3,"id":1,"maxhp":0},{"def":0,"hp":-40,"id":2,"maxhp":0}],)"
        R"("sender_id":1,"skill_id":0,"skill_lev":0})";
    const std::string fighterBody = "{\"delta\":" + fighter + ",\"type\":2}";
    // The cases keep bare pointers from c_str(), so fighterBody and report have to outlive this
    // array.
    const ExchangeCase cases[] = {
        {"the own fighter",
         [&] { fighterInfo->request(2, netjson::parse(fighter)); },
         "gamelogic.fight.pvp_fighter_info",
         fighterBody.c_str(),
         R"({"error":"ignored"})",
         {}},
        {"an action goes unchanged, its reply ignored",
         [&] { action->request(netjson::parse(report)); },
         "gamelogic.fight.pvp_action",
         report.c_str(),
         R"({"error":"ignored"})",
         {}},
        {"round over", [&] { roundOver->request(); }, "gamelogic.fight.pvp_round_over", "{}", R"({"error":""})", {}},
        {"surrender", [&] { surrender->request(); }, "gamelogic.fight.pvp_surrender", "{}", R"({})", {}},
    };
    for (const ExchangeCase& k : cases) run(c, k);
    // The fighter and action replies carried an error and still raised no box. For round over, an
    // empty error counts as success, as does a surrender reply with no error at all.
    EXPECT_TRUE(boxtest::boxes().empty());
}

TEST_F(PvpFightTest, ARefusedRoundOrSurrenderIsABoxBackToTheHall) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* route;
        const char* error;
        const char* box;
    };
    const Case cases[] = {
        {"round over", [&] { roundOver->request(); }, "gamelogic.fight.pvp_round_over", "x",
         "SingleBtn, 17, Server error, Reason: x, 0, null, false"},
        // The server's text is an argument, never a format.
        {"surrender", [&] { surrender->request(); }, "gamelogic.fight.pvp_surrender", "%n%s",
         "SingleBtn, 17, Server error, Reason: %n%s, 0, null, false"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // boxes() would otherwise still list the box of the case before, and the comparison
        // expects exactly one.
        boxtest::closeAll();
        resetEffects();
        k.call();
        // Waits for one message; the assertion after it stops the test before sent[0] is read from
        // an empty list.
        std::vector<ClientMessage> sent = written(c, 1);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(k.route, sent[0].route);
        // Building the reply as a JSON value leaves the quoting of the error text to the writer.
        // The id of the sent message ties the answer to its request.
        Json::Value reply(Json::objectValue);
        reply["error"] = k.error;
        answer(c, sent[0].id, netjson::compact(reply));
        EXPECT_EQ(std::vector<std::string>{k.box}, boxtest::boxes());
    }
}

TEST_F(PvpFightTest, PushesDriveTheFight) {
    struct Case {
        const char* name;
        const char* route;
        const char* body;
        // Must not be empty, since the loop waits for its last entry.
        std::vector<std::string> effects;
        std::vector<std::string> analytics = {};
    };
    // Bodies of the wrong kind still have an effect: [1] reaches the fight manager as {}, and a
    // reward object instead of a list still clears the old rewards and raises event 27. The end
    // time counts only when pausing: with pause 0 the end of 5 is not passed on. Only type 0 of
    // onGetFightInfo is counted in analytics.
    const Case cases[] = {
        {"the rival's fighter",
         "onFightInfo",
         R"({"id":9,"hp":90})",
         {R"(CFightMgr::OnPVPFightInfo {"hp":90,"id":9})"}},
        {"the rival's fighter of another kind", "onFightInfo", R"([1])", {"CFightMgr::OnPVPFightInfo {}"}},
        {"a friend asks for the own fighter",
         "onGetFightInfo",
         R"({"type":0})",
         {"CFightMgr::ReportMyFightInfo 0"},
         {"event pvp_friend null"}},
        {"a match asks for it", "onGetFightInfo", R"({"type":1})", {"CFightMgr::ReportMyFightInfo 1"}},
        {"an action",
         "onFightPVP_Action",
         R"({"action_id":2,"delta":{"2":{"hp":-4}}})",
         {R"(CFightMgr::OnPVPAction {"action_id":2,"delta":{"2":{"hp":-4}}})"}},
        {"a round over", "onFightPVP_RoundOver", R"({"over_id":2})", {R"(CFightMgr::OnPVPRoundOver {"over_id":2})"}},
        {"paused",
         "onFightPVP_Pause",
         R"({"pause":1,"end":1700000000500})",
         {"CFightMgr::SetTimePauseEnd 1.7e+12", "event 16, 1"}},
        {"resumed", "onFightPVP_Pause", R"({"pause":0,"end":5})", {"event 16, 0"}},
        {"casual rewards replace the list",
         "onRaceRewards",
         R"([{"type":1,"id":0,"num":50},{"type":3,"id":1007,"num":1}])",
         {"CFightMgr::clearCasualReward", "CFightMgr::pushCasualReward 1, 0, 50",
          "CFightMgr::pushCasualReward 3, 1007, 1", "CombatReportMgr::getWinner", "event 27, 7"}},
        {"no casual rewards",
         "onRaceRewards",
         R"([])",
         {"CFightMgr::clearCasualReward", "CombatReportMgr::getWinner", "event 27, 7"}},
        {"rewards of another kind",
         "onRaceRewards",
         R"({"type":1})",
         {"CFightMgr::clearCasualReward", "CombatReportMgr::getWinner", "event 27, 7"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.effects, pushed(k.route, k.body, k.effects.back()));
        EXPECT_EQ(k.analytics, analytics::MobClickCpp::journal());
    }
}

// The server sizes the reward list: past 64 the rest is dropped with one
// line, and the rewards read still reach the fight.
TEST_F(PvpFightTest, AtMostSixtyFourCasualRewards) {
    std::string list;
    // The num values run from 1 to 65, so the last one kept tells which end of the list was cut.
    // No id is sent, and it reads as 0.
    for (int i = 1; i <= 65; ++i)
        list += (i > 1 ? "," : "") + std::string(R"({"type":1,"num":)") + std::to_string(i) + "}";
    testsupport::LogRecorder log;
    const std::vector<std::string> got = pushed("onRaceRewards", "[" + list + "]", "event 27, 7");
    int pushes = 0;
    for (const std::string& line : got) pushes += line.rfind("CFightMgr::pushCasualReward", 0) == 0;
    EXPECT_EQ(64, pushes);
    // The last two lines are getWinner and event 27, so the third from the end is the last reward
    // pushed: num 64, with 65 dropped.
    EXPECT_EQ("CFightMgr::pushCasualReward 1, 0, 64", got[got.size() - 3]);
    EXPECT_TRUE(log.contains("onRaceRewards: 65 rewards, only the first 64 read"));
}

TEST_F(PvpFightTest, TheStartSwitchesToTheWaitingSceneUnlessAMatchCountsDown) {
    // The wait names the last manager call, not the scene line that effects() lists after it.
    EXPECT_EQ((std::vector<std::string>{"PvpRankMgr::setServerStart true", "CFightMgr::clearCasualReward",
                                        "at 16, 1, 0 back 17"}),
              pushed("onFightPVPStart", "{}", "CFightMgr::clearCasualReward"));
    relaxed = 1;
    testsupport::LogRecorder log;
    const std::vector<std::string> got = pushed("onFightPVPStart", "{}", "PvpRankMgr::setServerStart true");
    EXPECT_EQ(std::vector<std::string>{"PvpRankMgr::setServerStart true"}, got) << "no scene, the casual rewards kept";
}

TEST_F(PvpFightTest, AResultCountsOncePerFight) {
    struct Case {
        const char* body;
        std::vector<std::string> effects;
    };
    // The type goes to the recorder and to the time-out flag alike, but with type 1 the rank
    // manager gets nothing. A winner that is not a number, "x", counts as 0 in the recorder and
    // the event, while the rank manager still gets the body as sent.
    const Case cases[] = {
        {R"({"winner":3,"type":0,"score":12})",
         {"CombatReportMgr::setPvpType 0", "CombatReportMgr::setWinner 3", "CFightMgr::SetTimeOutFlag 0",
          R"(PvpRankMgr::s2c_result {"score":12,"type":0,"winner":3})", "event 26, 3"}},
        {R"({"winner":2,"type":1})",
         {"CombatReportMgr::setPvpType 1", "CombatReportMgr::setWinner 2", "CFightMgr::SetTimeOutFlag 1",
          "event 26, 2"}},
        {R"({"winner":"x","type":2})",
         {"CombatReportMgr::setPvpType 2", "CombatReportMgr::setWinner 0", "CFightMgr::SetTimeOutFlag 2",
          R"(PvpRankMgr::s2c_result {"type":2,"winner":"x"})", "event 26, 0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body);
        // Each case stands for a new fight; without this the second result would be dropped as a
        // repeat.
        kelvo::NetOnFightPVPResult::fightStarted();
        EXPECT_EQ(k.effects, pushed("onFightPVP_Result", k.body, k.effects.back()));
    }
    // The same fight's result again: dropped, then a new fight has its own.
    testsupport::LogRecorder log;
    resetEffects();
    // A dropped result leaves no journal line to wait for, so the wait is on the log line. The
    // last case of the loop has already used up this fight's one result.
    pushUntil(c, "onFightPVP_Result", R"({"winner":3,"type":0})",
              [&] { return log.contains("onFightPVP_Result: the fight's result was applied already; dropped"); });
    EXPECT_EQ(std::vector<std::string>{}, effects());
    // Here the start push itself has to clear the mark, not a direct call to fightStarted().
    pushed("onFightPVPStart", "{}", "CFightMgr::clearCasualReward");
    EXPECT_EQ((std::vector<std::string>{"CombatReportMgr::setPvpType 1", "CombatReportMgr::setWinner 1",
                                        "CFightMgr::SetTimeOutFlag 1", "event 26, 1"}),
              pushed("onFightPVP_Result", R"({"winner":1,"type":1})", "event 26, 1"));
}

}  // namespace
