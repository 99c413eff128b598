/*
 * Keeps a scene's children in one centred layout node, with bars beside it, and carries the shared
 * top layers from scene to scene. OnInit attaches and places the layout node; the scene's addChild
 * and removeChild act on that node, while calls written Scene::addChild go to the scene itself.
 * The top layers arrive in onEnterTransitionDidFinish, and those still in the layout node leave in
 * cleanup.
 */
#include "shell/ui/QMyScene.h"

#include "engine/scene/Director.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

// Not attached until OnInit, so a scene that never initialises shows nothing.
QMyScene::QMyScene() {
    // The reference from new is the scene's own and lasts until the destructor, whether or not the
    // node is ever attached.
    m_pLayoutNode = new engine::Node();
    m_pLayoutNode->init();
}

QMyScene::~QMyScene() {
    if (m_pLayoutNode) m_pLayoutNode->release();
}

bool QMyScene::OnInit() {
    UIMgr* mgr = UIMgr::GetInstance();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Size layout = mgr->GetSizeConfig();
    // The qualified call below matters: the scene's own addChild would put the layout node into
    // itself.
    if (!m_pLayoutNode->getParent())
        Scene::addChild(m_pLayoutNode, m_pLayoutNode->getZOrder(), m_pLayoutNode->getTag());
    if (m_bLace) {
        // A window of 640 x 1136 with a 640 x 960 layout has the ratio 1.775, so the bars go to
        // (320, 1048) and (320, 88), the inner edges of the two 88-unit margins, and the layout
        // node goes to (0, 88). The width test guards the division.
        const bool tall = win.width > 0 && win.height / win.width >= 1.5f;
        const char* names[2] = {tall ? "LaceTop" : "LaceLeft", tall ? "LaceBottom" : "LaceRight"};
        const engine::Point moves[2] = {tall ? engine::Point(win.width / 2, (win.height + layout.height) / 2)
                                             : engine::Point((win.width - layout.width) / 2, win.height / 2),
                                        tall ? engine::Point(win.width / 2, (win.height - layout.height) / 2)
                                             : engine::Point((win.width + layout.width) / 2, win.height / 2)};
        for (int i = 0; i < 2; ++i) {
            engine::Node* bar = mgr->CreateConfigNode(names[i]);
            if (!bar) continue;
            mgr->NodePositionMove(bar, moves[i]);
            Scene::addChild(bar, bar->getZOrder(), bar->getTag());
        }
    }
    mgr->NodePositionMove(m_pLayoutNode,
                          engine::Point((win.width - layout.width) / 2, (win.height - layout.height) / 2));
    return true;
}

void QMyScene::addChild(engine::Node* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void QMyScene::addChild(engine::Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->getTag());
}

void QMyScene::addChild(engine::Node* child, int zOrder, int tag) {
    if (m_pLayoutNode) m_pLayoutNode->addChild(child, zOrder, tag);
}

void QMyScene::removeChild(engine::Node* child) { removeChild(child, true); }

void QMyScene::removeChild(engine::Node* child, bool cleanup) {
    if (m_pLayoutNode) m_pLayoutNode->removeChild(child, cleanup);
}

void QMyScene::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void QMyScene::removeChildByTag(int tag, bool cleanup) {
    if (m_pLayoutNode) m_pLayoutNode->removeChildByTag(tag, cleanup);
}

void QMyScene::onEnter() { Scene::onEnter(); }

void QMyScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    UIMgr* mgr = UIMgr::GetInstance();
    for (engine::Layer* layer : mgr->GetTopLayers()) {
        // Moved without clean-up: their actions and timers carry on.
        layer->retain();
        if (layer->getParent()) layer->removeFromParentAndCleanup(false);
        // A layer whose group misses the mask stays detached, so mask 0 leaves this scene without
        // top layers.
        if (mgr->GetTopLayerGroup(layer) & m_nTopLayerMask) addChild(layer, 1);
        layer->release();
    }
}

void QMyScene::onExit() { Scene::onExit(); }

// A switch without a transition cleans the old scene before the new one has
// taken the top layers: they leave first, so their actions and timers carry on.
void QMyScene::cleanup() {
    // Layers that have already moved to another scene have a different parent and are left alone.
    for (engine::Layer* layer : UIMgr::GetInstance()->GetTopLayers())
        if (m_pLayoutNode && layer->getParent() == m_pLayoutNode) m_pLayoutNode->removeChild(layer, false);
    Scene::cleanup();
}

void QMyScene::onExitTransitionDidStart() { Scene::onExitTransitionDidStart(); }

}  // namespace kelvo
