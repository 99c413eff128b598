// The markers a cast skill leaves on its targets.
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightScreenPresenter.h"
#include "engine/input/MenuItem.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

constexpr int kBoardFreeze = 3;

}  // namespace

const char* FightScreenPresenter::SkillMarkerName(const SKILL_EFFECT_ARG& effect, float value) {
    if (effect.effectKind == 0) return effect.valueType == kBoardFreeze ? "Fight_SkillFreeze" : nullptr;
    if (effect.effectKind != 1) return nullptr;
    const bool lasting = effect.buffKind != 0;
    switch (effect.attribute) {
    case 1:
        if (value > 0) return lasting ? "Fight_SkillHot" : "Fight_SkillHeal";
        return lasting ? "Fight_SkillDot" : "Fight_SkillDamage";
    case 3:
    case 4:
    case 5:
    case 7:
    case 12: return value > 0 ? "Fight_SkillBuff" : "Fight_SkillDebuff";
    case 9: return value >= 0.5f ? "Fight_SkillSilent" : nullptr;
    case 11: return "Fight_SkillVampire";
    default: return nullptr;
    }
}

void FightScreenPresenter::PlaySkillTargetEffect(const SKILL_EFFECT_ARG& effect) {
    if (effect.timing != 0 || !m_frame || effect.targetSide != 0) return;
    const char* name = SkillMarkerName(effect, CFightMgr::GetInstance()->CalcValueBySkill(effect, 0, 0));
    engine::Node* front = m_frame->GetFrontEffects();
    if (!name || !front) return;
    UIMgr* ui = UIMgr::GetInstance();
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO* hero = m_frame->GetFightHeroInfo(slot);
        if (!hero || !hero->hero || !hero->picture) continue;
        engine::Node* marker = ui->CreateConfigNode(name);
        if (!marker) continue;
        ui->LogicAddChild(front, marker, hero->picture);
        const engine::Size size = hero->picture->getContentSize();
        QMyLayer::NodePositionMove(marker, engine::Point(size.width / 2, size.height / 2));
    }
}

}  // namespace kelvo
