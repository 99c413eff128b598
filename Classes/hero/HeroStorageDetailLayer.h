// The pop-up of one hero card (also scene 34): picture, name, level, stars
// and attribute lines, buttons to the card view, level-up, advancement and
// skill-up screens, and the favourite lock through the server. Opened by
// the bag as a modal dialog, or as a child of the bag while the level-up
// guide runs (return mode). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class skillTree;

// The list a detail pop-up returns to.
class heroDetailDelegate {
public:
    virtual ~heroDetailDelegate() = default;
    // Reload and re-sort: the card may have changed.
    virtual void refleshStorage() = 0;
};

class HeroStorageDetailLayer : public QMyLayer, public GameCommonFun {
public:
    static constexpr float kColumnX = 320;
    static constexpr float kRowStep = 90;
    static constexpr float kBarWidth = 165;
    static constexpr float kBarHeight = 30;
    static constexpr const char* kColourTag = "newColor:ffeba4";

    HeroStorageDetailLayer();
    ~HeroStorageDetailLayer() override;
    static HeroStorageDetailLayer* create();
    bool init() override;

    void setReturnType(bool returnByRemoving) { m_returnByRemoving = returnByRemoving; }
    bool getReturnType() const { return m_returnByRemoving; }
    // The list is retained while the pop-up lives.
    void setDetailDelegate(heroDetailDelegate* delegate);

    // The button sections of a card in menu order, the back button last.
    static std::vector<std::string> ButtonsOf(const BagDB& card, const skillTree* skills);
    // The shown name: a main hero's helping friend (forgotten once read;
    // none when not a friend) or the role name, else the static name.
    static std::string NameOf(const BagDB& card);

    // Each acts once, then the layer goes.
    void enterHeroInfo(engine::Object* sender);
    void enterLevelUp(engine::Object* sender);
    void enterAdvanced(engine::Object* sender);
    void enterSkillLevelUp(engine::Object* sender);
    // Asks the server to toggle the lock; nothing while a lock request is
    // awaited.
    void enterLock(engine::Object* sender);
    // The lock reply: the toggle shows the flag.
    void doLock(bool locked);
    void OnOperBack() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    bool isFavourite() const { return m_favourite; }
    const BagDB& getCard() const { return m_card; }

private:
    void addToggle();
    // The level-up or rank guide's arrow on the front, once per flag.
    void drawGuideArrow();
    // Keeps the layer to the end of the frame; false once it has acted.
    bool actOnce();
    void leaveTo(int scene);

    bool m_returnByRemoving = false;
    bool m_favourite = false;
    bool m_acted = false;
    BagDB m_card;
    heroDetailDelegate* m_delegate = nullptr;
    engine::Object* m_delegateObject = nullptr;  // retained
    engine::Node* m_toggle = nullptr;
};

class HeroStorageDetailScene : public QMyScene {
public:
    static HeroStorageDetailScene* create();
    bool OnInit() override;
};

}  // namespace kelvo
