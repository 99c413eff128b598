// The world boss. Only what its callers so far use is declared here.
#pragma once

#include <cstdint>

#include "shell/Subject.h"

namespace Json {
class Value;
}

namespace kelvo {

// The current stage of the world boss.
struct WorldBossStageInfo {
    int64_t max_blood = 0;
    int act = 0;  // extra action points of the stage
};

// Observers hear event 40 when the hero storage arrived.
class WorldBossMgr : public Subject {
public:
    static WorldBossMgr* GetInstance();
    const WorldBossStageInfo& GetStageInfo();
    // Remembers the boss's blood when the fight begins.
    void OnBossFightBegin(int64_t hp);
    // Reports the damage: the blood at the start less hp, at least 0.
    void OnBossFightEnd(int64_t hp);
    // Tells the server the player gave up.
    void ReportGiveUp();
    // The login reply's boss timetable and the boss's state.
    void SetTimeCfg(const Json::Value& config);
    void OnReceiveBossInfo(const Json::Value& info);
    // Asks for the boss fight the player confirmed.
    void confirmRequestWorldBoss();
    // The stage of the boss (3: the stage guide 15 belongs to).
    int GetStageStatus();
    // fight screens (b): true when the player dealt the killing blow.
    bool IsBossKiller();
    // world-boss replies and pushes
    void OnRecevieMyInfo(const Json::Value& role);
    // The boss fight's gate: the manager prepares the fight from it.
    void OnRecevieEnterPass(const Json::Value& reply);
    void OnReceiveRankList(const Json::Value& reply);
    void OnReceiveRewardList(const Json::Value& reply);
};

}  // namespace kelvo
