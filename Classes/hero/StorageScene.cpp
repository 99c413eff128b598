/*
 * Builds the hero bag scene: the root layer stacks tabs, card grid, title buttons and toolbar and
 * links them with plain pointers. A tap on a cell is classified by m_grid and leads to a purchase
 * dialog, a team slot request, a tip or the card's detail. Sort type and scroll offset are kept in
 * the shared intent under the user's keys, so a grid built later takes them up again. The storage
 * state in GameSingleton must be set before the tabs and buttons are created, since both read it
 * in init. Notice 0 from the shop manager reloads the grid and the tabs' card count.
 */
#include "hero/StorageScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/qkIntent.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/services/UserDefault.h"
#include "engine/text/LabelTTF.h"
#include "hero/HeroCardFace.h"
#include "hero/UIReplaceHeroLayer.h"
#include "net/NetInGame.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shell/KeyBox.h"
#include "shell/platform/GameSound.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shell/ui/UIMgr.h"
#include "shop/BuyMoreConfirmLayer.h"
#include "shop/EMoneyShopMgr.h"
#include "text/qkTextLabel.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

constexpr int kStorageState = 2;
constexpr int kResolveState = 7;
constexpr int kSellState = 8;
constexpr int kFragmentState = 5;
constexpr int kResolveScene = 28;
constexpr int kWorldScene = 17;
constexpr float kLevelBoxHeight = 25;
constexpr int kInfoScene = 24;
constexpr int kBagGoods = 1;
// Compared with "greater than": a bag of 24 keeps the offset the reload leaves, one of 25 gets the
// tapped offset back.
constexpr int kOffsetRestoreFrom = 24;
constexpr int kDetailChildZ = 200;
constexpr int kTeamGuide = 8;

// One tab: its config names when lit and unlit, then the storage state and the scene that a tap on
// it sets.
struct Tab {
    const char* on;
    const char* off;
    int state;
    int scene;
};
// Row i must hold state i + 2, because reloadCount finds the lit tab by subtracting 2 from the
// state. The row number is also the menu item's tag.
const Tab kTabTable[ChangeBagLayer::kTabs] = {
    {"BagBtnCard_On", "BagBtnCard_Off", 2, 26},
    {"BagBtnSupport_On", "BagBtnSupport_Off", 3, 7},
    {"BagBtnMaterial_On", "BagBtnMaterial_Off", 4, 49},
    {"BagBtnFragment_On", "BagBtnFragment_Off", 5, 8},
};

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// The intent entry of the user's key ("key3", "key4").
std::string userKey(const std::string keyBox::*key) {
    // Without a key box the key is empty, and the code that writes to the intent skips an empty
    // key.
    keyBox* keys = game()->getKeyBox();
    return keys ? keys->*key : std::string();
}

// One blink takes a second, half fading in and half fading out, and goes on until the node's
// actions are stopped.
engine::FiniteTimeAction* blink() {
    return engine::RepeatForever::create(static_cast<engine::ActionInterval*>(
        engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f), nullptr)));
}

// Returns null when the picture cannot be made, so a caller that adds a child to the result must
// test it first. Without centring, the point is the picture's lower left corner.
engine::Node* sprite(engine::Node* parent, const std::string& picture, const engine::Point& at, bool centred) {
    engine::Sprite* made = SpriteCreate(picture.c_str());
    if (!made) return nullptr;
    made->setAnchorPoint(centred ? engine::Point(0.5f, 0.5f) : engine::Point(0, 0));
    made->setPosition(at);
    parent->addChild(made);
    return made;
}

}  // namespace

// ---- tabs ----

ChangeBagLayer::~ChangeBagLayer() {
    for (engine::Node* node : m_built) node->release();
}

ChangeBagLayer* ChangeBagLayer::create() { return CreateNode<ChangeBagLayer>(); }

bool ChangeBagLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    reloadCount();
    return true;
}

// Tears down and rebuilds the whole row of tabs, so it can be called again at any time after init,
// as the grid does when the bag has grown.
void ChangeBagLayer::reloadCount() {
    for (engine::Node* node : m_built) {
        // Our retain keeps the node alive through its removal, so the release has to come second.
        node->removeFromParentAndCleanup(true);
        node->release();
    }
    m_built.clear();
    // Passes the node through and remembers it with a retain for the next rebuild or the
    // destructor; a null is handed back without being listed.
    auto keep = [this](engine::Node* node) {
        if (node) m_built.push_back(static_cast<engine::Node*>(node->retain()));
        return node;
    };
    const int state = game()->getStorageState();
    // States 2 to 5 become tabs 0 to 3; any other, such as 7 for resolving, gives -1 and lights no
    // tab.
    m_current = state >= 2 && state <= 5 ? state - 2 : -1;
    HeroStorageLib* storage = game()->getHeroStorageLib();
    char count[48];
    std::snprintf(count, sizeof count, "(%d/%d)", storage ? storage->count() : 0, game()->getMaxBagNum());
    m_count = count;
    for (int i = 0; i < kTabs; ++i) {
        engine::Node* item = keep(AddConfigNode(i == m_current ? kTabTable[i].on : kTabTable[i].off,
                                                ENGINE_MENU_SELECTOR(ChangeBagLayer::OnClickTab)));
        if (!item) continue;
        item->setTag(i);
        // The count text, such as "(12/40)", is drawn as a child of the card tab and so goes when
        // the tab is removed.
        if (i == 0) AddConfigDictImage(item, m_current == 0 ? "BagBtnDict_On" : "BagBtnDict_Off", count);
    }
    if (m_current == 0 && game()->bagIsFull()) keep(AddConfigNode("ToolBarBagFullTip"));
    engine::UserDefault& defaults = engine::UserDefault::shared();
    // The hint shows on each tab until the support tab (1) is built. There it is drawn one last
    // time and the flag is cleared, so the next rebuild leaves it out.
    if (defaults.getBoolForKey("hasNewAid", false)) {
        keep(AddConfigNode("ToolBarAidTip"));
        if (m_current == 1) defaults.setBoolForKey("hasNewAid", false);
    }
    keep(AddConfigNode("newCardBg"));
}

void ChangeBagLayer::OnClickTab(engine::Object* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    const int tab = item ? item->getTag() : -1;
    // A sender that is not a node gives -1 and is dropped here, as is a tap on the tab already
    // lit.
    if (tab < 0 || tab >= kTabs || tab == m_current) return;
    // The fragment tab is silent.
    if (tab != 3) GameSound::PlayGameSound("SOUND_CLICK_OK");
    // The state is stored before the scene changes, because a tab row built there reads it to know
    // which tab to light.
    game()->setStorageState(kTabTable[tab].state);
    UIMgr::GetInstance()->ReplaceScene(kTabTable[tab].scene, 0, 0, false);
}

// ---- title and buttons ----

BagButtonLayer* BagButtonLayer::create() { return CreateNode<BagButtonLayer>(); }

bool BagButtonLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    AddConfigNode("Bag_img_title_png");
    AddConfigNode("Bag_img_title_word1_png");
    AddConfigNode("Bag_Sort_Btn", ENGINE_MENU_SELECTOR(BagButtonLayer::OnClickSort));
    AddConfigNode("TeamInfo_BackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    // While a card is being chosen for a team, and on the fragment tab, there is nothing to
    // resolve or sell from here, so both buttons are left out.
    if (!game()->getInSelectTeamState() && game()->getStorageState() != kFragmentState) {
        AddConfigMenuItem("BagBtnResolve", ENGINE_MENU_SELECTOR(BagButtonLayer::OnClickResolve));
        AddConfigMenuItem("BagBtnSell", ENGINE_MENU_SELECTOR(BagButtonLayer::OnClickSell));
    }
    return true;
}

void BagButtonLayer::OnClickSort(engine::Object*) {
    ZDNSortLayer* dialog = ZDNSortLayer::create();
    if (!dialog) return;
    // The dialog sorts through this delegate, the grid that the root layer passed in.
    dialog->setSortDelege(m_sortDelegate);
    dialog->open(true, false);
}

void BagButtonLayer::OnClickResolve(engine::Object*) {
    // Resolve and sell open the same scene 28; the state, 7 here and 8 for selling, is what tells
    // them apart.
    game()->setStorageState(kResolveState);
    UIMgr::GetInstance()->ReplaceScene(kResolveScene, 0, 0, true);
}

void BagButtonLayer::OnClickSell(engine::Object*) {
    game()->setStorageState(kSellState);
    UIMgr::GetInstance()->ReplaceScene(kResolveScene, 0, 0, true);
}

void BagButtonLayer::OnOperBack() {
    // During team selection the scene beneath is returned to; otherwise the world map replaces the
    // bag.
    if (game()->getInSelectTeamState())
        UIMgr::GetInstance()->PopScene();
    else
        UIMgr::GetInstance()->ReplaceScene(kWorldScene, 0, 0, true);
}

// ---- grid ----

BagScrollViewLayer::~BagScrollViewLayer() {
    // Normally onExit has already unsubscribed; this covers a grid destroyed while still
    // observing, which the manager would otherwise go on notifying.
    if (m_observing) CEMoneyShopMgr::GetInstance()->DelObserver(this);
    if (m_table) {
        // The table may outlive this layer's own part of the destruction, so it must not keep
        // pointers to it.
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    engine::assignRetained(m_dialog, nullptr);
}

BagScrollViewLayer* BagScrollViewLayer::create() { return CreateNode<BagScrollViewLayer>(); }

bool BagScrollViewLayer::init() {
    if (!QMyLayer::init()) return false;
    auto* saved = dynamic_cast<BagSortIntent*>(qk::qkIntent::shareIntent()->getObject(userKey(&keyBox::key3)));
    // With no sort kept in the intent, or an object of another type there, the default is used for
    // the first load.
    m_sortType = saved ? saved->sortType : kDefaultSort;
    m_table = AddConfigTableView("BagTableView", this, this, false);
    setTouchEnabled(true);
    // Touches are left for other layers too; the root stacks this grid above the tab row.
    setSwallowTouches(false);
    if (GetMenu()) GetMenu()->setSwallowTouches(false);
    reload();
    readOffset();
    // The bag's saved choice comes after the intent's ("0" sorts like type 1).
    SortWithType(ZDNSortLayer::GetSavedSortType(0));
    return true;
}

void BagScrollViewLayer::onEnter() {
    QMyObserverLayer::onEnter();
    // The flag pairs each subscription with one removal, however often the layer enters and
    // leaves.
    if (!m_observing) CEMoneyShopMgr::GetInstance()->AddObserver(this);
    m_observing = true;
    // From here until the next touch, scrolling is not written to the intent, so an offset set by
    // code does not replace the one the user left.
    m_offsetRestored = true;
}

void BagScrollViewLayer::onExit() {
    if (m_observing) CEMoneyShopMgr::GetInstance()->DelObserver(this);
    m_observing = false;
    // The pop-up holds the grid while open: no cycle once the grid leaves.
    keepDialog(nullptr);
    // A tip still showing ends with the grid.
    if (m_tip) m_tip->removeFromParentAndCleanup(true);
    m_tip = nullptr;
    QMyObserverLayer::onExit();
}

void BagScrollViewLayer::reload() {
    // The grid model must be loaded first: reloadData makes the table ask it for the cell count
    // and contents.
    m_grid.load(m_sortType);
    if (m_table) m_table->reloadData();
}

// Applies a sort from the dialog, or the present one again, and puts the saved offset back after
// the reload. The type is then kept in the intent for a grid built later.
void BagScrollViewLayer::SortWithType(int sortType) {
    m_sortType = sortType;
    reload();
    readOffset();
    const std::string key = userKey(&keyBox::key3);
    if (!key.empty()) qk::qkIntent::shareIntent()->addObject(key, BagSortIntent::create(sortType));
}

void BagScrollViewLayer::resortTableView() { SortWithType(m_sortType); }

void BagScrollViewLayer::readOffset() {
    if (!m_table) return;
    auto* saved = dynamic_cast<tableOffsetPoint*>(qk::qkIntent::shareIntent()->getObject(userKey(&keyBox::key4)));
    // Nothing saved, or a saved point marked invalid, leaves the table where it is.
    if (!saved || !saved->valid) return;
    // The saved offset is held within the present range, since the content may have changed size.
    // With a range of -300 to 0, a saved -450 becomes -300 and a saved 20 becomes 0. Should low
    // exceed high, low wins.
    const engine::Point low = m_table->minContainerOffset();
    const engine::Point high = m_table->maxContainerOffset();
    const engine::Point at(std::max(low.x, std::min(high.x, saved->point.x)),
                           std::max(low.y, std::min(high.y, saved->point.y)));
    m_table->setContentOffset(at, false);
}

void BagScrollViewLayer::OnNotify(int id, long) {
    if (id == 0) addBagNumOk();
}

// The table is reloaded with the new cells, then moved back to the x offset noted when the cell
// was tapped, so the user stays near the place of purchase. The tabs redraw their count last.
void BagScrollViewLayer::addBagNumOk() {
    reload();
    if (m_table && game()->getMaxBagNum() > kOffsetRestoreFrom)
        m_table->setContentOffset(engine::Point(m_tapOffset.x, 0), false);
    if (m_numDelegate) m_numDelegate->reloadCount();
}

engine::Size BagScrollViewLayer::cellSizeForTable(qk::qkTableView*) { return engine::Size(kCellWidth, kCellHeight); }

unsigned int BagScrollViewLayer::numberOfCellsInTableView(qk::qkTableView*) {
    return static_cast<unsigned int>(m_grid.cellCount());
}

engine::TableViewCell* BagScrollViewLayer::tableCellAtIndex(qk::qkTableView* table, unsigned int index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = qk::qkTableViewCell::create();
    // A reused cell still holds the picture of its former index.
    cell->removeAllChildrenWithCleanup(true);
    cell->setContentSize(engine::Size(kCellWidth, kCellHeight));
    auto* card = engine::Node::create();
    card->setContentSize(engine::Size(102, 102));
    card->setAnchorPoint(engine::Point(0, 0));
    card->setPosition(engine::Point(2, 0));
    cell->addChild(card);
    const engine::Point middle(51, 51);
    const int i = static_cast<int>(index);
    // The model's cellAt and cardAt must agree: an index reported as Card needs a non-null card,
    // as it is dereferenced here and in tableCellTouched.
    switch (m_grid.cellAt(i)) {
    case BagGrid::Cell::Card: drawCard(card, *m_grid.cardAt(i), i); break;
    case BagGrid::Cell::Empty: sprite(card, "heroBack.png", middle, true); break;
    case BagGrid::Cell::Locked:
        // The lock is a child of the back picture, so its place is half the back's own size: on a
        // back of 100 by 100 it sits at (50, 50).
        if (engine::Node* back = sprite(card, "heroBack.png", middle, true))
            sprite(back, "heroBack_lock.png",
                   engine::Point(back->getContentSize().width / 2, back->getContentSize().height / 2), true);
        break;
    case BagGrid::Cell::Buy:
        if (engine::Node* back = sprite(card, "heroBack.png", middle, true))
            sprite(back, "heroBack_add.png",
                   engine::Point(back->getContentSize().width / 2, back->getContentSize().height / 2), true);
        break;
    case BagGrid::Cell::Blank: break;
    }
    return cell;
}

// Draws the face first and the mark over it. InUse and Remove share one config entry and differ in
// the picture; NoCost and Repeat lay a background over the card before their blinking icon.
void BagScrollViewLayer::drawCard(engine::Node* node, const BagDB& card, int index) {
    DrawHeroCardFace(node, card, kLevelBoxHeight);
    switch (m_grid.markAt(index)) {
    case BagGrid::Mark::InUse:
    case BagGrid::Mark::Remove:
        if (qk::qkShaderSprite* use = AddConfigSprite(
                node, "InUsePic", m_grid.markAt(index) == BagGrid::Mark::Remove ? "remove_icon.png" : "chara_use.png"))
            use->runAction(blink());
        break;
    case BagGrid::Mark::NoCost:
        AddConfigSprite(node, "unableUseBg");
        if (qk::qkShaderSprite* mark = AddConfigSprite(node, "haveNoCost")) mark->runAction(blink());
        break;
    case BagGrid::Mark::Repeat:
        AddConfigSprite(node, "unableUseBg");
        if (qk::qkShaderSprite* mark = AddConfigSprite(node, "IconIsRepeat")) mark->runAction(blink());
        break;
    case BagGrid::Mark::None: break;
    }
}

void BagScrollViewLayer::tableCellHighlight(qk::qkTableView*, engine::TableViewCell*) {
    GameSound::PlayGameSound("SOUND_CLICK_OK");
}

bool BagScrollViewLayer::tableViewTouchBegan(qk::qkTableView*, engine::Touch*) {
    // A touch marks the scrolling that follows as the user's own, which lets scrollViewDidScroll
    // save it.
    m_offsetRestored = false;
    return false;
}

void BagScrollViewLayer::scrollViewDidScroll(engine::ScrollView*) {
    // Scrolling that no touch has preceded since the grid entered is ignored.
    if (m_offsetRestored || !m_table) return;
    const std::string key = userKey(&keyBox::key4);
    if (!key.empty())
        qk::qkIntent::shareIntent()->addObject(key, tableOffsetPoint::create(m_table->getContentOffset()));
}

// Guards against opening a second dialog. A dialog that has closed is noticed only when this is
// asked, and its reference is dropped then.
bool BagScrollViewLayer::dialogOpen() {
    // A modal dialog suspends the scene, and the grid's exit lets it go: the
    // frame it opened in still counts.
    if (m_dialogFrame == static_cast<long long>(engine::Director::getInstance()->getTotalFrames())) return true;
    // A dialog still waiting to show counts as open, so a quick second tap cannot add another.
    if (m_dialog && !m_dialog->isOpened() && !m_dialog->IsShowPending()) keepDialog(nullptr);
    return m_dialog != nullptr;
}

void BagScrollViewLayer::keepDialog(QMyLayer* dialog) {
    // Passing null drops the reference but leaves the frame number, so dialogOpen still answers
    // true in the opening frame after onExit has let the dialog go.
    if (dialog) m_dialogFrame = static_cast<long long>(engine::Director::getInstance()->getTotalFrames());
    engine::assignRetained(m_dialog, dialog);
}

void BagScrollViewLayer::tableCellTouched(qk::qkTableView* table, engine::TableViewCell* cell) {
    if (!cell) return;
    // Noted on each tap for addBagNumOk, which runs later, when the shop manager reports back.
    m_tapOffset = table->getContentOffset();
    const int index = static_cast<int>(cell->getIdx());
    switch (m_grid.cellAt(index)) {
    case BagGrid::Cell::Buy:
        if (dialogOpen()) return;
        switch (m_grid.buyTap()) {
        case BagGrid::Buy::Nothing: return;
        case BagGrid::Buy::UpperLimit: TipBox(CStringMgr::Instance()->GetStr("STR_NO_BUY_BAG"), true); return;
        case BagGrid::Buy::Open:
            // The goods are chosen on the shop manager before the dialog that offers them is
            // created.
            CEMoneyShopMgr::GetInstance()->SetBuyGoods(kBagGoods);
            if (BuyMoreConfirmLayer* dialog = BuyMoreConfirmLayer::create()) {
                // Kept before it is shown: if showing makes the grid exit, onExit can release the
                // reference. Kept afterwards, it would be taken up after that exit.
                keepDialog(dialog);
                dialog->MakeSureShowMe(true, false);
            }
            return;
        }
        return;
    case BagGrid::Cell::Card:
        // The same tap has two meanings: in team selection the card is offered for the slot,
        // otherwise its detail opens.
        if (game()->getInSelectTeamState())
            offerForSlot(index);
        else
            openDetail(*m_grid.cardAt(index));
        return;
    default: return;
    }
}

// Acts on the model's verdict for the tapped card. Taking out sends a request at once, a
// replacement asks through a dialog, and a card that is covered or too costly gets a tip.
void BagScrollViewLayer::offerForSlot(int index) {
    const BagDB* card = m_grid.cardAt(index);
    if (!card) return;
    switch (m_grid.offerFor(index)) {
    case BagGrid::Offer::TakeOut:
        // One request at a time: a second tap before the reply does nothing.
        if (game()->getNetInGame()->isTeamSlotAwaited()) return;
        game()->SetDetailId(card->id, 0);
        game()->setWhichFiledToReplace(0);
        // Slot 0 stands for no team slot, so this asks for the card to be taken out of the team.
        game()->getNetInGame()->requestTeamSlot(0, card->id);
        return;
    // A card standing in another slot is passed over without a tip, and the detail id stays as it
    // was.
    case BagGrid::Offer::OtherSlot: return;
    case BagGrid::Offer::Covered:
        game()->SetDetailId(card->id, 0);
        showTip("STR_HAS_SAME_GROUP");
        return;
    case BagGrid::Offer::TooCostly:
        game()->SetDetailId(card->id, 0);
        showTip("STR_COST_NOT_ENOUGH");
        return;
    case BagGrid::Offer::Replace: offerReplacement(*card); return;
    }
}

// Opens the replacement dialog for a card that may take the slot, unless another dialog is open.
void BagScrollViewLayer::offerReplacement(const BagDB& card) {
    if (dialogOpen()) return;
    game()->SetDetailId(card.id, 0);
    UIReplaceHeroLayer* dialog = UIReplaceHeroLayer::create();
    if (!dialog) return;
    keepDialog(dialog);
    GuideStepLayer* guide = game()->getGuideStepContent();
    // No guide counts as not guided, and the dialog then keeps its opening animation.
    const bool guided = guide && guide->hasSearchItem(kTeamGuide);
    dialog->MakeSureShowMe(true, false);
    // The team guide points at the card's controls: they must stand still.
    if (guided && dialog->isOpened()) dialog->stopAllActions();
}

// Shows the detail in one of two ways: as a dialog of its own, held in m_dialog, or as a child of
// the bag while the level-up guide runs.
void BagScrollViewLayer::openDetail(const BagDB& card) {
    if (dialogOpen()) return;
    game()->SetDetailId(card.id, 0);
    HeroStorageDetailLayer* detail = HeroStorageDetailLayer::create();
    if (!detail) return;
    detail->setDetailDelegate(this);
    // While the level-up guide runs the detail is a child of the bag, so
    // the guide's arrows stay over it; it removes itself on return.
    GuideStepLayer* guide = game()->getGuideStepContent();
    // Without a parent to hold the child, the detail falls through to the ordinary dialog path.
    if (guide && guide->isInGuideUpdate() && getParent()) {
        detail->setReturnType(true);
        getParent()->addChild(detail, kDetailChildZ);
        // The parent owns the detail here and m_dialog is not set; the frame number alone stops a
        // second tap in the same frame.
        m_dialogFrame = static_cast<long long>(engine::Director::getInstance()->getTotalFrames());
        return;
    }
    keepDialog(detail);
    detail->MakeSureShowMe(true, false);
}

// A long touch leaves for the card's info scene in team selection as well; a cell without a card
// does nothing.
void BagScrollViewLayer::tableCellLongTouched(qk::qkTableView*, engine::TableViewCell* cell) {
    const BagDB* card = cell ? m_grid.cardAt(static_cast<int>(cell->getIdx())) : nullptr;
    if (!card) return;
    game()->SetDetailId(card->id, 0);
    UIMgr::GetInstance()->ReplaceScene(kInfoScene, 0, 0, true);
}

// Shows one tip at a time for kTipSeconds. The layer owns the node as its child, and m_tip is a
// plain pointer that must be cleared whenever the node goes.
void BagScrollViewLayer::showTip(const char* textKey) {
    // Removal with cleanup also stops the old tip's actions, so its callback cannot run later.
    if (m_tip) m_tip->removeFromParentAndCleanup(true);
    m_tip = engine::Node::create();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    m_tip->setPosition(engine::Point(window.width / 2, 300));
    AddConfigSprite(m_tip, "showMaterial_Bg");
    const char* text = CStringMgr::Instance()->GetStr(textKey);
    // A key without text gives an empty tip instead of passing null on.
    AddConfigTextLabel(m_tip, "teamLevelTip", text ? text : "");
    addChild(m_tip, 10);
    // The callback compares against this copy, so an old tip's end could never clear the pointer
    // to a newer one.
    engine::Node* tip = m_tip;
    m_tip->runAction(engine::Sequence::create(engine::DelayTime::create(kTipSeconds),
                                              engine::CallFunc::create([this, tip] {
                                                  // Runs just before RemoveSelf, so m_tip is null by
                                                  // the time the node is removed.
                                                  if (m_tip == tip) m_tip = nullptr;
                                              }),
                                              engine::RemoveSelf::create(true), nullptr));
}

// ---- root and scene ----

HeroStorageLayer* HeroStorageLayer::create() { return CreateNode<HeroStorageLayer>(); }

bool HeroStorageLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    // Set before the tabs and buttons are created: ChangeBagLayer needs state 2 to light its first
    // tab, and BagButtonLayer reads the state to decide on its buttons.
    game()->setStorageState(kStorageState);
    SetImage("bagbg.png");
    ChangeBagLayer* tabs = ChangeBagLayer::create();
    if (tabs) addChild(tabs);
    m_grid = BagScrollViewLayer::create();
    if (m_grid) {
        m_grid->setPosition(engine::Point(0, 0));
        // If the tabs could not be made, this passes null, which addBagNumOk tests for.
        m_grid->setBagNumDelegate(tabs);
        addChild(m_grid, 1);
    }
    m_buttons = BagButtonLayer::create();
    if (m_buttons) {
        // The grid is created before the buttons so that it can be handed over as their sort
        // target.
        m_buttons->SetSortDelegate(m_grid);
        addChild(m_buttons, 4);
    }
    if (m_grid) m_grid->setBagBtnLayer(m_buttons);
    if (ToolbarWithScene* toolbar = ToolbarWithScene::create()) addChild(toolbar, 5);
    return true;
}

// The root takes the back action and passes it on, so the choice between popping and the world map
// is made in one place.
void HeroStorageLayer::OnOperBack() {
    if (m_buttons) m_buttons->OnOperBack();
}

StorageScene* StorageScene::create() { return CreateNode<StorageScene>(); }

bool StorageScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    // If the layer cannot be made, the scene still starts, without the bag in it.
    if (HeroStorageLayer* layer = HeroStorageLayer::create()) addChild(layer);
    EnableTopLayer(2 | 4 | 8);
    return true;
}

}  // namespace kelvo
