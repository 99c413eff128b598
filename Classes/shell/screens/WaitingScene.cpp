/*
 * Builds the loading scene in two steps: createScene makes and initialises it, and OnInit later
 * creates its layer from the init data, which must be set by then.
 */
#include "shell/screens/WaitingScene.h"

#include "shell/ui/WaitingLayer.h"

namespace kelvo {

QMyScene* WaitingScene::createScene() {
    auto* scene = new WaitingScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool WaitingScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    EnableTopLayer(0);
    m_pLayer = WaitingLayerEx::create(getInitData());
    if (m_pLayer) addChild(m_pLayer);
    return true;
}

}  // namespace kelvo
