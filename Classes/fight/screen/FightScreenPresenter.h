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

// The old text blows away from beside the digit image while the new one
// pops in (nothing without a node).
void PlayDictChangeEffect(engine::Node* node, const char* section, const char* oldText, const char* newText);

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
    void ShowFocusSkillHighlight(int slot) override;
    // A reward piece's steps have landed: the display counts them.
    void PlayActPointIncEffect(int value) override;
    // While covered the board takes no input.
    void SetBoardMask(bool covered) override;
    void ShowWaitingLayer(bool open) override;
    void AddBuff(const FIGHT_BUFF& buff) override;
    void DelBuff(const FIGHT_BUFF& buff) override;
    void ClearBuff(int side) override;
    CFightWaitingLayer* GetWaitingLayer() const { return m_waiting; }

    // ---- settlement effects ----
    // The number over a hero; a kept one replaces the slot's previous one.
    void DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big) override;
    // The slots' first-screen labels (an older one goes first), and the
    // rating when the bonus reaches 0.3.
    void AddFirstScrEffect(int percent) override;
    void PopFirstScrLabels() override;
    // The rating of a first-screen percent (tier 0: none); one at a time.
    void AddPercentEffect(int percent);
    void RemovePercentEffect();
    void AddComboEffect(int combo) override;
    void RemoveComboEffect();
    void DisplayEliminateFly(const ELIMINATE_INFO& info) override;
    engine::Node* FlyBombNode(const engine::Point& from) override;
    void AddBladeEffect(int tier, bool settling, const std::vector<BLADE_STRIKE>& strikes) override;
    void AddShieldEffect() override;
    void AddRecoverEffect() override;
    void AddHealEffect() override;
    void PlayRewardDropEffect(bool card, const std::vector<REWARD_DROP>& drops) override;
    void AddSceneEffect(const std::string& ornament) override;
    // Node moves to end over duration along a curve through (end x, end y
    // + 200); removed at the end when remove is set.
    static void PlayChessBezierEffect(engine::Node* node, float duration, const engine::Point& start,
                                      const engine::Point& end, bool remove);
    // The tier of a first-screen percent: above 99, 79, 49, 29 give 4 to 1.
    static int PercentTier(int percent);
    engine::Node* GetPercentEffect() const { return m_percent; }
    engine::Node* GetComboEffect() const { return m_combo; }
    engine::Node* GetFirstScrLabel(int slot) const { return slot >= 1 && slot <= 4 ? m_firstLabels[slot] : nullptr; }
    engine::Node* GetKeptValue(int slot) const { return slot >= 1 && slot <= 4 ? m_keptValues[slot] : nullptr; }
    // Tags of the flights' carriers in the front effects (particles when
    // the package has them).
    static constexpr int kEnergyFlightTag = 4101;
    static constexpr int kHealFlightTag = 4102;
    static constexpr float kFlightSeconds = 0.5f;

    // ---- skill effects ----
    void PlayMyselfSkillEffect(int slot, int timing, bool fullScreen) override;
    // Against monsters the unit's record, once; else the rival's hero.
    void PlayEnemySkillEffect(int unit) override;
    // The cut-in on top; the fight layer shakes.
    void PlayFullScrSkillEffect(int skillId, const char* picture, int side);
    void PlayHeroFullScrSkillEffect(int heroId, int side);
    void PlayJoinEffect() override;
    void OnJoinEffectPlayEnd();

    // ---- skill markers (fight screens b) ----
    // The marker of a cast effect on each own hero picture, or on each
    // monster figure (1.5 times, at half its width and a third of its
    // height); timed effects show none.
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
    // Retained while shown (each forgotten when it goes).
    engine::Node* m_keptValues[5] = {};
    engine::Node* m_firstLabels[5] = {};
    engine::Node* m_percent = nullptr;
    engine::Node* m_combo = nullptr;
    // Self-removing nodes call back only while the presenter lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The effects layer's point of a point in the board picture.
    engine::Point boardToFront(const engine::Point& p) const;
    // A node's position in the effects layer (otherwise without a node or
    // a parent).
    engine::Point placeInFront(engine::Node* node, const engine::Point& otherwise) const;
    // The centre of a node in the effects layer.
    engine::Point centreInFront(engine::Node* node) const;
    bool m_pveResultShown = false;
    bool m_pvpResultShown = false;
};

}  // namespace kelvo
