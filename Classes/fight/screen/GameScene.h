// The fight scene (38) and its root layer: the layer owns the board and the
// fight-screen controller, adds their nodes in drawing order, plays the
// gate's story first, starts the fight once both it and the entry transition
// are ready, and routes every touch to the fight manager, the board and the
// controller. Main thread only.
#pragma once

#include <memory>

#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"
#include "world/StoryLayer.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

namespace kelvo {

class ChessBoard;
class FightScreenPresenter;
class HeroFrame;

class GameScene : public QMyScene {
public:
    static GameScene* create();
    ~GameScene() override;
    // The fight layer, resumed when the initial data is non-zero; only the
    // waiting indicator's top layers (mask 4). False when the layer fails.
    bool OnInit() override;
};

class GameLayer : public QMyLayer, public IStoryDelegate {
public:
    explicit GameLayer(int resumed);
    ~GameLayer() override;

    // The board, then the story or initGame 0.1 s later.
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // A piece held in the finger goes back first.
    void onExit() override;
    // Drops the pending initGame and the wait before FightStart.
    void cleanup() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void OnOperBack() override;
    // Once: a second end of the story does nothing.
    void OnStoryEnd() override;

    // Builds the fight screen (the argument is not used).
    void initGame(float unused);
    // Starts or resumes the fight; runs at most once.
    void StartGame();
    void createMenu();
    void OnBtnSetting(engine::Object* sender);

    ChessBoard* GetBoard() const { return m_board; }
    HeroFrame* GetFrame() const { return m_frame; }
    bool IsInitialised() const { return m_initialised; }
    bool IsStarted() const { return m_started; }
    int GetResumed() const { return m_resumed; }
    engine::Menu* GetSettingMenu() const { return m_settingMenu; }
    // The node the wait before FightStart runs on; null until a fresh start.
    engine::Node* GetStartNode() const { return m_startNode; }
    FightScreenPresenter* GetPresenter() const { return m_presenter.get(); }

private:
    bool m_initialised = false;
    bool m_transitionFinished = false;
    bool m_started = false;
    bool m_storyEnded = false;
    int m_resumed = 0;
    ChessBoard* m_board = nullptr;
    HeroFrame* m_frame = nullptr;
    engine::Menu* m_settingMenu = nullptr;        // retained
    engine::Sprite* m_storyBackground = nullptr;  // a child while a story plays
    engine::Node* m_startNode = nullptr;          // retained
    std::unique_ptr<FightScreenPresenter> m_presenter;
};

}  // namespace kelvo
