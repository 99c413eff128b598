/*
 * Builds the end screen of a world boss fight from the stage the boss manager reports when the
 * layer is initialised. That stage picks the win or lose picture, the line about the boss and
 * whether the damage reads as counted or as too late. The leave button pops the scene.
 */
#include "world/FightBossResultLayer.h"

#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/UIMgr.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {

constexpr int kBossAlive = 3;
constexpr int kBossDown = 4;
constexpr int kBossLost = 5;

}  // namespace

FightBossResultLayer* FightBossResultLayer::create(int damage) {
    auto* layer = new FightBossResultLayer(damage);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool FightBossResultLayer::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("Fight_PopUI");
    AddConfigNode("FullScrMask");
    WorldBossMgr* boss = WorldBossMgr::GetInstance();
    const int stage = boss->GetStageStatus();
    // The lose picture also covers a boss that is still alive.
    AddConfigNode(stage == kBossDown ? "Fight_Win" : "Fight_Lose");
    AddConfigNode("WorldBossResult_Leave", ENGINE_MENU_SELECTOR(FightBossResultLayer::OnBtnQuit));
    // Stays null for a stage outside the three, which leaves the boss line empty and the damage
    // too late.
    const char* line = nullptr;
    bool counted = false;
    if (stage == kBossAlive) {
        line = "STR_WORLDBOSS_RESULT_BOSS_ACTIVE";
        counted = true;
    } else if (stage == kBossDown) {
        line = "STR_WORLDBOSS_RESULT_BOSS_DOWN";
        // With the boss down, the damage counts only for its killer.
        counted = boss->IsBossKiller();
    } else if (stage == kBossLost) {
        line = "STR_WORLDBOSS_RESULT_BOSS_LOST";
    }
    CStringMgr* texts = CStringMgr::Instance();
    AddConfigTextLabel("WorldBossResult_Boss", line ? texts->GetStr(line) : "");
    const char* damage = counted ? "STR_WORLDBOSS_RESULT_DAMAGE" : "STR_WORLDBOSS_RESULT_DAMAGE_TOO_LATE";
    AddConfigTextLabel("WorldBossResult_Damage", FormatDataText(texts->GetStr(damage), m_damage).c_str());
    return true;
}

void FightBossResultLayer::OnBtnQuit(engine::Object*) { UIMgr::GetInstance()->PopScene(); }

}  // namespace kelvo
