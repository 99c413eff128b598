// The enemy side on the fight screen: the group's figures with their boss
// overlays, touch nodes, last-group fires and cool-down panels, the layered
// hp bar and its numbers, the rival's picture and bar, attacks and deaths.
// It only shows: every value comes from the fight, none goes back.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "fight/model/FightMonsterInfo.h"

namespace engine {
class Node;
class ProgressTimer;
class Touch;
}  // namespace engine

namespace kelvo {

class HeroFrame;

// A number's pop: from 0.8 and transparent, after delay it grows to 1.9
// while fading in, settles at 1.5, then flies by distance (up or down) while
// fading out, and leaves. Nothing without a node.
void PlayNumberPopEffect(engine::Node* node, bool up, float delay, float distance, float pop, float fly, float settle);

// A retained node stopped, taken off its parent, released and forgotten.
void DropRetained(engine::Node*& node);

class FightMonsterView {
public:
    // One monster on screen; every node is retained while the group stands.
    struct Figure {
        FIGHT_MONSTER_INFO info;
        engine::Node* figure = nullptr;
        engine::Node* overlay = nullptr;  // bosses only
        engine::Node* touch = nullptr;
        engine::Node* panel = nullptr;
        engine::Node* atkLabel = nullptr;
        engine::Node* skillLabel = nullptr;
        std::string atkText, skillText;
        bool atkFlashing = false, skillFlashing = false;
    };

    explicit FightMonsterView(HeroFrame* frame) : m_frame(frame) {}
    ~FightMonsterView();
    FightMonsterView(const FightMonsterView&) = delete;
    FightMonsterView& operator=(const FightMonsterView&) = delete;

    void UpdateMonsterGroup(const std::vector<FIGHT_MONSTER_INFO>& monsters, bool lastGroup);
    void RemoveMonsters();
    // The cool-down labels of every monster, flashing for those acting now.
    void UpdateMonsterInfo();
    // Against monsters the layered bar and the number; else the rival's bar.
    void UpdateEnemyInfo(float delay, float hp, float maxHp, float change);
    void FocusEnemyHp(bool focus, float delay);
    void PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack);
    void OnMonsterDelay(int attribute);
    void PlayEnemyDeadAction(float delay, const std::vector<int>& shatterSizes);
    // The monster whose touch node is under the finger, or null.
    const Figure* MonsterAt(engine::Touch* touch) const;

    const std::vector<Figure>& GetFigures() const { return m_figures; }
    const std::vector<engine::ProgressTimer*>& GetHpLayers() const { return m_layers; }
    engine::Node* GetRival() const { return m_rival; }
    engine::ProgressTimer* GetRivalBar() const { return m_rivalBar; }

private:
    void buildLayers();
    void releaseLayers();
    void buildRival();
    // The layered bar moves to hp of max after delay, 0.3 s shared out.
    void moveLayers(float delay, float hp, float maxHp);
    // The number over the enemy, popping downwards after delay.
    void popChange(float delay, float change);
    static void setLabel(engine::Node* label, const char* config, int value, std::string& text, bool& flashing,
                         bool flash);

    HeroFrame* m_frame;  // not owned; outlives the view
    std::vector<Figure> m_figures;
    std::vector<engine::ProgressTimer*> m_layers;  // retained, layer 0 first
    engine::Node* m_rival = nullptr;               // retained
    engine::ProgressTimer* m_rivalBar = nullptr;   // retained
};

}  // namespace kelvo
