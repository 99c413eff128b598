/*
 * Presents what a resolve brought in: the soul as a number and the materials as a grid of icons
 * that explain themselves on a touch. The scroll layer copies the gained materials out of the game
 * singleton, lays out their nodes and works out its own height. The screen layer then puts it into
 * a scroll view, which needs that height before its starting offset can be set. The scroll layer
 * holds one tip at a time and closes it on the next icon touched, on exit and on destruction.
 */
#include "hero/UIResolveListLayer.h"

#include <cstdio>

#include "base/qkAvlTree.h"
#include "engine/base/Macros.h"
#include "draw/qkShaderSprite.h"
#include "engine/input/ScrollView.h"
#include "engine/input/Touch.h"
#include "net/data/CardMaterial.h"
#include "shell/GameCommonFunTips.h"
#include "shell/GameSingleton.h"
#include "shell/ResourceInfo.h"
#include "shell/platform/GameSound.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr int kMaterialKind = 4;
constexpr int kMenuFront = 100;
GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
}  // namespace

// ---- the content ----

engine::Size UIResolveListScrollLayer::ViewSize(const engine::Size& window, int materials) {
    // Thirteen materials in a 640 by 960 window give 13 / 6 = 2 rows and a height of 960 - 130 +
    // 264 = 1094. With fewer than six the height stays at 830.
    const int rows = materials > 0 ? materials / kPerRow : 0;
    return engine::Size(window.width, window.height - kTopGap + kRow * static_cast<float>(rows));
}

UIResolveListScrollLayer::~UIResolveListScrollLayer() {
    closeTip();
    // Only the copies are released here; the nodes in m_nodes belong to the content and go with
    // it.
    for (MaterialConfig* row : m_materials) row->release();
}

UIResolveListScrollLayer* UIResolveListScrollLayer::create() { return CreateNode<UIResolveListScrollLayer>(); }

bool UIResolveListScrollLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    ApplyConfig("Common_LowLevelScrollLayer");
    if (qk::qkAVLTree* gained = game()->getcurMaterialArray())
        for (int id = gained->getFirstProxyId(); id != -1; id = gained->getNextProxyId(id))
            if (auto* row = dynamic_cast<MaterialConfig*>(gained->getObjectByProxyId(id))) {
                if (m_materials.size() == kMaxMaterials) {
                    ENGINE_LOG("UIResolveListScrollLayer: %d materials gained, the first %d shown", gained->count(),
                               static_cast<int>(kMaxMaterials));
                    break;
                }
                MaterialConfig* copy = MaterialConfig::create();
                *copy = *row;
                // The layer keeps its own copy, so a later change of the shared array does not
                // reach the rows shown. This retain is matched by the release in the destructor.
                copy->retain();
                m_materials.push_back(copy);
            }

    m_content = engine::Node::create();
    addChild(m_content);
    char soul[64];
    std::snprintf(soul, sizeof soul, "x%1.0f", game()->getCurResolveSoul());
    AddConfigTextLabel(m_content, "resolveList_curSoulNum", soul);
    AddConfigSprite(m_content, "resolveList_StrResolveOk");
    AddConfigSprite(m_content, "resolveList_StrPicGetSoul");
    AddConfigSprite(m_content, "resolveList_StrPicGetMaterial");
    if (qk::qkShaderSprite* icon = AddConfigSprite(m_content, "resolveList_SoulIcon")) icon->setScale(kSoulScale);
    for (size_t k = 0; k < m_materials.size(); ++k) {
        const MaterialConfig& row = *m_materials[k];
        engine::Node* node = CreateResourceNode(kMaterialKind, row.id, row.num, "ResolveList_ResourceNode");
        if (!node) continue;
        const float column = static_cast<float>(k % kPerRow);
        const float line = static_cast<float>(k / kPerRow);
        // The offset is added to the configured position, and y grows upwards, so later rows
        // subtract. Index 8 falls in column 2 of row 1 and moves by (208, -132).
        node->setPosition(node->getPosition() + engine::Point(kColumn * column, -kRow * line));
        m_content->addChild(node);
        m_nodes.push_back(node);
    }

    const engine::Size window = UIMgr::GetInstance()->GetWinSize();
    m_viewSize = ViewSize(window, static_cast<int>(m_materials.size()));
    setContentSize(m_viewSize);
    // Raises the content by exactly the height ViewSize added for rows, 264 for two of them. The
    // first row thus stays at the top of the taller view and the later ones run down into the new
    // space.
    m_content->setPosition(engine::Point(0, m_viewSize.height - (window.height - kTopGap)));
    return true;
}

void UIResolveListScrollLayer::closeTip() {
    // The pointer is cleared after the release, so this may run repeatedly: once onExit has closed
    // the tip, the destructor finds nothing to do.
    if (!m_tip) return;
    m_tip->closeMyTip();
    m_tip->release();
    m_tip = nullptr;
}

void UIResolveListScrollLayer::onExit() {
    closeTip();
    QMyLayer::onExit();
}

bool UIResolveListScrollLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touch || !m_content) return false;
    const engine::Point at = touch->getLocation();
    for (size_t k = 0; k < m_nodes.size(); ++k) {
        engine::Node* node = m_nodes[k];
        const engine::Point local = node->convertToNodeSpace(at);
        const engine::Size size = node->getContentSize();
        // The touch is tested in the node's own space, where the icon reaches from 0 to its size,
        // edges included. The loop ends at the first icon hit.
        if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) continue;
        closeTip();
        if (showMaterialInfo* tip = CreateItemTip(kMaterialKind, m_materials[k]->id, at)) {
            m_tip = static_cast<showMaterialInfo*>(tip->retain());
            tip->MakeSureShowMe(false, false);
        }
        break;
    }
    return false;
}

// ---- the screen ----

UIResolveListLayer* UIResolveListLayer::create() { return CreateNode<UIResolveListLayer>(); }

bool UIResolveListLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    SetImage("starBg.png");
    GameSound::PlayGameSound("SOUND_RESOLVE");
    m_list = UIResolveListScrollLayer::create();
    engine::ScrollView* view = m_list ? m_list->AddToConfigScrollViewWithNoDelegate("ResovleListScrollView") : nullptr;
    if (view) {
        UIMgr::GetInstance()->ManageTouchLayer(view, "Common_ScrollView", 0);
        // The size has to be set before minContainerOffset is asked for, since that offset is
        // worked out from it. Starting at the lowest offset shows the top of the list first.
        view->setContentSize(m_list->getViewSize());
        addChild(view);
        view->setContentOffset(view->minContainerOffset(), false);
    }
    // The view went on top of the layer's menu: the menu comes back in front.
    if (QMyMenu* menu = GetMenu())
        if (engine::Node* parent = menu->getParent()) parent->reorderChild(menu, kMenuFront);
    AddConfigNode("ResolveListBtOk", ENGINE_MENU_SELECTOR(UIResolveListLayer::clickOk));
    return true;
}

void UIResolveListLayer::clickOk(engine::Object*) {
    // A second tap before this scene is gone would otherwise pop the scene beneath it as well.
    if (m_done) return;
    m_done = true;
    UIMgr::GetInstance()->PopScene();
}

UIResolveListScene* UIResolveListScene::create() { return CreateNode<UIResolveListScene>(); }

bool UIResolveListScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (UIResolveListLayer* layer = UIResolveListLayer::create()) addChild(layer);
    EnableTopLayer(4);
    return true;
}

}  // namespace kelvo
