// The world map: the server's scene tree (worlds, areas, map points, gates),
// its cache "sceneFile.data" (one styled JSON text) and the gate record of
// every pass id.
#pragma once

#include <json/value.h>

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "io/qkDocument.h"
#include "net/qkNetManager.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class CommonSceneConfig;
struct GatePointConfig;

class passIdConfig : public engine::Object {
public:
    virtual bool init() { return true; }
    static passIdConfig* create();

    int point_id = 0;
    int area_id = 0;
    bool condition_flag = false;
    int condition_number = 0;
    int pass_type = 0;
    int energy_cost = 0;
    std::string assess;
};

class SceneData : public engine::Object {
public:
    SceneData();
    ~SceneData() override;
    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;

    // The decimal pass id to its gate record.
    virtual qk::qkAVLTree* getPassIdTree() { return m_gates; }

    void initFile();
    // Keeps the tree and builds the gate records (the old ones stay unless
    // replaced). Members are visited in ascending byte order of their names.
    void readMapJson(const Json::Value& scene);
    static void LoadPassData(GatePointConfig* config, const Json::Value& gate, bool timed);
    static void LoadCommonData(CommonSceneConfig* config, const Json::Value& node);
    // "x:y"; an empty text leaves the point.
    static void ReadPoint(engine::Point& point, const char* text);
    // "x1:y1:x2:y2" sets both, "x:y" the first; other forms change nothing.
    static void ReadPoints(engine::Point points[2], const char* text);

    // Loads the cache from the writable folder; with parse, rebuilds from it.
    bool loadSceneData(bool parse);
    // Empties the gate records and rebuilds them from the loaded cache.
    void loadSceneFile();
    const Json::Value& getSceneJson() const { return m_scene; }
    qk::qkDocument& getDocument() { return m_document; }

private:
    qk::qkAVLTree* m_gates;
    qk::qkDocument m_document;
    std::string m_fileName = "sceneFile.data";
    Json::Value m_scene;
};

// The update answer for "scene_version".
class NetScene : public engine::Object, public qk::qkNetRequestDelegate {
public:
    explicit NetScene(SceneData* data) : m_data(data) {}
    void netReceiveHandle(Json::Value& message) override;

private:
    SceneData* m_data;
};

}  // namespace kelvo
