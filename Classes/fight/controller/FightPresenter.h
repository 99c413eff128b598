// What the fight-screen controller shows, one operation per display step.
// The flow never waits on a presenter: every delay it needs it computes
// itself, so a headless fight and a fight on screen take the same steps.
// The base does nothing; the screen overrides what it draws.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine

namespace kelvo {

class HeroFrame;
struct ELIMINATE_INFO;
struct FIGHT_BUFF;
struct FIGHT_MONSTER_INFO;
struct SKILL_EFFECT_ARG;

// One strike of the blade display: the slot, what it strikes with (the
// attack kind, 1 outside a settlement), its start delay and the offset drawn
// from the visual generator.
struct BLADE_STRIKE {
    int slot = 0;
    int strike = 0;
    float delay = 0;
    int offsetX = 0;
    int offsetY = 0;
    // The monster hp background shakes: always for a skill, in a settlement
    // when the enemy's hp after this hit differs from the one before.
    bool shakeHpBg = false;
};

// One reward piece dropped on the board: the cell, the value and whether
// the piece took the reward (false when it already carried one).
struct REWARD_DROP {
    int cell = 0;
    int value = 0;
    bool placed = false;
};

class FightPresenter {
public:
    virtual ~FightPresenter() = default;
    // Installed on the controller (before any other call).
    virtual void OnAttach(HeroFrame* frame) { (void)frame; }

    // ---- settlement ----
    virtual void DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big) {
        (void)config, (void)slot, (void)value, (void)keep, (void)big;
    }
    virtual void AddComboEffect(int combo) { (void)combo; }
    // The first-screen bonus in whole percent.
    virtual void AddFirstScrEffect(int percent) { (void)percent; }
    virtual void DisplayEliminateFly(const ELIMINATE_INFO& info) { (void)info; }
    virtual void AddBladeEffect(int tier, bool settling, const std::vector<BLADE_STRIKE>& strikes) {
        (void)tier, (void)settling, (void)strikes;
    }
    virtual void AddShieldEffect() {}
    virtual void AddRecoverEffect() {}
    // The settlement's last group: each slot's first-screen label pops.
    virtual void PopFirstScrLabels() {}
    // The round's heal was above 0.
    virtual void AddHealEffect() {}
    // A bomb piece's node flown from where it vanished to the player's hp,
    // where it stays; the controller lists (and retains) it. Null headless.
    virtual engine::Node* FlyBombNode(const engine::Point& from) {
        (void)from;
        return nullptr;
    }
    // Steps gained by a reward piece's flight when it lands.
    virtual void PlayActPointIncEffect(int value) { (void)value; }

    // ---- the enemy side ----
    // The enemy bar moves to hp of max after delay; change is the number
    // shown (0: none).
    virtual void UpdateEnemyInfo(float delay, float hp, float maxHp, float change) {
        (void)delay, (void)hp, (void)maxHp, (void)change;
    }
    virtual void FocusEnemyHp(bool focus, float delay) { (void)focus, (void)delay; }
    virtual void UpdateMonsterInfo() {}
    // The group's monsters have been built (in unit order).
    virtual void UpdateMonsterGroup(const std::vector<FIGHT_MONSTER_INFO>& monsters, bool lastGroup) {
        (void)monsters, (void)lastGroup;
    }
    virtual void RemoveMonsters() {}
    // The monster under the finger (the tips read it); none headless.
    virtual const FIGHT_MONSTER_INFO* MonsterUnder(engine::Touch* touch) const {
        (void)touch;
        return nullptr;
    }
    virtual void PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack) {
        (void)monster, (void)delay, (void)isAttack;
    }
    virtual void OnMonsterDelay(int attribute) { (void)attribute; }
    virtual void PlaySkillTargetEffect(const SKILL_EFFECT_ARG& effect) { (void)effect; }
    // The own hero's skill shown: the cut-in (fullScreen) or the picture's
    // flash; timing 1 is after the cast.
    virtual void PlayMyselfSkillEffect(int slot, int timing, bool fullScreen) {
        (void)slot, (void)timing, (void)fullScreen;
    }
    // The enemy's cut-in: the unit's monster, or the rival's hero.
    virtual void PlayEnemySkillEffect(int unit) { (void)unit; }
    // A guide fight's join heroes enter (the operation start).
    virtual void PlayJoinEffect() {}
    // kind 0 the stage counter of a new group, 1 the last group's boss warning.
    virtual void PlayCutscene(int kind) { (void)kind; }
    // True while a cut scene runs on the screen (the round-over button
    // waits for it). Nothing plays headless.
    virtual bool IsCutScenePlaying() const { return false; }
    // The group's figures blink after delay and break into pieces of the
    // given sizes (one per monster).
    virtual void PlayEnemyDeadAction(float delay, const std::vector<int>& shatterSizes) {
        (void)delay, (void)shatterSizes;
    }
    virtual void PlayRewardDropEffect(bool card, const std::vector<REWARD_DROP>& drops) { (void)card, (void)drops; }
    virtual void UpdateMonsterDrop(int money, int cards, int lumo) { (void)money, (void)cards, (void)lumo; }
    // The bar that previews the rival's coming damage runs to percent.
    virtual void UpdateBruiseBar(float percent, float duration) { (void)percent, (void)duration; }
    virtual void ShowEnemyLaterAction(int damage, const std::vector<std::string>& buffs) { (void)damage, (void)buffs; }
    // The board's settlement ended the player's round: the rival's announced
    // action is no longer ahead, its notice goes.
    virtual void HideEnemyLaterAction() {}

    // ---- the player's side ----
    virtual void UpdatePlayerInfo() {}
    virtual void UpdateMovingStep(int steps) { (void)steps; }
    // The guide's forced-move highlight built again for the steps left.
    virtual void UpdateForceMoveEffect() {}
    // The guide's pointer at the hero of a slot whose skill is to be used.
    virtual void ShowFocusSkillHighlight(int slot) { (void)slot; }
    // The steps display's turn-start animation.
    virtual void PlayActPointShakeEffect() {}
    // The number popped over the player's hp (n rounded, non-zero); a
    // rival's hit falls (up false), every other change rises.
    virtual void DisplayHpChange(int n, float delay, bool up) { (void)n, (void)delay, (void)up; }
    // The player's hp bar runs to percent over duration.
    virtual void UpdatePlayerHpBar(float percent, float duration) { (void)percent, (void)duration; }
    // The round-over button and the act panel move to these y over duration.
    virtual void MoveActPanel(float roundOverY, float actBgY, float duration) {
        (void)roundOverY, (void)actBgY, (void)duration;
    }
    virtual void SetBoardMask(bool covered) { (void)covered; }
    // The PvP idle fill: wait, then fill over duration.
    virtual void StartRoundOverProgress(float wait, float duration) { (void)wait, (void)duration; }
    // A buff's icon comes, goes (the oldest of its key), or a side's all go.
    virtual void AddBuff(const FIGHT_BUFF& buff) { (void)buff; }
    virtual void DelBuff(const FIGHT_BUFF& buff) { (void)buff; }
    virtual void ClearBuff(int side) { (void)side; }
    // The PvP pause: any waiting layer closes; with open a new one counts
    // down to the pause end.
    virtual void ShowWaitingLayer(bool open) { (void)open; }

    // ---- ends ----
    virtual void OnPVEWin() {}
    virtual void ShowRebirthLayer() {}
    virtual void ShowPVPResult(bool win) { (void)win; }

    // ---- sound ----
    virtual void PlaySound(const char* name) { (void)name; }
    virtual void PlayBackgroundSound(const char* name) { (void)name; }
    virtual void PlayMusic(const std::string& name) { (void)name; }
    virtual void StopMusic() {}
    // The fight's background music.
    virtual void PlayBGM() {}
    // The scene ornament (empty: none, the node is emptied).
    virtual void AddSceneEffect(const std::string& ornament) { (void)ornament; }
};

// Shows nothing: the headless fight.
class NullFightPresenter final : public FightPresenter {};

}  // namespace kelvo
