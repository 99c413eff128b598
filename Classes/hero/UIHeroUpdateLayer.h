// Scene 23: one hero card's level-up. A picker from the card's level to its
// maximum, the attributes and costs at the picked level, one request for the
// whole jump, the animation, and the screen rebuilt on the new level 2.6 s
// later (the world map instead at the tutorial's end). Main thread only.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace engine {
class ControlSlider;
}

namespace kelvo {

class FontStyle;

// The card's values the screen previews with, taken at load time.
class heroUpdateInfo : public engine::Object {
public:
    static heroUpdateInfo* create();

    int heroId = 0;
    int act = 0;
    int maxLevel = 0;
    int cardId = 0;
    int pickedLevel = 0;  // the picker's last whole value; 0 until it moved
    int currentLevel = 0;
    int hpFormula = 0;
    int attackFormula = 0;
    int armourFormula = 0;
    int recoveryFormula = 0;
    int element = 0;
    int rank = 0;
    int maxRank = 0;
    double souls = 0;
    double coins = 0;
    std::string picture, name, title;
};

class UIHeroUpdateLayer : public QMyLayer, public GameCommonFun {
public:
    static constexpr int kScene = 23;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr int kLastTick = 24;  // the call after it (the 26th) switches
    static constexpr float kBarWidth = 280, kBarHeight = 30;
    static constexpr float kPickerY = 308;
    static constexpr const char* kBasicFormat = "{%s}%s%1.0f{null}";
    static constexpr const char* kPreviewFormat = "{%s}%1.0f{null}";
    static constexpr const char* kNextFormat = "{%s}%1.0lf{null}";

    UIHeroUpdateLayer();
    ~UIHeroUpdateLayer() override;
    // Null when the set-up fails.
    static UIHeroUpdateLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void OnOperBack() override;
    void UpdateView() override;

    // ---- the reply calls these, in this order ----
    void showFinishActor();
    void updateSoulAndMoney();
    void updateData();

    void getWhichHero();
    // Whether the holdings exceed the cost from the starting level to the
    // target (strictly: equal is not enough); keeps the holdings and, when
    // affordable, the cost.
    bool cuteSoulIsEnough(int target, int from);
    bool coinIsEnough(int target, int from);
    void playHeroVoice();

    // ---- handlers ----
    void changeLvValue(engine::Object* sender, unsigned int event);
    void confirmToUpdate(engine::Object* sender);
    void gotoUpGrade(engine::Object* sender);
    void openTheTouch(float elapsed);
    void backToWorldScene(float elapsed);

    const heroUpdateInfo* getInfo() const { return m_info; }
    engine::ControlSlider* getPicker() const { return m_picker; }
    int getTargetLevel() const { return m_targetLevel; }
    int getTickCount() const { return m_ticks; }
    double getSoulCost() const { return m_soulCost; }
    double getCoinCost() const { return m_coinCost; }
    engine::Node* getMaxButton() const { return m_maxButton; }

private:
    void calAttribute();
    void analogOutput();
    // One tick of the delayed refresh; true on the call that ends it.
    bool tick(engine::SEL_SCHEDULE self);
    void showCosts(bool affordable, double cost, double next, double held, const char* useSection,
                   const char* nextSection);
    void addMaxButton();

    heroUpdateInfo* m_info = nullptr;
    BagDB* m_card = nullptr;
    FontStyle* m_style = nullptr;
    engine::Node* m_cardSprite = nullptr;
    engine::Node* m_pickerNumber = nullptr;
    engine::Node* m_previews[4] = {};
    engine::Node* m_arrows[4] = {};
    engine::Node* m_maxButton = nullptr;
    engine::ControlSlider* m_picker = nullptr;
    double m_souls = 0, m_coins = 0;
    double m_soulCost = 0, m_coinCost = 0;
    float m_values[4] = {};
    int m_ticks = 0;
    int m_targetLevel = 0;
};

class UIHeroUpdateScene : public QMyScene {
public:
    static UIHeroUpdateScene* create();
    // The layer, with the waiting indicator and the guide (no head-up bar).
    bool OnInit() override;
};

}  // namespace kelvo
