// The fighting team (scene 27): four slots (slot 1 leads), the summed
// attributes, action value and cost against the level's limit, and the
// leader's skill. A slot tap starts a replacement through the bag; built
// again afterwards, each changed total shows its difference. Main thread only.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"
#include "ui/qkTips.h"

namespace kelvo {

class FontStyle;

// The user object of each slot's menu item.
class SelectOneToReplace : public engine::Object {
public:
    static SelectOneToReplace* create(int slot);
    int slot = 0;
    int cardId = 0;
    int unlockLevel = 0;
    bool isSupport = false;
    bool locked = false;
};

// The team's totals kept while a replacement runs.
class TeamAttr : public engine::Object {
public:
    static TeamAttr* create(float hp, float recovery, float attack, float armour);
    float hp = 0, recovery = 0, attack = 0, armour = 0;
};

// A flag as an intent entry ("key7").
class BoolObject : public engine::Object {
public:
    static BoolObject* create(bool value);
    bool value = false;
};

class UIHeroTeamInfoLayer : public QMyLayer, public GameCommonFun, public qk::qkTipsDelegate {
public:
    static constexpr const char* kColour = "newColor:ffeba4";
    static constexpr float kSlotY = 532;
    static constexpr float kLeaderX = 130;
    static constexpr float kFirstX = 282;
    static constexpr float kSlotGap = 12;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kTipSeconds = 0.5f;
    static constexpr float kSkillWidth = 530;
    static constexpr int kSlots = 4;

    // The line-up's summed values; the cost in 64 bits (outside input).
    struct Totals {
        float hp = 0, attack = 0, recovery = 0, armour = 0;
        long long cost = 0;
        long long act = 0;
        int leaderSkill = 0;
    };
    // Fills the singleton's team tree: the fight's support hero under its
    // slot, then every own card with a slot but that one.
    static void RebuildTeamTree();
    static Totals SumTeam();
    // "{colour}(+n)" / "{colour}(-n)", or "" for no change.
    static std::string ChangeText(float now, float before);

    ~UIHeroTeamInfoLayer() override;
    static UIHeroTeamInfoLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void OnOperBack() override;
    void tipsAction(qk::qkTips* tip) override;
    void tipsInit(qk::qkTips* tip, const char* text) override;

    void ResetHeroInTeam(engine::Object* sender);
    void ReplaceOneHero(engine::Object* sender);
    // The reset's reply: slots emptied and the screen built again; only
    // while this screen runs.
    void doResetHeroIcon();
    static void DoResetIcon();
    void noMemberTip();

    const Totals& getTotals() const { return m_totals; }
    qk::qkImmTipsManager* getTipsManager() const { return m_tips; }
    // "cost/limit" as the digit strip shows it.
    const std::string& getCostText() const { return m_costText; }
    // The slot-unlock animation of this build, or null.
    engine::Node* getUnlockNode() const { return m_unlock; }

private:
    void DrawHeroIcon();
    void drawOneHero(engine::Node* item, int slot, const BagDB& card);
    void DrawAttributeInfo();
    void drawChangeNum(const char* section, float now, float before);
    void playUnlock();
    std::string text(const char* key) const;

    FontStyle* m_style = nullptr;
    int m_level = 0;
    int m_unlockThird = 0;
    int m_unlockFourth = 0;
    qk::qkImmTipsManager* m_tips = nullptr;
    engine::Node* m_teamBg = nullptr;
    std::string m_colour = kColour;
    Totals m_totals;
    std::string m_costText;
    engine::Node* m_unlock = nullptr;  // a child of the layer
    // Set by the first slot or reset tap: later taps wait for a new build.
    bool m_tapped = false;
};

class UIHeroTeamInfoScene : public QMyScene {
public:
    static UIHeroTeamInfoScene* create();
    // The team, with the player bar, the waiting indicator and the guide.
    bool OnInit() override;
    void onEnterTransitionDidFinish() override;
};

}  // namespace kelvo
