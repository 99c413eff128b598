// A presenter that writes every display call as one line, "<ms> Name args",
// with the virtual time in milliseconds since it was made (floats "%.9g").
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "fight/model/FightInfo.h"
#include "fight/controller/FightPresenter.h"
#include "fight/controller/HeroFrame.h"

namespace fighttest {

// Turns display calls into text lines, so that the order, the timing and the arguments of what a
// fight shows can be read back without a screen. The overrides format their arguments and pass the
// text to note(), which puts the virtual time in front and appends it to lines. Floating-point
// arguments go through num(), so equal values give equal text. of() later picks lines by call
// name, relying on the single space that note() puts after the time. Nothing is drawn and no call
// is forwarded.
class RecordingPresenter : public kelvo::FightPresenter {
public:
    // Time zero is the moment of construction, so two presenters made at different moments stamp
    // the same call differently.
    RecordingPresenter() : m_start(engine::clock().monotonicMicros()) {}

    void DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big) override {
        // A null config is written as "null", because building a std::string from a null pointer
        // is undefined. The flags come out as 0 or 1.
        note("DisplayEliminateValue " + std::string(config ? config : "null") + " " + std::to_string(slot) + " " +
             num(value) + " " + std::to_string(keep) + " " + std::to_string(big));
    }
    void AddComboEffect(int combo) override { note("AddComboEffect " + std::to_string(combo)); }
    void AddFirstScrEffect(int percent) override { note("AddFirstScrEffect " + std::to_string(percent)); }
    void DisplayEliminateFly(const kelvo::ELIMINATE_INFO& info) override {
        // Just the kind and the count reach the line; a difference in the statuses of the info
        // does not show here.
        note("DisplayEliminateFly " + std::to_string(info.kind) + " " + std::to_string(info.count));
    }
    void AddBladeEffect(int tier, bool settling, const std::vector<kelvo::BLADE_STRIKE>& strikes) override {
        // Each strike adds one bracket with slot, strike and delay, in the order of the vector.
        // Without strikes the line ends after the two numbers.
        std::string text = "AddBladeEffect " + std::to_string(tier) + " " + std::to_string(settling);
        for (const kelvo::BLADE_STRIKE& s : strikes)
            text += " [" + std::to_string(s.slot) + " " + std::to_string(s.strike) + " " + num(s.delay) + "]";
        note(text);
        // Emptied first, so the flags belong to the latest call alone and index i matches strike
        // i. They are kept beside the text because the line does not contain them.
        hpShakes.clear();
        for (const kelvo::BLADE_STRIKE& s : strikes) hpShakes.push_back(s.shakeHpBg);
    }
    // The last blade call's hp-background shakes, one per strike.
    std::vector<bool> hpShakes;
    void AddShieldEffect() override { note("AddShieldEffect"); }
    void PlayActPointIncEffect(int value) override { note("PlayActPointIncEffect " + std::to_string(value)); }
    void UpdateEnemyInfo(float delay, float hp, float maxHp, float change) override {
        note("UpdateEnemyInfo " + num(delay) + " " + num(hp) + " " + num(maxHp) + " " + num(change));
    }
    void FocusEnemyHp(bool focus, float delay) override {
        note("FocusEnemyHp " + std::to_string(focus) + " " + num(delay));
    }
    void UpdateMonsterGroup(const std::vector<kelvo::FIGHT_MONSTER_INFO>& monsters, bool lastGroup) override {
        std::string text = "UpdateMonsterGroup";
        // Units follow in vector order, and the word "last" closes the line for the final group.
        // An empty group gives the bare call name.
        for (const kelvo::FIGHT_MONSTER_INFO& m : monsters) text += " " + std::to_string(m.unit);
        note(text + (lastGroup ? " last" : ""));
    }
    void PlayMonsterAction(const kelvo::FIGHT_MONSTER_INFO& monster, float delay, bool isAttack) override {
        // The flag becomes a word: a delay of 0.5 ends the line with "0.5 attack" or "0.5 cast".
        note("PlayMonsterAction " + std::to_string(monster.unit) + " " + num(delay) + (isAttack ? " attack" : " cast"));
    }
    void OnMonsterDelay(int attribute) override { note("OnMonsterDelay " + std::to_string(attribute)); }
    void PlaySkillTargetEffect(const kelvo::SKILL_EFFECT_ARG& effect) override {
        note("PlaySkillTargetEffect " + std::to_string(effect.skillId));
    }
    void PlayCutscene(int kind) override { note("PlayCutscene " + std::to_string(kind)); }
    void PlayEnemyDeadAction(float delay, const std::vector<int>& sizes) override {
        // The sizes themselves are not written, just how many there are, so two lists of equal
        // length give the same line.
        note("PlayEnemyDeadAction " + num(delay) + " " + std::to_string(sizes.size()));
    }
    void PlayRewardDropEffect(bool card, const std::vector<kelvo::REWARD_DROP>& drops) override {
        // The card flag comes first as 0 or 1, then one bracket per drop with cell, value and
        // placed.
        std::string text = "PlayRewardDropEffect " + std::to_string(card);
        for (const kelvo::REWARD_DROP& d : drops)
            text +=
                " [" + std::to_string(d.cell) + " " + std::to_string(d.value) + " " + std::to_string(d.placed) + "]";
        note(text);
    }
    void UpdateMonsterDrop(int money, int cards, int lumo) override {
        (void)money, (void)cards, (void)lumo;
        note("UpdateMonsterDrop");
    }
    void UpdateMonsterInfo() override { note("UpdateMonsterInfo"); }
    void RemoveMonsters() override { note("RemoveMonsters"); }
    void UpdatePlayerInfo() override { note("UpdatePlayerInfo"); }
    void UpdateMovingStep(int steps) override { note("UpdateMovingStep " + std::to_string(steps)); }
    void UpdatePlayerHpBar(float percent, float duration) override {
        note("UpdatePlayerHpBar " + num(percent) + " " + num(duration));
    }
    void DisplayHpChange(int n, float delay, bool up) override {
        // The number is written as passed, and a falling value is told apart by the trailing "
        // down" rather than by a sign.
        note("DisplayHpChange " + std::to_string(n) + " " + num(delay) + (up ? "" : " down"));
    }
    void HideEnemyLaterAction() override { note("HideEnemyLaterAction"); }
    void MoveActPanel(float roundOverY, float actBgY, float duration) override {
        note("MoveActPanel " + num(roundOverY) + " " + num(actBgY) + " " + num(duration));
    }
    void SetBoardMask(bool covered) override { note("SetBoardMask " + std::to_string(covered)); }
    void StartRoundOverProgress(float wait, float duration) override {
        note("StartRoundOverProgress " + num(wait) + " " + num(duration));
    }
    void UpdateBruiseBar(float percent, float duration) override {
        note("UpdateBruiseBar " + num(percent) + " " + num(duration));
    }
    void ShowEnemyLaterAction(int damage, const std::vector<std::string>& buffs) override {
        std::string text = "ShowEnemyLaterAction " + std::to_string(damage);
        // Buff texts are joined with single spaces and no quotes, so a text that contains a space
        // reads like two entries.
        for (const std::string& b : buffs) text += " " + b;
        note(text);
    }
    void OnPVEWin() override { note("OnPVEWin"); }
    void ShowRebirthLayer() override { note("ShowRebirthLayer"); }
    void ShowPVPResult(bool win) override { note("ShowPVPResult " + std::to_string(win)); }
    // The name must not be null, since it is appended to a std::string directly.
    void PlaySound(const char* name) override { note(std::string("PlaySound ") + name); }
    void PlayBackgroundSound(const char* name) override { note(std::string("PlayBackgroundSound ") + name); }
    void PlayMusic(const std::string& name) override { note("PlayMusic " + name); }
    void StopMusic() override { note("StopMusic"); }
    void PlayBGM() override { note("PlayBGM"); }
    void AddSceneEffect(const std::string& ornament) override { note("AddSceneEffect " + ornament); }

    // Lines whose call name (after the time) begins with the text.
    std::vector<std::string> of(const std::string& head) const {
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            const size_t space = line.find(' ');
            // The comparison starts behind the time and covers as many characters as head has, so
            // it is a prefix match: "UpdateMonster" finds the Group, Drop and Info calls alike,
            // and arguments may be part of head. An empty head matches each line.
            if (line.compare(space + 1, head.size(), head) == 0) found.push_back(line);
        }
        return found;
    }
    static std::string num(double value) {
        char text[32];
        // Nine significant digits are enough to tell any two different floats apart, which is why
        // 0.1f appears as 0.100000001 while 0.25f stays 0.25.
        std::snprintf(text, sizeof text, "%.9g", value);
        return text;
    }
    // Grows in call order and is never emptied here; a test that wants a fresh start clears it
    // itself.
    std::vector<std::string> lines;

    // The virtual time of the lines, in ms.
    long long nowMs() const { return (engine::clock().monotonicMicros() - m_start + 500) / 1000; }

private:
    // The one place that appends to lines. The space after the time is what of() searches for, so
    // the two must change together.
    void note(const std::string& what) { lines.push_back(std::to_string(nowMs()) + " " + what); }
    int64_t m_start;
};

}  // namespace fighttest
