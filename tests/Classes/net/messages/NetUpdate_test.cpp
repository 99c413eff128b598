// The static-table update cycle through the facade and the real network
// manager, against the scripted server on loopback.
#include <gtest/gtest.h>

#include "Classes/shell/ui/BoxTestSupport.h"

#include <string>
#include <vector>

#include <json/value.h>

#include "io/qkDocument.h"
#include "Classes/net/messages/FacadeLink.h"
#include "net/data/MaterialData.h"
#include "net/data/SkillTree.h"
#include "net/messages/NetUpdate.h"
#include "stubs/StubJournal.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

using namespace nettest;

// In the order the questions are sent, so index i names both the key and the request. The tests
// rely on this: 2 is the material answer, 3 the skill answer, 4 the gallery and 7 the price.
const std::vector<std::string> kKeys = {"scene_version",   "hero_version", "material_version", "skill_version",
                                        "gallery_version", "shop_version", "sign_version",     "price_version"};

// Gives the version stored in a cached table, or "none" when the file cannot be loaded, which
// tells a table that was never written from one with an odd version.
std::string diskVersion(const char* header, const char* file) {
    qk::qkDocument raw(header);
    if (!raw.loadWritablePathFile(file)) return "none";
    return raw.getVersion();
}

// Fixture that drives the update cycle through the facade while the test plays the server: it
// reads the eight questions, picks the order and content of the answers, then checks the counter,
// the recorded versions, the files and the effects.
class UpdateCycleTest : public facadetest::FacadeLinkTest {
protected:
    // A "%s" in a text shows it is never used as a format.
    std::string texts() const override {
        return "STR_RECONNECT_SUC=Back %s online\nSTR_STATIC_TABLE_UPDATE=New tables\n";
    }
    void SetUp() override {
        FacadeLinkTest::SetUp();
        navtest::start({17});  // a screen for the reconnect tip
        frame(0);
        // The last four versions are asked of other managers and have no field in checkVer. The
        // distinct values 7 to 10 show which manager filled which question.
        stubs::setAnswer("CGalleryMgr::GetDocVer", 7LL);
        stubs::setAnswer("CEMoneyShopMgr::GetDocVer", 8LL);
        stubs::setAnswer("SignMgr::getDocVer", 9LL);
        stubs::setAnswer("SyncPriceMgr::GetDocVer", 10LL);
        update = member<kelvo::NetUpdate>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(nullptr, update);
        versions.m_sceneVer = 4;
        versions.m_heroVer = 3;
        versions.m_materialVer = 5;
        versions.m_skillVer = 6;
    }
    // An answer that tells the client to keep its cache.
    static std::string current(const std::string& key, int version) {
        // For "shop_version" and 25 this gives {"shop_version":25}. With no table in the answer,
        // nothing is written to disk.
        return "{\"" + key + "\":" + std::to_string(version) + "}";
    }

    kelvo::NetUpdate* update = nullptr;
    // Declared before the skill data and the skill costs, which both keep its address: members are
    // built in this order and destroyed in reverse.
    kelvo::skillTree tree;
    kelvo::skillData skills{&tree};
    kelvo::skillCost costs{&tree};
    kelvo::MaterialData& materials = *shelltest::game()->getMaterialData();
    kelvo::checkVer versions;
};

TEST_F(UpdateCycleTest, AllCurrentAnswersOutOfOrderEndTheCycleOnce) {
    ServerConn c = open();
    facade->requestUpdate(&versions);
    EXPECT_EQ(8, kelvo::NetUpdate::s_nWaitingAmount);
    std::vector<ClientMessage> sent = written(c, 8);
    ASSERT_EQ(8u, sent.size());
    // The first four numbers come from versions, the other four from the stub answers. Each
    // question carries one key only.
    const std::vector<std::string> bodies = {
        R"({"scene_version":4})",   R"({"hero_version":3})", R"({"material_version":5})", R"({"skill_version":6})",
        R"({"gallery_version":7})", R"({"shop_version":8})", R"({"sign_version":9})",     R"({"price_version":10})"};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ("gamelogic.main.update", sent[i].route);
        EXPECT_EQ(bytesOf(bodies[i]), sent[i].body) << bodies[i];
    }
    // Answers in reverse order; the price answer sends no version.
    for (int i = 7; i >= 0; --i) {
        // Going backwards, index 0 is the eighth answer, so the tables must not count as complete
        // just before it.
        if (i == 0) {
            EXPECT_EQ(0, tablesIn()) << "not before the eighth";
        }
        // Answers carry 20 + i, different from any version sent, so the record shows whether it
        // took the server's number. The price answer is empty and has none to give.
        answer(c, sent[i].id, i == 7 ? "{}" : current(kKeys[i], 20 + i));
    }
    EXPECT_EQ(0, kelvo::NetUpdate::s_nWaitingAmount);
    EXPECT_EQ(1, tablesIn());
    // The end of the cycle sends one more request by itself, for the hero storage.
    std::vector<ClientMessage> storage = written(c, 1);
    ASSERT_EQ(1u, storage.size());
    EXPECT_EQ("gamelogic.main.getHeroLib", storage[0].route);
    EXPECT_EQ(0, mgr->queuedCount(false)) << "the storage is asked for once";
    EXPECT_EQ(0, lines("Tip Back %s online")) << "a first login shows no reconnect tip";
    for (const char* line : {"CGalleryMgr::OnReceiveUpdateInfo true", "CEMoneyShopMgr::OnReceiveUpdateInfo true",
                             "SignMgr::s2c_reward true", "SyncPriceMgr::OnReceiveUpdateInfo true"})
        EXPECT_EQ(1, lines(line)) << line;
    // The server's versions, or the one sent when none came.
    const Json::Value& record = update->versionRecord();
    // Stops before index 7, whose answer had no version. The price therefore keeps the 10 that was
    // sent with the question.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(20 + i, record[kKeys[i]].asInt()) << kKeys[i];
    EXPECT_EQ(10, record["price_version"].asInt());
}

TEST_F(UpdateCycleTest, ForceAsksZeroAndTablesThatCameAreCached) {
    // Force overrides the versions in the same struct and also those held by the other managers,
    // so all eight questions ask with 0.
    versions.m_force = true;
    ServerConn c = open();
    facade->requestUpdate(&versions);
    std::vector<ClientMessage> sent = written(c, 8);
    ASSERT_EQ(8u, sent.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(bytesOf("{\"" + kKeys[i] + "\":0}"), sent[i].body) << kKeys[i];
    for (int i = 0; i < 8; ++i) {
        std::string json = current(kKeys[i], 30 + i);
        // Index 2 gets 30 + 2 = 32, now together with a table, which is what causes the file to be
        // written.
        if (kKeys[i] == "material_version") json = R"({"material_version":32,"material":[{"id":12}]})";
        // One answer feeds the skill table and then the skill costs.
        if (kKeys[i] == "skill_version")
            json = R"({"skill_version":33,"skill":[{"id":901}],"cost_of_skill_upgrade":[{"id":902}]})";
        answer(c, sent[i].id, json);
    }
    EXPECT_EQ("32", diskVersion("materialInfo", "materialFile.data"));
    // Both skill files carry 33, since the two tables came in the one answer and share its
    // version.
    EXPECT_EQ("33", diskVersion("skillinfo", "skillFile.data"));
    EXPECT_EQ("33", diskVersion("skillcostinfo", "skillCostFile.data"));
    EXPECT_EQ("none", diskVersion("heroLibInfo", "heroLibFile.data")) << "no hero table came";
    EXPECT_EQ(1, tablesIn());
    // The version is recorded even where no table came: the hero entry is 31 although its file
    // does not exist.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(30 + i, update->versionRecord()[kKeys[i]].asInt()) << kKeys[i];
}

TEST_F(UpdateCycleTest, AnAnswerWithoutItsRequestRunsNoHandlerButCounts) {
    ServerConn c = open();
    facade->requestUpdate(&versions);
    std::vector<ClientMessage> sent = written(c, 8);
    ASSERT_EQ(8u, sent.size());
    // An empty body leaves its answer without "_request"; it stands in for
    // the gallery's answer.
    ASSERT_TRUE(mgr->requestAsyn("gamelogic.main.update", Json::Value(Json::objectValue), 2));
    std::vector<ClientMessage> bare = written(c, 1);
    ASSERT_EQ(1u, bare.size());
    for (int i = 0; i < 8; ++i) {
        // The real gallery question stays unanswered. Seven own answers and this one make the
        // eight that end the cycle.
        if (i == 4)
            answer(c, bare[0].id, R"({"gallery_version":50})");
        else
            answer(c, sent[i].id, current(kKeys[i], 1));
    }
    EXPECT_EQ(0, lines("CGalleryMgr::OnReceiveUpdateInfo true"));
    // The record keeps the 7 that was asked with, and the 50 in the bare answer is ignored.
    EXPECT_EQ(7, update->versionRecord()["gallery_version"].asInt()) << "no handler, no version";
    EXPECT_EQ(1, tablesIn());
}

TEST_F(UpdateCycleTest, ACycleSentWithoutALinkNeverEndsTheReconnectOneDoes) {
    facade->requestUpdate(&versions);
    // The counter is set when the cycle starts, not when a request gets through. With nothing sent
    // no answer can lower it, so it stays at 8.
    EXPECT_EQ(8, kelvo::NetUpdate::s_nWaitingAmount) << "dropped requests still count";
    ServerConn c = open();
    EXPECT_EQ(0, mgr->queuedCount(false)) << "nothing was queued";
    EXPECT_EQ(0, tablesIn());

    // A null pointer marks a reconnect: versions come from the client's own data and the end of
    // the cycle shows the tip. The counter starts again at 8; had it gone on to 16, these eight
    // answers would not finish the cycle.
    facade->requestUpdate(nullptr);
    std::vector<ClientMessage> sent = written(c, 8);
    ASSERT_EQ(8u, sent.size());
    EXPECT_EQ(bytesOf(R"({"gallery_version":7})"), sent[4].body) << "the versions the client holds";
    for (int i = 0; i < 8; ++i) {
        // Seven answers are in at this point, and the tip has to wait for the eighth.
        if (i == 7) {
            EXPECT_EQ(0, lines("Tip Back %s online"));
        }
        answer(c, sent[i].id, current(kKeys[i], 2));
    }
    EXPECT_EQ(1, lines("Tip Back %s online"));
    EXPECT_EQ(1, tablesIn());
}

TEST_F(UpdateCycleTest, ALateAnswerOfAnEarlierCycleDoesNotCountForTheNewOne) {
    ServerConn c = open();
    facade->requestUpdate(&versions);
    std::vector<ClientMessage> first = written(c, 8);
    ASSERT_EQ(8u, first.size());
    // Starts a second cycle while all eight answers of the first are still due.
    facade->requestUpdate(nullptr);
    std::vector<ClientMessage> second = written(c, 8);
    ASSERT_EQ(8u, second.size());
    // The first cycle's material answer arrives late: its table is stored.
    answer(c, first[2].id, R"({"material_version":40,"material":[{"id":12}]})");
    EXPECT_EQ("40", diskVersion("materialInfo", "materialFile.data"));
    // The late table is worth keeping, but its answer must not lower the count. Otherwise the new
    // cycle would end with one of its own answers still missing.
    EXPECT_EQ(8, kelvo::NetUpdate::s_nWaitingAmount);
    for (int i = 0; i < 8; ++i) {
        if (i == 7) {
            EXPECT_EQ(0, tablesIn()) << "not before the eighth";
        }
        answer(c, second[i].id, current(kKeys[i], 3));
    }
    EXPECT_EQ(1, tablesIn());
    // The tip belongs to the second cycle, which was started with null. The first one, started
    // with versions, would have shown none.
    EXPECT_EQ(1, lines("Tip Back %s online"));
}

TEST_F(UpdateCycleTest, ThePushOpensTheUpdateBox) {
    // Made before the push is sent, so the route has a listener when it arrives.
    auto* push = new kelvo::NetOnRefreshStaticTable();
    ServerConn c = open();
    ASSERT_TRUE(c.send(pushPackage("onFlushCehuaTable", "{}")));
    // "New tables" is the text set for STR_STATIC_TABLE_UPDATE in this fixture, so the box took
    // its words from the text table and not from the empty push body.
    ASSERT_TRUE(pumpUntil(*mgr, [&] { return boxtest::has("built-in, 20, New tables, , 0, null, false"); }));
    push->release();
}

}  // namespace
