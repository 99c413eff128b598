/*
 * Builds the world screen around the scrolling map and picks at scene start between it and the
 * tutorial map. The world layer stacks two sky gradients, the map, two guide arrows, the toolbar
 * and the star-space button. It hands the arrows to the map, which shows them by page, and the map
 * finds the toolbar through this layer as its parent. The star-space button takes its tip from a
 * flag worked out just before it is built.
 */
#include "world/WorldScene.h"

#include "base/qkAvlTree.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "shell/CommonHelper.h"
#include "shell/GameCommonFun.h"
#include "net/data/TaskConfig.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/platform/GameSound.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shell/ui/UIMgr.h"
#include "shop/AnnouncementLayer.h"
#include "shop/AnnouncementMgr.h"
#include "shop/InvitationMgr.h"
#include "shop/PluginChannel.h"
#include "shop/SignMgr.h"
#include "world/GuideStepLayer.h"
#include "world/NewGuideWorldLayer.h"
#include "world/WorldScrollLayer.h"

namespace kelvo {

namespace {

constexpr int kWorldStorageState = 16;
constexpr int kStarSpaceScene = 56;
constexpr float kSkySplit = 200;

engine::Color4B opaque(unsigned rgb) {
    return engine::Color4B(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb),
                           255);
}

// A guide arrow animation at its GuidePos.ini point plus the offset; null
// when the layout has no such animation.
engine::Node* guideArrow(QMyLayer* layer, const char* animation, const char* place, const engine::Point& offset) {
    engine::Node* arrow = UIMgr::GetInstance()->CreateConfigAnimation(animation, 0);
    if (!arrow) return nullptr;
    engine::Point at;
    GameCommonFun::setIniPos(place, at, offset);
    arrow->setPosition(at);
    layer->addChild(arrow);
    return arrow;
}

}  // namespace

WorldLayer* WorldLayer::create() { return CreateNode<WorldLayer>(); }

bool WorldLayer::init() {
    if (!QMyLayer::init()) return false;
    setSwallowTouches(true);
    // The star space hears touches here; the layer claims none.
    setTouchEnabled(true);
    GameSingleton::shareGameSingleton()->confirmLoadGuide();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The window's height, not a literal 960, splits the sky.
    const float lower = win.height / 2 - kSkySplit;
    // At a height of 960 the lower part is 280 high and the upper 680; both use kSkyLight at the
    // seam, so no edge shows.
    engine::LayerGradient* bottom =
        engine::LayerGradient::create(opaque(kSkyDeep), opaque(kSkyLight), engine::Point(0, 1));
    bottom->setContentSize(engine::Size(win.width, lower));
    addChild(bottom, -2);
    engine::LayerGradient* top = engine::LayerGradient::create(opaque(kSkyLight), opaque(kSkyTop), engine::Point(0, 1));
    top->setContentSize(engine::Size(win.width, win.height / 2 + kSkySplit));
    top->setPosition(engine::Point(0, lower));
    addChild(top, -2);
    m_scroll = WorldScrollLayer::create();
    if (m_scroll) addChild(m_scroll);
    engine::Node* right = guideArrow(this, "whiteArrowRight", "GuideWhiteRightArrow", engine::Point(-56, -30));
    engine::Node* left = guideArrow(this, "whiteArrowLeft", "GuideWhiteLeftArrow", engine::Point(58, 38));
    // Hidden until the map decides; without a map it stays so.
    if (left) left->setVisible(false);
    if (m_scroll) {
        m_scroll->setArrow(left, right);
        // The map was built before the arrows existed, so their first state is set here.
        m_scroll->changeArrowState();
    }
    m_toolbar = ToolbarWithScene::create();
    if (m_toolbar) addChild(m_toolbar);
    GameSingleton* game = GameSingleton::shareGameSingleton();
    game->setWaitGuide(true);
    if (CAnnouncementMgr::GetInstance()->GetAnnouncement()) {
        if (AnnouncementLayer* notice = AnnouncementLayer::create()) notice->MakeSureShowMe(true, false);
    } else {
        Singleton<SignMgr>::getObject()->show(true);
    }
    if (game->IsLoginOnOtherDevice()) game->SetLoginOnOtherDeviceFlag(false);
    // The flag must be fresh before getTaskTip is read below; the icon is added only while the
    // button is built.
    updateStarSpaceTipStatus();
    if ((m_starSpace = UIMgr::GetInstance()->CreateConfigAnimation("starSpace_Actor", 0))) {
        addChild(m_starSpace);
        if (game->getTaskTip()) m_starSpace->addChild(UIMgr::GetInstance()->CreateConfigNode("tipIcon"));
    }
    return true;
}

void WorldLayer::setStarSpaceVisible(bool visible) {
    if (m_starSpace) m_starSpace->setVisible(visible);
}

// Walk callback for the task tree; an object of another kind counts as not reached, 5 of 5 as
// reached.
bool WorldLayer::taskReached(engine::Object* object) {
    auto* task = dynamic_cast<TaskConfig*>(object);
    return task && task->schedule >= task->target;
}

void WorldLayer::updateStarSpaceTipStatus() {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    bool tip = InvitationMgr::GetInstance()->getIsShowInvitionAndAwardTip();
    // The tree is walked only when no invitation tip has settled the answer.
    if (!tip)
        if (qk::qkAVLTree* tasks = game->getTaskTree()) {
            // The walk calls a member function and so needs an object; taskReached reads no
            // member, so an unbuilt layer on the stack serves.
            WorldLayer probe;
            tip = tasks->middleOrder(&probe, static_cast<qk::qkAVLTree::WalkMethod>(&WorldLayer::taskReached));
        }
    game->setTaskTip(tip);
}

bool WorldLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // The star space answers a touch that starts on it; the layer claims none.
    if (m_starSpace && m_starSpace->isVisible() &&
        m_starSpace->boundingBox().containsPoint(m_starSpace->getParent()->convertToNodeSpace(touch->getLocation()))) {
        GameSound::PlayGameSound("SOUND_CLICK_OK");
        UIMgr::GetInstance()->ReplaceScene(kStarSpaceScene, 0, 0, true);
    }
    // Refusing the touch leaves it to the other listeners, and no move or end arrives here; hence
    // the button acts on the press.
    return false;
}

void WorldLayer::OnOperBack() { PluginChannel::getInstance()->Exit(); }

WorldScene* WorldScene::create() { return CreateNode<WorldScene>(); }

bool WorldScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // Set before the layers are created, so whatever they read while building sees 16.
    game->setStorageState(kWorldStorageState);
    if (game->getIsInNewMap()) {
        if (NewGuideWorldLayer* layer = NewGuideWorldLayer::create()) addChild(layer);
        GameSound::PlayBackGroundSound("SOUND_GUIDE_MUSIC");
    } else {
        if (WorldLayer* layer = WorldLayer::create()) addChild(layer);
        GameSound::PlayBackGroundSound("SOUND_WORLD_MUSIC");
    }
    return true;
}

void WorldScene::onEnterTransitionDidFinish() {
    QMyScene::onEnterTransitionDidFinish();
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // Runs after the transition, so the guide's arrow is touched on the finished screen; there may
    // be no guide.
    if (GuideStepLayer* guide = game->getGuideStepContent()) guide->TouchArrow();
    TestGuideShow();
}

}  // namespace kelvo
