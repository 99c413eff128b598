// "gamelogic.main.update": the static-table version check of every login,
// one question per table, and the push that the tables changed.
#pragma once

#include <cstdint>
#include <set>

#include <json/value.h>

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

// The versions the loading screen found in its caches.
class checkVer : public engine::Object {
public:
    int32_t m_heroVer = 0;
    int32_t m_sceneVer = 0;
    int32_t m_materialVer = 0;
    int32_t m_skillVer = 0;
    // The caches belong to another server: ask for every table.
    bool m_force = false;
};

class NetUpdate : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.update";
    static constexpr int kKeyCount = 8;
    // Table order; a key's position picks its answer's handler.
    static const char* const kKeys[kKeyCount];

    // Answers still awaited by the current cycle.
    static int s_nWaitingAmount;

    // Registers the route.
    NetUpdate();
    void init(checkVer* versions);
    // Sends the eight questions of a new cycle.
    void request(bool reconnect);
    void netReceiveHandle(Json::Value& message) override;

    // The versions the next cycle asks with.
    const Json::Value& versionRecord() const { return m_versions; }

private:
    void handleAnswer(int position, Json::Value& message);

    Json::Value m_versions{Json::objectValue};
    bool m_reconnect = false;
    // Request ids of the earlier cycles still unanswered: their answers
    // store their tables but are not this cycle's.
    std::set<uint32_t> m_earlierIds;
    std::set<uint32_t> m_currentIds;
};

// "onFlushCehuaTable": the server's tables changed while the player was on.
class NetOnRefreshStaticTable : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onFlushCehuaTable";

    // Registers the route.
    NetOnRefreshStaticTable();
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
