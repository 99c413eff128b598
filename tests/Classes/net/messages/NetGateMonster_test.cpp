// The gate entry on a loopback link: the body per trial group, one entry
// in flight at a time, what a reply hands to the fight manager and where it
// goes (scene 16 with init 1 or 2), an error reply per scene, and the
// awaited mark that neither a refused request nor a lost link leaves set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/messages/SocialLink.h"
#include "Classes/shell/SingletonHolders.h"
#include "fight/model/FightMgr.h"
#include "net/messages/NetGateMonster.h"
#include "support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The reply the successful rows share. It has no success key; the absence of an error is enough to
// enter the fight. Of its fields the tests read back pass_time, which appears as "time 90" in
// fightState().
constexpr const char* kReply =
    R"({"monster_table":[],"monster_list":[[1],[2]],"pass_time":90,"pass_reward":{"1":[5]}})";

// Requests go through the facade, as in the game, while the tests ask the message object itself
// whether a reply is still awaited.
class GateMonsterTest : public sociallink::SocialLinkTest {
protected:
    void SetUp() override {
        SocialLinkTest::SetUp();
        gate = member<kelvo::NetGateMonster>();
        shelltest::freshSceneData();
        // Gate 2002 is a trial (endless) gate.
        game()->setPassGiftJson(netjson::parse(R"([{"pass_id":2002,"pass_type":4}])"));
    }
    // The fight manager is a singleton, so the trial row's act 1 and the fight mode 1 would
    // otherwise leak into later tests.
    void TearDown() override {
        kelvo::CFightMgr::GetInstance()->SetActMode(0);
        kelvo::CFightMgr::GetInstance()->SetFightMode(0);
        SocialLinkTest::TearDown();
    }
    // Puts four values in one string, so a single comparison covers them and a failure prints the
    // whole state.
    static std::string fightState() {
        kelvo::CFightMgr* f = kelvo::CFightMgr::GetInstance();
        return "footprint " + std::to_string(f->GetGateFootPrint()) + " mode " + std::to_string(f->GetFightMode()) +
               " act " + std::to_string(f->GetActMode()) + " time " + std::to_string(f->GetPassTime());
    }

    kelvo::NetGateMonster* gate = nullptr;
    navtest::StandIns<17, 25> m_maps;
};

TEST_F(GateMonsterTest, RepliesFillTheFightAndOpenTheWaitingScene) {
    // The second argument of requestGateMonster is not sent: the bodies for 0 and 1 are the same.
    // It has to be remembered until the reply, where 0 opens scene 16 with init 1 and 1 opens it
    // with init 2. The trial group 3 does travel, as pass_schedule.
    const sociallink::Row rows[] = {
        {"a new fight: init 1",
         [&] { facade->requestGateMonster(1005, 0); },
         {R"(send gamelogic.main.enterPass {"pass_id":1005})"},
         kReply,
         {"CGalleryMgr::BackupCollectStatus", "at 16, 1, 0 back 17"}},
        {"a resumed fight: init 2",
         [&] { facade->requestGateMonster(1005, 1); },
         {R"(send gamelogic.main.enterPass {"pass_id":1005})"},
         kReply,
         {"CGalleryMgr::BackupCollectStatus", "at 16, 2, 0 back 17"}},
        {"a trial group goes with the body",
         [&] { facade->requestCustomizeMonster(2002, 0, 3); },
         {R"(send gamelogic.main.enterPass {"pass_id":2002,"pass_schedule":3})"},
         kReply,
         {"CGalleryMgr::BackupCollectStatus", "at 16, 1, 0 back 17"}},
        {"an error on the world map: a tip, the player stays",
         [&] { facade->requestGateMonster(1005, 0); },
         {R"(send gamelogic.main.enterPass {"pass_id":1005})"},
         R"({"error":"%s closed"})",
         {"Tip %s closed", "CGalleryMgr::BackupCollectStatus"}},
    };
    // Matched to the rows by index, with null for the error row. Gate 2002 gives act 1 because
    // SetUp lists it with pass_type 4; gate 1005 is not listed and gives act 0.
    const char* states[] = {"footprint 1005 mode 1 act 0 time 90", "footprint 1005 mode 1 act 0 time 90",
                            "footprint 2002 mode 1 act 1 time 90", nullptr};
    for (size_t i = 0; i < std::size(rows); ++i) {
        // A value no row produces, so a footprint left by the row before cannot pass for a new
        // one, and the error row can show that nothing was written.
        kelvo::CFightMgr::GetInstance()->SetGateFootPrint(-1);
        resetEffects();
        testsupport::LogRecorder log;
        run(rows[i]);
        // Holds after an error as well. If the mark stayed set, the next row's request would be
        // dropped.
        EXPECT_FALSE(gate->awaitingReply()) << rows[i].name;
        if (!states[i]) {
            EXPECT_EQ(-1, kelvo::CFightMgr::GetInstance()->GetGateFootPrint()) << "an error changes nothing";
            continue;
        }
        EXPECT_EQ(states[i], fightState()) << rows[i].name;
        EXPECT_TRUE(log.contains(std::string("NetGateMonster::netReceiveHandle reload ") + (i == 1 ? "1" : "0")))
            << rows[i].name;
    }
}

// The same kind of error as on the world map, but the player cannot stay on a loading scene, so
// the reply also leads back to scene 17.
TEST_F(GateMonsterTest, AnErrorOnTheLoadingSceneReturnsToTheWorldMap) {
    navtest::start({17, 25});
    frame(0);
    facade->requestGateMonster(1005, 1);
    std::vector<nettest::ClientMessage> wire = written(c, 1);
    ASSERT_EQ(1u, wire.size());
    clearEffects();
    answer(c, wire[0].id, R"({"error":"no saved fight"})");
    // Seen before the next frame takes the loading scene and its tip away.
    EXPECT_EQ((Lines{"Tip no saved fight", "CGalleryMgr::BackupCollectStatus", "at 17, 0, 0 back 17"}), seen());
    EXPECT_EQ(17, kelvo::UIMgr::GetInstance()->GetCurrentSceneType());
}

// Entries for 1006 and 1007 made while 1005 is unanswered must vanish: neither is journalled, and
// none is sent later when the reply arrives.
TEST_F(GateMonsterTest, OneEntryInFlightUntilItsReplyOrALostLink) {
    facade->requestGateMonster(1005, 0);
    EXPECT_TRUE(gate->awaitingReply());
    clearEffects();
    facade->requestGateMonster(1006, 0);
    facade->requestCustomizeMonster(1007, 0, 2);
    EXPECT_EQ(Lines{}, journalLines()) << "dropped, not queued";
    std::vector<nettest::ClientMessage> wire = written(c, 1);
    ASSERT_EQ(1u, wire.size());
    answer(c, wire[0].id, R"({"error":"full"})");
    EXPECT_FALSE(gate->awaitingReply()) << "an error reply ends the wait too";
    clearEffects();
    facade->requestGateMonster(1006, 0);
    EXPECT_EQ(Lines{R"(send gamelogic.main.enterPass {"pass_id":1006})"}, journalLines());
    // Without this check the wait below could succeed at once on a mark that had never been set.
    ASSERT_TRUE(gate->awaitingReply());

    // The link drops before any reply: the next entry is not blocked.
    c.close();
    ASSERT_TRUE(nettest::pumpUntil(*mgr, [&] { return !gate->awaitingReply(); })) << "cleared by the disconnect";
}

// The attempt is journalled, yet the mark must stay clear. Left set, it would block later entries,
// since they are dropped while a reply is awaited.
TEST_F(GateMonsterTest, ARequestTheManagerRefusesIsNotAwaited) {
    mgr->shutdown();
    clearEffects();
    facade->requestGateMonster(1005, 0);
    EXPECT_EQ(Lines{R"(send gamelogic.main.enterPass {"pass_id":1005})"}, journalLines());
    EXPECT_FALSE(gate->awaitingReply()) << "no reply can come for it";
}

}  // namespace
