// The fight screen's presenter: what the controller's flow shows, drawn on
// the controller's nodes. The fight layer installs it on its controller.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fight/controller/FightPresenter.h"
#include "fight/screen/FightMonsterView.h"

namespace kelvo {

class CFightWaitingLayer;
class HeroFrame;

class FightScreenPresenter final : public FightPresenter {
public:
    explicit FightScreenPresenter(HeroFrame* frame);
    ~FightScreenPresenter() override;
    FightScreenPresenter(const FightScreenPresenter&) = delete;
    FightScreenPresenter& operator=(const FightScreenPresenter&) = delete;

    // ---- the enemy side ----
    void UpdateMonsterDrop(int money, int cards, int lumo) override;
    void UpdateEnemyInfo(float delay, float hp, float maxHp, float change) override;
    void FocusEnemyHp(bool focus, float delay) override;
    void UpdateMonsterInfo() override;
    void UpdateMonsterGroup(const std::vector<FIGHT_MONSTER_INFO>& monsters, bool lastGroup) override;
    void RemoveMonsters() override;
    const FIGHT_MONSTER_INFO* MonsterUnder(engine::Touch* touch) const override;
    void PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack) override;
    void OnMonsterDelay(int attribute) override;
    void PlayEnemyDeadAction(float delay, const std::vector<int>& shatterSizes) override;
    void UpdateBruiseBar(float percent, float duration) override;
    // Buff pictures from the rival's record are package files only.
    void ShowEnemyLaterAction(int damage, const std::vector<std::string>& buffs) override;
    void HideEnemyLaterAction() override;
    FightMonsterView& Monsters() { return *m_monsters; }

    // ---- the player's side ----
    void UpdatePlayerInfo() override;
    void UpdateMovingStep(int steps) override;
    void DisplayHpChange(int n, float delay, bool up) override;
    void UpdatePlayerHpBar(float percent, float duration) override;
    void PlayActPointShakeEffect() override;
    void UpdateForceMoveEffect() override;
    // A reward piece's steps have landed: the display counts them.
    void PlayActPointIncEffect(int value) override;
    // While covered the board takes no input.
    void SetBoardMask(bool covered) override;
    void ShowWaitingLayer(bool open) override;
    void AddBuff(const FIGHT_BUFF& buff) override;
    void DelBuff(const FIGHT_BUFF& buff) override;
    void ClearBuff(int side) override;
    CFightWaitingLayer* GetWaitingLayer() const { return m_waiting; }

    // ---- skill markers (fight screens b) ----
    // The marker of a cast effect on each own hero picture (timed effects
    // show none). The enemy's markers go with the monster figures.
    void PlaySkillTargetEffect(const SKILL_EFFECT_ARG& effect) override;
    // The marker's section for an effect and its value; null for none.
    static const char* SkillMarkerName(const SKILL_EFFECT_ARG& effect, float value);

    // ---- cut scenes (fight screens b) ----
    // The stage counter (kind 0) or the boss warning (1) in the cut-scene
    // container, after the background transition from the second group on.
    // The container waits kCutSceneSeconds, the flow's length of it.
    void PlayCutscene(int kind) override;
    // The container's wait runs (its nodes' own actions do not count: a
    // boss warning may loop).
    bool IsCutScenePlaying() const override;
    void PlaySceneTrans();
    static constexpr float kCutSceneSeconds = 1.0f;

    // ---- ends (fight screens b) ----
    // The result screen drops in over a darkened screen; once per fight
    // (a second win event is logged and shows nothing).
    void OnPVEWin() override;
    void ShowRebirthLayer() override;
    // Once per fight, like the win.
    void ShowPVPResult(bool win) override;
    // How the result screen drops in: after the wait, down from this
    // height, then a small bounce.
    static constexpr float kResultWait = 1.0f;
    static constexpr float kResultDrop = 300;

    // ---- sound ----
    void PlaySound(const char* name) override;
    void PlayBackgroundSound(const char* name) override;
    // A file of the search path only (group rows are outside data).
    void PlayMusic(const std::string& name) override;
    void StopMusic() override;
    // PvP: "SOUND_PVP_BGM"; against monsters the current group's music.
    void PlayBGM() override;

private:
    HeroFrame* m_frame;  // not owned; outlives the presenter's use
    std::unique_ptr<FightMonsterView> m_monsters;
    CFightWaitingLayer* m_waiting = nullptr;  // retained while shown
    bool m_pveResultShown = false;
    bool m_pvpResultShown = false;
};

}  // namespace kelvo
