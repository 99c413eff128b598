/*
 * Lets the player pick cards to give up and sends them off to be sold or resolved. UIResolveLayer
 * creates the card list first and hands it to the button layer, then gives the list a pointer back
 * to the buttons. The button layer reads the totals and the selected cards from that list, and
 * takes the mode afresh from the shared storage state at each use. A tap on sell or resolve goes
 * through confirm, which either opens a question box or calls the network facade directly.
 */
#include "hero/UIResolveLayer.h"

#include <cstdio>

#include "base/qkIntent.h"
#include "draw/qkShaderSprite.h"
#include "hero/BagGrid.h"
#include "hero/ResolveScrollLayer.h"
#include "net/NetInGame.h"
#include "shell/GameSingleton.h"
#include "shell/KeyBox.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shell/ui/UIMgr.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

constexpr int kStorageBackState = 2;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

const char* text(const char* key) {
    const char* found = CStringMgr::Instance()->GetStr(key);
    return found ? found : "";
}

// The bag opens at its top again after cards left it.
void forgetBagOffset() {
    // The remembered offset is not removed but overwritten with a point whose valid flag is false.
    // With no key box or an empty key4 there is no name to store it under, so nothing is written.
    keyBox* keys = game()->getKeyBox();
    if (!keys || keys->key4.empty()) return;
    tableOffsetPoint* invalid = tableOffsetPoint::create(engine::Point());
    invalid->valid = false;
    qk::qkIntent::shareIntent()->addObject(keys->key4, invalid);
}

}  // namespace

// ---- the buttons and totals ----

ResolveButtonLayer* ResolveButtonLayer::create(ResolveScrollLayer* list) {
    auto* made = new ResolveButtonLayer();
    // The list must be set before init runs, because init ends in updateData, which reads the
    // totals from it.
    made->m_list = list;
    if (!made->init()) {
        delete made;
        return nullptr;
    }
    made->autorelease();
    return made;
}

bool ResolveButtonLayer::isSellMode() const { return game()->getStorageState() == kSellState; }

bool ResolveButtonLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    AddConfigMenuItem("TeamInfo_BackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    AddConfigSprite("InResolveImage_title");
    AddConfigSprite("InResolveImage_resolve_bg", "resolve_bg2.png");
    AddConfigSprite("InResolveImage_icon_cards", "icon_cards.png");
    if (isSellMode()) {
        AddConfigSprite("InResolveImage_imgCoin");
        AddConfigSprite("InResolveImage_title_word2", "title_word3.png");
        AddConfigMenuItem("clickToSellConfig", ENGINE_MENU_SELECTOR(ResolveButtonLayer::clickToSell));
    } else {
        AddConfigSprite("InResolveImage_imgSoul");
        AddConfigSprite("InResolveImage_title_word2", "title_word2.png");
        AddConfigMenuItem("clickToResolveConfig", ENGINE_MENU_SELECTOR(ResolveButtonLayer::clickToResolve));
    }
    AddConfigMenuItem("Bag_Sort_Btn", ENGINE_MENU_SELECTOR(ResolveButtonLayer::clickToSort));
    updateData();
    return true;
}

void ResolveButtonLayer::addDigits(const char* place, const std::string& shown, const char* strip,
                                   const char* characters) {
    qk::qkShaderSprite* anchor = AddConfigSprite(place);
    if (!anchor) return;
    qk::qkShaderSprite* digits =
        CreateDictImage(shown.c_str(), strip, kDigitAdvance, characters, engine::Point(0.5f, 0.5f));
    if (!digits) return;
    digits->setScale(kDigitScale);
    const engine::Size size = anchor->getContentSize();
    // Centres the digits on the anchor: one of 120 by 40 puts them at (60, 20). As its child they
    // leave the screen together with it.
    digits->setPosition(engine::Point(size.width / 2, size.height / 2));
    anchor->addChild(digits);
}

void ResolveButtonLayer::updateData() {
    // This can run again after init, so the front sprites are cleared before new digits are added.
    // The front mode is on only around the two addDigits calls; the title and the buttons from
    // init are added outside it.
    ClearFrontSprite();
    const bool sell = isSellMode();
    const double total = !m_list ? 0.0 : sell ? m_list->getMoneybySold() : m_list->getCuteSoulNum();
    char out[64];
    // Rounds to a whole number, so 1234.6 is shown as 1235. A text longer than the buffer is cut
    // off, not written past its end.
    std::snprintf(out, sizeof out, "%1.0f", total);
    m_totalText = out;
    std::snprintf(out, sizeof out, "%d", m_list ? m_list->getResolveCardNum() : 0);
    m_countText = out;
    SetAddFrontMode(true);
    if (sell)
        addDigits("InResolveImage_resolve_soulNum_Pos", m_totalText, "tab_word_4_2.png", "0123456789/()");
    else
        addDigits("InResolveImage_resolve_soulNum_Pos", m_totalText, "topNum2.png", "0123456789/");
    addDigits("InResolveImage_resolve_CardNum_Pos", m_countText, "tab_word_4_2.png", "0123456789/()");
    SetAddFrontMode(false);
}

void ResolveButtonLayer::confirm(int action, const char* question) {
    if (!m_list) return;
    // One costly card in the selection is enough to ask. The box gets the list as its target and
    // the action number to tell selling from resolving.
    if (m_list->getCostfulCardNum() > 0) {
        MsgBox(action, text(question), 0, m_list, true);
    } else if (NetInGame* facade = game()->getNetInGame()) {
        if (action == kSellAction)
            facade->requestSellCard(m_list->getSelectTree());
        else
            facade->requestResolveCard(m_list->getSelectTree());
    }
    forgetBagOffset();
}

void ResolveButtonLayer::clickToResolve(engine::Object*) { confirm(kResolveAction, "STR_BESURE_RESOVE_ADVANCED_CARD"); }

void ResolveButtonLayer::clickToSell(engine::Object*) { confirm(kSellAction, "STR_BESURE_SELL_ADVANCED_CARD"); }

void ResolveButtonLayer::clickToSort(engine::Object*) {
    if (!m_list) return;
    m_list->setTableViewOffset();
    ZDNSortLayer* dialog = ZDNSortLayer::create();
    if (!dialog) return;
    dialog->setSortDelege(m_list);
    dialog->open(true, false);
}

void ResolveButtonLayer::OnOperBack() {
    // The state is set before the pop, so the scene coming back already finds it. From here on
    // isSellMode answers false, since 2 is not kSellState.
    game()->setStorageState(kStorageBackState);
    UIMgr::GetInstance()->PopScene();
}

// ---- the root ----

UIResolveLayer::~UIResolveLayer() {
    // The list may outlive this layer if something else retains it, so its pointer to the buttons
    // is cleared before either reference is released.
    if (m_list) m_list->setButtonLayer(nullptr);
    engine::assignRetained(m_buttons, nullptr);
    engine::assignRetained(m_list, nullptr);
}

UIResolveLayer* UIResolveLayer::create() { return CreateNode<UIResolveLayer>(); }

bool UIResolveLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    SetImage("bagbg.png");
    engine::assignRetained(m_list, ResolveScrollLayer::create());
    engine::assignRetained(m_buttons, ResolveButtonLayer::create(m_list));
    // The buttons at 4 lie above the toolbar at 3, and both above the list at 0, so scrolled cards
    // pass under them.
    if (m_buttons) addChild(m_buttons, 4);
    if (m_list) {
        m_list->setButtonLayer(m_buttons);
        addChild(m_list, 0);
    }
    if (ToolbarWithScene* toolbar = ToolbarWithScene::create()) addChild(toolbar, 3);
    return true;
}

// ---- the scene ----

UIResolveScene* UIResolveScene::create() { return CreateNode<UIResolveScene>(); }

bool UIResolveScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (UIResolveLayer* layer = UIResolveLayer::create()) addChild(layer);
    EnableTopLayer(2 | 4 | 8);
    return true;
}

void UIResolveScene::onEnterTransitionDidFinish() {
    QMyScene::onEnterTransitionDidFinish();
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->TouchArrow();
}

}  // namespace kelvo
