/*
 * Fills the level-up pop-up from the old level and energy kept by the fight manager and the new
 * level passed to create. init animates the level digits, writes the before-and-after lines into
 * the panel and schedules the close. A touch and the timer both end in closeLayer, which runs its
 * body once.
 */
#include "fight/screen/FightLevelUpLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "fight/model/FightMgr.h"
#include "formulas/Formula.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "text/qkTextLabel.h"
#include "world/DungeonInfoMgr.h"
#include "world/PVERankLayer.h"

namespace kelvo {

namespace {

std::string text(const char* key) { return CStringMgr::Instance()->GetStr(key); }

}  // namespace

CFightLevelUpLayer* CFightLevelUpLayer::create(int level) {
    auto* layer = new CFightLevelUpLayer(level);
    layer->init();
    layer->autorelease();
    return layer;
}

std::string CFightLevelUpLayer::ClockText(int seconds) {
    // Widened before the sign is dropped, so the lowest int has a magnitude too. For example, -75
    // gives a span of 75 and the text -1:15, and 5 gives 0:05.
    const long long span = std::llabs(static_cast<long long>(seconds));
    char out[48];
    std::snprintf(out, sizeof(out), "%s%lld:%02lld", seconds < 0 ? "-" : "", span / 60, span % 60);
    return out;
}

bool CFightLevelUpLayer::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("Fight_UpLevel");
    if (engine::Node* effect = AddConfigNode("Fight_UpLevEffect")) {
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%d", m_level);
        if (engine::Node* level = AddConfigDictImage(effect, "Fight_LevelUp_Lev", digits)) {
            // Hidden and tiny until key frame 19, then it grows past full size to 1.05, dips to
            // 0.95 and rests at 1.0 by frame 27.
            level->setVisible(false);
            level->setScale(0.1f);
            level->runAction(
                engine::Sequence::create(engine::DelayTime::create(GetKeyFrameTime(19)), engine::Show::create(),
                                         engine::ScaleTo::create(GetKeyFrameInterval(19, 23), 1.05f),
                                         engine::ScaleTo::create(GetKeyFrameInterval(23, 25), 0.95f),
                                         engine::ScaleTo::create(GetKeyFrameInterval(25, 27), 1.0f), nullptr));
        }
    }
    m_panel = AddConfigNode("Fight_LevelUp_Bg");
    if (m_panel) {
        CFightMgr* fight = CFightMgr::GetInstance();
        GameSingleton* game = GameSingleton::shareGameSingleton();
        const int l0 = fight->GetOrgUserLevel(), l1 = m_level;
        const int cap0 = MyFloor(formula_maxEnergy_JS(static_cast<float>(l0)));
        const int cap1 = MyFloor(formula_maxEnergy_JS(static_cast<float>(l1)));
        const int before = fight->GetOrgUserEnergy();
        // The larger of the old energy plus the recovery for the old level, and the energy the
        // game holds now. With 20 before, a recovery of 30 and 45 held now, the line shows 50, a
        // gain of 30.
        const int after =
            std::max(before + MyFloor(formula_upgradeEnergyRecovery_JS(static_cast<float>(l0))), game->getEnergyNum());
        // The line below subtracts new from old, so a shorter recovery time reads as a positive
        // gain.
        const int time0 = MyFloor(formula_energyRecovery_JS(static_cast<float>(l0)));
        const int time1 = MyFloor(formula_energyRecovery_JS(static_cast<float>(l1)));
        const int cost0 = getMaxCostForLv(l0), cost1 = getMaxCostForLv(l1);
        std::vector<qk::qkTextLabel*> lines = {
            AddConfigTextLabel(m_panel, "Fight_LevelUp_En",
                               FormatDataText(text("STR_FIGHT_LEV_UP_EN").c_str(), cap1 - cap0, cap0, cap1).c_str()),
            AddConfigTextLabel(
                m_panel, "Fight_LevelUp_EnC",
                FormatDataText(text("STR_FIGHT_LEV_UP_EN_C").c_str(), after - before, before, after).c_str()),
            AddConfigTextLabel(m_panel, "Fight_LevelUp_EnR",
                               FormatDataText(text("STR_FIGHT_LEV_UP_EN_R").c_str(), ClockText(time0 - time1),
                                              ClockText(time0), ClockText(time1))
                                   .c_str()),
        };
        // The cost line appears only when the new level raises the limit; the other three are
        // written even without a gain.
        if (cost1 > cost0)
            lines.push_back(AddConfigTextLabel(
                m_panel, "Fight_LevelUp_Cost",
                FormatDataText(text("STR_FIGHT_LEV_UP_COST").c_str(), cost1 - cost0, cost0, cost1).c_str()));
        // The panel takes the width of its widest line and keeps its height; null labels are
        // skipped.
        float width = 0;
        for (const qk::qkTextLabel* line : lines)
            if (line) width = std::max(width, line->getContentSize().width);
        m_panel->setContentSize(engine::Size(width, m_panel->getContentSize().height));
    }
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kCloseSeconds),
        engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightLevelUpLayer::closeLayer)), nullptr));
    return true;
}

bool CFightLevelUpLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    closeLayer();
    return true;
}

void CFightLevelUpLayer::closeLayer() {
    if (m_closed) return;
    // Set before the rank layer opens, so a later call, such as the timer after a touch, does
    // nothing.
    m_closed = true;
    if (DungeonInfoMgr::GetInstance()->isDisplayRankChange())
        if (PVERankLayer* rank = PVERankLayer::create()) rank->MakeSureShowMe(false, false);
    close(false);
}

}  // namespace kelvo
