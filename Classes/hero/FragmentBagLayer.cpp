/*
 * Holds a sorted copy of the fragment manager's counts, joined with hero rows, and feeds it to the
 * table view. A manager notification refills the list through UpdateView, while a sort button
 * reorders the present list through SortWithType; both then reload the table, since cells are
 * looked up by index in m_list. A touch first leaves its location in m_touch, and the cell tap
 * that follows uses it to place the item tip. At most one tip is held at a time.
 */
#include "hero/FragmentBagLayer.h"

#include "engine/input/Touch.h"
#include "hero/StorageScene.h"
#include "net/data/HeroLib.h"
#include "shell/GameCommonFunTips.h"
#include "shell/GameSingleton.h"
#include "shell/ResourceInfo.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/ToolbarWithScene.h"
#include "ui/qkTableView.h"

namespace kelvo {

FragmentBagLayer::FragmentBagLayer() { CFragmentMgr::GetInstance()->AddObserver(this); }

// The manager and the table hold plain pointers to this layer, so both are detached here;
// otherwise a later notification or table callback would reach a destroyed object.
FragmentBagLayer::~FragmentBagLayer() {
    CFragmentMgr::GetInstance()->DelObserver(this);
    closeTip();
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

FragmentBagLayer* FragmentBagLayer::create() { return CreateNode<FragmentBagLayer>(); }

bool FragmentBagLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setSwallowTouches(false);
    m_table = AddConfigTableView("FragmentBag_TableView", false);
    m_sortType = ZDNSortLayer::GetSavedSortType(m_sortType);
    // Must follow the table and the saved sort type, as it uses both.
    UpdateView();
    return true;
}

void FragmentBagLayer::onExit() {
    closeTip();
    QMyTableViewLayer::onExit();
}

bool FragmentBagLayer::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    QMyLayer::ccTouchBegan(touch, event);
    if (touch) m_touch = touch->getLocation();
    return false;
}

void FragmentBagLayer::UpdateView() {
    std::vector<FRAGMENT_INFO> infos;
    for (const auto& entry : CFragmentMgr::GetInstance()->GetAllInfo()) infos.push_back(entry.second);
    // Without the hero table the manager's order stands, as in SortData.
    const bool rows = GameSingleton::shareGameSingleton()->getHeroLib() != nullptr;
    // Type -1 matches neither order in SortFragments, so the entries come back unsorted.
    m_list = SortFragments(infos, rows ? m_sortType : -1);
    if (m_table) m_table->reloadData();
}

// Unwraps the counts and has SortFragments look the rows up again. Without a hero table it leaves
// m_list as it is, keeping the rows already found.
void FragmentBagLayer::SortData(int sortType) {
    if (!GameSingleton::shareGameSingleton()->getHeroLib()) return;
    std::vector<FRAGMENT_INFO> infos;
    infos.reserve(m_list.size());
    for (const FragmentEntry& entry : m_list) infos.push_back(entry.info);
    m_list = SortFragments(infos, sortType);
}

void FragmentBagLayer::SortWithType(int sortType) {
    if (sortType == m_sortType) return;
    // Stored before sorting so that the next refill from UpdateView keeps the chosen order.
    m_sortType = sortType;
    SortData(sortType);
    if (m_table) m_table->reloadData();
}

void FragmentBagLayer::OnNotify(int, long) { UpdateView(); }

unsigned int FragmentBagLayer::numberOfCellsInTableView(qk::qkTableView*) {
    return static_cast<unsigned int>(m_list.size());
}

engine::TableViewCell* FragmentBagLayer::tableCellAtIndex(qk::qkTableView* table, unsigned int index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = qk::qkTableViewCell::create();
    // A reused cell still carries the icon of the entry it showed before.
    cell->removeAllChildrenWithCleanup(true);
    // An entry without a hero row keeps an empty cell, so cell indexes still match m_list.
    if (index >= m_list.size() || !m_list[index].hero) return cell;
    const FRAGMENT_INFO& info = m_list[index].info;
    if (engine::Node* icon = CreateResourceNode(kFragmentKind, info.id, info.count, "FragmentBag_TableCell"))
        cell->addChild(icon);
    return cell;
}

void FragmentBagLayer::tableCellTouched(qk::qkTableView*, engine::TableViewCell* cell) {
    if (cell) tapEntry(static_cast<size_t>(cell->getIdx()));
}

// Any earlier tip closes first, even when the index is out of range. With a need of 30, a count of
// 30 offers synthesis and 29 shows the tip; an entry without a hero row gets the tip whatever its
// count.
void FragmentBagLayer::tapEntry(size_t index) {
    closeTip();
    if (index >= m_list.size()) return;
    const FragmentEntry& entry = m_list[index];
    const int need = CFragmentMgr::GetInstance()->GetSyntheticNeed(entry.info.id);
    if (entry.hero && entry.info.count >= need) {
        // A downloaded text: its conversions are checked against the need
        // and the name before it is used.
        const std::string text =
            FormatDataText(CStringMgr::Instance()->GetStr("STR_FRAMENT_FRAGMENT_SYNTHETIC"), need, entry.hero->name);
        MsgBox(kSynthesisBox, text.c_str(), entry.info.id, this, true);
        return;
    }
    if (showMaterialInfo* tip = CreateItemTip(kFragmentKind, entry.info.id, m_touch)) {
        // Retained because closeTip calls into the tip later, when its parent may already have
        // dropped it.
        tip->retain();
        m_tip = tip;
        tip->MakeSureShowMe(false, false);
    }
}

void FragmentBagLayer::closeTip() {
    if (!m_tip) return;
    showMaterialInfo* tip = m_tip;
    // Cleared before the call, so a nested closeTip returns at once and the tip is released only
    // once. The release comes last because closeMyTip still runs on the tip.
    m_tip = nullptr;
    tip->closeMyTip();
    tip->release();
}

FragmentBagScene* FragmentBagScene::create() { return CreateNode<FragmentBagScene>(); }

bool FragmentBagScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (ChangeBagLayer* tabs = ChangeBagLayer::create()) addChild(tabs);
    BagButtonLayer* buttons = BagButtonLayer::create();
    FragmentBagLayer* list = FragmentBagLayer::create();
    if (list) addChild(list, 1);
    if (buttons) {
        // The list has to exist by now, as it receives the sort choices made on the buttons. It is
        // added at order 1, below the buttons at 4 and the toolbar at 5.
        buttons->SetSortDelegate(list);
        addChild(buttons, 4);
    }
    if (ToolbarWithScene* toolbar = ToolbarWithScene::create()) addChild(toolbar, 5);
    EnableTopLayer(2 | 4);
    return true;
}

}  // namespace kelvo
