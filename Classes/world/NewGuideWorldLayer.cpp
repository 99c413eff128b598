/*
 * Shows the tutorial map and answers touches on its points. init fills the gate-to-point tree,
 * then reads a CommonSceneConfig for each point and turns it into a menu item whose look follows
 * the highest cleared gate. A point that has just opened gets an unlock animation, with its sound
 * and circle timed on m_actions. pressButton takes the config back from the touched item, records
 * the guide and area, and calls c2s_boss for a point in state 2 or 3.
 */
#include "world/NewGuideWorldLayer.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "actor/qkFlashActor.h"
#include "actor/qkFlashActorLib.h"
#include "base/qkAvlTree.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "engine/sprites/Sprite.h"
#include "net/data/IntegerObject.h"
#include "net/data/SceneData.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/ToolbarWithScene.h"
#include "world/AreaLayer.h"
#include "world/DungeonInfoMgr.h"
#include "world/GatePointConfig.h"
#include "world/WorldChecks.h"

namespace kelvo {

namespace {

constexpr unsigned int kForEver = 0xFFFFFFFE;
constexpr const char* kFile = "ini/guideMapInfo.ini";
constexpr int kFirstGate = 10000;
constexpr int kGuideMode = 1;
constexpr int kGuideStorageState = 11;
constexpr float kUnlockScale = 1.6f;
constexpr float kUnlockDelay = 0.3f;
constexpr float kUnlockToCircle = 1.5f;
const engine::Point kActorAt(57, 49);
const engine::Point kCircleAt(60, 40);
// Gate number to map point: the fourth tutorial gate is on the third point.
constexpr int kGatePoints[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}};

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

qk::qkFlashActorLib* loadRetained(const char* path) {
    qk::qkFlashActorLib* lib = qk::qkFlashActorLib::create(path, nullptr);
    if (lib)
        lib->retain();
    else
        ENGINE_LOG("NewGuideWorldLayer: no actor %s; its animation is skipped", path);
    return lib;
}

qk::qkFlashActor* actorOn(engine::Node* item, qk::qkFlashActorLib* lib, const engine::Point& at) {
    if (!item || !lib) return nullptr;
    qk::qkFlashActor* actor = qk::qkFlashActor::create(lib, false, nullptr);
    if (!actor) return nullptr;
    actor->setPosition(at);
    item->addChild(actor);
    return actor;
}

// A callback that keeps its node alive until the action goes.
engine::CallFunc* holding(engine::Node* node, std::function<void(engine::Node*)> call) {
    // The function object can be copied, so the single retain sits in a shared pointer: the node
    // is released once, when the last copy goes, whether the callback ran or was stopped.
    node->retain();
    std::shared_ptr<engine::Node> hold(node, [](engine::Node* n) { n->release(); });
    return engine::CallFunc::create([hold, call] { call(hold.get()); });
}

}  // namespace

NewGuideWorldLayer* NewGuideWorldLayer::create() { return CreateNode<NewGuideWorldLayer>(); }

NewGuideWorldLayer::NewGuideWorldLayer() {
    m_greyToYellow = loadRetained("effect/greyToYellow.actor");
    m_yellowToGreen = loadRetained("effect/yellowToGreen.actor");
    m_areaCircle = loadRetained("effect/areaCircle.actor");
    m_passTree = qk::qkAVLTree::create();
    m_passTree->retain();
    // A node of its own for the delayed unlock actions, so onExit can stop them without touching
    // other actions.
    m_actions = engine::Node::create();
    m_actions->retain();
}

NewGuideWorldLayer::~NewGuideWorldLayer() {
    if (m_greyToYellow) m_greyToYellow->release();
    if (m_yellowToGreen) m_yellowToGreen->release();
    if (m_areaCircle) m_areaCircle->release();
    m_passTree->release();
    m_actions->release();
}

void NewGuideWorldLayer::setLibGreyToYellow(qk::qkFlashActorLib* lib) { engine::assignRetained(m_greyToYellow, lib); }
void NewGuideWorldLayer::setLibYellowToGreen(qk::qkFlashActorLib* lib) { engine::assignRetained(m_yellowToGreen, lib); }
void NewGuideWorldLayer::setLibAreaCircle(qk::qkFlashActorLib* lib) { engine::assignRetained(m_areaCircle, lib); }

bool NewGuideWorldLayer::init() {
    if (!QMyLayer::init()) return false;
    setSwallowTouches(true);
    setTouchEnabled(true);
    game()->confirmLoadGuide();
    SetImage("novic.png");
    addChild(m_actions);
    // The tree must be filled before the loop below, because loadConfig works out each point's
    // state from it.
    m_passTree->clear();
    for (const auto& [gate, point] : kGatePoints)
        m_passTree->addObject(std::to_string(gate).c_str(), IntegerObject::create(point));
    for (int n = 1; n <= kPoints; ++n) {
        CommonSceneConfig* config = CommonSceneConfig::create();
        LoadGuideData(config, n);
        loadConfig(config);
    }
    m_toolbar = ToolbarWithScene::create();
    if (m_toolbar) addChild(m_toolbar, 1);
    return true;
}

void NewGuideWorldLayer::onExit() {
    // An unlock that has not sounded stays silent once the map is gone.
    m_actions->stopAllActions();
    QMyLayer::onExit();
}

void NewGuideWorldLayer::LoadGuideData(CommonSceneConfig* config, int n) {
    if (!config) return;
    char section[32];
    // For n = 2 the section is "GuideMapId_2". From then on the point is known by the scene_id in
    // that section, not by n.
    std::snprintf(section, sizeof section, "GuideMapId_%d", n);
    CIniMgr* ini = CIniMgr::GetInstance();
    SceneData::ReadPoint(config->position, ini->GetValue(kFile, section, "scene_pos", ""));
    config->scene_id = ini->GetValue(kFile, section, "scene_id", 0);
    config->scene_description = ini->GetValue(kFile, section, "scene_des", "");
    config->scene_music = ini->GetValue(kFile, section, "scene_music", "");
    config->scene_name = ini->GetValue(kFile, section, "scene_name", "");
}

void NewGuideWorldLayer::loadConfig(CommonSceneConfig* config) {
    const int current = game()->getCurPassId();
    // Current gate 10005 marks every point as passed. Otherwise the number handed on is the gate
    // after the current one: 10001 gives 2, which the tree puts on point 2, and 10003 gives 4, on
    // point 3.
    const int state =
        current - kFirstGate == 5 ? 3 : getPointCommonState(m_passTree, current - kFirstGate + 1, config->scene_id);
    config->state = state;
    std::string picture;
    getPointImg(state, picture);
    // Two sprites of the same picture, since a node can have only one parent. If the picture is
    // missing, just this point is left out.
    engine::Sprite* normal = engine::Sprite::create(picture.c_str());
    engine::Sprite* selected = engine::Sprite::create(picture.c_str());
    if (!normal || !selected) {
        ENGINE_LOG("NewGuideWorldLayer: no picture %s for point %d", picture.c_str(), config->scene_id);
        return;
    }
    QMyMenuItemSprite* item = QMyMenuItemSprite::create(normal, selected, nullptr);
    if (!item) return;
    item->setTarget(this, ENGINE_MENU_SELECTOR(NewGuideWorldLayer::pressButton));
    item->setPosition(config->position);
    // pressButton finds the point's record again through the user object.
    item->setUserObject(config);
    GetMenu()->addChild(item);
    m_items.push_back(item);
    if (state != 2) return;
    // After gates 10001 and 10002 the next gate lies on a new point, so the unlock is played.
    // After 10003 it does not, as gate 4 shares point 3, and the circle is put up at once.
    if (current == 10001 || current == 10002) {
        if (qk::qkFlashActor* actor = actorOn(item, m_greyToYellow, kActorAt)) {
            actor->setScale(kUnlockScale);
            actor->playActionRepeatDelay(kForEver, kUnlockDelay);
        }
        // Two timers side by side: the sound plays after 0.3 seconds, the delay the unlock
        // animation also gets, and the circle follows after 1.5. The item is held for the longer
        // wait; the layer is not, so onExit has to stop the actions.
        m_actions->runAction(engine::Spawn::createWithTwoActions(
            engine::Sequence::createWithTwoActions(engine::DelayTime::create(kUnlockToCircle),
                                                   holding(item, [this](engine::Node* node) { hideCircle(node); })),
            engine::Sequence::createWithTwoActions(engine::DelayTime::create(kUnlockDelay),
                                                   engine::CallFunc::create([] { AreaLayer::playAreaPointSound(); }))));
    } else if (qk::qkFlashActor* circle = actorOn(item, m_areaCircle, kCircleAt)) {
        circle->playActionRepeat(0);
    }
}

void NewGuideWorldLayer::hideCircle(engine::Node* item) {
    if (qk::qkFlashActor* circle = actorOn(item, m_areaCircle, kCircleAt)) circle->playActionRepeat(kForEver);
}

void NewGuideWorldLayer::setGuideAreaPass() {
    const int current = game()->getCurPassId();
    // 10001 gives guide 10, 10002 gives 11 and 10003 gives 12; another gate reloads nothing.
    if (current >= 10001 && current <= 10003) game()->reloadConfirmGuide(kGuideStorageState, current - 10001 + 10);
}

void NewGuideWorldLayer::setGuideAreaId(int point) {
    game()->setGuideAreaId(point);
    if (game()->getIsInNewMap()) game()->setDifferentGate(kGuideMode);
}

void NewGuideWorldLayer::pressButton(engine::Object* sender) {
    // A null sender or an item without a CommonSceneConfig ends the press before the sound.
    auto* item = dynamic_cast<engine::Node*>(sender);
    auto* config = item ? dynamic_cast<CommonSceneConfig*>(item->getUserObject()) : nullptr;
    if (!config) return;
    GameSound::PlayGameSound("SOUND_CLICK_OK");
    // Returns before the guide and area are set, so a press turned away here changes neither.
    if (showBagFullBox()) return;
    setGuideAreaPass();
    setGuideAreaId(config->scene_id);
    // A point in state 1 still sets the guide and area above but does not reach c2s_boss.
    if (config->state == 2 || config->state == 3) DungeonInfoMgr::GetInstance()->c2s_boss();
}

}  // namespace kelvo
