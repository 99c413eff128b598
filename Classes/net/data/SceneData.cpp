/*
 * Turns the server's nested scene tree into gate records keyed by pass id, and keeps a copy of the
 * tree itself. An update answer arrives in NetScene: a scene in it is parsed and then saved to the
 * cache as one JSON text, while an answer without one makes SceneData rebuild from the cache. Both
 * ways meet in readMapJson, which also hands each gate to the fight manager. The static Load and
 * Read helpers fill config objects from server nodes and colon-separated texts and touch no
 * SceneData member.
 */
#include "net/data/SceneData.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>

#include "base/qkAvlTree.h"
#include "engine/base/Array.h"
#include "engine/base/Macros.h"
#include "fight/model/FightMgr.h"
#include "net/data/IntegerObject.h"
#include "net/ReplyRead.h"
#include "shell/text/Utility.h"
#include "world/GatePointConfig.h"

namespace kelvo {

namespace {

constexpr const char* kSceneHeader = "sceneInfo";
// The cache is one trunk under kTopTag whose kTextTag string is the whole scene. netReceiveHandle
// writes with these tags and loadSceneFile reads with them, so a changed number makes existing
// caches unreadable.
constexpr int kTopTag = 1;
constexpr int kTextTag = 2;

// Members of an object in jsoncpp's order (ascending names); none otherwise.
std::vector<std::string> members(const Json::Value& value) {
    return value.isObject() ? value.getMemberNames() : std::vector<std::string>();
}

float number(const std::string& piece) { return static_cast<float>(std::strtod(piece.c_str(), nullptr)); }

// The number at the start of the piece; 0 when there is none or it leaves 32 bits.
int integer(const std::string& piece) {
    // strtol sets errno on overflow but does not reset it on success, so a stale ERANGE would turn
    // a good number into 0.
    errno = 0;
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    // ERANGE catches overflow where long has 32 bits, the comparisons where it has 64. The lower
    // limit is written as a subtraction because 2147483648 itself does not fit a 32-bit long.
    if (errno == ERANGE || value > 2147483647L || value < -2147483647L - 1) return 0;
    return static_cast<int>(value);
}

}  // namespace

passIdConfig* passIdConfig::create() {
    passIdConfig* config = new passIdConfig();
    config->init();
    config->autorelease();
    return config;
}

// The tree is created with one reference held by this object, which the destructor gives back.
SceneData::SceneData() : m_gates(new qk::qkAVLTree()) {}

SceneData::~SceneData() { m_gates->release(); }

void SceneData::initFile() { m_document.setHeader(kSceneHeader); }

void SceneData::readMapJson(const Json::Value& scene) {
    // The copy comes first because the loops below hold references into m_scene, not into the
    // caller's value.
    m_scene = scene;
    for (const std::string& worldName : members(m_scene)) {
        const Json::Value& areas = replyMember(m_scene[worldName], "sub_scene");
        for (const std::string& areaName : members(areas)) {
            const Json::Value& area = areas[areaName];
            const int areaId = replyInt(area, "scene_id");
            const Json::Value& points = replyMember(area, "sub_scene");
            for (const std::string& pointName : members(points)) {
                const Json::Value& point = points[pointName];
                const int pointId = replyInt(point, "scene_id");
                const Json::Value& gates = replyMember(point, "sub_scene");
                for (const std::string& gateName : members(gates)) {
                    const Json::Value& gate = gates[gateName];
                    // A fresh config for each gate: LoadPassData leaves some fields alone when
                    // their text is empty and adds to the group list, so a shared one would carry
                    // values from gate to gate.
                    GatePointConfig config;
                    LoadPassData(&config, gate, false);
                    CFightMgr::GetInstance()->AddPassInfo(&config);
                    passIdConfig* record = passIdConfig::create();
                    record->point_id = pointId;
                    record->area_id = areaId;
                    record->condition_flag = config.condition_flag;
                    record->condition_number = config.condition_number;
                    record->pass_type = config.pass_type;
                    record->energy_cost = config.energy_cost;
                    record->assess = replyText(gate, "assess");
                    // Two gates with the same pass id share one key, so the one visited later is
                    // the record that stays.
                    m_gates->setObject(std::to_string(config.pass_id).c_str(), record);
                }
            }
        }
    }
}

// Fills a config from one gate node. The two kinds of gate differ in a few fields: an untimed gate
// has a pass condition, a timed one has its time, date, week limits and area id. The monster group
// list is added to, not emptied, so the config should come in new.
void SceneData::LoadPassData(GatePointConfig* config, const Json::Value& gate, bool timed) {
    if (!config) return;
    config->pass_id = replyInt(gate, "pass_id");
    config->pass_type = replyInt(gate, "pass_type");
    config->pass_name = replyText(gate, "pass_name");
    config->background_pic = replyText(gate, "background_pic");
    config->monster_face = replyText(gate, "monster_face");
    config->monster_info = replyText(gate, "monster_info");
    config->pass_info = replyText(gate, "pass_info");
    config->energy_cost = replyInt(gate, "energy_cost");
    const std::string groups = replyText(gate, "monster_group");
    if (!timed) {
        const std::string condition = replyText(gate, "pass_condition");
        if (!condition.empty()) {
            // The form is number, bar, flag: "5|1" gives condition_number 5 and condition_flag
            // true, while "5" alone gives 5 and false.
            const std::vector<std::string> pieces = StringSplit(condition.c_str(), "|");
            config->condition_number = pieces.empty() ? 0 : integer(pieces[0]);
            config->condition_flag = pieces.size() > 1 && integer(pieces[1]) != 0;
        }
    }
    if (!groups.empty()) {
        const std::vector<std::string> pieces = StringSplit(groups.c_str(), ",");
        // The last id is also kept by itself: "3,5,9" puts 3, 5 and 9 into monster_group and sets
        // last_group to 9.
        if (!pieces.empty()) config->last_group = integer(pieces.back());
        for (const std::string& piece : pieces) config->monster_group->addObject(IntegerObject::create(integer(piece)));
    }
    if (timed) {
        config->time = replyText(gate, "time");
        config->date = replyText(gate, "date");
        config->weekstart = replyText(gate, "weekstart");
        config->weekend = replyText(gate, "weekend");
        config->area_id = replyInt(gate, "area_id");
    }
}

void SceneData::LoadCommonData(CommonSceneConfig* config, const Json::Value& node) {
    if (!config) return;
    ReadPoint(config->position, replyText(node, "scene_coordinate").c_str());
    // The icon and rim fields are read for pre_scene_id 1 alone; for other values they stay as the
    // config had them.
    if (replyInt(node, "pre_scene_id") == 1) {
        ReadPoint(config->icon_position, replyText(node, "icon_coordinate").c_str());
        config->rim_pic = replyText(node, "rim_pic");
        ReadPoint(config->rim_position, replyText(node, "rim_pos").c_str());
    }
    config->scene_id = replyInt(node, "scene_id");
    config->scene_description = replyText(node, "scene_description");
    config->scene_music = replyText(node, "scene_music");
    config->scene_name = replyText(node, "scene_name");
    config->scale = static_cast<float>(replyDouble(node, "scale"));
    const std::string range = replyText(node, "scene_range");
    if (!range.empty()) {
        const std::vector<std::string> pieces = StringSplit(range.c_str(), ":");
        // Pieces missing at the end count as 0. "640:960:10:20" gives size 640 by 960 with origin
        // (10, 20); "640:960" gives the same size with origin (0, 0).
        auto piece = [&](size_t i) { return i < pieces.size() ? number(pieces[i]) : 0.0f; };
        config->range_size = engine::Size(piece(0), piece(1));
        config->range_origin = engine::Point(piece(2), piece(3));
    }
    ReadPoint(config->clouds_position, replyText(node, "clouds_coordinate").c_str());
    config->clouds_type = replyInt(node, "clouds_type");
    config->clouds_fly = replyInt(node, "clouds_fly");
    config->clouds = replyText(node, "clouds");
    const Json::Value& way = replyMember(node, "way_pos");
    // jsoncpp's asCString is meant for string values alone, so another type is passed over and
    // both way points stay.
    if (way.isString()) {
        // ReadPoints wants the two points side by side in an array. Starting from the current
        // values means that a text which sets one point, or none, writes the others back
        // unchanged.
        engine::Point points[2] = {config->way_first, config->way_second};
        ReadPoints(points, way.asCString());
        config->way_first = points[0];
        config->way_second = points[1];
    }
}

void SceneData::ReadPoint(engine::Point& point, const char* text) {
    if (!text || !*text) return;
    const std::vector<std::string> pieces = StringSplit(text, ":");
    // A text with one piece still sets both coordinates: "12" gives (12, 0), not the old y.
    point.x = pieces.size() > 0 ? number(pieces[0]) : 0.0f;
    point.y = pieces.size() > 1 ? number(pieces[1]) : 0.0f;
}

void SceneData::ReadPoints(engine::Point points[2], const char* text) {
    if (!text || !*text) return;
    const std::vector<std::string> pieces = StringSplit(text, ":");
    if (pieces.size() == 4) {
        points[0] = engine::Point(number(pieces[0]), number(pieces[1]));
        points[1] = engine::Point(number(pieces[2]), number(pieces[3]));
    } else if (pieces.size() == 2) {
        points[0] = engine::Point(number(pieces[0]), number(pieces[1]));
    }
}

// The result tells whether the file was loaded, not whether its text was valid JSON. Without
// parse, the tree and the gate records stay as they were.
bool SceneData::loadSceneData(bool parse) {
    initFile();
    if (!m_document.loadWritablePathFile(m_fileName.c_str())) return false;
    if (parse) loadSceneFile();
    return true;
}

void SceneData::loadSceneFile() {
    m_gates->clear();
    const qk::qkDocTrunk* top = m_document.getRoot()->getTrunk(kTopTag, 0);
    const char* text = top ? top->getString(kTextTag, 0, "") : "";
    Json::Value parsed;
    Json::Reader reader(Json::Features::all());
    // When the text does not parse, the kept tree becomes null, in step with the gate records
    // emptied above, so neither shows the previous map.
    if (reader.parse(std::string(text ? text : ""), parsed))
        readMapJson(parsed);
    else
        m_scene = Json::Value();
}

// Handles the update answer after the base delegate has seen it. The SceneData pointer is held
// without a reference, so its owner must keep it alive as long as this handler can be called.
void NetScene::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    if (!m_data) return;
    const Json::Value& scene = replyMember(message, "scene");
    // A missing or empty scene brings nothing to store, so the map comes from the cache, and the
    // cache file is left alone.
    if (!scene.isObject() || scene.empty()) {
        m_data->loadSceneData(true);
        return;
    }
    qk::qkDocument& document = m_data->getDocument();
    document.clear();
    // Clearing the document comes first, then the header is set again, so that the saved file
    // carries the one loadSceneData sets before loading.
    m_data->initFile();
    const Json::Value copy = scene;
    m_data->readMapJson(copy);
    qk::qkDocTrunk* top = document.getRoot()->setTrunk(kTopTag, 0);
    top->setString(kTextTag, 0, Json::StyledWriter().write(copy).c_str());
    // The version goes in before the save so that file and version belong together. A failed save
    // is just logged: the map built above stays usable in memory.
    document.setVersion(std::to_string(replyInt(message, "scene_version")).c_str());
    if (!document.saveFileInBackground("sceneFile.data", false, false)) engine::log("cache sceneFile.data not written");
}

}  // namespace kelvo
