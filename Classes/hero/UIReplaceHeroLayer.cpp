#include "hero/UIReplaceHeroLayer.h"

#include "engine/scene/Director.h"
#include "hero/HeroCardPanel.h"
#include "hero/HeroStorage.h"
#include "net/NetInGame.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

constexpr int kInfoScene = 24;
constexpr int kReplaceScene = 35;
constexpr int kTeamGuide = 8;
constexpr int kGuideCardState = 21;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

long long frameNow() { return static_cast<long long>(engine::Director::getInstance()->getTotalFrames()); }

}  // namespace

UIReplaceHeroLayer* UIReplaceHeroLayer::create() { return CreateNode<UIReplaceHeroLayer>(); }

bool UIReplaceHeroLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setSwallowTouches(true);
    AddConfigNode("FullScrMask");
    m_colour = kColour;
    UpdateView();
    return true;
}

void UIReplaceHeroLayer::UpdateView() {
    if (QMyMenu* menu = GetMenu()) menu->removeAllChildrenWithCleanup(true);
    if (engine::Node* panel = FindConfigNode("Detail_Img_TipBg")) panel->removeFromParentAndCleanup(true);
    AddConfigNode("ReplaceHero_confirm", ENGINE_MENU_SELECTOR(UIReplaceHeroLayer::choiceButton));
    AddConfigNode("ReplaceHero_Return", ENGINE_MENU_SELECTOR(UIReplaceHeroLayer::returnToStorage));
    AddConfigNode("ReplaceHero_HeroInfo", ENGINE_MENU_SELECTOR(UIReplaceHeroLayer::heroInfoButton));
    copyBagDB_BtoA(&m_card, &HeroStorage::cardOf(HeroStorage::create()));
    HeroCardPanel::draw(this, m_card, m_card.heroDB.name, m_colour, false);
    MapConfigNode();
}

void UIReplaceHeroLayer::onEnter() {
    QMyLayer::onEnter();
    m_returned = false;
    GuideStepLayer* guide = game()->getGuideStepContent();
    if (!guide || !guide->hasSearchItem(kTeamGuide)) return;
    guide->resetGuide();
    game()->setStorageState(kGuideCardState);
    guide->setGuideArea(kTeamGuide);
    guide->TouchArrow();
}

void UIReplaceHeroLayer::onExit() { QMyLayer::onExit(); }

void UIReplaceHeroLayer::choiceButton(engine::Object*) {
    const int slot = game()->getWhichFiledToReplace();
    const int id = game()->GetDetailId();
    switch (game()->GetDBTypeHeroDetail()) {
    case 0: {
        NetInGame* facade = game()->getNetInGame();
        // One change at a time; any reply (a refusal too) opens confirm again.
        if (!facade || facade->isTeamSlotAwaited()) return;
        facade->requestTeamSlot(slot, id);
        return;
    }
    case 1: {
        SupportBag* bag = game()->getSupportBag();
        // Its message keeps no wait mark: one send per frame however many taps came.
        if (!bag || m_supportSentFrame == frameNow()) return;
        m_supportSentFrame = frameNow();
        bag->RequestSetHeroPos(slot, id);
        return;
    }
    default: return;
    }
}

void UIReplaceHeroLayer::returnToStorage(engine::Object*) {
    if (m_returned) return;
    m_returned = true;
    if (isOpened() || IsShowPending()) {
        close(false);
        return;
    }
    if (UIMgr::GetInstance()->GetCurrentSceneType() == kReplaceScene) UIMgr::GetInstance()->PopScene();
}

void UIReplaceHeroLayer::heroInfoButton(engine::Object*) { UIMgr::GetInstance()->ReplaceScene(kInfoScene, 0, 0, true); }

UIReplaceHeroScene* UIReplaceHeroScene::create() { return CreateNode<UIReplaceHeroScene>(); }

bool UIReplaceHeroScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (UIReplaceHeroLayer* layer = UIReplaceHeroLayer::create()) addChild(layer);
    return true;
}

}  // namespace kelvo
