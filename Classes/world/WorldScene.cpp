#include "world/WorldScene.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shell/ui/UIMgr.h"
#include "world/WorldScrollLayer.h"

namespace kelvo {

namespace {

constexpr int kWorldStorageState = 16;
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
    GameSingleton::shareGameSingleton()->confirmLoadGuide();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The window's height, not a literal 960, splits the sky.
    const float lower = win.height / 2 - kSkySplit;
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
    if (left) left->setVisible(false);
    if (m_scroll) {
        m_scroll->setArrow(left, right);
        m_scroll->changeArrowState();
    }
    m_toolbar = ToolbarWithScene::create();
    if (m_toolbar) addChild(m_toolbar);
    GameSingleton::shareGameSingleton()->setWaitGuide(true);
    return true;
}

WorldScene* WorldScene::create() { return CreateNode<WorldScene>(); }

bool WorldScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    GameSingleton::shareGameSingleton()->setStorageState(kWorldStorageState);
    if (WorldLayer* layer = WorldLayer::create()) addChild(layer);
    return true;
}

}  // namespace kelvo
