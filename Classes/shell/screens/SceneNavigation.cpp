// The UI manager's scene switching: the factory's scenes wrapped in their
// transition, the current scene's bookkeeping and the back stack.
#include "engine/base/Macros.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "shell/screens/SceneFactory.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

constexpr int kWorldScene = 17;
constexpr int kWaitingScene = 16;
constexpr int kFightScene = 38;
// The factory's table gives MainMenuScene for 25; the back stack records it as the world scene.
constexpr int kLoadingScene = 25;
constexpr int kShopScene = 12;
constexpr int kVipScene = 15;

// Returns what the director should show: the scene itself for 0, or a transition that carries it.
// An unknown number gets past the assertion, where that lets the program go on, with the bare
// scene.
engine::Scene* wrap(engine::Scene* scene, int transition) {
    const float duration = UIMgr::GetTransitionDuration(transition);
    switch (transition) {
    case 0: return scene;
    case 1: return engine::TransitionSlideInL::create(duration, scene);
    case 2: return engine::TransitionSlideInR::create(duration, scene);
    case 3: return engine::TransitionJumpZoom::create(duration, scene);
    case 4: return engine::TransitionRotoZoom::create(duration, scene);
    case 5: return engine::TransitionSplitCols::create(duration, scene);
    case 6: return engine::TransitionFade::create(duration, scene);
    default:
        ENGINE_ASSERT(false, ("no transition " + std::to_string(transition) + ": switching at once").c_str());
        return scene;
    }
}

// The transition for going back: a scene that slid in from the right (2) is left with a slide from
// the left (1), and the reverse. 5 goes back without a transition, and the rest are played again
// as they are.
int reversed(int transition) {
    switch (transition) {
    case 1: return 2;
    case 2: return 1;
    case 5: return 0;
    default: return transition;
    }
}

}  // namespace

float UIMgr::GetTransitionDuration(int transition) {
    if (transition == 1 || transition == 2) return 0.5f;
    if (transition >= 3 && transition <= 6) return 2.0f;
    return 0;
}

// Changes only what is on screen: the stack and m_curScene are left to the callers. The init data
// must be set before OnInit, which may read it, as WaitingScene does. False means that the factory
// gave no scene; the result of OnInit is not looked at.
bool UIMgr::SwitchScene(int type, int transition, int initData) {
    QMyScene* scene = CMySceneFactory::createScene(type);
    if (!scene) return false;
    m_pCurScene = scene;
    scene->setInitData(initData);
    scene->OnInit();
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene() && !director->getNextScene()) {
        // Nothing to go from: the scene starts the engine.
        director->runWithScene(scene);
        return true;
    }
    // A transition still under way would end by putting its own new scene
    // back over this one (and with it drop whatever was attached here):
    // switch at once, which ends that transition properly.
    if (dynamic_cast<engine::TransitionScene*>(director->getRunningScene())) transition = 0;
    engine::Scene* shown = wrap(scene, transition);
    // When the transition could not be made, the scene is shown without one.
    director->replaceScene(shown ? shown : scene);
    return true;
}

// The switch comes first, so an id without a scene leaves the stack and the current record
// untouched. What gets pushed is the screen being left, with the init data and transition it was
// opened with.
void UIMgr::ReplaceScene(int type, int transition, int initData, bool push) {
    if (!SwitchScene(type, transition, initData)) return;
    int current = m_curScene.type;
    // Shop and VIP can lead to each other without piling up: going 3, 12, 15, 12 pushes only 3,
    // and one step back returns there.
    if ((current == kShopScene && type == kVipScene) || (current == kVipScene && type == kShopScene)) push = false;
    // The waiting and fight scenes are not pushed, so going back does not land on them.
    if (current == kWaitingScene || current == kFightScene) push = false;
    // Leaving 25 is recorded as leaving 17. Going from 25 to 17 therefore pushes nothing, since
    // both sides of the next test are then equal.
    if (current == kLoadingScene) current = kWorldScene;
    if (current != type && push) m_sceneStack.push_back({current, m_curScene.initData, m_curScene.transition});
    m_curScene = {type, initData, transition};
}

int UIMgr::GetCurrentSceneType() { return m_curScene.type; }

void UIMgr::PopScene() {
    if (m_sceneStack.empty()) return;
    // Taken before m_curScene is overwritten, since the way back mirrors how the scene being left
    // was opened. The restored record keeps its own transition for the next step back.
    const int back = reversed(m_curScene.transition);
    const SCENE_PARAM leaving = m_curScene;
    // Skips entries that would open the same screen with the same init data again. Leaving {24, 5}
    // with {17, 0} and {24, 5} on the stack takes both off and opens 17. The last entry is used
    // even if it matches.
    do {
        m_curScene = m_sceneStack.back();
        m_sceneStack.pop_back();
    } while (!m_sceneStack.empty() && m_curScene.type == leaving.type && m_curScene.initData == leaving.initData);
    if (m_curScene.type == kLoadingScene) ResetSceneStack();
    SwitchScene(m_curScene.type, back, m_curScene.initData);
}

// Takes off the newest entry only and rewrites the current record; the screen itself does not
// change here.
void UIMgr::ResetSceneStack() {
    if (!m_sceneStack.empty()) m_sceneStack.pop_back();
    m_curScene.type = kWorldScene;
    m_curScene.initData = 0;
}

void UIMgr::RunWithScene(int type, int initData) {
    QMyScene* scene = CMySceneFactory::createScene(type);
    if (!scene) return;
    scene->setInitData(initData);
    scene->OnInit();
    engine::Director::getInstance()->runWithScene(scene);
    m_pCurScene = scene;
    m_curScene = {type, initData, 0};
}

}  // namespace kelvo
