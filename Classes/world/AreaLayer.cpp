/*
 * Builds the map of one world area: buttons for its points, dotted paths between neighbours, and a
 * short unlock show where a point's picture has just changed. loadAllconfig drives it: loadConfig
 * makes a button and records its state in a WayPosObj, then a second pass lets calcNodeLines draw
 * the paths from those records. SetMyWorldLayer has to come first, as the unlock actors use the
 * world layer's libraries. Delayed unlock steps run on the separate node m_actions, which onExit
 * stops. A tap on a point goes to pressButton; a touch the layer gets itself, or the back key,
 * ends in ReturnWorld.
 */
#include "world/AreaLayer.h"

#include <json/value.h>

#include <cmath>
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
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "net/ReplyRead.h"
#include "net/data/SceneData.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/QMyMenu.h"
#include "shop/QuestionnaireLayer.h"
#include "shop/SignMgr.h"
#include "shell/Singleton.h"
#include "text/qkTextLabel.h"
#include "world/DungeonInfoMgr.h"
#include "world/GatePointConfig.h"
#include "world/WorldScrollLayer.h"

namespace kelvo {

namespace {

constexpr unsigned int kForEver = 0xFFFFFFFE;
constexpr int kStorageAfterWorld = 16;
constexpr int kAreaMode = 2;
constexpr float kDotStep = 20;
constexpr float kDotEnd = 0.9f;
constexpr float kCircleFrame = 1.0f / 24;
constexpr float kCircleToTaps = 0.7f;
constexpr float kUnlockToCircle = 0.8f;
constexpr float kPulseScale = 1.25f;
constexpr float kPulseTime = 0.25f;
const engine::Point kActorAt(57, 49);
const engine::Point kCircleAt(60, 40);
const engine::Point kStarOffset(-50, 50);
const engine::Point kProgressOffset(-22, 45);
constexpr float kWideProgressShift = 7;
constexpr const char* kCircleActor = "effect/areaCircle.actor";
// The scene tree is outside input: so many points in an area at most.
constexpr int kMaxPoints = 200;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// The tree is keyed by the gate number as decimal text. Casting a missing entry gives null as
// well, so callers must take null as "no such gate".
const passIdConfig* passRecord(int gate) {
    SceneData* scene = game()->getSceneData();
    if (!scene) return nullptr;
    return dynamic_cast<const passIdConfig*>(scene->getPassIdTree()->searchObject(std::to_string(gate).c_str()));
}

// The map points of an area: scene "1"/sub_scene/<area>/sub_scene.
const Json::Value& areaPoints(int area) {
    static const Json::Value kNone;
    SceneData* scene = game()->getSceneData();
    if (!scene) return kNone;
    const Json::Value& areas = replyMember(replyMember(scene->getSceneJson(), "1"), "sub_scene");
    return replyMember(replyMember(areas, std::to_string(area).c_str()), "sub_scene");
}

// A callback that keeps its node alive until the action goes.
engine::CallFunc* holding(engine::Node* node, std::function<void(engine::Node*)> call) {
    // One retain is shared by all copies of the callback: the deleter releases the node once, when
    // the last copy is destroyed, whether or not the action ran.
    node->retain();
    std::shared_ptr<engine::Node> hold(node, [](engine::Node* n) { n->release(); });
    return engine::CallFunc::create([hold, call] { call(hold.get()); });
}

engine::Node* actorOn(engine::Node* item, qk::qkFlashActorLib* lib, float scale) {
    if (!item || !lib) return nullptr;
    qk::qkFlashActor* actor = qk::qkFlashActor::create(lib, false, nullptr);
    if (!actor) return nullptr;
    actor->setScale(scale);
    actor->setPosition(kActorAt);
    item->addChild(actor);
    return actor;
}

}  // namespace

// ---- way points ----

WayPosObj* WayPosObj::create() {
    WayPosObj* way = new WayPosObj();
    way->autorelease();
    return way;
}

// ---- life ----

AreaLayer* AreaLayer::create() { return CreateNode<AreaLayer>(); }

AreaLayer::AreaLayer() {
    m_actions = engine::Node::create();
    m_actions->retain();
    m_circleLib = qk::qkFlashActorLib::create(kCircleActor, nullptr);
    if (m_circleLib) m_circleLib->retain();
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->hide();
}

AreaLayer::~AreaLayer() {
    if (m_world) {
        m_world->forgetArea(this);
        m_world->release();
    }
    // These are the references addPointInTree took. The dots in m_dots were not retained here and
    // belong to the layer as its children.
    for (auto& entry : m_ways) entry.second->release();
    if (m_circleLib) m_circleLib->release();
    m_actions->release();
}

bool AreaLayer::init() {
    if (!QMyLayer::init()) return false;
    setSwallowTouches(true);
    setTouchEnabled(true);
    GetMenu()->removeAllChildren();
    setTouchPriority(kLayerPriority);
    GetMenu()->setTouchPriority(kMenuPriority);
    addChild(m_actions);
    return true;
}

void AreaLayer::onEnter() {
    QMyLayer::onEnter();
    game()->setInMainMap(false);
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->setHold(true);
    SignMgr* sign = Singleton<SignMgr>::getObject();
    // A later check overwrites the type, so 6 wins over 0 or 3. Both area flags come from
    // loadAllconfig, which must therefore run before the layer goes on stage.
    if (m_area103 && game()->isQuestionnaire(0)) sign->setQuestType(0);
    if (m_area106 && game()->isQuestionnaire(3)) {
        sign->setQuestType(3);
        QuestionnaireLayer::create();
    }
    if (sign->getQuestProp() && game()->isQuestionnaire(6)) sign->setQuestType(6);
}

void AreaLayer::onExit() {
    // Unlocks and dots that have not run stay undone: nothing fires later.
    m_actions->stopAllActions();
    for (auto& entry : m_dots)
        for (engine::Node* dot : entry.second) dot->stopAllActions();
    game()->setInMainMap(true);
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->setHold(false);
    QMyLayer::onExit();
}

void AreaLayer::SetMyWorldLayer(WorldScrollLayer* layer) {
    if (m_world == layer) return;
    if (m_world) m_world->forgetArea(this);
    engine::assignRetained(m_world, layer);
}

// ---- points ----

void AreaLayer::addPointInTree(int index, WayPosObj* way) {
    if (!way) return;
    // Retained before an old entry is released, so replacing a way by itself does not destroy it.
    way->retain();
    auto [at, fresh] = m_ways.emplace(index, way);
    if (!fresh) {
        at->second->release();
        at->second = way;
    }
}

WayPosObj* AreaLayer::getWay(int index) const {
    auto at = m_ways.find(index);
    return at == m_ways.end() ? nullptr : at->second;
}

const std::vector<engine::Node*>& AreaLayer::getDots(int index) const {
    static const std::vector<engine::Node*> kNone;
    auto at = m_dots.find(index);
    return at == m_dots.end() ? kNone : at->second;
}

// Compares the point with the gate record's point_id: equal gives 2, the current point; lower
// gives 3, passed; higher gives 1, not reached. With point_id 5, points 4, 5 and 6 give 3, 2 and
// 1. At gate getPassMax() the higher ones count as passed too. Without a record the comparison is
// with 0.
int AreaLayer::getPointState(int gate, int point) {
    const passIdConfig* record = passRecord(gate);
    const int current = record ? record->point_id : 0;
    if (point == current) return 2;
    if (point < current) return 3;
    return gate == game()->getPassMax() ? 3 : 1;
}

// Judges the point at the gate after the current one; loadConfig compares that with the current
// gate itself to find what the last advance changed.
void AreaLayer::showAreaPointState(std::string& picture, int point, int& state) {
    state = getPointState(game()->getCurPassId() + 1, point);
    GameCommonFun::getPointImg(state, picture);
}

bool AreaLayer::isFirstArea(int) {
    const int next = game()->getCurPassId() + 1;
    if (next == 1) return true;
    const passIdConfig* record = passRecord(next);
    return record && record->condition_flag;
}

// True for points other than the next gate's own when that gate has condition_flag. If its point
// is 4, point 3 turning from current to passed gets no unlock show, while point 4 still does.
bool AreaLayer::isLastArea(int point) {
    const passIdConfig* record = passRecord(game()->getCurPassId() + 1);
    return record && record->condition_flag && record->point_id != point;
}

void AreaLayer::loadAllconfig() {
    const int area = game()->getWorldSceneId();
    m_area103 = area == 103;
    m_area106 = area == 106;
    const Json::Value& points = areaPoints(area);
    if (!points.isObject()) return;
    int index = 0;
    for (const Json::Value& member : points) {
        if (index == kMaxPoints) {
            ENGINE_LOG("AreaLayer: area %d has %u points, the first %d placed", area, points.size(), kMaxPoints);
            break;
        }
        CommonSceneConfig* config = CommonSceneConfig::create();
        SceneData::LoadCommonData(config, member);
        WayPosObj* way = WayPosObj::create();
        // The way has to be in m_ways before loadConfig, which looks it up by index and writes to
        // it unchecked.
        addPointInTree(index, way);
        loadConfig(index, config);
        way->position = config->position;
        way->first = config->way_first;
        way->second = config->way_second;
        ++index;
    }
    // A separate pass, because a path needs the position, state and newlyOpened of index + 1,
    // which are not filled in while the loop above is still at index.
    for (int i = 0; i < index; ++i) calcNodeLines(i);
}

void AreaLayer::loadConfig(int index, CommonSceneConfig* config) {
    WayPosObj* way = getWay(index);
    std::string oldPicture, newPicture;
    int oldState = getPointState(game()->getCurPassId(), config->scene_id);
    GameCommonFun::getPointImg(oldState, oldPicture);
    int state = 0;
    showAreaPointState(newPicture, config->scene_id, state);
    config->state = state;
    // Stored before the picture is checked: a point without a picture gets no button but still
    // takes part in the paths.
    way->state = state;
    engine::Sprite* normal = engine::Sprite::create(newPicture.c_str());
    engine::Sprite* selected = engine::Sprite::create(newPicture.c_str());
    if (!normal || !selected) {
        ENGINE_LOG("AreaLayer: no picture %s for map point %d", newPicture.c_str(), config->scene_id);
        return;
    }
    QMyMenuItemSprite* item = QMyMenuItemSprite::create(normal, selected, nullptr);
    if (!item) return;
    item->setTarget(this, ENGINE_MENU_SELECTOR(AreaLayer::pressButton));
    item->setPosition(config->position);
    item->setUserObject(config);
    GetMenu()->addChild(item);
    m_items.push_back(item);

    const std::pair<int, int> stars = DungeonInfoMgr::GetInstance()->getAreaAspr(config->scene_id);
    if (state != 1 && stars.first > 0) {
        // Star and progress go on the layer, not on the button, so the button's pulse does not
        // scale them. For a button at (300, 200) the star lands at (250, 250) and the progress
        // back at (278, 245), or at (271, 245) once the first number has two digits.
        const engine::Point at = item->getPosition();
        if (engine::Sprite* star = engine::Sprite::create("assess1.png")) {
            star->setPosition(at + kStarOffset);
            addChild(star);
        }
        if (engine::Sprite* back = engine::Sprite::create("level_bg.png")) {
            engine::Point place = at + kProgressOffset;
            if (stars.first >= 10) place.x -= kWideProgressShift;
            back->setPosition(place);
            addChild(back);
            char progress[32];
            std::snprintf(progress, sizeof progress, "%d/%d", stars.first, stars.second);
            AddConfigTextLabel(back, "Assess_Progress", progress);
        }
    }

    const bool unlock =
        oldPicture != newPicture && game()->getCurPassId() != game()->getPassMax() && !isLastArea(config->scene_id);
    if (!unlock) {
        item->runAction(engine::Sequence::createWithTwoActions(engine::ScaleTo::create(kPulseTime, kPulseScale),
                                                               engine::ScaleTo::create(kPulseTime, 1.0f)));
        return;
    }
    way->newlyOpened = true;
    if (state == 2) {
        // The usual wait of 1 s lets the path arrive first, as its last dot shows before 0.95 s.
        // When isFirstArea holds, the point lights up after 0.1 s instead.
        const float delay = isFirstArea(config->scene_id) ? 0.1f : 1.0f;
        if (auto* actor =
                static_cast<qk::qkFlashActor*>(actorOn(item, m_world ? m_world->getLibGreyToYellow() : nullptr, 1.6f)))
            actor->playActionRepeatDelay(kForEver, delay);
        m_tapsEnabled = false;
        m_actions->runAction(engine::Spawn::createWithTwoActions(
            engine::Sequence::createWithTwoActions(engine::DelayTime::create(kUnlockToCircle),
                                                   holding(item, [this](engine::Node* node) { hideCircle(node); })),
            engine::Sequence::createWithTwoActions(engine::DelayTime::create(delay),
                                                   engine::CallFunc::create([] { playAreaPointSound(); }))));
    } else if (auto* actor = static_cast<qk::qkFlashActor*>(
                   actorOn(item, m_world ? m_world->getLibYellowToGreen() : nullptr, 1.5f))) {
        actor->playActionRepeat(kForEver);
    }
}

void AreaLayer::hideCircle(engine::Node* item) {
    if (item && m_circleLib) {
        if (qk::qkFlashActor* circle = qk::qkFlashActor::create(m_circleLib, false, nullptr)) {
            circle->setPosition(kCircleAt);
            item->addChild(circle);
            circle->playAction(kCircleFrame, kForEver);
        }
    }
    // Outside the check above, since taps must come back even without the circle. With the 0.8 s
    // before this call they are off for 1.5 s in all.
    m_actions->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kCircleToTaps),
                                                                engine::CallFunc::create([this] { actionEnd(); })));
}

void AreaLayer::actionEnd() { m_tapsEnabled = true; }

void AreaLayer::playAreaPointSound() { GameSound::PlayGameSound("SOUND_PASS_UNLOCK"); }

// ---- paths ----

void AreaLayer::calcNodeLines(int index) {
    WayPosObj* from = getWay(index);
    if (!from) return;
    WayPosObj* next = getWay(index + 1);
    const engine::Point start = from->position;
    // The curve is a cubic Bezier. Its first control offset counts from the start and its second
    // from the end, though both are stored with the start point.
    const engine::Point control1 = start + from->first;
    const engine::Point end = next ? next->position : start;
    const engine::Point control2 = next ? end + from->second : control1;
    const float distance = start.getDistance(end);
    // The last point has its end equal to its start and leaves here. Written as a negation, the
    // test also stops a NaN distance.
    if (!(distance > 0)) return;
    if (distance > kMaxPathLength) {
        ENGINE_LOG("AreaLayer: path %d is %.0f points long; no dots drawn", index, static_cast<double>(distance));
        return;
    }
    if (!next || next->state == 1) return;
    // The spacing is measured on the straight line, so a bend widens the gaps. For points 250
    // apart the step is 0.08 and t gets to 0.88 before the 0.9 limit: 11 dots, with the end kept
    // clear of the next button.
    const float step = kDotStep / distance;
    const bool grow = next->state == 2 && next->newlyOpened;
    std::vector<engine::Node*>& dots = m_dots[index];
    for (int k = 1;; ++k) {
        const float t = step * static_cast<float>(k);
        if (!(t < kDotEnd)) break;
        engine::Sprite* dot = engine::Sprite::create("way.png");
        if (!dot) break;
        dot->setPosition(engine::Point(GameCommonFun::bezierat(start.x, control1.x, control2.x, end.x, t),
                                       GameCommonFun::bezierat(start.y, control1.y, control2.y, end.y, t)));
        addChild(dot, -1);
        dots.push_back(dot);
        if (grow) {
            // Along a newly opened path the dots appear one after another: in a path of length 250
            // the first after 0.54 s and the last after 0.94 s.
            dot->setVisible(false);
            dot->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create((t + 1) * 0.5f),
                                                                  engine::Show::create()));
        }
    }
}

// ---- taps ----

void AreaLayer::pressButton(engine::Object* sender) {
    if (!m_tapsEnabled) return;
    auto* item = dynamic_cast<engine::Node*>(sender);
    auto* config = item ? dynamic_cast<CommonSceneConfig*>(item->getUserObject()) : nullptr;
    if (!config) return;
    GameSound::PlayGameSound("SOUND_CLICK_OK");
    game()->setDifferentGate(kAreaMode);
    game()->setAreaSceneId(config->scene_id);
    ENGINE_LOG("\nmapItem->m_iSceneId == %d\n", config->scene_id);
    // Mode and area id are stored for a point in state 1 too; only the request is held back.
    if (config->state == 2 || config->state == 3) DungeonInfoMgr::GetInstance()->c2s_boss();
}

bool AreaLayer::ccTouchBegan(engine::Touch*, engine::Event*) { return true; }

void AreaLayer::ccTouchEnded(engine::Touch*, engine::Event*) { ReturnWorld(nullptr); }

void AreaLayer::OnOperBack() { ReturnWorld(nullptr); }

void AreaLayer::ReturnWorld(engine::Object*) {
    // A touch and the back key can both arrive before the layer is gone; only the first may close
    // it.
    if (m_returned) return;
    m_returned = true;
    // close() may drop the last reference to this layer.
    retain();
    WorldScrollLayer* world = m_world;
    if (world) world->retain();
    close(true);
    if (world) {
        world->backToUnScale();
        world->release();
    }
    game()->setStorageState(kStorageAfterWorld);
    release();
}

// ---- scene 36 ----

AreaScene* AreaScene::create() { return CreateNode<AreaScene>(); }

bool AreaScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    // A layer that cannot be built leaves the scene empty, and OnInit still succeeds.
    if (AreaLayer* layer = AreaLayer::create()) addChild(layer);
    return true;
}

}  // namespace kelvo
