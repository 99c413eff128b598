// The confirmation card of a team-slot replacement: the picked hero's
// portrait, name, level, stars and values, with confirm, return and hero
// information. The bag and the support-hero picker show it as a modal
// dialog; scene 35 shows it as a scene of its own. Main thread only.
#pragma once

#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class UIReplaceHeroLayer : public QMyLayer, public GameCommonFun {
public:
    static constexpr const char* kColour = "newColor:ffeba4";

    static UIReplaceHeroLayer* create();
    bool init() override;
    // Empties the menu, adds the three buttons and draws the picked card.
    void UpdateView() override;
    void onEnter() override;
    void onExit() override;

    // Sends the slot change for the singleton's slot and detail hero: an
    // own card or a support hero; nothing for another source, nor while a
    // change is awaited.
    void choiceButton(engine::Object* sender);
    // Closes the card once; on scene 35, where it is no dialog, pops the scene.
    void returnToStorage(engine::Object* sender);
    void heroInfoButton(engine::Object* sender);

    const BagDB& getCard() const { return m_card; }

private:
    BagDB m_card;
    const char* m_colour = kColour;
    long long m_supportSentFrame = -1;
    bool m_returned = false;
};

class UIReplaceHeroScene : public QMyScene {
public:
    static UIReplaceHeroScene* create();
    bool OnInit() override;
};

}  // namespace kelvo
