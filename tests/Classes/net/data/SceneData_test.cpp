/*
 * Checks how SceneData turns the server's map answer into gate records and a cache file, and how
 * it gets them back from that file. Answers are built as JSON text and handed to a NetScene made
 * for the SceneData under test; the effects are read from the pass id tree, the fight manager and
 * the bytes of sceneFile.data. Other tests call the static loaders LoadPassData, LoadCommonData
 * and ReadPoint directly. The fight manager is shared by the whole process, so the fixture resets
 * it before each test.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "Classes/net/StaticDataTestSupport.h"
#include "base/qkAvlTree.h"
#include "engine/base/Array.h"
#include "fight/model/FightMgr.h"
#include "net/data/IntegerObject.h"
#include "net/data/SceneData.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "world/GatePointConfig.h"

namespace {

Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

std::string gate(int id, const std::string& extra = "") {
    // The cost is id % 7, so 202 costs 6, 201 costs 5 and 1001 costs 0. The extra text goes in
    // before the closing brace and must bring its own leading comma.
    return "{\"pass_id\": " + std::to_string(id) + ", \"pass_type\": 1, \"energy_cost\": " + std::to_string(id % 7) +
           ", \"pass_name\": \"g" + std::to_string(id) + "\", \"background_pic\": \"bg" + std::to_string(id) +
           ".png\", \"assess\": \"a" + std::to_string(id) + "\"" + extra + "}";
}

// World "1" with areas "1" and "10" and "2", each one point with gates.
std::string sceneAnswer(int version, bool dropGate) {
    // Areas stand in the text as 2, 10, 1 and the gates of area 2 as b, a, so text order differs
    // from name order. With dropGate, gate 202 and the comma before it are left out together,
    // which keeps the JSON valid.
    return R"({"scene_version": )" + std::to_string(version) + R"(, "scene": {"1": {"sub_scene": {
        "2": {"scene_id": 2, "sub_scene": {"1": {"scene_id": 21, "sub_scene": {"b": )" +
           gate(201) + (dropGate ? "" : ", \"a\": " + gate(202, R"(, "pass_condition": "12|3")")) + R"(}}}},
        "10": {"scene_id": 10, "sub_scene": {"1": {"scene_id": 101, "sub_scene": {"x": )" +
           gate(1001) + R"(}}}},
        "1": {"scene_id": 1, "sub_scene": {"1": {"scene_id": 11, "sub_scene": {"x": )" +
           gate(101) + R"(}}}}
    }}}})";
}

class SceneDataTest : public datatest::DataFolders {
protected:
    void SetUp() override {
        datatest::DataFolders::SetUp();
        kelvo::CFightMgr::GetInstance()->Reset();
    }
    // The fight manager's gate entries of the ids, as "id, cost, picture,
    // name" ("id none" without an entry).
    static std::vector<std::string> passInfo(const std::vector<int>& ids) {
        kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
        std::vector<std::string> gates;
        for (int id : ids) {
            // GetPassInfo takes no id but answers for the gate set here, so the two calls must
            // stay paired. The result follows the order of the ids passed in.
            fight->SetGateFootPrint(id);
            const kelvo::PASS_INFO* entry = fight->GetPassInfo();
            gates.push_back(entry ? std::to_string(id) + ", " + std::to_string(entry->energyCost) + ", " +
                                        entry->background + ", " + entry->name
                                  : std::to_string(id) + " none");
        }
        return gates;
    }
    const kelvo::passIdConfig* record(int id) {
        return static_cast<const kelvo::passIdConfig*>(m_scene.getPassIdTree()->searchObject(std::to_string(id)));
    }
    stubs::ScopedJournal m_journal;
    kelvo::SceneData m_scene;
};

TEST_F(SceneDataTest, AnswerBuildsRecordsInNameOrderAndWritesTheCache) {
    Json::Value answer = parse(sceneAnswer(6, false));
    kelvo::NetScene(&m_scene).netReceiveHandle(answer);
    EXPECT_EQ((std::vector<std::string>{"101, 3, bg101.png, g101", "1001, 0, bg1001.png, g1001",
                                        "202, 6, bg202.png, g202", "201, 5, bg201.png, g201"}),
              passInfo({101, 1001, 202, 201}))
        << "every gate of the map reaches the gate table";
    // Point 21 and area 2 come from the scene_id of the levels around the gate, not from the
    // gate's own JSON. The condition 12|3 splits into number 12 and, as the second part is not 0,
    // a set flag.
    const kelvo::passIdConfig* r = record(202);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(21, r->point_id);
    EXPECT_EQ(2, r->area_id);
    EXPECT_TRUE(r->condition_flag);
    EXPECT_EQ(12, r->condition_number);
    EXPECT_EQ(1, r->pass_type);
    EXPECT_EQ(6, r->energy_cost);
    EXPECT_EQ("a202", r->assess);

    // Only the scene member is cached, as styled text; the version is kept apart in the document
    // head. The file must match to the byte: one trunk with tag 1, holding one text record with
    // tag 2.
    const std::string styled = Json::StyledWriter().write(answer["scene"]);
    datatest::DocBytes expected("sceneInfo", "6", 1);
    expected.trunk(1, 1).textRecord(2, styled);
    EXPECT_EQ(testsupport::hex(expected.bytes()), testsupport::hex(fileBytes("sceneFile.data")));
    EXPECT_EQ(answer["scene"], m_scene.getSceneJson());
}

TEST_F(SceneDataTest, ASecondAnswerLeavesADroppedGateAndTheCacheRebuilds) {
    // The first answer brings four gates, the second three. Handling an answer adds to the tree
    // and clears nothing, so 202 stays in memory and the count stays 4, while the file is replaced
    // by the shorter map.
    Json::Value first = parse(sceneAnswer(6, false));
    kelvo::NetScene(&m_scene).netReceiveHandle(first);
    Json::Value second = parse(sceneAnswer(7, true));
    kelvo::NetScene(&m_scene).netReceiveHandle(second);
    EXPECT_NE(nullptr, record(202)) << "kept until the next start";
    EXPECT_EQ(4, m_scene.getPassIdTree()->count());

    kelvo::SceneData restarted;
    ASSERT_TRUE(restarted.loadSceneData(false));
    EXPECT_EQ(0, restarted.getPassIdTree()->count()) << "loading without parse builds nothing";
    EXPECT_EQ("7", restarted.getDocument().getVersion());
    // An answer with an empty scene makes the handler fall back to the cache and build the gates
    // from it. These are the gates of version 7: 101, 1001 and 201.
    Json::Value empty = parse(R"({"scene": {}})");
    kelvo::NetScene(&restarted).netReceiveHandle(empty);
    EXPECT_EQ(3, restarted.getPassIdTree()->count());
    EXPECT_EQ(nullptr, restarted.getPassIdTree()->searchObject("202"));
    EXPECT_EQ(second["scene"], restarted.getSceneJson());
}

TEST_F(SceneDataTest, CacheFailures) {
    struct Case {
        const char* name;
        std::string bytes;
        bool inPackage;
        bool loads;
        int gates;
    };
    auto cache = [](const std::string& header, const std::string& text) {
        datatest::DocBytes bytes(header, "1", 1);
        bytes.trunk(1, 1).textRecord(2, text);
        return bytes.bytes();
    };
    const std::string map =
        R"({"1": {"sub_scene": {"1": {"sub_scene": {"1": {"sub_scene": {"g": {"pass_id": 5}}}}}}}})";
    // Loading and finding gates are separate results. This cache is looked for in the writable
    // folder only, and a foreign header makes loading fail, but a text that is broken or absent
    // still counts as loaded, with no gates and null JSON.
    const Case cases[] = {
        {"good", cache("sceneInfo", "// comment\n" + map), false, true, 1},
        {"package folder only", cache("sceneInfo", map), true, false, 0},
        {"foreign header", cache("heroLibInfo", map), false, false, 0},
        {"broken text", cache("sceneInfo", "{ broken"), false, true, 0},
        {"no text", datatest::DocBytes("sceneInfo", "1", 0).bytes(), false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must see its own file alone, so both places are emptied and remembered lookups
        // are dropped before the write.
        std::remove(writable("sceneFile.data").c_str());
        std::remove(package("sceneFile.data").c_str());
        engine::FileUtils::shared().purgeCachedEntries();
        testsupport::writeFile(c.inPackage ? package("sceneFile.data") : writable("sceneFile.data"), c.bytes);
        kelvo::SceneData data;
        EXPECT_EQ(c.loads, data.loadSceneData(true));
        EXPECT_EQ(c.gates, data.getPassIdTree()->count());
        if (c.gates == 0) {
            EXPECT_TRUE(data.getSceneJson().isNull());
        }
    }
}

TEST_F(SceneDataTest, GateConfigurationCases) {
    struct Case {
        const char* json;
        bool timed;
        int number;
        bool flag;
        std::vector<int> groups;
        int last;
    };
    // The part before the bar is the number; the part after it sets the flag unless it is 0 or
    // absent. A timed gate ignores the condition. The last group is kept again in last_group, so
    // 5,6,7 gives 7, and a plain number counts as a list of one.
    const Case cases[] = {
        {R"({"pass_condition": "12|0"})", false, 12, false, {}, 0},
        {R"({"pass_condition": "12|3"})", false, 12, true, {}, 0},
        {R"({"pass_condition": "12"})", false, 12, false, {}, 0},
        {R"({"pass_condition": "12|3"})", true, 0, false, {}, 0},
        {R"({"monster_group": "5,6,7"})", false, 0, false, {5, 6, 7}, 7},
        {R"({"monster_group": ""})", false, 0, false, {}, 0},
        {R"({"monster_group": 8, "pass_condition": 4})", false, 4, false, {8}, 8},
        {R"({"monster_group": {}, "pass_condition": [1]})", false, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        kelvo::GatePointConfig* config = kelvo::GatePointConfig::create();
        kelvo::SceneData::LoadPassData(config, parse(c.json), c.timed);
        EXPECT_EQ(c.number, config->condition_number);
        EXPECT_EQ(c.flag, config->condition_flag);
        std::vector<int> groups;
        for (unsigned int i = 0; i < config->monster_group->count(); ++i)
            groups.push_back(static_cast<kelvo::IntegerObject*>(config->monster_group->objectAtIndex(i))->getValue());
        EXPECT_EQ(c.groups, groups);
        EXPECT_EQ(c.last, config->last_group);
    }
    kelvo::GatePointConfig* timed = kelvo::GatePointConfig::create();
    kelvo::SceneData::LoadPassData(
        timed,
        parse(R"({"time": "10:00", "date": "d", "weekstart": "1", "weekend": "5", "area_id": 3, "pass_info": "i"})"),
        true);
    EXPECT_EQ("10:00", timed->time);
    EXPECT_EQ("5", timed->weekend);
    EXPECT_EQ(3, timed->area_id);
    EXPECT_EQ("i", timed->pass_info);
    // For a normal gate, time and area_id in the JSON are passed over and the members keep their
    // defaults.
    kelvo::GatePointConfig* normal = kelvo::GatePointConfig::create();
    kelvo::SceneData::LoadPassData(normal, parse(R"({"time": "10:00", "area_id": 3})"), false);
    EXPECT_EQ("", normal->time);
    EXPECT_EQ(0, normal->area_id);
}

TEST_F(SceneDataTest, LayoutCases) {
    kelvo::CommonSceneConfig* config = kelvo::CommonSceneConfig::create();
    kelvo::SceneData::LoadCommonData(config, parse(R"({"scene_coordinate": "10:20", "pre_scene_id": 1,
        "icon_coordinate": "3:4", "rim_pic": "rim.png", "rim_pos": "5", "scene_id": 9, "scene_name": "n",
        "scene_music": "m", "scene_description": "d", "scale": 1.5, "scene_range": "800:600:10:20",
        "clouds_coordinate": "7:8", "clouds_type": 2, "clouds_fly": 1, "clouds": "c.png", "way_pos": "1:2:3:4"})"));
    // Colons separate the coordinates. A lone number fills x and leaves y at 0, so rim_pos 5
    // becomes (5, 0). scene_range gives width and height first and the origin after them.
    EXPECT_EQ(engine::Point(10, 20), config->position);
    EXPECT_EQ(engine::Point(3, 4), config->icon_position);
    EXPECT_EQ(engine::Point(5, 0), config->rim_position);
    EXPECT_EQ("rim.png", config->rim_pic);
    EXPECT_EQ(9, config->scene_id);
    EXPECT_FLOAT_EQ(1.5f, config->scale);
    EXPECT_FLOAT_EQ(800, config->range_size.width);
    EXPECT_FLOAT_EQ(600, config->range_size.height);
    EXPECT_EQ(engine::Point(10, 20), config->range_origin);
    EXPECT_EQ(engine::Point(7, 8), config->clouds_position);
    EXPECT_EQ("c.png", config->clouds);
    EXPECT_EQ(engine::Point(1, 2), config->way_first);
    EXPECT_EQ(engine::Point(3, 4), config->way_second);

    // A way_pos that is not text changes nothing, two parts set just the first point, and a third
    // part without a fourth leaves the second point alone. Letters read as 0. With pre_scene_id 2
    // the rim picture is not taken, whereas the full layout above took it with 1.
    const struct {
        const char* json;
        engine::Point first, second;
        const char* rim;
    } ways[] = {
        {R"({"way_pos": 12})", {1, 2}, {3, 4}, "rim.png"},
        {R"({"way_pos": "5:6"})", {5, 6}, {3, 4}, "rim.png"},
        {R"({"way_pos": "1:2:3"})", {1, 2}, {3, 4}, "rim.png"},
        {R"({"pre_scene_id": 2, "rim_pic": "other.png"})", {1, 2}, {3, 4}, "rim.png"},
        {R"({"way_pos": "x:y"})", {0, 0}, {3, 4}, "rim.png"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.json);
        // The config is shared by all rounds, so the way points are reset; rim_pic is not, and
        // must keep rim.png from the first load throughout.
        config->way_first = engine::Point(1, 2);
        config->way_second = engine::Point(3, 4);
        kelvo::SceneData::LoadCommonData(config, parse(w.json));
        EXPECT_EQ(w.first, config->way_first);
        EXPECT_EQ(w.second, config->way_second);
        EXPECT_EQ(w.rim, config->rim_pic);
    }
    engine::Point point(9, 9);
    kelvo::SceneData::ReadPoint(point, "");
    EXPECT_EQ(engine::Point(9, 9), point);
    kelvo::SceneData::ReadPoint(point, "2.5:-1");
    EXPECT_EQ(engine::Point(2.5f, -1), point);
}

TEST_F(SceneDataTest, HostileTrees) {
    // All four answers go to the same m_scene in turn, so their order matters for the last checks.
    // Only the third leaves a record: the gates of the second are null, a list, and an object
    // whose pass_id is text.
    const char* answers[] = {
        R"({"scene": "x", "scene_version": 1})",
        R"({"scene": {"1": 5, "2": {"sub_scene": [1, 2]}, "3": {"sub_scene": {"a": {"sub_scene": {"p": {"sub_scene": {"g": null, "h": [1], "i": {"pass_id": "7", "assess": {}}}}}}}}}})",
        R"({"scene": {"1": {"sub_scene": {"a": {"scene_id": {}, "sub_scene": {"p": {"scene_id": 1e99, "sub_scene": {"g": {"pass_id": 3, "pass_condition": "|", "monster_group": ",,"}}}}}}}}})",
        R"([])",
    };
    for (const char* text : answers) {
        SCOPED_TRACE(text);
        Json::Value answer = parse(text);
        EXPECT_NO_THROW(kelvo::NetScene(&m_scene).netReceiveHandle(answer));
    }
    ASSERT_NE(nullptr, record(3));
    // The point's scene_id was 1e99, which no int can hold, and reads as 0.
    EXPECT_EQ(0, record(3)->point_id);
    EXPECT_EQ(1, m_scene.getPassIdTree()->count()) << "the last answer reloaded the cache of the third";
}

}  // namespace
