// What a cast shows: the markers a skill leaves on its targets, the cut-ins
// of the own heroes and of the enemy, and the join heroes' entrance.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/screen/FightSkillLayer.h"
#include "engine/input/MenuItem.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MonsterLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/NumberCast.h"
#include "shell/platform/GameSound.h"
#include "shell/text/Utility.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// The one valueType of an effectKind 0 effect that gets a marker; the others of that kind show
// nothing.
constexpr int kBoardFreeze = 3;

}  // namespace

// Maps an effect to the layout entry of its marker; null means no marker is shown. For attribute 1
// the sign of value picks heal or harm and a nonzero buffKind picks the lasting form: value -50
// with buffKind 0 gives Fight_SkillDamage, with buffKind 2 it gives Fight_SkillDot. Zero counts as
// harm or debuff, because the tests ask for value > 0.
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
    // The value acts as a switch here: 1 shows the marker, 0.4 shows none.
    case 9: return value >= 0.5f ? "Fight_SkillSilent" : nullptr;
    case 11: return "Fight_SkillVampire";
    default: return nullptr;
    }
}

// Only effects with timing 0 leave a marker. The value is calculated first because its sign can
// change the marker's name. A targetSide of 1 marks the monster figures, 0 marks the own hero
// slots, and other values mark nobody.
void FightScreenPresenter::PlaySkillTargetEffect(const SKILL_EFFECT_ARG& effect) {
    if (effect.timing != 0 || !m_frame) return;
    const char* name = SkillMarkerName(effect, CFightMgr::GetInstance()->CalcValueBySkill(effect, 0, 0));
    engine::Node* front = m_frame->GetFrontEffects();
    if (!name || !front) return;
    UIMgr* ui = UIMgr::GetInstance();
    if (effect.targetSide == 1) {
        for (const FightMonsterView::Figure& figure : m_monsters->GetFigures()) {
            if (!figure.figure) continue;
            engine::Node* marker = ui->CreateConfigNode(name);
            const engine::Size size = figure.figure->getContentSize();
            // The marker becomes a child of the figure, so the offset is in the figure's own space
            // and adds to the configured position. A 200 by 300 figure shifts it by 100 and 100.
            marker->setPosition(marker->getPosition() + engine::Point(size.width * 0.5f, size.height / 3));
            marker->setScale(marker->getScale() * 1.5f);
            figure.figure->addChild(marker);
        }
        return;
    }
    if (effect.targetSide != 0) return;
    // Hero slots count from 1. A slot with no entry, hero or picture is skipped, so a party of
    // fewer than four works too.
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO* hero = m_frame->GetFightHeroInfo(slot);
        if (!hero || !hero->hero || !hero->picture) continue;
        engine::Node* marker = ui->CreateConfigNode(name);
        if (!marker) continue;
        ui->LogicAddChild(front, marker, hero->picture);
        const engine::Size size = hero->picture->getContentSize();
        // Shifts the marker by half the picture's size, for example by 60 and 80 for a picture of
        // 120 by 160.
        QMyLayer::NodePositionMove(marker, engine::Point(size.width / 2, size.height / 2));
    }
}

// Shared end of the hero and monster paths; side is 0 for the own side and 1 for the enemy. A null
// picture is passed on as an empty name. If the cut-in cannot be created, the fight layer does not
// shake either.
void FightScreenPresenter::PlayFullScrSkillEffect(int skillId, const char* picture, int side) {
    CFightSkillLayerEx* cutIn = CFightSkillLayerEx::create(skillId, picture ? picture : "", side);
    if (!cutIn) return;
    cutIn->MakeSureShowMe(false, false);
    // A guide that forbids reloading keeps its steps above the cut-in.
    if (m_frame && CFightMgr::GetInstance()->IsGuideForbidReload()) m_frame->ReplaceActClone(cutIn);
    if (engine::Node* layer = m_frame ? m_frame->GetFightLayer() : nullptr) RunCommonShakeAction(layer, 10, 0.5f);
}

// Takes both the skill and the picture from the hero library's row, so an id the library does not
// know shows nothing.
void FightScreenPresenter::PlayHeroFullScrSkillEffect(int heroId, int side) {
    HeroLib* heroes = GameSingleton::shareGameSingleton()->getHeroLib();
    HeroDB* hero = heroes ? heroes->GetHeroInfo(heroId) : nullptr;
    if (!hero) return;
    PlayFullScrSkillEffect(hero->active_skill_id, hero->pic_hero.c_str(), side);
}

// Shows the cast of the hero in an own slot, either as a full-screen cut-in or as an action effect
// on the slot itself. The checks stand before both, so a skill without a configuration row gives
// no effect and no sound.
void FightScreenPresenter::PlayMyselfSkillEffect(int slot, int timing, bool fullScreen) {
    FIGHT_HERO_INFO* entry = m_frame ? m_frame->GetFightHeroInfo(slot) : nullptr;
    if (!entry || !entry->hero) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int skillId = entry->hero->heroDB.active_skill_id;
    // Only timing 1 asks the manager whether the skill wants an effect after the cast; other
    // timings go straight on.
    if (timing == 1 && !mgr->IsSkillNeedPostCastEffect(slot, skillId)) return;
    if (!CFightMgr::GetSkillConfig(skillId)) return;
    if (fullScreen)
        PlayHeroFullScrSkillEffect(entry->hero->hero_id, 0);
    else
        entry->AddActionEffect(true);
    GameSound::PlayGameSound("SOUND_USE_SKILL");
}

// Outside mode 1 the enemy is shown as a hero, looked up by the faceId of side 1, and unit is not
// used. In mode 1 the unit selects one monster figure, whose row supplies skill and picture.
void FightScreenPresenter::PlayEnemySkillEffect(int unit) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->GetFightMode() != 1) {
        PlayHeroFullScrSkillEffect(mgr->GetFightInfo(1).faceId, 1);
        return;
    }
    // The event names the casting unit: its own record, even when another
    // monster of the group shares its id.
    for (const FightMonsterView::Figure& figure : m_monsters->GetFigures()) {
        if (figure.info.unit != unit || !figure.info.row) continue;
        PlayFullScrSkillEffect(figure.info.row->monster_skill_id, figure.info.row->pic_res.c_str(), 1);
        return;
    }
}

// Brings the joining heroes in one after another while the totals change from old to new. The
// manager's totals already include the joiners, so the old ones are found by subtraction: a total
// of 500 with joiners of 120 and 80 changes from 300 to 500.
void FightScreenPresenter::PlayJoinEffect() {
    if (!m_frame) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    // Sums of the cards' values from the server: cast with a clamp.
    int act = ClampCast<int>(mgr->GetStatusValue(0, 12, 0));
    int hp = ClampCast<int>(mgr->GetStatusValue(0, 6, 0));
    char newAct[16], newHp[32];
    // The new texts must be printed before the loop, which lowers act and hp to the old totals.
    std::snprintf(newAct, sizeof newAct, "%d", act);
    std::snprintf(newHp, sizeof newHp, "%d/%d", hp, hp);
    float delay = 0;
    for (int slot : mgr->GetJoinSlot()) {
        FIGHT_HERO_INFO* entry = m_frame->GetFightHeroInfo(slot);
        if (!entry || !entry->hasActiveSkill || !entry->picture) continue;
        engine::Node* picture = entry->picture;
        // Starts 100 below home. The four moves add up to 105 - 7 + 3 - 1 = 100, so the picture
        // ends exactly at home; a changed offset or move must keep that sum.
        picture->setPosition(entry->home + engine::Point(0, -100));
        // Hidden until its own delay has passed; the Show in the sequence brings it back just
        // before the first move.
        picture->setVisible(false);
        picture->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::Show::create(),
            engine::MoveBy::create(GetKeyFrameTime(6), engine::Point(0, 105)),
            engine::MoveBy::create(GetKeyFrameInterval(6, 9), engine::Point(0, -7)),
            engine::MoveBy::create(GetKeyFrameInterval(9, 12), engine::Point(0, 3)),
            engine::MoveBy::create(GetKeyFrameInterval(12, 14), engine::Point(0, -1)), nullptr));
        // Each shown joiner starts three key frames after the one before. Skipped slots add no
        // delay, so they leave no gap.
        delay += GetKeyFrameTime(3);
        if (entry->hero) {
            act -= ClampCast<int>(mgr->GetStatusValue(0, 12, slot));
            // The fraction is dropped before subtracting: a share of 99.7 takes away 99.
            hp -= ClampCast<int>(std::floor(mgr->GetStatusValue(0, 6, slot)));
        }
    }
    if (engine::Node* title = m_frame->GetActTitle()) title->setVisible(true);
    char oldAct[16], oldHp[32];
    std::snprintf(oldAct, sizeof oldAct, "%d", act);
    std::snprintf(oldHp, sizeof oldHp, "%d/%d", hp, hp);
    PlayDictChangeEffect(m_frame->GetActValue(), "Fight_Act", oldAct, newAct);
    PlayDictChangeEffect(m_frame->GetPlayerHpValue(), "Fight_PlayerHpValue", oldHp, newHp);
    // The callback sits on the background node, which may outlive the presenter. The weak pointer
    // lets it check that before it touches this.
    std::weak_ptr<bool> alive = m_alive;
    if (engine::Node* background = m_frame->GetBackground())
        background->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(1.2f),
                                                                     engine::CallFunc::create([this, alive] {
                                                                         if (alive.lock()) OnJoinEffectPlayEnd();
                                                                     })));
}

void FightScreenPresenter::OnJoinEffectPlayEnd() {
    if (const char* tip = CFightMgr::GetInstance()->GetEvnetTipCfg(4, -1))
        MsgBox(tip, 21, nullptr, nullptr, 0, nullptr);
}

// Swaps a dictionary image text with an effect. A temporary sibling carries the old text, waits
// 0.7 s, is stretched flat in 0.2 s and removes itself, so it is gone at 0.9 s. The node's pulse
// starts at 1.0 s and ends at 1.16 s, just before the join effect's callback at 1.2 s. A node
// without a parent skips the old text but still gets the new one.
void PlayDictChangeEffect(engine::Node* node, const char* section, const char* oldText, const char* newText) {
    if (!node || !section) return;
    UIMgr* ui = UIMgr::GetInstance();
    if (engine::Node* parent = node->getParent()) {
        if (engine::Node* old = ui->CreateConfigDictImage(section, oldText)) {
            old->setPosition(node->getPosition());
            parent->addChild(old);
            old->runAction(engine::Sequence::create(engine::DelayTime::create(0.7f),
                                                    engine::ScaleTo::create(0.2f, 5.38f, 0.23f),
                                                    engine::RemoveSelf::create(), nullptr));
        }
    }
    ui->SetConfigDictImage(node, section, newText);
    // Show also reveals a node that was hidden until now. The last step sets the scale to 1.0,
    // whatever it was before.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::Show::create(),
                                             engine::ScaleTo::create(0.08f, 2.0f), engine::ScaleTo::create(0.08f, 1.0f),
                                             nullptr));
}

}  // namespace kelvo
