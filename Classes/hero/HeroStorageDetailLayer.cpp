/*
 * Shows one hero card as a pop-up and carries out the single action that ends it. The layer works
 * from its own copy of the card, builds its buttons from that copy and lets actOnce admit just one
 * exit: either leaveTo, which replaces the scene, or OnOperBack, which returns to the list. The
 * lock toggle is the exception: enterLock sends a request, doLock redraws the toggle, and the
 * pop-up stays open.
 */
#include "hero/HeroStorageDetailLayer.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/services/UserDefault.h"
#include "formulas/Formula.h"
#include "hero/HeroCardPanel.h"
#include "hero/HeroStorage.h"
#include "hero/StorageScene.h"
#include "net/NetInGame.h"
#include "net/data/SkillTree.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"
#include "shop/FriendLib.h"
#include "text/qkTextLabel.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

// The first is the storage state set while the pop-up is built, the second the one OnOperBack
// sets; leaveTo sets neither.
constexpr int kDetailState = 10;
constexpr int kStorageState = 2;
constexpr int kInfoScene = 24;
constexpr int kLevelUpScene = 23;
constexpr int kAdvancedScene = 19;
constexpr int kSkillUpScene = 33;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

void pointGuide() {
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->TouchArrow();
}

}  // namespace

HeroStorageDetailLayer::HeroStorageDetailLayer() {
    game()->setStorageState(kDetailState);
    pointGuide();
}

HeroStorageDetailLayer::~HeroStorageDetailLayer() { engine::assignRetained(m_delegateObject, nullptr); }

HeroStorageDetailLayer* HeroStorageDetailLayer::create() { return CreateNode<HeroStorageDetailLayer>(); }

void HeroStorageDetailLayer::setDetailDelegate(heroDetailDelegate* delegate) {
    m_delegate = delegate;
    // The delegate interface is no engine object itself, so the cast finds the object behind it to
    // retain. A null delegate casts to null, which releases the previous one.
    engine::assignRetained(m_delegateObject, dynamic_cast<engine::Object*>(delegate));
}

// A helper's card gets no upgrade buttons. For an own card at level 10 of 10 with after_id 5 and
// skill level 1 of 5, the result is info, advancement, skill and back: the level button is missing
// because 10 < 10 fails. Without a skill row the skill button is left out.
std::vector<std::string> HeroStorageDetailLayer::ButtonsOf(const BagDB& card, const skillTree* skills) {
    if (card.isHelper) return {"Detail_HeroInfo", "Detail_ReturnBtn_Support"};
    std::vector<std::string> out = {"Detail_HeroInfo"};
    if (card.level < card.heroDB.max_level) out.push_back("Detail_HeroLevel");
    if (card.heroDB.after_id != 0) out.push_back("Detail_HeroAdvanced");
    const std::string skill = std::to_string(card.heroDB.active_skill_id);
    const skillConfig* row = skills ? skills->getSkillConfigFromTable(skill.c_str()) : nullptr;
    if (row && card.active_skill_level < row->max_lv) out.push_back("Detail_SkillUpdate");
    out.push_back("Detail_ReturnBtn");
    return out;
}

std::string HeroStorageDetailLayer::NameOf(const BagDB& card) {
    const int friendId = game()->getHelpFriendId();
    // Cleared before any return, even for a hero that is no main hero, so that the next card shown
    // doesn't take over this friend's name.
    game()->setHelpFriendId(0);
    if (!isMajorHero(card.heroDB.id)) return card.heroDB.name;
    if (friendId == 0) return engine::UserDefault::shared().getStringForKey("roleName", "");
    FriendLib* friends = game()->getFriendLib();
    if (!friends) return "";
    for (const FriendLib::FriendEntry& entry : friends->GetFriendList())
        if (entry.id == friendId) return entry.name;
    return "";
}

bool HeroStorageDetailLayer::init() {
    if (!QMyLayer::init()) return false;
    setSwallowTouches(true);
    setTouchEnabled(true);
    AddConfigNode("FullScrMask");
    // The holder is autoreleased, so the values are copied into the layer. The name, the buttons
    // and the toggle below all read this copy, so it has to be filled first.
    GameCommonFun::copyBagDB_BtoA(&m_card, &HeroStorage::cardOf(HeroStorage::create()));
    m_favourite = m_card.lock_flag != 0;

    HeroCardPanel::draw(this, m_card, NameOf(m_card), kColourTag, true);

    if (GetMenu()) GetMenu()->removeAllChildren();
    struct Action {
        const char* section;
        engine::SEL_MenuHandler handler;
    };
    const Action actions[] = {
        {"Detail_HeroInfo", ENGINE_MENU_SELECTOR(HeroStorageDetailLayer::enterHeroInfo)},
        {"Detail_HeroLevel", ENGINE_MENU_SELECTOR(HeroStorageDetailLayer::enterLevelUp)},
        {"Detail_HeroAdvanced", ENGINE_MENU_SELECTOR(HeroStorageDetailLayer::enterAdvanced)},
        {"Detail_SkillUpdate", ENGINE_MENU_SELECTOR(HeroStorageDetailLayer::enterSkillLevelUp)},
        {"Detail_ReturnBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack)},
        {"Detail_ReturnBtn_Support", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack)},
    };
    const float height = engine::Director::getInstance()->getWinSize().height;
    int k = 0;
    for (const std::string& section : ButtonsOf(m_card, game()->getSkillTree())) {
        for (const Action& action : actions) {
            if (section != action.section) continue;
            engine::Node* item = AddConfigNode(action.section, action.handler);
            if (!item) break;
            if (section == "Detail_HeroInfo") item->setTag(1);
            // Own cards close up in one column.
            if (!m_card.isHelper) item->setPosition(engine::Point(kColumnX, height / 2 + 20 - kRowStep * k));
            // Counts only buttons that were really made, so a missing one leaves no gap. With a
            // height of 960 the rows of an own card lie at y 500, 410, 320 and so on.
            ++k;
            break;
        }
    }
    if (!m_card.isHelper) addToggle();

    drawGuideArrow();
    return true;
}

// The section is chosen from m_favourite, so the flag must be up to date before the call.
void HeroStorageDetailLayer::addToggle() {
    m_toggle = AddConfigNode(m_favourite ? "Detail_Favorite_Lock" : "Detail_Favorite_UnLock",
                             ENGINE_MENU_SELECTOR(HeroStorageDetailLayer::enterLock));
}

// The level-up flag goes first; if both are set, the rank flag waits for a later call. A flag is
// cleared before its arrow is made, so it is used up even when the animation can't be created.
void HeroStorageDetailLayer::drawGuideArrow() {
    ClearFrontSprite();
    GameSingleton* g = game();
    const char* section = nullptr;
    if (g->getArrowUpdateLv()) {
        section = "Guide_ConfirmUpdateHeroIcon_Arrow";
        g->setArrowUpdateLv(false);
    } else if (g->getArrowRank()) {
        section = m_card.level < m_card.heroDB.max_level ? "Guide_confirmAdvancedHeroIcon_Arrow"
                                                         : "Guide_confirmLvMaxAdvanced_Arrow";
        g->setArrowRank(false);
    }
    if (!section) return;
    engine::Node* arrow = UIMgr::GetInstance()->CreateConfigAnimation("arrow2Left", 0);
    if (!arrow) return;
    engine::Point at;
    setIniPos(section, at);
    arrow->setPosition(at);
    if (m_pFrontSprite) m_pFrontSprite->addChild(arrow);
}

// Claims each touch, so that with the swallowing set in init nothing beneath the pop-up reacts.
bool HeroStorageDetailLayer::ccTouchBegan(engine::Touch*, engine::Event*) { return true; }

bool HeroStorageDetailLayer::actOnce() {
    if (m_acted) return false;
    m_acted = true;
    // Closing or removing the layer can drop its last reference while its own method is still
    // running; the extra reference lasts until the autorelease pool is drained.
    retain();
    autorelease();
    return true;
}

void HeroStorageDetailLayer::leaveTo(int scene) {
    if (!actOnce()) return;
    // This path opens another screen, so the list is let go without a refresh.
    setDetailDelegate(nullptr);
    close(false);
    UIMgr::GetInstance()->ReplaceScene(scene, 0, 0, true);
}

void HeroStorageDetailLayer::enterHeroInfo(engine::Object*) {
    // Checked here as well as in leaveTo, because the flag below would otherwise change on a
    // second tap.
    if (m_acted) return;
    game()->setPlayAdvancedAct(false);
    leaveTo(kInfoScene);
}

void HeroStorageDetailLayer::enterLevelUp(engine::Object*) { leaveTo(kLevelUpScene); }
void HeroStorageDetailLayer::enterAdvanced(engine::Object*) { leaveTo(kAdvancedScene); }
void HeroStorageDetailLayer::enterSkillLevelUp(engine::Object*) { leaveTo(kSkillUpScene); }

// Doesn't go through actOnce, since the pop-up stays open and may toggle again. The current flag
// comes from the storage, as the copy in m_card keeps the value from opening: a card opened at 0
// whose stored flag is now 1 asks for 0. The copy serves only when the storage has no such card.
void HeroStorageDetailLayer::enterLock(engine::Object*) {
    NetInGame* net = game()->getNetInGame();
    if (m_acted || !net || net->isLockAwaited()) return;
    HeroStorageLib* storage = game()->getHeroStorageLib();
    const BagDB* card = storage ? storage->getHeroFromStorage(std::to_string(game()->GetDetailId()).c_str()) : nullptr;
    const int current = card ? card->lock_flag : m_card.lock_flag;
    net->requesetLock(game()->GetDetailId(), current == 0 ? 1 : 0, current, this);
}

void HeroStorageDetailLayer::doLock(bool locked) {
    m_favourite = locked;
    if (!m_toggle) return;
    // The node is replaced because its picture comes from the section; addToggle then overwrites
    // the old pointer. A helper's card has no toggle and returned above.
    m_toggle->removeFromParentAndCleanup(true);
    addToggle();
}

void HeroStorageDetailLayer::OnOperBack() {
    if (!actOnce()) return;
    game()->setStorageState(kStorageState);
    if (m_returnByRemoving) {
        // The parent must be read before the removal below, which detaches the layer from it.
        if (auto* storage = dynamic_cast<HeroStorageLayer*>(getParent()))
            if (BagScrollViewLayer* grid = storage->getScrollViewLayer()) grid->resortTableView();
        removeFromParentAndCleanup(true);
    } else {
        if (m_delegate) m_delegate->refleshStorage();
        close(false);
    }
    // Released only now, because the refresh above still needs the list.
    setDetailDelegate(nullptr);
    pointGuide();
}

HeroStorageDetailScene* HeroStorageDetailScene::create() { return CreateNode<HeroStorageDetailScene>(); }

bool HeroStorageDetailScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (HeroStorageDetailLayer* layer = HeroStorageDetailLayer::create()) addChild(layer);
    return true;
}

}  // namespace kelvo
