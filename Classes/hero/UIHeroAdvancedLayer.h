// Scene 19: one hero card turned into its advanced form (its row's
// after_id). Both forms side by side, the materials with the player's
// counts, the team-cost box when the line-up would go over, one request at a
// time; on success the counts go down locally and the screen ends on the new
// form's card view. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actor/qkFlashActor.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class FontStyle;
class UIHeroInfoLayer;
class showMaterialInfo;

class UIHeroAdvancedLayer : public QMyLayer, public GameCommonFun, public qk::qkFlashActorDelegate {
public:
    static constexpr int kScene = 19;
    static constexpr int kStorageScene = 26;
    static constexpr int kCostBoxAction = 39;
    static constexpr int kAdvanceType = 1;
    static constexpr int kSlots = 5;
    static constexpr float kSlotStep = 111;
    static constexpr float kFlightDelay = 1;
    // Without a flying material the charge waits as long as one flight.
    static constexpr float kLoneFlight = 1.5f;

    // The success animation's steps, in order (0 before it starts).
    enum ChainStep {
        kIdle,
        kMaterialsFly,
        kHeroCharge,
        kInterfaceLeaves,
        kWhiteStar,
        kYellowStar,
        kNewHero,
        kHeroCardView,
    };
    static constexpr const char* kCaption = "newColor:ffeba4";
    static constexpr const char* kOldValue = "newColor:8d775c";
    static constexpr const char* kNewValue = "newColor:65c252";
    static constexpr const char* kBelowMax = "newColor:ff0000";

    // One advancement material: counts in 64 bits, never below 0 when written.
    struct Material {
        int id = 0;
        int64_t needed = 0, held = 0;
        std::string picture;
    };
    // hp, armour, attack, recovery, cost, act.
    struct Attributes {
        float hp = 0, armour = 0, attack = 0, recovery = 0;
        int cost = 0, act = 0;
    };

    UIHeroAdvancedLayer();
    ~UIHeroAdvancedLayer() override;
    static UIHeroAdvancedLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // Never claims a touch: only the menu reacts.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;
    void OnOperBack() override;

    // The target row from the card's after_id.
    virtual void PrepairAfterDB();
    // An actor whose action ended is hidden.
    void actionFinishHandle(qk::qkFlashActor* actor) override;
    virtual bool getLockBtn() const { return m_locked; }
    virtual void setLockBtn(bool locked) { m_locked = locked; }

    // ---- handlers ----
    void clickToUpgrade(engine::Object* sender);
    // The request, unless locked or one is awaited already.
    void clickToUpgradeNext();
    void clickMaterialInfo(engine::Object* sender);

    // ---- the reply calls these ----
    void evolutionOk();
    void hideBtn();
    void resetBtnLock();

    const BagDB& getCard() const { return *m_card; }
    const HeroDB& getTarget() const { return *m_target; }
    const std::vector<Material>& getMaterials() const { return m_materials; }
    const Attributes& getOldAttributes() const { return m_old; }
    const Attributes& getNewAttributes() const { return m_new; }
    UIHeroInfoLayer* getCardView() const { return m_cardView; }
    engine::Node* getLeftFrame() const { return m_leftFrame; }
    engine::Node* getRightFrame() const { return m_rightFrame; }
    int getChainStep() const { return m_step; }

protected:
    // ---- the success animation, one step each ----
    void materialsFly();
    void heroCharge();
    void interfaceLeaves();
    void whiteStar();
    void yellowStar();
    void newHero();
    void heroCardView();

    void getMaterialData();
    void createAdvancedItem();
    void createSilhouettes(engine::Node* back);
    void drawFrame(engine::Node* frame, bool target);
    void drawIconValue(engine::Node* frame, const char* section, const char* caption, const std::string& value,
                       const char* colour);
    void drawActiveSkillInfo(engine::Node* frame, int skillId, const char* colour);
    void closeTip();
    qk::qkFlashActor* addActor(engine::Node* parent, int library, const engine::Point& at);

    bool m_locked = false;
    int m_step = kIdle;
    BagDB* m_card = nullptr;
    HeroDB* m_target = nullptr;
    FontStyle* m_style = nullptr;
    std::vector<Material> m_materials;
    Attributes m_old, m_new;
    showMaterialInfo* m_tip = nullptr;
    engine::Node* m_leftFrame = nullptr;
    engine::Node* m_rightFrame = nullptr;
    engine::Node* m_panel = nullptr;
    engine::Node* m_beforeCounts = nullptr;
    engine::Node* m_afterCounts = nullptr;
    engine::Node* m_flying = nullptr;
    engine::Node* m_advanceBtn = nullptr;
    engine::Node* m_backdrop = nullptr;
    engine::Node* m_title = nullptr;
    engine::Node* m_backBtn = nullptr;
    engine::Node* m_lower = nullptr;
    qk::qkShaderSprite* m_arrow = nullptr;
    qk::qkShaderSprite* m_body = nullptr;
    // The card's silhouette, then two of the target's.
    qk::qkShaderSprite* m_silhouettes[3] = {};
    // Two of the card's picture, then the target's from the left and right.
    qk::qkShaderSprite* m_flashes[4] = {};
    engine::Node* m_starBg = nullptr;
    engine::Node* m_whiteStar = nullptr;
    engine::Node* m_yellowStar = nullptr;
    std::vector<engine::Node*> m_materialIcons;
    UIHeroInfoLayer* m_cardView = nullptr;
};

// The background picture alone.
class UIHeroAdvancedLayerBg : public QMyLayer {
public:
    static UIHeroAdvancedLayerBg* create();
    bool init() override;
};

// The background, then the screen.
class UIHeroAdvancedAllLayer : public QMyLayer {
public:
    static UIHeroAdvancedAllLayer* create();
    bool init() override;
    UIHeroAdvancedLayer* getLayer() const { return m_layer; }

private:
    UIHeroAdvancedLayer* m_layer = nullptr;
};

class UIHeroAdvancedScene : public QMyScene {
public:
    static UIHeroAdvancedScene* create();
    // The layers, with the top-layer groups 4 and 8.
    bool OnInit() override;
};

}  // namespace kelvo
