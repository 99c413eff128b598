#include "fight/screen/FightScreenPresenter.h"

#include "device/qkSound.h"
#include "engine/base/Macros.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightWaitingLayer.h"
#include "net/data/MonsterLib.h"
#include "shell/platform/GameSound.h"

namespace kelvo {

FightScreenPresenter::FightScreenPresenter(HeroFrame* frame)
    : m_frame(frame), m_monsters(std::make_unique<FightMonsterView>(frame)) {}

FightScreenPresenter::~FightScreenPresenter() {
    if (m_waiting) m_waiting->release();
}

void FightScreenPresenter::ShowWaitingLayer(bool open) {
    if (m_waiting) {
        m_waiting->close(true);
        m_waiting->release();
        m_waiting = nullptr;
    }
    if (!open) return;
    m_waiting = CFightWaitingLayer::create();
    if (!m_waiting) return;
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
    return figure ? &figure->info : nullptr;
}

void FightScreenPresenter::PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack) {
    m_monsters->PlayMonsterAction(monster, delay, isAttack);
}

void FightScreenPresenter::OnMonsterDelay(int attribute) { m_monsters->OnMonsterDelay(attribute); }

void FightScreenPresenter::PlayEnemyDeadAction(float delay, const std::vector<int>& shatterSizes) {
    m_monsters->PlayEnemyDeadAction(delay, shatterSizes);
}

void FightScreenPresenter::UpdatePlayerInfo() {
    if (m_frame) m_frame->UpdatePlayerInfo();
}

void FightScreenPresenter::UpdateMovingStep(int) {
    if (m_frame) m_frame->UpdateMovingStepValue();
}

void FightScreenPresenter::PlayActPointShakeEffect() {
    if (m_frame) m_frame->PlayActPointShakeEffect();
}

void FightScreenPresenter::UpdateForceMoveEffect() {
    if (m_frame) m_frame->UpdateForceMoveEffect();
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
    if (!IsPackageFile(name)) {
        if (!name.empty()) engine::log("Fight music: %s is not a file of the package, none plays", name.c_str());
        return;
    }
    qk::qkSound::playBackgroundMusic(name.c_str(), true);
}

void FightScreenPresenter::StopMusic() { qk::qkSound::stopBackgroundMusic(false); }

void FightScreenPresenter::PlayBGM() {
    if (CFightMgr::GetInstance()->GetFightMode() != 1) {
        GameSound::PlayBackGroundSound("SOUND_PVP_BGM");
        return;
    }
    MonsterGroup* group = m_frame ? m_frame->GetCurrentGroupObject() : nullptr;
    const MonsterGroupDB* row = group ? group->getMonsterGroupDB() : nullptr;
    if (row && !row->music_res.empty()) PlayMusic(row->music_res);
}

}  // namespace kelvo
