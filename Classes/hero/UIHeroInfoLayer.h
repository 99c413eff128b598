// The full-size hero card: art on a background by the hero's rank type,
// frame, name and title, stars, level, the four attributes, cost, action
// value, both skills and the hero's phrase. It pops in with the hero's voice
// and serves in four roles by the singleton's hero-info state: 1 scene 24
// (a tap pops the scene), 2 the new form at the end of an advancement (the
// star-up sequence, then a tap opens the bag), 3 a modal card over the
// fight's rewards (a tap closes it), 4 as 1. Main thread only.
#pragma once

#include <string>

#include "actor/qkFlashActor.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class UIHeroInfoLayer : public QMyLayer, public GameCommonFun, public qk::qkFlashActorDelegate {
public:
    static constexpr const char* kNameColour = "newColor:fadf80";
    static constexpr const char* kTitleColour = "newColor:ffffff";
    static constexpr const char* kDescColour = "newColor:140d0b";
    static constexpr const char* kCardBgFile = "ini/cardbg.ini";
    static constexpr const char* kMaxBackground = "card_bgmax.jpg";
    static constexpr const char* kSurfaceActor = "effect/surfaceLight.actor";
    static constexpr const char* kStarActor = "effect/starEffectParticle.actor";
    static constexpr float kPopInSeconds = 0.7f;  // 0.2 s up, 0.5 s elastic back

    // The colours of a static star rank; other ranks leave them empty and
    // the phrase colour unset.
    struct Colours {
        std::string primary, secondary;
        bool hasPhrase = false;
        unsigned phrase = 0;  // 0xRRGGBB
    };
    static Colours ColoursOf(int rank);
    // "bg", "frame" and "line" of section "cardBg<rank type>"; empty for a
    // missing file, section or key.
    struct CardPictures {
        std::string bg, frame, line;
    };
    static CardPictures CardPicturesOf(int rankType);
    // The cost badge picture of an element ("" for an unknown element).
    static std::string AreaPictureOf(int element);

    ~UIHeroInfoLayer() override;
    static UIHeroInfoLayer* create();
    bool init() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The back key leaves as a tap does, pop-in or not.
    void OnOperBack() override;

    // The first title label's text (the card's old title before a star-up).
    void setOldTitle(const char* text);
    // State 2's star-up; nothing in another state.
    void runWhiteHero();
    void openHeroInfoTouch();
    void OnActionFin();
    // The surface-light actors; the pop-up card draws none.
    virtual void drawSurface();
    void drawAreaBg(int element);

    bool isPopInFinished() const { return m_popInFinished; }
    const BagDB& getCard() const { return m_card; }
    const HeroDB& getRow() const { return m_row; }
    // The star row: the slot stars, then the earned ones.
    engine::Node* getStars() const { return m_stars; }
    engine::Node* getNewTitle() const { return m_newTitle; }

protected:
    // The card and row shown; false fails the build.
    virtual bool loadCard();
    // The elastic half of the pop-in, in seconds.
    virtual float elasticSeconds() const { return 0.5f; }
    virtual bool playsVoice() const { return m_state != 2; }
    // The role's answer to a tap, once; the layer lives to its end.
    virtual void leave();

    bool m_popInFinished = false;
    bool m_acted = false;
    int m_state = 0;
    Colours m_colours;
    CardPictures m_pictures;
    BagDB m_card;
    HeroDB m_row;

private:
    void drawTexts();
    void drawSkills();
    void drawPhrase();
    void drawStars(int earned);
    void starUpFinished();
    engine::Node* front();

    engine::Node* m_whiteHero = nullptr;
    engine::Node* m_actionStr = nullptr;
    engine::Node* m_costBadge = nullptr;
    engine::Node* m_whiteStar = nullptr;
    engine::Node* m_stars = nullptr;
    engine::Node* m_oldTitle = nullptr;
    engine::Node* m_newTitle = nullptr;
    engine::Node* m_lights[2] = {nullptr, nullptr};
};

class UIHeroInfoLayerBG : public QMyLayer {
public:
    static UIHeroInfoLayerBG* create();
    bool init() override;
    UIHeroInfoLayer* getInfoLayer() const { return m_info; }

private:
    UIHeroInfoLayer* m_info = nullptr;
};

class UIHeroInfoAllLayer : public QMyLayer {
public:
    static UIHeroInfoAllLayer* create();
    bool init() override;
    UIHeroInfoLayerBG* getBgLayer() const { return m_bg; }

private:
    UIHeroInfoLayerBG* m_bg = nullptr;
};

class UIHeroInfoScene : public QMyScene {
public:
    static UIHeroInfoScene* create();
    // The card, with the waiting indicator only.
    bool OnInit() override;
};

}  // namespace kelvo
