// The level-up pop-up, the revival offer and the PvP result on the
// offscreen GL context with a hand-checkable formula script: texts byte for
// byte, the close at 4.5 s or on a touch, gems at and one below the cost,
// the qualifying lines and medal sound, casual rewards placed and replaced,
// and the way back by PvP type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/fight/screen/FightEndTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "json/reader.h"
#include "net/messages/NetFightRebirth.h"
#include "fight/screen/FightLevelUpLayer.h"
#include "fight/screen/FightPVPResult.h"
#include "fight/screen/FightSpoilBase.h"
#include "world/FightBossResultLayer.h"
#include "net/data/PvpRoomData.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::CFightLevelUpLayer;
using kelvo::CFightPVPResult;
using kelvo::CFightRebirthLayer;

TEST(FightLevelUpClock, MinutesAndTwoDigitSeconds) {
    const struct {
        int seconds;
        const char* text;
    } rows[] = {{125, "2:05"}, {0, "0:00"}, {59, "0:59"}, {600, "10:00"}, {-17, "-0:17"}, {-125, "-2:05"}};
    for (const auto& r : rows) EXPECT_EQ(r.text, CFightLevelUpLayer::ClockText(r.seconds)) << r.seconds;
}

class LevelUpTest : public fightend::FightEndTest {};

// 9 to 10: cap 58 to 60; energy 20 + floor(34.5) = 54 unless the player
// holds more now; recovery 142 s to 125 s; the cost stays 30, so no cost
// line, and the panel is as wide as the widest energy line.
TEST_F(LevelUpTest, NineToTenWithoutCostLine) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const int now : {10, 70}) {
        SCOPED_TRACE(now);
        mgr->SetOrgUserRecord(9, 0, 20);
        game()->setEnergyNum(now);
        CFightLevelUpLayer* layer = CFightLevelUpLayer::create(10);
        m_host->addChild(layer);
        EXPECT_EQ("Cap +2 (58 to 60)", textOf(layer, "Fight_LevelUp_En"));
        EXPECT_EQ(now == 10 ? "Energy +34 (20 to 54)" : "Energy +50 (20 to 70)", textOf(layer, "Fight_LevelUp_EnC"));
        EXPECT_EQ("Faster 0:17 (2:22 to 2:05)", textOf(layer, "Fight_LevelUp_EnR"));
        EXPECT_EQ("<0 labels>", textOf(layer, "Fight_LevelUp_Cost"));
        float widest = 0;
        for (const char* line : {"Fight_LevelUp_En", "Fight_LevelUp_EnC", "Fight_LevelUp_EnR"})
            widest = std::max(widest, named(layer, line).at(0)->getContentSize().width);
        EXPECT_GT(widest, 0);
        EXPECT_FLOAT_EQ(widest, layer->GetPanel()->getContentSize().width);
        layer->removeFromParent();
    }
}

// 10 to 12 raises the cost 30 to 36: the cost line is there.
TEST_F(LevelUpTest, CostLineWhenTheCostGrows) {
    if (!m_context) GTEST_SKIP() << "no GL";
    mgr->SetOrgUserRecord(10, 0, 5);
    CFightLevelUpLayer* layer = CFightLevelUpLayer::create(12);
    m_host->addChild(layer);
    EXPECT_EQ("Cost +6 (30 to 36)", textOf(layer, "Fight_LevelUp_Cost"));
}

// The digits show at frame 19 (0.75 s) and settle at scale 1; the layer
// goes at 4.5 s, and a touch before closes it at once (the timed close
// then does nothing).
TEST_F(LevelUpTest, DigitsAtThreeQuartersAndClosedAtFourAndAHalf) {
    if (!m_context) GTEST_SKIP() << "no GL";
    mgr->SetOrgUserRecord(9, 0, 0);
    CFightLevelUpLayer* layer = CFightLevelUpLayer::create(10);
    layer->retain();
    ASSERT_TRUE(layer->MakeSureShowMe(false, false));
    step(0);
    engine::Node* digits = named(layer, "Fight_LevelUp_Lev").at(0);
    run(0.73f);
    EXPECT_FALSE(digits->isVisible());
    run(0.05f);
    EXPECT_TRUE(digits->isVisible());
    run(0.5f);
    EXPECT_FLOAT_EQ(1.0f, digits->getScale());
    run(4.4f - 1.28f);
    EXPECT_NE(nullptr, layer->getParent());
    run(0.15f);
    EXPECT_EQ(nullptr, layer->getParent());
    layer->release();

    CFightLevelUpLayer* touched = CFightLevelUpLayer::create(10);
    touched->retain();
    ASSERT_TRUE(touched->MakeSureShowMe(false, false));
    step(0);
    run(1.0f);
    tap(320, 480);
    EXPECT_EQ(nullptr, touched->getParent());
    run(4.0f);
    EXPECT_EQ(nullptr, touched->getParent());
    touched->release();
}

class RebirthTest : public fightend::FightEndTest {
protected:
    std::string extraLayout() const override {
        return "[TipBg]\nNodeType=1\n[TipText]\nNodeType=2\n[TipTextMain]\nNodeType=2\n[TipTextExtra]\nNodeType=2\n";
    }
    std::string extraTexts() const override { return "STR_FIGHT_REBIRTH_REFUSED=Not revived\n"; }
};

// A refused revival changes nothing in the fight, but shows why and offers
// again, so the player can still revive or leave.
TEST_F(RebirthTest, ARefusedRevivalOffersAgain) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::NetFightRebirth* message = new kelvo::NetFightRebirth();
    for (const char* reply : {R"({"result":0,"error":"Gems changed"})", "{}"}) {
        SCOPED_TRACE(reply);
        tiptest::clear();
        Json::Value body;
        Json::Reader().parse(reply, body);
        message->netReceiveHandle(body);
        step(0);
        EXPECT_EQ(
            std::vector<std::string>{std::string("Tip ") + (body.isMember("error") ? "Gems changed" : "Not revived")},
            tiptest::shown());
        CFightRebirthLayer* offer = find<CFightRebirthLayer>(director()->getRunningScene());
        ASSERT_NE(nullptr, offer);
        EXPECT_TRUE(offer->isOpened());
        offer->close(true);
        step(0);
    }
    message->release();
}

// The cost is floor(reviveCost(6)) = 12: with 12 gems the offer closes
// and the revival goes to the server; with 11 the purchase box opens and
// the offer stays. Giving up reports a loss (here to the world boss).
TEST_F(RebirthTest, GemsAtAndBelowTheCost) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const int gems : {12, 11}) {
        SCOPED_TRACE(gems);
        stubs::resetJournal();
        game()->setGems(gems);
        CFightRebirthLayer* layer = CFightRebirthLayer::create();
        ASSERT_NE(nullptr, layer);
        layer->retain();
        ASSERT_TRUE(layer->MakeSureShowMe(false, false));
        step(0);
        EXPECT_EQ("12", textOf(layer, "FightRebirth_Cost_Gem"));
        EXPECT_EQ("You hold " + std::to_string(gems), textOf(layer, "FightRebirth_MyGem"));
        layer->OnBtnRebirth(nullptr);
        step(0);
        const bool sent = stubs::journalHas("NetFightRebirth::request");
        if (gems == 12) {
            EXPECT_TRUE(sent) << ::testing::PrintToString(stubs::journal());
            EXPECT_EQ(nullptr, layer->getParent());
            EXPECT_TRUE(boxtest::boxes().empty());
        } else {
            EXPECT_FALSE(sent);
            EXPECT_NE(nullptr, layer->getParent());
            EXPECT_EQ(std::vector<std::string>{"Buy, 15, Buy gems, Not enough, 0, null, false"}, boxtest::boxes());
            boxtest::closeAll();
            mgr->SetActMode(2);
            layer->OnBtnExit(nullptr);
            step(0);
            EXPECT_EQ(nullptr, layer->getParent());
            EXPECT_TRUE(stubs::journalHas("WorldBossMgr::OnBossFightEnd 0"));
        }
        layer->release();
    }
}

// Items: cards the player did not own first, then owned ones, in drop
// order; a material gives one row per unit, 100 at most, none when the
// server sent a negative amount.
TEST(FightSpoilItems, OrderAndRows) {
    stubs::ScopedJournal journal;
    kelvo::FIGHT_RESULT& result = kelvo::CFightMgr::GetInstance()->GetFightResult();
    result = kelvo::FIGHT_RESULT();
    result.cards = {201, 202, 203};
    result.materials = {{7, 3}, {8, 1000000}, {9, -2}, {10, 0}};
    stubs::setAnswer("CGalleryMgr::IsHeroCollectedBefore", "202");
    testsupport::LogRecorder log;
    const std::vector<kelvo::RESOUCRE_INFO> items = kelvo::CFightSpoilBase::BuildItems();
    ASSERT_EQ(3u + 3u + 100u, items.size());
    // One line for each amount out of bounds, none for 3 or 0.
    EXPECT_EQ((std::vector<std::string>{"CFightSpoilBase: material 8 amount 1000000 shown as 100 rows",
                                        "CFightSpoilBase: material 9 amount -2 shown as 0 rows"}),
              log.lines());
    const int cards[] = {201, 203, 202};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(5, items[i].type);
        EXPECT_EQ(cards[i], items[i].id);
    }
    for (size_t i = 3; i < items.size(); ++i) {
        EXPECT_EQ(4, items[i].type);
        EXPECT_EQ(i < 6 ? 7 : 8, items[i].id);
        EXPECT_EQ(0, items[i].amount);
    }
    result = kelvo::FIGHT_RESULT();
}

class BossResultTest : public fightend::FightEndTest {};

// The boss line and whether the damage counted, by stage and blow; the
// win picture only for a boss down; leave goes back one scene.
TEST_F(BossResultTest, StageTable) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        int stage;
        bool killer;
        const char* boss;
        const char* damage;
        const char* picture;
    } rows[] = {
        {3, false, "Still standing", "Dealt 1500", "Fight_Lose"}, {4, true, "Down", "Dealt 1500", "Fight_Win"},
        {4, false, "Down", "Too late for 1500", "Fight_Win"},     {5, true, "Gone", "Too late for 1500", "Fight_Lose"},
        {1, true, "", "Too late for 1500", "Fight_Lose"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stage * 10 + r.killer);
        stubs::setAnswer("WorldBossMgr::GetStageStatus", static_cast<long long>(r.stage));
        stubs::setAnswer("WorldBossMgr::IsBossKiller", r.killer ? 1LL : 0LL);
        kelvo::FightBossResultLayer* layer = kelvo::FightBossResultLayer::create(1500);
        ASSERT_NE(nullptr, layer);
        m_host->addChild(layer);
        EXPECT_EQ(r.boss, textOf(layer, "WorldBossResult_Boss"));
        EXPECT_EQ(r.damage, textOf(layer, "WorldBossResult_Damage"));
        EXPECT_EQ(1u, named(layer, r.picture).size());
        EXPECT_EQ(1u, named(layer, "FullScrMask").size());
        layer->removeFromParent();
    }
    navtest::StandIns<17, 21> scenes;
    navtest::start({17, 21, 38});
    step(0);
    kelvo::FightBossResultLayer::create(1)->OnBtnQuit(nullptr);
    step(0);
    step(0);
    EXPECT_EQ(21, kelvo::UIMgr::GetInstance()->GetCurrentSceneType());
    runStable(m_host);
}

class PvpResultTest : public fightend::FightEndTest {
protected:
    std::string extraTexts() const override { return ""; }
    void SetUp() override {
        FightEndTest::SetUp();
        if (!m_context) return;
        mgr->SetFightMode(3);
        game()->SetUserId(777);
    }
    CFightPVPResult* opened(bool winner) {
        CFightPVPResult* layer = CFightPVPResult::create(winner);
        m_host->addChild(layer);
        return layer;
    }
};

// Qualifying: 120 to 100 is a better rank ("RANK_WIN" with 120 and 20);
// the sound plays only when the medal changes; the result becomes the own
// record, and the report goes to the player's own mailbox.
TEST_F(PvpResultTest, QualifyingLinesAndMedalSound) {
    if (!m_context) GTEST_SKIP() << "no GL";
    sounds("SOUND_PVP_Rank_Up=sound/up.wav\nSOUND_PVP_Rank_Down=sound/down.wav\n");
    const struct {
        bool winner;
        int dRank, dPoints;
        const char* medalAfter;
        const char* rank;
        const char* points;
        const char* sound;
    } rows[] = {
        {true, -20, 15, "pic/PVPRankResultMedals.png", "Rank 120 up 20", "Points 300 +15", "sound/up.wav"},
        {true, -20, 15, "pic/Fight_Win.png", "Rank 120 up 20", "Points 300 +15", nullptr},
        {false, 5, -8, "pic/PVPRankResultMedals.png", "Rank 120 down 5", "Points 300 -8", "sound/down.wav"},
        {false, 0, 0, "pic/Fight_Win.png", "Rank 120, 0", "Points 300, 0", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rank);
        stubs::resetJournal();
        stubs::setAnswer("CFightMgr::GetTimeOutFlag", 2LL);
        stubs::setAnswer("PvpRankMgr::getRankInfo.rank", 120LL);
        stubs::setAnswer("PvpRankMgr::getRankInfo.points", 300LL);
        stubs::setAnswer("PvpRankMgr::getDiffRankInfo.rank", static_cast<long long>(r.dRank));
        stubs::setAnswer("PvpRankMgr::getDiffRankInfo.points", static_cast<long long>(r.dPoints));
        // The medal before is always Fight_Win; the one after as the row says.
        stubs::setCallHook([&](const std::string& line) {
            if (line.rfind("PvpRankMgr::getMedalsPath", 0) == 0)
                stubs::setAnswer("PvpRankMgr::getMedalsPath",
                                 line == "PvpRankMgr::getMedalsPath 120, 300" ? "pic/Fight_Win.png" : r.medalAfter);
        });
        CFightPVPResult* layer = opened(r.winner);
        stubs::setCallHook(nullptr);
        EXPECT_EQ(r.rank, textOf(layer, "PVPRankResultRank"));
        EXPECT_EQ(r.points, textOf(layer, "PVPRankResultPoints"));
        EXPECT_EQ(r.winner ? "Well fought" : "Next time", textOf(layer, "PVPRankResultSay"));
        EXPECT_EQ(1u, named(layer, r.winner ? "PVPRankResult_WinTitle" : "PVPRankResult_LoseTitle").size());
        const std::vector<std::string> sounds = played();
        EXPECT_EQ(r.sound ? 1u : 0u, sounds.size());
        if (r.sound && !sounds.empty()) {
            EXPECT_NE(std::string::npos, sounds[0].find(r.sound)) << sounds[0];
        }
        EXPECT_EQ((std::vector<std::string>{"PvpRankMgr::getDiffRankInfo", "PvpRankMgr::getMedalsPath 120, 300",
                                            "PvpRankMgr::getMedalsPath " + std::to_string(120 + r.dRank) + ", " +
                                                std::to_string(300 + r.dPoints),
                                            "PvpRankMgr::copyResultInfoToRankInfo", "CombatReportMgr::finish",
                                            "CombatReportMgr::addRoleIdData [777]", "CombatReportMgr::c2s_data"}),
                  journalOf({"PvpRankMgr::", "CombatReportMgr::"}));
        layer->removeFromParent();
    }
}

// Casual: one reward at 264, two at 175 and 355, a third not shown; the
// push after opening shows them then, and a second push replaces the first
// rather than stacking.
TEST_F(PvpResultTest, CasualRewardsPlacedAndReplaced) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        const char* rewards;
        std::vector<float> xs;
        bool logged;  // a reward without a place
    } rows[] = {
        {"1:0:50", {264}, false}, {"1:0:50;2:0:10", {175, 355}, false}, {"1:0:50;2:0:10;1:0:5", {175, 355}, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rewards);
        stubs::setAnswer("CFightMgr::getCasualReward", "");
        CFightPVPResult* layer = opened(true);
        EXPECT_TRUE(layer->GetCasualNodes().empty());
        stubs::setAnswer("CFightMgr::getCasualReward", r.rewards);
        for (int push = 0; push < 2; ++push) {
            testsupport::LogRecorder log;
            mgr->NotifyObserver(CFightPVPResult::kCasualRewardEvent, 1);
            EXPECT_EQ(r.logged ? 1 : 0, fightend::count(log, "casual rewards, only 2 have places"));
            EXPECT_EQ(r.logged, log.contains("3 casual rewards"));
            EXPECT_EQ(1u, named(layer, "FightResult_WinTitle").size());
            std::vector<float> xs;
            for (engine::Node* node : layer->GetCasualNodes())
                if (node->getParent() == layer && named(node, "FightResult_WinTitle").empty())
                    xs.push_back(node->getPositionX());
            EXPECT_EQ(r.xs, xs);
        }
        mgr->NotifyObserver(26, 1);  // other events change nothing
        EXPECT_EQ(1 + r.xs.size(), layer->GetCasualNodes().size());
        layer->removeFromParent();
        step(0);  // gone, and no longer listening
    }
}

// The tip under a casual title: only when the qualifying manager holds a
// result type; win, time-out or loss.
TEST_F(PvpResultTest, CasualTipByResult) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        bool winner;
        int resultType, timeOut;
        const char* tip;
    } rows[] = {{true, 1, 0, "FightResult_WinTip"},
                {false, 1, 1, "FightResult_TimeOutTip"},
                {false, 1, 0, "FightResult_LoseTip"},
                {false, 0, 1, nullptr}};
    for (const auto& r : rows) {
        stubs::setAnswer("CFightMgr::getCasualReward", "1:0:50");
        stubs::setAnswer("PvpRankMgr::getResultType", static_cast<long long>(r.resultType));
        stubs::setAnswer("CFightMgr::GetTimeOutFlag", static_cast<long long>(r.timeOut));
        CFightPVPResult* layer = opened(r.winner);
        for (const char* tip : {"FightResult_WinTip", "FightResult_TimeOutTip", "FightResult_LoseTip"})
            EXPECT_EQ(r.tip && std::string(r.tip) == tip ? 1u : 0u, named(layer, tip).size()) << tip;
        layer->removeFromParent();
    }
}

// Back to the game by PvP type; the qualifying screen already current
// changes nothing at all (no music either); a room fight goes to its room
// when the landlord's record names one, else asks for the list.
TEST_F(PvpResultTest, BackToGameByType) {
    if (!m_context) GTEST_SKIP() << "no GL";
    sounds("SOUND_WORLD_MUSIC=sound/world.mp3\n");
    navtest::StandIns<17, 44, 45, 46, 48> scenes;
    senttest::RecordSends sends;
    const struct {
        int type;
        int room;  // -1 no landlord record, else its room id
        int current;
        int scene;
        bool listAsked, music;
    } rows[] = {
        {0, -1, 38, 17, false, true},  {2, -1, 38, 46, false, true}, {3, -1, 38, 48, false, true},
        {3, -1, 48, 48, false, false}, {1, -1, 38, 45, true, true},  {1, 0, 38, 45, true, true},
        {1, 9, 38, 44, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type * 100 + r.room);
        game()->setPvpType(r.type);
        kelvo::SCENE_PARAM current;
        current.type = r.current;
        kelvo::UIMgr::GetInstance()->SetCurrentSceneParam(current);
        kelvo::PVPRoomMember* room = game()->getPVPRoomMember();
        room->setMember("landlord", nullptr);
        if (r.room >= 0) {
            kelvo::PVPListDB landlord;
            landlord.room_id = r.room;
            room->addMemberConfig("landlord", &landlord);
        }
        CFightPVPResult* layer = opened(true);
        played();
        stubs::resetJournal();
        layer->OnClickBackToGame(nullptr);
        step(0);
        step(0);
        EXPECT_EQ(r.scene, kelvo::UIMgr::GetInstance()->GetCurrentSceneType());
        EXPECT_EQ(r.listAsked, stubs::journalHas("send hall.hall.roomList null"))
            << ::testing::PrintToString(stubs::journal());
        const std::vector<std::string> music = played();
        EXPECT_EQ(r.music ? std::vector<std::string>{"playBackgroundMusic sound/world.mp3 loop=1"}
                          : std::vector<std::string>{},
                  music);
        EXPECT_EQ(r.music, stubs::journalHas("ZDNForwardList::clearOther"));
        layer->removeFromParent();
        runStable(m_host);
    }
}

}  // namespace
