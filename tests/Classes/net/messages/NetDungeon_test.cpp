// The gate manager's four message objects on a loopback link: the boss
// request's joined ids and its reply reaching the manager through the real
// dispatch ("_request" included), the energy gift and its error, and the
// two score pushes changing the manager's lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/messages/SocialLink.h"
#include "Classes/shell/SingletonHolders.h"
#include "net/data/SceneData.h"
#include "net/messages/NetPassBossInfo.h"
#include "world/DungeonInfoMgr.h"

namespace {

using kelvo::DungeonInfoMgr;
using Lines = std::vector<std::string>;

// Three levels lead to the gates: map 1, its part 1, then area 101. The gates stand out of order
// in the text, while the request is expected to list them rising.
constexpr const char* kScene = R"({"1":{"sub_scene":{"1":{"sub_scene":{"101":{"sub_scene":{
  "1002":{"pass_id":1002},"1001":{"pass_id":1001},"1005":{"pass_id":1005}}}}}}}})";

class DungeonMessagesTest : public sociallink::SocialLinkTest {
protected:
    void SetUp() override {
        SocialLinkTest::SetUp();
        // The scene data comes first, then the ids that choose map 1 and area 101 in it. They must
        // agree with kScene, or no gates would be found for the request.
        shelltest::freshSceneData().readMapJson(netjson::parse(kScene));
        game()->setWorldSceneId(1);
        game()->setAreaSceneId(101);
        game()->setDifferentGate(2);
        game()->setCurPassId(1004);
        mgr()->reset();
    }
    void TearDown() override {
        // The manager is a singleton, so its layer and lists would carry over into the next test.
        // They go before the base class takes the link down.
        mgr()->clearGateLayer();
        mgr()->clearGateInfo();
        mgr()->reset();
        SocialLinkTest::TearDown();
    }
    static DungeonInfoMgr* mgr() { return DungeonInfoMgr::GetInstance(); }
    // One text for each entry in list order, such as "2 400 sent", so a single comparison checks
    // the ranking, the scores and the gift marks together.
    static Lines totals() {
        Lines out;
        for (const kelvo::DUNGEONINFO& e : mgr()->getFriendRank())
            out.push_back(std::to_string(e.role_id) + " " + std::to_string(e.score) + (e.isSend ? " sent" : ""));
        return out;
    }
    navtest::StandIns<17> m_worldMap;
};

// The call goes through the manager, so the ids come from the scene data and the reply has to find
// its way back to the manager's lists.
TEST_F(DungeonMessagesTest, BossRequestAndReply) {
    const sociallink::Row rows[] = {
        {"three gates: the ids joined by bars, the reply stored and the dialog opened",
         [] { mgr()->c2s_boss(); },
         {R"(send gamelogic.main.getPassInfo {"pass_id":"1001|1002|1005"})"},
         R"({"1005":{"monster_armor":3,"monster_table":[{"monster_id":8,"pic_res":"b8.png"}]}})",
         {"ChatMgr::setVisible false"}},
    };
    for (const sociallink::Row& row : rows) run(row);
    EXPECT_NE(nullptr, mgr()->getGateLayer()) << "the dialog opened on the world map";
    EXPECT_EQ(2, mgr()->getSelectPass());
    // The reply describes 1005 alone, so monster 8 with armor 3 shows that the chosen record is
    // that gate's.
    EXPECT_EQ(8, mgr()->getBossInfo().monster_id);
    EXPECT_EQ(3, mgr()->getBossInfo().monster_armor);
    EXPECT_EQ("b8.png", mgr()->getBossIcon());
    // The reply says nothing of 1001 and 1002, yet they need a record too. The sum would be 0 for
    // a missing id and 2 for one stored twice.
    for (int passId : {1001, 1002, 1005}) {
        int held = 0;
        for (const kelvo::BOSSINFO& b : mgr()->getBossList()) held += b.pass_id == passId;
        EXPECT_EQ(1, held) << passId << ": every id asked for holds one record";
    }
}

// Bars stand between ids and not at the ends, and an empty list still sends a request, with an
// empty text.
TEST_F(DungeonMessagesTest, JoinedIds) {
    auto* own = make<kelvo::NetPassBossInfo>();
    const std::pair<std::vector<int>, const char*> cases[] = {
        {{1001, 1002, 1005}, R"(send gamelogic.main.getPassInfo {"pass_id":"1001|1002|1005"})"},
        {{1001}, R"(send gamelogic.main.getPassInfo {"pass_id":"1001"})"},
        {{}, R"(send gamelogic.main.getPassInfo {"pass_id":""})"},
    };
    for (const auto& k : cases) {
        clearEffects();
        own->request(k.first);
        EXPECT_EQ(Lines{k.second}, journalLines());
        // Takes the request off the link, so that the next round does not start with an old one
        // waiting.
        written(c, 1);
    }
}

TEST_F(DungeonMessagesTest, EnergyGiftAndScorePushes) {
    mgr()->s2c_total(netjson::parse(R"([{"role_id":1,"score":500},{"role_id":2,"score":400}])"));
    // The argument is a place in the list counted from 0: 1 picks the second entry, role 2. The
    // error reply shows its tip but does not take the mark back.
    run(sociallink::Row{"the gift marks at once; an error is a tip",
                        [] { mgr()->c2s_send(1); },
                        {R"(send gamelogic.friend.sendEnergy {"to_role_id":2})"},
                        R"({"error":"%s twice"})",
                        {"Tip %s twice"}});
    EXPECT_EQ((Lines{"1 500", "2 400 sent"}), totals());

    const sociallink::PushRow pushes[] = {
        {"a better score",
         "onFriendPass",
         R"({"role_id":2,"pass_id":1002,"level":3,"new_score":50,"total_add":150,"role_name":"B"})",
         {}},
        {"a new friend",
         "onAddFriendPass",
         R"({"friend_pass":{"1002":[{"role_id":3,"score":60}]},"total_pass":[{"role_id":3,"score":520}]})",
         {}},
    };
    for (const sociallink::PushRow& row : pushes) run(row);
    // Role 2 gains total_add, 400 + 150 = 550, and keeps its mark. Role 3 enters with 520, so the
    // order by falling score is 550, 520, 500.
    EXPECT_EQ((Lines{"2 550 sent", "3 520", "1 500"}), totals());
    const auto& gate = mgr()->getDungeonInfo().at(1002);
    // The gate has its own list: role 3 with 60 stands before role 2 with new_score 50. Role 1
    // sent no score for this gate and is absent. The size is asserted first because the next lines
    // index into the list.
    ASSERT_EQ(2u, gate.size());
    EXPECT_EQ(3, gate[0].role_id);
    EXPECT_EQ(2, gate[1].role_id);
}

}  // namespace
