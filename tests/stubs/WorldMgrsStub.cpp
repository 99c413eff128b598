// The world screens' managers the fight calls, until they land: recorded;
// answers are what a test set (the trial's 60 without a line).
#include "stubs/StubJournal.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/InterludeLayer.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

CustomizeChallengeMgr* CustomizeChallengeMgr::GetInstance() {
    static CustomizeChallengeMgr instance;
    return &instance;
}

int CustomizeChallengeMgr::getSelectAction() {
    stubs::record("CustomizeChallengeMgr::getSelectAction");
    const long long action = stubs::intAnswer("CustomizeChallengeMgr::getSelectAction");
    return action ? static_cast<int>(action) : 60;
}

WorldBossMgr* WorldBossMgr::GetInstance() {
    static WorldBossMgr instance;
    return &instance;
}

const WorldBossStageInfo& WorldBossMgr::GetStageInfo() {
    static WorldBossStageInfo stage;
    stage.max_blood = stubs::intAnswer("WorldBossMgr::max_blood");
    stage.act = static_cast<int>(stubs::intAnswer("WorldBossMgr::act"));
    return stage;
}

void WorldBossMgr::OnBossFightBegin(int64_t hp) { stubs::record("WorldBossMgr::OnBossFightBegin", hp); }

InterludeLayer* InterludeLayer::create(int n) {
    stubs::record("InterludeLayer::create", n);
    return static_cast<InterludeLayer*>(stubs::pointerAnswer("InterludeLayer::create"));
}

}  // namespace kelvo
