// The resolve and sell screen (scene 28): the list of cards that may be
// given up under a strip of buttons and totals. The storage state picks the
// mode: 8 sells for coins, any other resolves into soul. Main thread only.
#pragma once

#include <string>

#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class ResolveScrollLayer;

class ResolveButtonLayer : public QMyLayer, public GameCommonFun {
public:
    static constexpr int kResolveState = 7;
    static constexpr int kSellState = 8;
    static constexpr int kResolveAction = 3;
    static constexpr int kSellAction = 5;
    static constexpr float kDigitScale = 0.8f;
    static constexpr float kDigitAdvance = 20;

    // The list is borrowed: the scene's root holds both layers.
    static ResolveButtonLayer* create(ResolveScrollLayer* list);
    bool init() override;
    void OnOperBack() override;

    bool isSellMode() const;
    // The totals as the two digit strips show them ("%1.0f" and "%d");
    // without a list both are 0.
    void updateData();
    const std::string& getTotalText() const { return m_totalText; }
    const std::string& getCountText() const { return m_countText; }

    void clickToResolve(engine::Object* sender);
    void clickToSell(engine::Object* sender);
    void clickToSort(engine::Object* sender);

private:
    // An advanced card asks first (the box's OK sends); otherwise the
    // request goes at once. Either way the bag's remembered offset is
    // forgotten.
    void confirm(int action, const char* question);
    void addDigits(const char* place, const std::string& text, const char* strip, const char* characters);

    ResolveScrollLayer* m_list = nullptr;
    std::string m_totalText;
    std::string m_countText;
};

class UIResolveLayer : public QMyLayer {
public:
    ~UIResolveLayer() override;
    static UIResolveLayer* create();
    bool init() override;
    ResolveButtonLayer* getBtnLayer() const { return m_buttons; }
    ResolveScrollLayer* getScrollLayer() const { return m_list; }

private:
    ResolveButtonLayer* m_buttons = nullptr;  // retained
    ResolveScrollLayer* m_list = nullptr;     // retained
};

class UIResolveScene : public QMyScene {
public:
    static UIResolveScene* create();
    // The screen, with the player bar, the waiting indicator and the guide.
    bool OnInit() override;
    void onEnterTransitionDidFinish() override;
};

}  // namespace kelvo
