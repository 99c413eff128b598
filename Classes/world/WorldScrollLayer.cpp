/*
 * Runs the paged world map: a strip of pictures dragged sideways, with tappable spots, markers and
 * clouds for its areas. A touch either drags the strip, ending on a page, or taps the balloon or
 * an area. An area tap centres the area, zooms in and opens the area layer; backToUnScale plays
 * this backwards. m_page runs from 1 to m_openPages - 1, and the strip rests at minus m_page
 * window widths. m_areaOpen blocks touches from the tap until the way back has ended. After a
 * fight the area can be entered again without animation.
 */
#include "world/WorldScrollLayer.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "actor/qkFlashActorLib.h"
#include "base/qkAvlTree.h"
#include "base/qkIntent.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/VisualRandom.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/base/Macros.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"
#include "net/data/IntegerObject.h"
#include "net/data/SceneData.h"
#include "shell/CommonHelper.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shell/KeyBox.h"
#include "shell/Singleton.h"
#include "shell/platform/GameSound.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/ToolbarWithScene.h"
#include "draw/qkShaderSprite.h"
#include "shell/ui/UIMgr.h"
#include "shop/ChatMgr.h"
#include "shop/SignMgr.h"
#include "world/AreaLayer.h"
#include "world/DungeonInfoMgr.h"
#include "world/GatePointConfig.h"
#include "world/GuideStepLayer.h"
#include "world/WorldBossMgr.h"
#include "world/WorldChecks.h"
#include "world/WorldRecords.h"
#include "world/WorldScene.h"

namespace kelvo {

namespace {

// Movement above 5 on either axis turns a tap into a drag for the rest of the touch.
constexpr float kSlop = 5;
// A drag of 200 turns the page, 199 springs back.
constexpr float kPageTurn = 200;
constexpr float kPageMoveTime = 0.5f;
constexpr float kMoveTime = 0.3f;
constexpr float kZoomTime = 0.4f;
constexpr int kMinOpenPages = 2;
constexpr int kWorldStorageState = 16;
constexpr int kGuideStorageState = 11;
constexpr int kGiftMapScene = 54;
constexpr int kBossStageShown = 3;
const engine::Point kBalloonStart(1049, 218);
constexpr float kBalloonJumpHeight = 20;
constexpr unsigned kBalloonJumps = 3;
constexpr float kBalloonTapScale = 0.7f;
constexpr float kBalloonTapTime = 0.5f;
constexpr float kBalloonRise = 700;
constexpr float kBalloonRiseTime = 1.5f;
constexpr float kBalloonGrow = 2.5f;
const engine::Point kParticlesAt(-30, 800);
constexpr float kParticlesDelay = 1;
constexpr float kParticlesEvery = 3;
constexpr float kParticleRow = 137;
constexpr float kCloudDriftTime = 1.5f;
constexpr float kCloudDrift = 10;
constexpr float kCloudFlyTime = 1;
constexpr uint8_t kLockedNameOpacity = 100;
constexpr float kPi = 3.14159265f;
// The scene tree is outside input: so many areas at most.
constexpr size_t kMaxAreas = 200;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
engine::Size windowSize() { return engine::Director::getInstance()->getWinSize(); }
float windowWidth() { return windowSize().width; }
engine::Point windowCentre() {
    const engine::Size win = windowSize();
    return engine::Point(win.width / 2, win.height / 2);
}

// Gates are stored under their decimal number. Null for missing scene data or an unknown gate,
// which callers meet when they ask for the gate after the last.
const passIdConfig* passRecord(int gate) {
    SceneData* scene = game()->getSceneData();
    if (!scene) return nullptr;
    return dynamic_cast<const passIdConfig*>(scene->getPassIdTree()->searchObject(std::to_string(gate).c_str()));
}

// Looked up at each use, since the toolbar is added to the parent after this layer; null until
// then.
ToolbarWithScene* toolbarOf(engine::Node* layer) {
    auto* world = layer ? dynamic_cast<WorldLayer*>(layer->getParent()) : nullptr;
    return world ? world->getToolbar() : nullptr;
}

// Opacity reaches every child; nothing for a node without colour.
engine::RGBAProtocol* cascading(engine::Node* node) {
    auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node);
    if (rgba) rgba->setCascadeOpacityEnabled(true);
    return rgba;
}

// The user's intent name of a key-box entry; empty before the login.
std::string intentName(const std::string keyBox::*key) {
    keyBox* keys = game()->getKeyBox();
    return keys ? keys->*key : std::string();
}

// The object under an intent name, null for none or one of another kind.
template <typename T>
T* intentObject(const std::string& name) {
    return name.empty() ? nullptr : dynamic_cast<T*>(qk::qkIntent::shareIntent()->getObject(name));
}

// A null node or one without opacity is skipped, so callers may pass the rim or balloon unchecked.
void fadeTo(engine::Node* node, bool in) {
    if (!cascading(node)) return;
    node->runAction(in ? static_cast<engine::Action*>(engine::FadeIn::create(kMoveTime))
                       : static_cast<engine::Action*>(engine::FadeOut::create(kMoveTime)));
}

// The head-up display held while it fades over 0.3 s, released after.
void fadePlayerInfo(PlayerInfo* bar, bool in) {
    bar->setHold(true);
    bar->runAction(engine::Sequence::createWithTwoActions(
        in ? static_cast<engine::FiniteTimeAction*>(engine::FadeIn::create(kMoveTime))
           : static_cast<engine::FiniteTimeAction*>(engine::FadeOut::create(kMoveTime)),
        engine::CallFunc::create(&WorldScrollLayer::callPlayerInfoUnLock)));
}

void guideArrowState(int storage) {
    game()->setStorageState(storage);
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->TouchArrow();
}

// A picture the scene tree names, only from the package.
engine::Sprite* treePicture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (!IsPackageFile(name)) {
        ENGINE_LOG("WorldScrollLayer: picture \"%s\" of the scene tree is not in the package", name.c_str());
        return nullptr;
    }
    return engine::Sprite::create(name.c_str());
}

engine::Node* cloudSprite(const CommonSceneConfig& config) {
    engine::Sprite* cloud = treePicture(config.clouds);
    if (!cloud) return nullptr;
    cloud->setPosition(config.clouds_position);
    if (config.clouds_type == 1) cloud->setFlipX(true);
    return cloud;
}

}  // namespace

WorldScrollLayer* WorldScrollLayer::create() { return CreateNode<WorldScrollLayer>(); }

WorldScrollLayer::WorldScrollLayer() {
    setLibGreyToYellow(qk::qkFlashActorLib::create("effect/greyToYellow.actor", nullptr));
    setLibYellowToGreen(qk::qkFlashActorLib::create("effect/yellowToGreen.actor", nullptr));
}

WorldScrollLayer::~WorldScrollLayer() {
    // The manager got this pointer in EntryToArea and would otherwise keep it after the layer is
    // gone.
    DungeonInfoMgr::GetInstance()->forgetWorldScene(this);
    // The records come from new in loadConfig, so the list owns one reference to each.
    for (CloudObj* cloud : m_clouds) cloud->release();
    setLibGreyToYellow(nullptr);
    setLibYellowToGreen(nullptr);
}

void WorldScrollLayer::setLibGreyToYellow(qk::qkFlashActorLib* lib) { engine::assignRetained(m_greyToYellow, lib); }
void WorldScrollLayer::setLibYellowToGreen(qk::qkFlashActorLib* lib) { engine::assignRetained(m_yellowToGreen, lib); }

int WorldScrollLayer::openPages() {
    const int cur = game()->getCurPassId();
    // After the last gate there is no next one, so the current gate's record sets the pages.
    const int next = cur == game()->getPassMax() ? cur : cur + 1;
    const passIdConfig* record = passRecord(next);
    // A condition_number of 3 gives 4 pages, so the strip can go to page 3; without a record only
    // page 1 is open.
    const int pages = record ? record->condition_number + 1 : kMinOpenPages;
    return std::clamp(pages, kMinOpenPages, kPictures);
}

bool WorldScrollLayer::isOpenGiftPass() { return CmpPassId(game()->getCurPassId(), kBalloonFromPass) >= 0; }

bool WorldScrollLayer::init() {
    if (!QMyObserverLayer::init()) return false;
    setSwallowTouches(true);
    setTouchEnabled(true);
    const engine::Size win = windowSize();
    // Needed before setWorldPos and the clamp below, which limit the page by it.
    m_openPages = openPages();
    m_world = engine::Node::create();
    m_world->setContentSize(engine::Size(win.width * kPictures, win.height));
    // With the corner as anchor, the position is the strip's left end and page p lies at -p window
    // widths.
    m_world->setAnchorPoint(engine::Point(0, 0));
    m_map = engine::Node::create();
    m_world->addChild(m_map);
    // Picture i belongs to page i - 1: with a window 640 wide, map_02 starts at 640 and fills the
    // view when the strip stands at -640. A missing picture leaves a gap and moves no other.
    for (int i = 1; i <= kPictures; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "map_%02d.png", i);
        engine::Sprite* picture = engine::Sprite::create(name);
        if (!picture) continue;
        picture->setAnchorPoint(engine::Point(0, 0));
        // Picture 1 lies left of page 1, seen only while dragged past it.
        const float x = i == 1 ? win.width - picture->getContentSize().width : (i - 1) * win.width;
        picture->setPosition(engine::Point(x, 0));
        m_map->addChild(picture);
    }
    // The balloon: its animation centred in an empty sprite of its size.
    engine::Sprite* balloon = engine::Sprite::create();
    if (engine::Node* animation = UIMgr::GetInstance()->CreateConfigAnimation("ballon_Actor", 0)) {
        balloon->setContentSize(animation->getContentSize());
        GameCommonFun::set_B_In_A_Middle(balloon, animation);
        if ((m_bossFlag = UIMgr::GetInstance()->CreateConfigNode("WorldBoss_Flag"))) {
            animation->addChild(m_bossFlag);
            m_bossFlag->setVisible(WorldBossMgr::GetInstance()->GetStageStatus() == kBossStageShown);
        }
    }
    balloon->setPosition(kBalloonStart);
    m_balloon = balloon;
    m_world->addChild(m_balloon, 1);
    AddSubject(WorldBossMgr::GetInstance());
    // The sky particles start a second late.
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(kParticlesDelay),
                                                     engine::CallFunc::create([this] { moveParticles(); })));
    addChild(m_world);
    setWorldPos();
    m_areaMenu = engine::Menu::create();
    static_cast<engine::Menu*>(m_areaMenu)->setTouchEnabled(false);  // taps are hit here, in the touch's end
    m_areaMenu->setPosition(engine::Point(0, 0));
    m_world->addChild(m_areaMenu);
    setContentSize(m_world->getContentSize());
    m_markers = engine::Node::create();
    m_markers->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_markers->setPosition(engine::Point(0, 0));
    SceneData* scene = game()->getSceneData();
    if (scene) {
        const Json::Value& areas = replyMember(replyMember(scene->getSceneJson(), "1"), "sub_scene");
        if (areas.isObject()) {
            // JsonCpp returns the names sorted as text, so "10" comes before "2"; the last one
            // placed is the one that hides its name.
            const Json::Value::Members names = areas.getMemberNames();
            if (names.size() > kMaxAreas)
                ENGINE_LOG("WorldScrollLayer: %zu areas in the scene tree, the first %zu placed", names.size(),
                           kMaxAreas);
            const size_t count = std::min(names.size(), kMaxAreas);
            for (size_t i = 0; i < count; ++i) {
                CommonSceneConfig* config = CommonSceneConfig::create();
                SceneData::LoadCommonData(config, areas[names[i]]);
                loadConfig(config, i + 1 == count);
            }
        }
    }
    // Level 2 puts the markers above the pictures and below clouds and rim, which sit at 3.
    m_map->addChild(m_markers, 2);
    ChatMgr::GetInstance()->setVisible(true);
    // Lets the fade of the whole layer on a balloon tap reach the map and its pictures.
    setCascadeAllChildrenOpacityEnabled(true);
    // Back from the gate that opened a new page: the world on that page.
    if (game()->getGameBackToArea() && game()->getRecordPassId() == game()->getCurPassId()) {
        const passIdConfig* next = passRecord(game()->getRecordPassId() + 1);
        if (next && next->condition_flag) {
            // Overrides the page setWorldPos took from the store: condition_number 3 with 4 open
            // pages gives page 3.
            m_page = std::clamp(next->condition_number, 1, m_openPages - 1);
            m_world->setPositionX(-m_page * win.width);
            // Cleared so that the end of the transition does not enter the old area again.
            game()->setGameBackToArea(false);
            storeWorldPage(m_page);
            setFirstRewardDue(true);
        }
    }
    moveTheBalloon(IsShowBalloon(true));
    return true;
}

void WorldScrollLayer::setWorldPos() {
    // The stored page, within the open ones.
    m_page = std::clamp(storedWorldPage(), 1, m_openPages - 1);
    // A page stored beyond the open ones is pulled back, and the corrected number replaces it in
    // the store.
    storeWorldPage(m_page);
    m_world->setPosition(engine::Point(-m_page * windowWidth(), 0));
}

// Decides one area's state from the next gate's area and builds what belongs to it. With that area
// 5, area 4 is passed (3), 5 is current (2) and 6 is locked (1).
void WorldScrollLayer::loadConfig(CommonSceneConfig* config, bool last) {
    config->hide_name = last;
    const passIdConfig* next = passRecord(game()->getCurPassId() + 1);
    const int nextArea = next ? next->area_id : 0;
    const bool newPage = next && next->condition_flag;
    const int id = config->scene_id;
    int state = 1;
    const char* background = "MnameBG2.png";
    const char* book = nullptr;
    const char* statePicture = nullptr;
    if (id == nextArea) {
        state = 2;
        background = "MnameBGL1.png";
        book = "MnameBG1.png";
        statePicture = "Mname1.png";
    } else if (id < nextArea || game()->getCurPassId() == game()->getPassMax()) {
        // Once the current gate is the last one, areas above nextArea also land here, so none
        // stays locked.
        state = 3;
        background = "MnameBGL2.png";
        book = "MnameBG1.png";
        statePicture = "Mname2.png";
    }
    config->state = state;
    // The tap handler gets this copy with the entry data; the picture settings of the full config
    // are used in this method.
    CommonSceneConfig* copy = CommonSceneConfig::create();
    copy->scene_id = id;
    copy->scale = config->scale;
    copy->range_origin = config->range_origin;
    copy->position = config->position;
    copy->state = state;
    copy->enterable = state != 1;
    engine::Sprite* marker = engine::Sprite::create(background);
    if (marker) {
        if (book) AddConfigSprite(marker, "worldPoint_BgBook", book);
        char name[24];
        std::snprintf(name, sizeof name, "%d.png", id);
        engine::Node* title = AddConfigSprite(marker, "worldPoint_Name", config->hide_name ? "" : name);
        if (state == 1)
            if (engine::RGBAProtocol* rgba = cascading(title)) rgba->setOpacity(kLockedNameOpacity);
    }
    if (state == 1) {
        if (engine::Node* cloud = cloudSprite(*config)) {
            m_map->addChild(cloud, 3);
            CloudObj* record = new CloudObj();
            record->start = config->clouds_position;
            record->cloud = cloud;
            m_clouds.push_back(record);
            driftCloud(record);
        }
    } else if (state == 2) {
        if (engine::Sprite* rim = treePicture(config->rim_pic)) {
            rim->setPosition(config->rim_position);
            m_map->addChild(rim, 3);
            m_rim = rim;
        }
        // Shows the cloud that will fly off once per new page: at gate 40 with the number 40, the
        // number becomes 41, so a second build at gate 40 has no cloud.
        if (newPage && game()->getRunCloudNum() == game()->getCurPassId()) {
            if (engine::Node* cloud = cloudSprite(*config)) {
                m_map->addChild(cloud, 3);
                m_pendingCloud = cloud;
                m_pendingFly = config->clouds_fly;
                m_pulseMarker = marker;
                game()->setRunCloudNum(game()->getCurPassId() + 1);
            }
        }
    }
    if (marker) {
        if (statePicture) AddConfigSprite(marker, "worldPoint_State", statePicture);
        marker->setAnchorPoint(engine::Point(0.5f, 0.5f));
        marker->setPosition(config->icon_position);
        if (state != 1) m_markers->addChild(marker);
    }
    // An invisible hit area: its size, anchor and position form the box that itemAt tests. Locked
    // areas get one too, and pressButton turns them away.
    engine::MenuItem* item = engine::MenuItem::create(this, ENGINE_MENU_SELECTOR(WorldScrollLayer::pressButton));
    item->setContentSize(config->range_size);
    item->setAnchorPoint(config->range_origin);
    item->setPosition(config->position);
    item->setUserObject(copy);
    // The scene id as tag lets doEntryAreaImmediately find the area after a fight.
    item->setTag(id);
    m_areaMenu->addChild(item);
    m_areaItems.push_back(item);
}

void WorldScrollLayer::driftCloud(CloudObj* record) {
    // A random point up to 10 around the start, every 1.5 s, for ever.
    engine::Node* cloud = record->cloud;
    // Steps are measured from this fixed point, not from where the cloud is, so it stays within 10
    // of it. Angle 0 and distance 10 move it to start + (10, 0).
    const engine::Point start = record->start;
    auto step = engine::CallFunc::create([cloud, start] {
        const float angle = engine::visualRandomUnit() * 2 * kPi;
        const float distance = engine::visualRandomUnit() * kCloudDrift;
        cloud->runAction(engine::MoveTo::create(
            kCloudDriftTime, start + engine::Point(std::cos(angle) * distance, std::sin(angle) * distance)));
    });
    cloud->runAction(engine::RepeatForever::create(
        engine::Sequence::createWithTwoActions(step, engine::DelayTime::create(kCloudDriftTime))));
}

// The first call builds the particles and repeats itself on them every 3 s; later calls choose a
// new height and move there.
void WorldScrollLayer::moveParticles() {
    if (!m_particles) {
        m_particles = engine::ParticleSystemQuad::create("particle_system/cloud.plist");
        if (!m_particles) return;
        m_particles->setPosition(kParticlesAt);
        m_particleTarget = kParticlesAt.y;
        // A child of the layer, not of the strip, so dragging leaves it in place; -1 keeps it
        // behind the map.
        addChild(m_particles, -1);
        m_particles->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(kParticlesEvery), engine::CallFunc::create([this] { moveParticles(); }))));
        return;
    }
    // Compared with the row moved to, not the position: a move a frame late
    // is a hair short of it, and the same row would come again.
    std::uniform_int_distribution<int> row(2, 5);
    float y = kParticleRow * static_cast<float>(row(engine::visualRandom()));
    // Rows 2 to 5 lie at 274, 411, 548 and 685. Drawing the current row again shifts it one up, so
    // 685 becomes 822.
    if (y == m_particleTarget) y += kParticleRow;
    m_particleTarget = y;
    m_particles->runAction(engine::MoveTo::create(kParticlesEvery, engine::Point(m_particles->getPositionX(), y)));
}

// Plays what loadConfig left pending, at most once: both pointers are cleared when their actions
// start.
void WorldScrollLayer::runCloudAction() {
    if (m_pendingCloud) {
        engine::FiniteTimeAction* fade = engine::FadeOut::create(kCloudFlyTime);
        if (m_pendingFly == 1 || m_pendingFly == 2) {
            // 1 flies left, 2 right, each rising by 20; with another value the cloud fades where
            // it is.
            const engine::Point fly(m_pendingFly == 1 ? -200 : 200, 20);
            fade = engine::Spawn::createWithTwoActions(fade, engine::MoveBy::create(kCloudFlyTime, fly));
        }
        m_pendingCloud->runAction(fade);
        m_pendingCloud = nullptr;
    }
    if (m_pulseMarker) {
        // The marker waits 0.5 s, swells to 1.25 and is back at 1 after 1 s, when the cloud has
        // faded out.
        m_pulseMarker->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                                          engine::ScaleTo::create(0.25f, 1.25f),
                                                          engine::ScaleTo::create(0.25f, 1.0f), nullptr));
        m_pulseMarker = nullptr;
    }
}

void WorldScrollLayer::OnNotify(int id, long) {
    if (id == kWorldBossNotice && m_bossFlag)
        m_bossFlag->setVisible(WorldBossMgr::GetInstance()->GetStageStatus() == kBossStageShown);
}

void WorldScrollLayer::onEnterTransitionDidFinish() {
    QMyObserverLayer::onEnterTransitionDidFinish();
    // A record that names no area goes on as a plain entry.
    if (game()->getGameBackToArea() && doEntryAreaImmediately()) return;
    // Skipped when an area was entered again: the bar then stays hidden and a due reward stays
    // due.
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->show();
    if (isFirstRewardDue()) {
        setFirstRewardDue(false);
        CFightMgr::GetInstance()->PopFirstPassReward(this);
    }
    SignMgr* sign = Singleton<SignMgr>::getObject();
    // 7 means no questionnaire; with both flags set, 5 replaces 4.
    int type = sign->getQuestHone() ? 4 : 7;
    if (sign->getQuestPvp()) type = 5;
    if (type != 7 && game()->isQuestionnaire(type)) sign->setQuestType(type);
}

void WorldScrollLayer::onExit() {
    // A touch this layer started never ends here: no frozen map afterwards.
    clearTouch();
    m_balloonTapped = false;
    // Stopping a node does not stop its children, so the nodes are handled one by one; several of
    // the callbacks capture this layer.
    stopAllActions();
    if (m_world) m_world->stopAllActions();
    if (m_balloon) m_balloon->stopAllActions();
    if (m_particles) m_particles->stopAllActions();
    for (CloudObj* cloud : m_clouds) cloud->cloud->stopAllActions();
    QMyObserverLayer::onExit();
}

void WorldScrollLayer::clearTouch() { m_touching = m_tapCandidate = false; }

void WorldScrollLayer::setArrow(engine::Node* left, engine::Node* right) {
    m_arrowLeft = left;
    m_arrowRight = right;
}

void WorldScrollLayer::changeArrowState() {
    // With 2 open pages, page 1 is first and last, and both arrows hide.
    if (m_arrowLeft) m_arrowLeft->setVisible(m_page != 1);
    if (m_arrowRight) m_arrowRight->setVisible(m_page != m_openPages - 1);
}

void WorldScrollLayer::moveTheBalloon(const IsShowBalloon& request) {
    if (!m_balloon) return;
    m_balloon->setVisible(isOpenGiftPass());
    engine::Point target;
    if (m_page >= 1 && m_page <= 4) {
        char place[24];
        std::snprintf(place, sizeof place, "BalloonMapPos%d", m_page);
        GameCommonFun::setIniPos(place, target);
    }
    m_balloon->stopAllActions();
    if (request.immediate) {
        m_balloon->setPosition(target);
        return;
    }
    const float dx = std::fabs(target.x - m_balloon->getPositionX());
    // No distance takes 3 s, one window width 4.5 s, two widths 6 s.
    const float duration = (dx / windowWidth() * 0.5f + 1) * 3;
    m_balloon->runAction(engine::JumpTo::create(duration, target, kBalloonJumpHeight, kBalloonJumps));
}

void WorldScrollLayer::moveToPage() {
    m_world->stopAllActions();
    // EaseBackOut runs a little past the page and returns. The balloon follows once the page is at
    // rest, and while this runs pressButton enters no area.
    m_world->runAction(engine::Sequence::createWithTwoActions(
        engine::EaseBackOut::create(
            engine::MoveTo::create(kPageMoveTime, engine::Point(-m_page * windowWidth(), m_world->getPositionY()))),
        engine::CallFunc::create([this] { moveTheBalloon(IsShowBalloon(false)); })));
}

bool WorldScrollLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // One finger at a time: a second touch would overwrite the start point and strip position the
    // first is measured from.
    if (m_areaOpen || m_touching) return false;
    m_touching = true;
    m_tapCandidate = true;
    m_touchStart = touch->getLocation();
    m_worldStartX = m_world->getPositionX();
    return true;
}

void WorldScrollLayer::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    const engine::Point at = touch->getLocation();
    if (std::fabs(at.x - m_touchStart.x) > kSlop || std::fabs(at.y - m_touchStart.y) > kSlop) m_tapCandidate = false;
    // Worked from the start of the touch, not step by step: strip at -640, finger from 500 to 300,
    // gives -840.
    if (!m_areaOpen) m_world->setPositionX(m_worldStartX + at.x - m_touchStart.x);
}

void WorldScrollLayer::ccTouchCancelled(engine::Touch*, engine::Event*) {
    clearTouch();
    m_balloonTapped = false;
    // Returns a half-dragged strip to the page it came from.
    moveToPage();
}

engine::MenuItem* WorldScrollLayer::itemAt(const engine::Point& location) const {
    // Bounding boxes are in the menu's space. Where areas overlap, the one loaded first wins.
    const engine::Point at = m_areaMenu->convertToNodeSpace(location);
    for (engine::MenuItem* item : m_areaItems)
        if (item->boundingBox().containsPoint(at)) return item;
    return nullptr;
}

void WorldScrollLayer::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    const bool tap = m_tapCandidate;
    clearTouch();
    if (m_areaOpen) return;
    const engine::Point location = touch->getLocation();
    if (tap) {
        // The balloon is tested first, as it floats above the areas.
        const bool onBalloon = m_balloon && m_balloon->isVisible() &&
                               m_balloon->boundingBox().containsPoint(m_world->convertToNodeSpace(location));
        if (onBalloon && isOpenGiftPass()) {
            m_balloonTapped = true;
            // Zoom into the balloon where it stands, then the pass-gift map.
            const engine::Size size = m_world->getContentSize();
            const engine::Point at = m_balloon->getPosition();
            // Moving the anchor alone would make the strip jump, so the position grows by the same
            // amount: strip at (-640, 0) and balloon at (1049, 218) give (409, 218), where the
            // balloon already appears.
            m_world->setAnchorPoint(engine::Point(at.x / size.width, at.y / size.height));
            m_world->setPosition(m_world->getPosition() + at);
            m_world->runAction(engine::ScaleTo::create(kBalloonTapTime, kBalloonTapScale));
            // Sets m_areaOpen as well, so no further touch is taken while the scene changes.
            dontShowInfo();
            runAction(engine::Sequence::createWithTwoActions(
                engine::FadeOut::create(kBalloonTapTime), engine::CallFunc::create([] {
                    modifyLockToolBar();
                    UIMgr::GetInstance()->ReplaceScene(kGiftMapScene, 0, 0, true);
                })));
            m_balloon->stopAllActions();
            m_balloon->runAction(engine::Spawn::createWithTwoActions(
                engine::MoveBy::create(kBalloonRiseTime, engine::Point(0, kBalloonRise)),
                engine::ScaleTo::create(1.0f, kBalloonGrow)));
            // The callback above unlocks it 0.5 s later, just before the scene is replaced.
            game()->setLockToolBar(true);
        } else if (engine::MenuItem* item = itemAt(location)) {
            pressButton(item);
        }
        storeWorldPage(m_page);
        return;
    }
    const float dx = location.x - m_touchStart.x;
    if (dx != 0) {
        GameSound::PlayGameSound("SOUND_MAP_SLIDE");
        // One drag turns one page at most, however long: -250 on page 2 goes to page 3, or stays
        // on page 2 when that is the last. A finger moving right goes back.
        if (dx > 0 && dx >= kPageTurn) m_page = std::max(1, m_page - 1);
        if (dx < 0 && -dx >= kPageTurn) m_page = std::min(m_openPages - 1, m_page + 1);
        moveToPage();
    }
    changeArrowState();
    storeWorldPage(m_page);
}

// ---- areas ----

void WorldScrollLayer::setWorldInfoVisible(bool visible) {
    // Shows both arrows regardless of the page, so changeArrowState has to follow when turning
    // them on.
    if (m_markers) m_markers->setVisible(visible);
    if (m_arrowLeft) m_arrowLeft->setVisible(visible);
    if (m_arrowRight) m_arrowRight->setVisible(visible);
}

// Clears the view before an area opens or the balloon leaves; for an area, backToUnScale brings
// each part back.
void WorldScrollLayer::dontShowInfo() {
    if (PlayerInfo* bar = game()->getPlayerInfo()) {
        bar->hide();
        fadePlayerInfo(bar, false);
    }
    if (ToolbarWithScene* toolbar = toolbarOf(this)) {
        fadeTo(toolbar, false);
        toolbar->setShowEnegryTime(false);
    }
    if (auto* world = dynamic_cast<WorldLayer*>(getParent())) world->setStarSpaceVisible(false);
    fadeTo(m_balloon, false);
    fadeTo(m_rim, false);
    ChatMgr::GetInstance()->setVisible(false);
    setWorldInfoVisible(false);
    m_areaOpen = true;
}

void WorldScrollLayer::modifyLockToolBar() { game()->setLockToolBar(false); }

void WorldScrollLayer::callPlayerInfoUnLock() {
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->setHold(false);
}

int WorldScrollLayer::storedWorldPage() {
    // The logged-in user's own entry goes first; the singleton's page serves before the login or
    // when none was stored.
    const IntegerObject* page = intentObject<IntegerObject>(intentName(&keyBox::key5));
    return page ? page->getValue() : game()->GetWorldPage();
}

void WorldScrollLayer::storeWorldPage(int page) {
    game()->SetWorldPage(page);
    const std::string name = intentName(&keyBox::key5);
    if (!name.empty()) qk::qkIntent::shareIntent()->addObject(name, IntegerObject::create(page));
}

bool WorldScrollLayer::isFirstRewardDue() {
    const BoolObject* due = intentObject<BoolObject>(intentName(&keyBox::key1));
    return due && due->getValue();
}

void WorldScrollLayer::setFirstRewardDue(bool due) {
    const std::string name = intentName(&keyBox::key1);
    if (!name.empty()) qk::qkIntent::shareIntent()->addObject(name, BoolObject::create(due));
}

void WorldScrollLayer::pressButton(engine::Object* sender) {
    // Takes one call after a balloon tap out of play, so the tap does not open an area under it.
    if (m_balloonTapped) {
        m_balloonTapped = false;
        return;
    }
    if (m_areaOpen) return;
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    auto* config = item ? dynamic_cast<CommonSceneConfig*>(item->getUserObject()) : nullptr;
    if (!config) return;
    // Tested before enterable, so with a full bag a locked area brings up the box as well.
    if (showBagFullBox()) return;
    // While the strip moves, its position is no base for the offset worked out below.
    if (m_world->numberOfRunningActions() > 0 || !config->enterable) return;
    game()->setStorageState(kWorldStorageState);
    game()->isFinishWhichGuide(13);
    guideArrowState(kGuideStorageState);
    GameSound::PlayGameSound("SOUND_MAP_CHANGE");
    dontShowInfo();
    m_enterSceneId = config->scene_id;
    m_enterCoordinate = config->position;
    m_enterScale = config->scale;
    AreaPosRecord* record = game()->getAreaPosRecord();
    if (record) record->tag = item->getTag();
    m_beforeZoom = m_world->getPosition();
    const engine::Point centre = windowCentre();
    // The way from the area's place on the screen to the centre. Window 640 by 960, page 2 (strip
    // at -1280) and area at (1500, 600): it shows at (220, 600), so the offset is (100, -120) and
    // the strip moves to (-1180, -120).
    m_offset = centre - engine::Point(m_enterCoordinate.x - std::fabs(m_world->getPositionX()), m_enterCoordinate.y);
    m_world->runAction(engine::Sequence::create(
        engine::MoveTo::create(kMoveTime, engine::Point(m_offset.x - m_page * windowWidth(), m_offset.y)),
        engine::CallFunc::create([this] { gotoScale(); }), nullptr));
    // Stays locked through the move and the zoom; the last step in gotoScale unlocks it.
    game()->setLockToolBar(true);
}

void WorldScrollLayer::gotoScale() {
    const engine::Size size = m_world->getContentSize();
    // Expects the area at the window centre already. Then anchor on the area and position at the
    // centre change nothing on screen, and the zoom keeps the area in the middle.
    m_world->setAnchorPoint(engine::Point(m_enterCoordinate.x / size.width, m_enterCoordinate.y / size.height));
    m_world->setPosition(windowCentre());
    m_zoomed = true;
    m_world->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kZoomTime, m_enterScale), engine::CallFunc::create([this] { EntryToArea(); }),
        engine::CallFunc::create(&WorldScrollLayer::modifyLockToolBar), nullptr));
}

void WorldScrollLayer::EntryToArea() {
    game()->setWorldSceneId(m_enterSceneId);
    // The singleton's record carries these past this layer, so a new one can enter the area again
    // after a fight.
    if (AreaPosRecord* record = game()->getAreaPosRecord()) {
        record->page = m_page;
        record->offset = m_offset;
        record->worldPos = m_beforeZoom;
    }
    AreaLayer* area = AreaLayer::create();
    if (!area) return;
    m_area = area;
    DungeonInfoMgr::GetInstance()->setWorldScene(this);
    area->SetMyWorldLayer(this);
    area->loadAllconfig();
    area->open(true, false);
}

void WorldScrollLayer::forgetArea(AreaLayer* area) {
    // The test keeps a late call from an earlier area from clearing the pointer to a newer one.
    if (m_area == area) m_area = nullptr;
}

// Reaches the state that pressButton and gotoScale end in, with no animation. It returns false
// before changing anything when the record or the area is missing, so the caller goes on as
// normal.
bool WorldScrollLayer::doEntryAreaImmediately() {
    AreaPosRecord* record = game()->getAreaPosRecord();
    if (!record) return false;
    engine::MenuItem* item = nullptr;
    for (engine::MenuItem* candidate : m_areaItems)
        if (candidate->getTag() == record->tag) item = candidate;
    auto* config = item ? dynamic_cast<CommonSceneConfig*>(item->getUserObject()) : nullptr;
    if (!config) return false;
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->hide();
    if (ToolbarWithScene* toolbar = toolbarOf(this)) {
        // Opacity 0 stands in for the fade-out, so the fade-in of backToUnScale works the same.
        if (engine::RGBAProtocol* rgba = cascading(toolbar)) rgba->setOpacity(0);
        toolbar->setShowEnegryTime(false);
    }
    if (auto* world = dynamic_cast<WorldLayer*>(getParent())) world->setStarSpaceVisible(false);
    for (engine::Node* node : {m_balloon, m_rim})
        if (engine::RGBAProtocol* rgba = cascading(node)) rgba->setOpacity(0);
    ChatMgr::GetInstance()->setVisible(false);
    setWorldInfoVisible(false);
    m_areaOpen = true;
    m_enterSceneId = config->scene_id;
    m_enterCoordinate = config->position;
    m_enterScale = config->scale;
    m_page = std::clamp(record->page, 1, m_openPages - 1);
    // These come from the earlier entry; without them backToUnScale could not return the strip to
    // its page.
    m_beforeZoom = record->worldPos;
    m_offset = record->offset;
    storeWorldPage(m_page);
    const engine::Size size = m_world->getContentSize();
    m_world->setAnchorPoint(engine::Point(m_enterCoordinate.x / size.width, m_enterCoordinate.y / size.height));
    m_world->setPosition(windowCentre());
    m_world->setScale(m_enterScale);
    EntryToArea();
    // Without it backToUnScale would return at once and leave the map zoomed.
    m_zoomed = true;
    return true;
}

void WorldScrollLayer::backToUnScale() {
    if (!m_zoomed) return;
    // One way back per zoom: a second call while this one runs does nothing.
    m_zoomed = false;
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->hide();
    game()->setGameBackToArea(false);
    const engine::Size win = windowSize();
    m_world->stopAllActions();
    // Shrinks about the area first, then takes it back by the offset: from (320, 480) less (100,
    // -120) to (220, 600), its place on the page.
    m_world->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kZoomTime, 1.0f),
        engine::MoveTo::create(kPageMoveTime, engine::Point(win.width / 2 - m_offset.x, win.height / 2 - m_offset.y)),
        engine::CallFunc::create([this] {
            // Anchor and position change together, so nothing jumps: the corner at -1280 puts an
            // area at 1500 on 220 again.
            m_world->setAnchorPoint(engine::Point(0, 0));
            m_world->setPosition(m_beforeZoom);
            setWorldInfoVisible(true);
            changeArrowState();
            // Cleared only here, so touches stay blocked while the strip shrinks and moves.
            m_areaOpen = false;
            if (PlayerInfo* bar = game()->getPlayerInfo()) bar->show();
            if (auto* world = dynamic_cast<WorldLayer*>(getParent())) world->setStarSpaceVisible(true);
            guideArrowState(kWorldStorageState);
            ChatMgr::GetInstance()->setVisible(true);
        }),
        nullptr));
    fadeTo(m_balloon, true);
    fadeTo(m_rim, true);
    if (PlayerInfo* bar = game()->getPlayerInfo()) fadePlayerInfo(bar, true);
    if (ToolbarWithScene* toolbar = toolbarOf(this)) {
        fadeTo(toolbar, true);
        toolbar->setShowEnegryTime(true);
    }
}

}  // namespace kelvo
