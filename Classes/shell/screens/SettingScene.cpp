/*
 * Builds the settings page and the signature dialog from named layout entries. SettingScene adds a
 * SettingLayer, which creates the scrolling body and then adds the body's scroll view as its
 * child, the body itself living inside that view. The sliders and toggles come from CUserSetting
 * each time UpdateView runs. The dialog works apart from the page: its text is filtered when
 * editing ends and goes out through NetInGame on OK.
 */
#include "shell/screens/SettingScene.h"

#include <vector>

#include "engine/base/Array.h"
#include "engine/input/Control.h"
#include "engine/input/ScrollView.h"
#include "net/NetInGame.h"
#include "shell/GameSingleton.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/KeywordMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// Below the title bar: the body's top edge lies this far under the window's.
constexpr float kTitleBarHeight = 200.0f;
const engine::Color3B kSignatureTitleColour(254, 228, 131);
constexpr float kSignatureTitleSize = 24.0f;

}  // namespace

// ---- scene ----

SettingScene* SettingScene::create() { return CreateNode<SettingScene>(); }

// A page that cannot be made is left out, and the scene still counts as built, with its top layers
// in place.
bool SettingScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (SettingLayer* layer = SettingLayer::create()) addChild(layer);
    EnableTopLayer(6);
    return true;
}

// ---- page ----

SettingLayer* SettingLayer::create() { return CreateNode<SettingLayer>(); }

bool SettingLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    SetImage("bagbg.png");
    AddConfigNode("NoOperTitleBar");
    AddConfigNode("SettingTitleText");
    AddConfigNode("BackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    m_pScrollLayer = SettingScrollLayer::create();
    // Adding the view brings the body with it. Without a view the page keeps just its background,
    // title and back button.
    if (m_pScrollLayer && m_pScrollLayer->getScrollView()) {
        addChild(m_pScrollLayer->getScrollView());
        m_pScrollLayer->ScorllToTop();
    }
    return true;
}

void SettingLayer::onEnter() { QMyLayer::onEnter(); }

void SettingLayer::OnOperBack() { UIMgr::GetInstance()->PopScene(); }

// ---- scrolling body ----

SettingScrollLayer* SettingScrollLayer::create() { return CreateNode<SettingScrollLayer>(); }

bool SettingScrollLayer::init() {
    if (!QMyLayer::init()) return false;
    // The view holds this layer as its container; this layer does not hold
    // the view back.
    m_pScrollView = AddToConfigScrollViewWithNoDelegate("Setting_ScrollView");
    return true;
}

void SettingScrollLayer::UpdateView() {
    // The sliders sit beside the menu, not in it: a second entry (a modal box
    // closing over the page) would otherwise add a second pair.
    std::vector<engine::Node*> sliders;
    // The sliders are collected first and removed afterwards, because removing one during the walk
    // would shift the array and skip its neighbour.
    if (engine::Array* children = getChildren())
        for (unsigned int i = 0; i < children->count(); ++i)
            if (auto* slider = dynamic_cast<engine::ControlSlider*>(children->objectAtIndex(i)))
                sliders.push_back(slider);
    for (engine::Node* slider : sliders) slider->removeFromParentAndCleanup(true);
    // Without a menu there is nothing to fill; any old sliders are already gone by then.
    if (!m_pMenu) return;
    m_pMenu->removeAllChildrenWithCleanup(true);
    CUserSetting::GetInstance()->AddEffectSettingUI(m_pMenu);
}

void SettingScrollLayer::ScorllToTop() {
    if (!m_pScrollView) return;
    const float content = m_pScrollView->getContentSize().height;
    // Content that fits needs no scrolling and stays where it is.
    if (content <= m_pScrollView->getViewSize().height) return;
    const float visible = UIMgr::GetInstance()->GetWinSize().height;
    // The offset places the content's bottom edge, so tall content needs a negative one to show
    // its top. With a window 960 high, a view of 760 and content of 1200, it is 960 - 200 - 1200 =
    // -440, which puts the content's top at -440 + 1200 = 760, the view's top edge.
    m_pScrollView->setContentOffset(engine::Point(0, visible - kTitleBarHeight - content), false);
}

// ---- signature dialog ----

setSignature* setSignature::create() { return CreateNode<setSignature>(); }

bool setSignature::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    engine::Node* background = AddConfigNode("ConfirmBg");
    CreateTTFStr(background, "InputPassWordPosTitle", CStringMgr::Instance()->GetStr("STR_INPUT_SIGNATURE"),
                 kSignatureTitleColour, kSignatureTitleSize, this);
    // The dialog is the box's delegate, which is how editBoxReturn gets called. The cast picks
    // that one of its three base classes.
    m_pEditBox = AddConfigEditBox("SignatureEdit", static_cast<engine::EditBoxDelegate*>(this));
    if (m_pEditBox) {
        m_pEditBox->setMaxLength(kMaxLength);
        const std::string& current = GameSingleton::shareGameSingleton()->getUserSignature();
        // An empty signature leaves the box's placeholder as the layout made it.
        if (!current.empty()) m_pEditBox->setPlaceHolder(current.c_str());
    }
    AddConfigNode("ConfirmBtnOk", ENGINE_MENU_SELECTOR(setSignature::CommitSignature));
    AddConfigNode("ConfirmBtnCancel", ENGINE_MENU_SELECTOR(setSignature::CancelBtn));
    return true;
}

void setSignature::onEnter() { QMyLayer::onEnter(); }

void setSignature::onExit() { QMyLayer::onExit(); }

// The filter gets the box itself, not a copy of its text, so CommitSignature reads the filtered
// text from the same box.
void setSignature::editBoxReturn(engine::EditBox* box) { CKeywordMgr::GetInstance()->Filte(box); }

// The dialog closes at once, without waiting for the server's reply. With no NetInGame nothing is
// sent and it closes all the same; with no edit box the request carries an empty text.
void setSignature::CommitSignature(engine::Object*) {
    if (NetInGame* net = GameSingleton::shareGameSingleton()->getNetInGame())
        net->requestSetSignature(m_pEditBox ? m_pEditBox->getText() : "");
    close(false);
}

// Closes without a request, so whatever was typed is dropped.
void setSignature::CancelBtn(engine::Object*) { close(false); }

}  // namespace kelvo
