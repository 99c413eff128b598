// Role creation (scene 51) and the opening movie (scene 52). The account
// check sends an account without a role to scene 51; the role's reply opens
// scene 52, whose end runs the account check again. Main thread only.
#pragma once

#include "device/qkMoviePlayer.h"
#include "engine/input/EditBox.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace engine {
class Touch;
class Event;
}  // namespace engine

namespace kelvo {

class buildRoleScene : public QMyScene {
public:
    static constexpr int kSceneId = 51;
    static buildRoleScene* create();
    bool OnInit() override;
};

class playStartMvScene : public QMyScene {
public:
    static constexpr int kSceneId = 52;
    static playStartMvScene* create();
    // No lace bars over the movie.
    bool OnInit() override;
};

// The figure of the wanted sex and the role name. States: waiting for the
// first choice (name panel hidden), animating (touches locked), shown.
class buildRoleLayer : public QMyLayer, public engine::EditBoxDelegate {
public:
    enum Sex { kNone = 0, kBoy = 1, kGirl = 2 };
    static constexpr const char* kParticleActor = "effect/buildRoleP.actor";
    static constexpr const char* kLightActor = "effect/surfaceLight.actor";

    static buildRoleLayer* create();
    buildRoleLayer();
    ~buildRoleLayer() override;
    bool init() override;
    // The name-panel snapshot, squeezed away.
    void onEnter() override;
    // A touch in a figure's area chooses it; never swallowed.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void showHero(engine::Node* figure, engine::Node* word, bool firstChoice, int sex);
    void hideHero(engine::Node* figure, engine::Node* word, bool firstChoice, int sex);
    void firstHide(engine::Node* figure, engine::Node* word);
    void hideTitle();
    void showWhiteEdit();
    void createWhiteEdit();
    void showEditBox();
    void doWhite(engine::Node* overlay);
    void showWorld(engine::Node* word);
    void hideWord(engine::Node* word);
    void showParticle();
    void lockTouch(bool locked) { m_locked = locked; }
    // The typed name: display length 1 to 12, else its tip.
    bool judgeRoleNameInfo();
    // The role request: name, account ("noUser" without one), sex.
    void EntryPlayMoive(engine::Object* sender);
    void actionFinishHandle(engine::Node* actor);
    void editBoxReturn(engine::EditBox*) override {}

    int GetSex() const { return m_sex; }
    bool IsLocked() const { return m_locked; }
    bool IsFirstChoice() const { return m_firstChoice; }
    engine::Node* GetFigure(int sex) const { return sex == kBoy ? m_pBoy : m_pGirl; }
    engine::Node* GetWord(int sex) const { return sex == kBoy ? m_pBoyWord : m_pGirlWord; }
    engine::Node* GetNamePanel() const { return m_pNamePanel; }
    engine::EditBox* GetNameBox() const { return m_pNameBox; }
    engine::Node* GetEnterButton() const { return m_pEnter; }

private:
    void choose(int sex);

    int m_sex = kNone;
    bool m_firstChoice = true;
    bool m_locked = false;
    engine::Node* m_pBoy = nullptr;  // held by their icons
    engine::Node* m_pGirl = nullptr;
    engine::Node* m_pBoyWord = nullptr;
    engine::Node* m_pGirlWord = nullptr;
    engine::Node* m_pNamePanel = nullptr;
    engine::Node* m_pTitle = nullptr;
    engine::EditBox* m_pNameBox = nullptr;
    engine::Node* m_pEnter = nullptr;
    engine::Node* m_pSnapshot = nullptr;  // held by the layer until removed
};

// Plays "mv/open.mp4"; at its end the account check runs again.
class playStartMvLayer : public QMyLayer, public qk::qkMoviePlayerDelegate {
public:
    static constexpr const char* kMovie = "mv/open.mp4";
    static constexpr int kOrientation = 2;
    static playStartMvLayer* create();
    ~playStartMvLayer() override;
    bool init() override;
    // The music stops while the movie plays, when the music setting is on.
    void movieStartsPlaying() override;
    void moviePlaybackFinished() override;
};

}  // namespace kelvo
