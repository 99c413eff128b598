/*
 * Passes the fight's display calls on to the HeroFrame it is given and to a FightMonsterView it
 * owns. The frame may be null, and calls that need it then do nothing; the monster view exists
 * from construction on and is called without a check. Some work is done here: the waiting layer,
 * the running bars, the hp numbers, the notice of the enemy's later action, and the choice of
 * music.
 */
#include "fight/screen/FightScreenPresenter.h"

#include "device/qkSound.h"
#include "engine/base/Macros.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightWaitingLayer.h"
#include "net/data/MonsterLib.h"
#include "shell/platform/GameSound.h"
#include "shell/ui/UIMgr.h"
#include "draw/qkShaderSprite.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/actions/ActionInterval.h"

namespace kelvo {

FightScreenPresenter::FightScreenPresenter(HeroFrame* frame)
    : m_frame(frame), m_monsters(std::make_unique<FightMonsterView>(frame)) {}

FightScreenPresenter::~FightScreenPresenter() {
    // The layer is only let go here, not closed as ShowWaitingLayer would do.
    if (m_waiting) m_waiting->release();
    // The nodes stay with their parents; the presenter only lets go.
    for (engine::Node*& node : m_keptValues)
        if (node) node->release();
    for (engine::Node*& node : m_firstLabels)
        if (node) node->release();
    if (m_percent) m_percent->release();
    if (m_combo) m_combo->release();
}

void FightScreenPresenter::ShowWaitingLayer(bool open) {
    // An open layer is closed first whatever is asked, so opening twice replaces the layer instead
    // of stacking a second one.
    if (m_waiting) {
        m_waiting->close(true);
        m_waiting->release();
        m_waiting = nullptr;
    }
    if (!open) return;
    m_waiting = CFightWaitingLayer::create();
    if (!m_waiting) return;
    // Retained so that the pointer stays valid for the later close, even if the layer has left its
    // parent by then.
    m_waiting->retain();
    m_waiting->MakeSureShowMe(false, false);
}

void FightScreenPresenter::AddBuff(const FIGHT_BUFF& buff) {
    if (m_frame) m_frame->AddBuff(buff);
}

void FightScreenPresenter::DelBuff(const FIGHT_BUFF& buff) {
    if (m_frame) m_frame->DelBuff(buff);
}

void FightScreenPresenter::ClearBuff(int side) {
    if (m_frame) m_frame->ClearBuff(side);
}

void FightScreenPresenter::UpdateMonsterDrop(int money, int cards, int lumo) {
    if (m_frame) m_frame->ShowMonsterDrop(money, cards, lumo);
}

void FightScreenPresenter::UpdateEnemyInfo(float delay, float hp, float maxHp, float change) {
    m_monsters->UpdateEnemyInfo(delay, hp, maxHp, change);
}

void FightScreenPresenter::FocusEnemyHp(bool focus, float delay) { m_monsters->FocusEnemyHp(focus, delay); }

void FightScreenPresenter::UpdateMonsterInfo() { m_monsters->UpdateMonsterInfo(); }

void FightScreenPresenter::UpdateMonsterGroup(const std::vector<FIGHT_MONSTER_INFO>& monsters, bool lastGroup) {
    m_monsters->UpdateMonsterGroup(monsters, lastGroup);
}

void FightScreenPresenter::RemoveMonsters() { m_monsters->RemoveMonsters(); }

const FIGHT_MONSTER_INFO* FightScreenPresenter::MonsterUnder(engine::Touch* touch) const {
    const FightMonsterView::Figure* figure = m_monsters->MonsterAt(touch);
    // The pointer leads into a figure held by the monster view, so use it at once and do not keep
    // it across a change of the group.
    return figure ? &figure->info : nullptr;
}

void FightScreenPresenter::PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack) {
    m_monsters->PlayMonsterAction(monster, delay, isAttack);
}

void FightScreenPresenter::OnMonsterDelay(int attribute) { m_monsters->OnMonsterDelay(attribute); }

void FightScreenPresenter::PlayEnemyDeadAction(float delay, const std::vector<int>& shatterSizes) {
    m_monsters->PlayEnemyDeadAction(delay, shatterSizes);
}

namespace {

// The bar runs from where it is to percent (no bar: nothing).
void runBar(engine::Node* node, float percent, float duration) {
    // The cast also turns a null node into a null bar, so callers need not check what the frame
    // returns.
    auto* bar = dynamic_cast<engine::ProgressTimer*>(node);
    if (!bar) return;
    // The earlier run is stopped first, or two runs would move the bar at once. The new one starts
    // from the present percent: a run from 80 to 40 caught at 60 goes on from 60 without a jump.
    bar->stopAllActions();
    bar->runAction(engine::ProgressFromTo::create(duration, bar->getPercentage(), percent));
}

}  // namespace

void FightScreenPresenter::UpdateBruiseBar(float percent, float duration) {
    if (m_frame) runBar(m_frame->GetBruiseBar(), percent, duration);
}

void FightScreenPresenter::UpdatePlayerHpBar(float percent, float duration) {
    if (m_frame) runBar(m_frame->GetPlayerHpBar(), percent, duration);
}

// The sign of n picks the picture, while up alone decides which way the number flies. A loss of 35
// prints as -35, a gain of 35 as 35 without a plus; 0 shows nothing.
void FightScreenPresenter::DisplayHpChange(int n, float delay, bool up) {
    engine::Node* layer = m_frame ? m_frame->GetFrontEffects() : nullptr;
    if (!layer || n == 0) return;
    engine::Node* number = UIMgr::GetInstance()->CreateConfigDictImage(n > 0 ? "Fight_HeroHpUp" : "Fight_HeroHpDown",
                                                                       std::to_string(n).c_str());
    if (!number) return;
    // Without a bar the number keeps its configured place.
    if (engine::Node* bar = m_frame->GetPlayerHpBar()) number->setPosition(bar->getPosition());
    layer->addChild(number);
    // The last three are the pop, fly and settle times in that order, though the settling plays
    // before the flight: 0.22, 0.08 and then 0.25 s, 0.55 s in all after the delay.
    PlayNumberPopEffect(number, up, delay, 25, 0.22f, 0.25f, 0.08f);
}

void FightScreenPresenter::ShowEnemyLaterAction(int damage, const std::vector<std::string>& buffs) {
    engine::Node* notice = m_frame ? m_frame->GetEnemyLater() : nullptr;
    if (!notice) return;
    // The notice is built anew each time, so icons and damage of an earlier call do not pile up.
    notice->removeAllChildren();
    UIMgr* ui = UIMgr::GetInstance();
    for (size_t i = 0; i < buffs.size(); ++i) {
        const std::string picture = FightPictureName(buffs[i]);
        if (picture.empty()) continue;
        if (engine::Node* icon = ui->CreateConfigSprite("Fight_EnemyLaterBuff", picture.c_str())) {
            // Placed by the index in buffs, so a skipped one leaves a gap: with no picture for the
            // second of three, the icons stand at 0 and 40.
            icon->setPositionX(20.0f * static_cast<float>(i));
            notice->addChild(icon);
        }
    }
    // The minus is added here, so damage is expected as a positive amount: 120 reads -120.
    if (engine::Node* value =
            ui->CreateConfigDictImage("Fight_EnemyLaterDamage", ("-" + std::to_string(damage)).c_str()))
        notice->addChild(value);
    notice->setVisible(true);
}

void FightScreenPresenter::HideEnemyLaterAction() {
    // Only hidden; the children stay until the next ShowEnemyLaterAction clears them.
    if (engine::Node* notice = m_frame ? m_frame->GetEnemyLater() : nullptr) notice->setVisible(false);
}

void FightScreenPresenter::UpdatePlayerInfo() {
    if (m_frame) m_frame->UpdatePlayerInfo();
}

// The number passed in is not used; the frame is told to refresh its moving-step value itself.
// PlayActPointIncEffect does the same.
void FightScreenPresenter::UpdateMovingStep(int) {
    if (m_frame) m_frame->UpdateMovingStepValue();
}

void FightScreenPresenter::PlayActPointShakeEffect() {
    if (m_frame) m_frame->PlayActPointShakeEffect();
}

void FightScreenPresenter::UpdateForceMoveEffect() {
    if (m_frame) m_frame->UpdateForceMoveEffect();
}

void FightScreenPresenter::ShowFocusSkillHighlight(int slot) {
    if (m_frame) m_frame->ShowFocusSkillHighlight(slot);
}

void FightScreenPresenter::PlayActPointIncEffect(int) {
    if (m_frame) m_frame->UpdateMovingStepValue();
}

void FightScreenPresenter::SetBoardMask(bool covered) {
    if (engine::Node* mask = m_frame ? m_frame->GetBoardMask() : nullptr) mask->setVisible(covered);
}

void FightScreenPresenter::PlaySound(const char* name) {
    if (name) GameSound::PlayGameSound(name);
}

void FightScreenPresenter::PlayBackgroundSound(const char* name) {
    if (name) GameSound::PlayBackGroundSound(name);
}

void FightScreenPresenter::PlayMusic(const std::string& name) {
    // An empty name is ignored silently, any other name that fails the check is logged. Either way
    // the music already playing is left alone.
    if (!IsPackageFile(name)) {
        if (!name.empty()) engine::log("Fight music: %s is not a file of the package, none plays", name.c_str());
        return;
    }
    qk::qkSound::playBackgroundMusic(name.c_str(), true);
}

void FightScreenPresenter::StopMusic() { qk::qkSound::stopBackgroundMusic(false); }

void FightScreenPresenter::PlayBGM() {
    // Any mode other than 1 plays the PvP sound by its key; mode 1 takes a file name from the
    // current monster group's row.
    if (CFightMgr::GetInstance()->GetFightMode() != 1) {
        GameSound::PlayBackGroundSound("SOUND_PVP_BGM");
        return;
    }
    MonsterGroup* group = m_frame ? m_frame->GetCurrentGroupObject() : nullptr;
    const MonsterGroupDB* row = group ? group->getMonsterGroupDB() : nullptr;
    // With no group, no row or no music in it, nothing new starts and nothing is stopped.
    if (row && !row->music_res.empty()) PlayMusic(row->music_res);
}

}  // namespace kelvo
