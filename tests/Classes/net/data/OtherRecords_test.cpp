/*
 * Tests several small records: a cached table of PvP rewards by score, the sign-in and challenge
 * documents, the parser for resource texts, and the room and member lists. For the rewards, s2c
 * fills the table from the server's answer, passes the score sections to the rank manager and
 * saves; load rebuilds both from the file. Files are compared with bytes assembled by hand, and
 * calls to the rank manager are read from the journal. The order of steps within a test matters,
 * since later checks build on the file left by earlier ones.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "Classes/net/StaticDataTestSupport.h"
#include "base/qkAvlTree.h"
#include "net/data/OtherRecords.h"
#include "net/data/PvpRoomData.h"
#include "shell/GameCommonFun.h"
#include "shell/ResourceInfo.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "world/PvpRankMgr.h"

namespace {

Json::Value parse(const char* text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Prints each item as "type,id,amount;", so one string comparison covers content, order and number
// of items.
std::string items(const std::vector<kelvo::RESOUCRE_INFO>& list) {
    std::string out;
    for (const auto& i : list)
        out += std::to_string(i.type) + "," + std::to_string(i.id) + "," + std::to_string(i.amount) + ";";
    return out;
}

// The reward objects are given a pointer to m_rank. They are locals of the tests, so the fixture's
// manager outlives them.
class OtherRecordsTest : public datatest::DataFolders {
protected:
    stubs::ScopedJournal m_journal;
    kelvo::PvpRankMgr m_rank;
};

// The scores are unsorted and 100 comes twice, to tell the order of the answer from the order of
// the table. Items are split at ';' and may have two parts or three.
const char* kRewardAnswer = R"({"race_version": 8, "sorce": [300, 100, 200, 100],
    "result": {"100": "1:500", "200": "4:1001:3;5:7:1", "300": "1:2:3;4:5"}})";

TEST_F(OtherRecordsTest, RewardCacheIsTheHandAssembledFile) {
    kelvo::PvpRewardData data(&m_rank);
    EXPECT_EQ("", data.getVersion()) << "no file yet";
    data.s2c(parse(kRewardAnswer));
    // Sections are pushed in the order of the answer, repeats included, after one clear. The table
    // itself is keyed by score and so ends with three rows.
    EXPECT_EQ(
        (std::vector<std::string>{"PvpRankMgr::clearScoreSection", "PvpRankMgr::push_back_ScoreSection 300",
                                  "PvpRankMgr::push_back_ScoreSection 100", "PvpRankMgr::push_back_ScoreSection 200",
                                  "PvpRankMgr::push_back_ScoreSection 100"}),
        stubs::journal());
    ASSERT_EQ(3u, data.getData().size());
    // With two parts the second is the amount and the id is 0: "4:5" becomes 4,0,5, while "1:2:3"
    // keeps its parts in order.
    EXPECT_EQ("1,2,3;4,0,5;", items(data.getData().at(300)));
    EXPECT_EQ("1,0,500;", items(data.getData().at(100)));

    datatest::DocBytes expected("PvpReward", "8", 1);
    // The second number of a bracket counts its direct children: here record 80 and three score
    // brackets make 4. Scores are written from high to low, 300, 200, 100, whatever order the
    // answer had.
    expected.trunk(77, 4).intRecord(80, 3);
    expected.trunk(78, 4).intRecord(81, 300).intRecord(82, 2);
    // An item is stored as id, amount, type, not in the order of its text: "1:2:3" gives 2, 3, 1.
    // Changing this order would change the file format.
    expected.trunk(79, 3).intRecord(83, 2).intRecord(84, 3).intRecord(85, 1);
    expected.trunk(79, 3).intRecord(83, 0).intRecord(84, 5).intRecord(85, 4);
    expected.trunk(78, 4).intRecord(81, 200).intRecord(82, 2);
    expected.trunk(79, 3).intRecord(83, 1001).intRecord(84, 3).intRecord(85, 4);
    expected.trunk(79, 3).intRecord(83, 7).intRecord(84, 1).intRecord(85, 5);
    expected.trunk(78, 3).intRecord(81, 100).intRecord(82, 1);
    expected.trunk(79, 3).intRecord(83, 0).intRecord(84, 500).intRecord(85, 1);
    EXPECT_EQ(testsupport::hex(expected.bytes()), testsupport::hex(fileBytes("PvpRewardFile.data")));
    EXPECT_EQ("8", data.getVersion());
}

TEST_F(OtherRecordsTest, RewardLoadListsTheHighestFirstAndKeepsItsVersion) {
    {
        kelvo::PvpRewardData writer(&m_rank);
        writer.s2c(parse(kRewardAnswer));
    }
    stubs::resetJournal();
    kelvo::PvpRewardData reader(&m_rank);
    EXPECT_EQ("8", reader.getVersion()) << "construction reads the cached version";
    ASSERT_TRUE(reader.load());
    // The file holds a score once, so after a load the sections come without the repeated 100 and
    // in falling order, unlike those pushed by s2c.
    EXPECT_EQ(
        (std::vector<std::string>{"PvpRankMgr::clearScoreSection", "PvpRankMgr::push_back_ScoreSection 300",
                                  "PvpRankMgr::push_back_ScoreSection 200", "PvpRankMgr::push_back_ScoreSection 100"}),
        stubs::journal());
    EXPECT_EQ("4,1001,3;5,7,1;", items(reader.getData().at(200)));
    // The held version is not taken from the file: a save after a load
    // writes the document's default version.
    ASSERT_TRUE(reader.save());
    kelvo::PvpRewardData again(&m_rank);
    EXPECT_EQ("V0.01", again.getVersion());
}

TEST_F(OtherRecordsTest, RewardFailures) {
    // This file is well formed and would give version "3" if it were read; it lies in the package
    // folder to show that the writable folder alone counts.
    datatest::DocBytes packaged("PvpReward", "3", 1);
    packaged.trunk(77, 2).intRecord(80, 1).trunk(78, 2).intRecord(81, 10).intRecord(82, 0);
    testsupport::writeFile(package("PvpRewardFile.data"), packaged.bytes());
    kelvo::PvpRewardData data(&m_rank);
    EXPECT_EQ("", data.getVersion()) << "the package folder is not read";
    EXPECT_FALSE(data.load()) << "missing file";
    EXPECT_FALSE(data.save()) << "empty table";
    EXPECT_FALSE(testsupport::readFile(writable("PvpRewardFile.data")).size());

    data.s2c(parse(kRewardAnswer));
    const std::string saved = fileBytes("PvpRewardFile.data");
    // The list of scores is a string here, so the table is cleared and the save has nothing to
    // write. The earlier file stays, and memory and file differ from this point on.
    data.s2c(parse(R"({"race_version": 9, "sorce": "x"})"));
    EXPECT_TRUE(data.getData().empty());
    EXPECT_EQ(saved, fileBytes("PvpRewardFile.data")) << "an empty table leaves the file";

    testsupport::writeFile(writable("PvpRewardFile.data"), datatest::DocBytes("PvpRewardX", "1", 0).bytes());
    kelvo::PvpRewardData other(&m_rank);
    other.s2c(parse(R"({"sorce": [5], "result": {"5": "1:1:1"}})"));
    // Written after s2c, since s2c saves its own table over whatever file is there. The journal is
    // reset next so that it covers the failed load alone.
    testsupport::writeFile(writable("PvpRewardFile.data"), datatest::DocBytes("Foreign", "1", 0).bytes());
    stubs::resetJournal();
    EXPECT_FALSE(other.load());
    EXPECT_EQ(1u, other.getData().size()) << "a foreign header changes nothing";
    EXPECT_TRUE(stubs::journal().empty());

    // A count above the brackets present stops at the first missing one.
    datatest::DocBytes damaged("PvpReward", "1", 1);
    // Record 80 announces 5 scores where one bracket follows, and record 82 announces 3 items
    // where none follow. The load still succeeds: score 40 replaces the old row and has an empty
    // item list.
    damaged.trunk(77, 2).intRecord(80, 5).trunk(78, 2).intRecord(81, 40).intRecord(82, 3);
    testsupport::writeFile(writable("PvpRewardFile.data"), damaged.bytes());
    ASSERT_TRUE(other.load());
    ASSERT_EQ(1u, other.getData().size());
    EXPECT_EQ("", items(other.getData().at(40)));

    EXPECT_NO_THROW(other.s2c(parse(R"({"race_version": {}, "sorce": [null, "7", 2], "result": {"2": {"a": 1}}})")));
    EXPECT_EQ(2u, other.getData().size());
}

TEST_F(OtherRecordsTest, SignAndChallengeDocuments) {
    kelvo::SignData sign;
    sign.s2c(parse(R"({"sign_reward": [1]})"));
    EXPECT_TRUE(testsupport::readFile(writable("sign.data.data")).empty()) << "no version, no file";
    // The answer's sign_version and sign_reward are stored under the shorter keys "version" and
    // "reward", which are the ones read back below.
    sign.s2c(parse(R"({"sign_version": 4, "sign_reward": ["1:100"]})"));
    kelvo::SignData loaded;
    EXPECT_EQ(4, loaded.getVersion());
    EXPECT_EQ("1:100", loaded.getJsonValue()["reward"][0].asString());
    const std::string styled = Json::StyledWriter().write(sign.getJsonValue());
    datatest::DocBytes expected("sign.data", "V0.01", 1);
    expected.textRecord(0, styled);
    EXPECT_EQ(expected.bytes(), fileBytes("sign.data.data"));
    // A null version counts as none, so the file from the previous answer is left as it was.
    sign.s2c(parse(R"({"sign_version": null})"));
    EXPECT_EQ(expected.bytes(), fileBytes("sign.data.data"));

    kelvo::CustomizeChallengeData challenge;
    // Unlike the sign-in data, this document takes the answer into memory and writes no file, even
    // though the answer has a version.
    challenge.s2c(parse(R"({"version": 2, "list": []})"));
    EXPECT_EQ(2, challenge.getJsonValue()["version"].asInt());
    EXPECT_TRUE(testsupport::readFile(writable("CustomizeChallenge.data.data")).empty());
    EXPECT_EQ("CustomizeChallenge.data", challenge.getName());
}

TEST_F(OtherRecordsTest, ResourceTexts) {
    // An empty part keeps its place, so "1::3" has an amount of 3, while "1:500" has two parts and
    // puts 500 in the amount. A fourth part is ignored, and 99999999999 is too large for an int
    // and reads 0 without spoiling the parts around it.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"1:500", {1, 0, 500}}, {"4:1001:3", {4, 1001, 3}}, {"", {0, 0, 0}},        {"7", {7, 0, 0}},
        {"a:b:c", {0, 0, 0}},   {"1::3", {1, 0, 3}},        {"1:2:3:4", {1, 2, 3}}, {"5:99999999999:1", {5, 0, 1}},
    };
    for (const auto& c : cases) {
        const kelvo::RESOUCRE_INFO info = kelvo::GetResourceInfo(c.first);
        EXPECT_EQ(c.second, (std::vector<int>{info.type, info.id, info.amount})) << c.first;
    }
    EXPECT_EQ(0, kelvo::GetResourceInfo(nullptr).type);
    // The first two differ in the last field alone, and 9 sorts before 3, so that field runs from
    // large to small.
    kelvo::RESOUCRE_INFO a{4, 1, 9}, b{4, 1, 3}, c{4, 2, 1};
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(b < a);
}

TEST_F(OtherRecordsTest, RoomRecords) {
    kelvo::PVPListDB* record = kelvo::PVPListDB::create();
    EXPECT_EQ(0, record->room_id);
    EXPECT_EQ("", record->password);
    record->room_id = 12;
    record->role_name = "kai";
    kelvo::PVPRoomListData rooms;
    // addListDataConfig stores a copy and setListData the given pointer. Both use the key "12", so
    // the second call replaces the first entry and the count stays 1.
    EXPECT_TRUE(rooms.addListDataConfig("12", record));
    EXPECT_NE(record, rooms.getListData("12"));
    EXPECT_EQ("kai", rooms.getListData("12")->role_name);
    EXPECT_TRUE(rooms.setListData("12", record));
    EXPECT_EQ(record, rooms.getListData("12"));
    EXPECT_EQ(1, rooms.getPvpRoomListTree()->count());
    EXPECT_EQ(nullptr, rooms.getListData("13"));

    kelvo::PVPRoomMember members;
    members.setMember("landlord", record);
    members.addMemberConfig("lodger", record);
    EXPECT_EQ(2, members.getMemTree()->count());
    qk::qkAVLTree* other = qk::qkAVLTree::create();
    // The whole tree is exchanged, so the members added before can no longer be found. Passing
    // null is ignored and the current tree stays.
    members.setMemTree(other);
    EXPECT_EQ(nullptr, members.getMember("landlord"));
    members.setMemTree(nullptr);
    EXPECT_EQ(other, members.getMemTree());

    kelvo::PVPListDB copy;
    // Despite the name, the data goes from the second argument to the first: copy is filled from
    // record.
    kelvo::GameCommonFun::copyPvplistAtoB(&copy, record);
    EXPECT_EQ(12, copy.room_id);
    EXPECT_EQ("kai", copy.role_name);
}

}  // namespace
