#include "world/WorldScrollLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "base/qkAvlTree.h"
#include "net/data/SceneData.h"
#include "shell/GameSingleton.h"
#include "shell/ui/CreateNode.h"
#include "world/DungeonInfoMgr.h"

namespace kelvo {

namespace {

constexpr float kSlop = 5;
constexpr float kPageTurn = 200;
constexpr float kPageMoveTime = 0.5f;
constexpr float kZoomTime = 0.4f;
constexpr int kMinOpenPages = 2;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
float windowWidth() { return engine::Director::getInstance()->getWinSize().width; }

}  // namespace

WorldScrollLayer* WorldScrollLayer::create() { return CreateNode<WorldScrollLayer>(); }

WorldScrollLayer::~WorldScrollLayer() { DungeonInfoMgr::GetInstance()->forgetWorldScene(this); }

int WorldScrollLayer::openPages() {
    const int cur = game()->getCurPassId();
    const int next = cur == game()->getPassMax() ? cur : cur + 1;
    SceneData* scene = game()->getSceneData();
    const auto* record =
        scene ? dynamic_cast<const passIdConfig*>(scene->getPassIdTree()->searchObject(std::to_string(next).c_str()))
              : nullptr;
    const int pages = record ? record->condition_number + 1 : kMinOpenPages;
    return std::clamp(pages, kMinOpenPages, kPictures);
}

bool WorldScrollLayer::init() {
    if (!QMyLayer::init()) return false;
    setSwallowTouches(true);
    setTouchEnabled(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_openPages = openPages();
    m_world = engine::Node::create();
    m_world->setContentSize(engine::Size(win.width * kPictures, win.height));
    m_world->setAnchorPoint(engine::Point(0, 0));
    m_map = engine::Node::create();
    m_world->addChild(m_map);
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
    addChild(m_world);
    setContentSize(m_world->getContentSize());
    // The stored page, within the open ones.
    m_page = std::clamp(game()->GetWorldPage(), 1, m_openPages - 1);
    game()->SetWorldPage(m_page);
    m_world->setPosition(engine::Point(-m_page * win.width, 0));
    return true;
}

void WorldScrollLayer::onExit() {
    // A touch this layer started never ends here: no frozen map afterwards.
    clearTouch();
    if (m_world) m_world->stopAllActions();
    QMyLayer::onExit();
}

void WorldScrollLayer::clearTouch() { m_touching = m_tapCandidate = false; }

void WorldScrollLayer::setArrow(engine::Node* left, engine::Node* right) {
    m_arrowLeft = left;
    m_arrowRight = right;
}

void WorldScrollLayer::changeArrowState() {
    if (m_arrowLeft) m_arrowLeft->setVisible(m_page != 1);
    if (m_arrowRight) m_arrowRight->setVisible(m_page != m_openPages - 1);
}

void WorldScrollLayer::moveToPage() {
    m_world->stopAllActions();
    m_world->runAction(engine::EaseBackOut::create(
        engine::MoveTo::create(kPageMoveTime, engine::Point(-m_page * windowWidth(), m_world->getPositionY()))));
}

bool WorldScrollLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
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
    if (!m_areaOpen) m_world->setPositionX(m_worldStartX + at.x - m_touchStart.x);
}

void WorldScrollLayer::ccTouchCancelled(engine::Touch*, engine::Event*) {
    clearTouch();
    moveToPage();
}

void WorldScrollLayer::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    const bool tap = m_tapCandidate;
    clearTouch();
    if (m_areaOpen || tap) return;
    const float dx = touch->getLocation().x - m_touchStart.x;
    if (dx > 0 && dx >= kPageTurn) m_page = std::max(1, m_page - 1);
    if (dx < 0 && -dx >= kPageTurn) m_page = std::min(m_openPages - 1, m_page + 1);
    if (dx != 0) moveToPage();
    changeArrowState();
    game()->SetWorldPage(m_page);
}

void WorldScrollLayer::backToUnScale() {
    if (!m_zoomed) return;
    m_zoomed = false;
    m_areaOpen = false;
    m_world->runAction(engine::Sequence::createWithTwoActions(engine::ScaleTo::create(kZoomTime, 1.0f),
                                                              engine::CallFunc::create([this] {
                                                                  m_world->setAnchorPoint(engine::Point(0, 0));
                                                                  m_world->setPosition(m_beforeZoom);
                                                                  changeArrowState();
                                                              })));
}

}  // namespace kelvo
