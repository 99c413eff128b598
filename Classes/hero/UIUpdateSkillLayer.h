// Scene 33: one hero card's active skill raised by a level for materials.
// The card, the skill's level and energy cost now and after, the materials
// the next level needs with the player's counts; one request at a time, the
// animation and the screen rebuilt on the new level 1.6 s later. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class FontStyle;
class showMaterialInfo;

// One "id>count" entry of a material text.
struct MaterialNeed {
    int id = 0;
    int64_t needed = 0;
};
// "id>count;id>count": entries with fewer than two fields are skipped; a
// count that is negative or not a number reads as 0 (still listed).
std::vector<MaterialNeed> parseMaterialNeeds(const std::string& text);

class skillUpdateConfig : public engine::Object {
public:
    std::string name, title;
    int heroId = 0;
    int cardId = 0;
    int level = 0;
    int maxLevel = 0;
    int spare[2] = {0, 0};
    int costFormula = 0;
    int rank = 0;
    int maxRank = 0;
    int element = 0;
    int act = 0;
    std::string picture;
    skillConfig skill;  // id, name, description, max_lv
    int skillLevel = 0;
};

class UIUpdateSkillLayer : public QMyLayer, public GameCommonFun {
public:
    static constexpr int kScene = 33;
    static constexpr int kIconTag = 5;
    static constexpr int kSlots = 5;
    static constexpr float kSlotStep = 111;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr int kLastTick = 14;  // the call after it (the 16th) switches
    static constexpr float kFadeSeconds = 1;

    struct Material {
        int id = 0;
        int64_t needed = 0, held = 0;
        int type = 0, attrType = 0;
        std::string picture, name, des, title;
    };

    UIUpdateSkillLayer();
    ~UIUpdateSkillLayer() override;
    static UIUpdateSkillLayer* create();
    bool init() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;
    void OnOperBack() override;

    bool isFullLv() const;
    void getWhichHero();
    void initInfo();
    void createMaterialOfUpdateSkill();

    // ---- the reply calls these ----
    void closeLock() { m_locked = false; }
    void countMaterialNum();

    // ---- handlers ----
    void updateSkillLv(engine::Object* sender);
    void displayDes(engine::Object* sender);
    void countUpdateAct(float elapsed);

    const skillUpdateConfig* getConfig() const { return m_config; }
    const std::vector<Material>& getMaterials() const { return m_materials; }
    bool isLocked() const { return m_locked; }

private:
    void closeTip();

    skillUpdateConfig* m_config = nullptr;
    BagDB* m_card = nullptr;
    FontStyle* m_style = nullptr;
    std::vector<Material> m_materials;
    engine::Node* m_panel = nullptr;
    showMaterialInfo* m_tip = nullptr;
    engine::Point m_tipPoint;
    int m_ticks = 0;
    bool m_locked = false;
};

class UIUpdateSkillScene : public QMyScene {
public:
    static UIUpdateSkillScene* create();
    // The layer, with the waiting indicator only.
    bool OnInit() override;
};

}  // namespace kelvo
