/*
 * Shows the cards that pass ResolveSelection::IsCandidate in a table and turns taps into picks in
 * m_selection. A tap saves the scroll offset, toggles the card and sets a flag; update then calls
 * reLoadIcon, which copies the totals, rebuilds the candidates, reloads the table and tells the
 * buttons. A new sort type takes the same path without waiting for a frame. The picks live apart
 * from the candidate list, so rebuilding that list does not lose them.
 */
#include "hero/ResolveScrollLayer.h"

#include <cstdio>
#include <string>

#include "base/qkAvlTree.h"
#include "draw/qkShaderSprite.h"
#include "engine/services/UserDefault.h"
#include "hero/HeroCardFace.h"
#include "hero/HeroStorageFrame.h"
#include "hero/UIResolveLayer.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"

namespace kelvo {

ResolveScrollLayer::~ResolveScrollLayer() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    for (BagDB* card : m_candidates) card->release();
}

ResolveScrollLayer* ResolveScrollLayer::create() { return CreateNode<ResolveScrollLayer>(); }

bool ResolveScrollLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    m_table = AddConfigTableView("ResolveTableView", this, this, false);
    const std::string saved = engine::UserDefault::shared().getStringForKey(kSortKey, "");
    // Text that does not start with a number, such as an absent setting, falls back to type 0.
    if (std::sscanf(saved.c_str(), "%d", &m_sortType) != 1) m_sortType = 0;
    drawBagHeroIcon();
    if (m_table) {
        m_table->reloadData();
        if (m_table->getDirection() == engine::ScrollViewDirection::Vertical)
            m_table->setContentOffset(m_table->minContainerOffset(), false);
    }
    scheduleUpdate();
    return true;
}

void ResolveScrollLayer::drawBagHeroIcon() {
    // Each listed card holds one retain of ours, so it is given back here before the list is
    // emptied.
    for (BagDB* card : m_candidates) card->release();
    m_candidates.clear();
    HeroStorageLib* storage = GameSingleton::shareGameSingleton()->getHeroStorageLib();
    for (BagDB* card : HeroStorageFrame::SortHeroBag(storage ? storage->heroTree : nullptr, m_sortType))
        if (card && ResolveSelection::IsCandidate(*card)) m_candidates.push_back(static_cast<BagDB*>(card->retain()));
}

void ResolveScrollLayer::SortWithType(int sortType) {
    m_sortType = sortType;
    reLoadIcon();
}

void ResolveScrollLayer::setTableViewOffset() {
    if (m_table) m_offset = m_table->getContentOffset();
}

void ResolveScrollLayer::selectOneCell(int index) {
    // The blank cells after the cards can be tapped too: with 10 candidates the table has 16
    // cells, and indexes 10 to 15 stop here.
    if (index < 0 || index >= static_cast<int>(m_candidates.size())) return;
    setTableViewOffset();
    if (!m_selection.toggle(*m_candidates[static_cast<size_t>(index)])) return;
    m_selectTree = m_selection.ids();
    m_reloadDue = true;
}

void ResolveScrollLayer::update(float) {
    if (!m_reloadDue) return;
    // Cleared before the redraw, so several taps in one frame cost one reload.
    m_reloadDue = false;
    reLoadIcon();
}

void ResolveScrollLayer::reLoadIcon() {
    ++m_reloads;
    // The getters return these copies, so they must be refreshed before updateData asks the
    // buttons to redraw.
    m_soul = m_selection.soul();
    m_coins = m_selection.coins();
    m_advanced = m_selection.advanced();
    drawBagHeroIcon();
    if (m_table) {
        m_table->reloadData();
        m_table->setContentOffset(m_offset, false);
    }
    if (m_buttons) m_buttons->updateData();
}

engine::Size ResolveScrollLayer::cellSizeForTable(qk::qkTableView*) { return engine::Size(kCellWidth, kCellHeight); }

unsigned int ResolveScrollLayer::numberOfCellsInTableView(qk::qkTableView*) {
    return static_cast<unsigned int>(m_candidates.size() + kBlankCells);
}

engine::TableViewCell* ResolveScrollLayer::tableCellAtIndex(qk::qkTableView* table, unsigned int index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = qk::qkTableViewCell::create();
    // A dequeued cell still carries the face and mark of its former card.
    cell->removeAllChildrenWithCleanup(true);
    cell->setContentSize(engine::Size(kCellWidth, kCellHeight));
    if (index >= m_candidates.size()) return cell;
    const BagDB& card = *m_candidates[index];
    engine::Node* face = engine::Node::create();
    face->setContentSize(engine::Size(kFaceSide, kFaceSide));
    cell->addChild(face);
    DrawHeroCardFace(face, card, kLevelBoxHeight);
    // The mark goes by card id, not by index, so it follows the card when the order changes.
    if (m_selection.contains(card.id))
        if (qk::qkShaderSprite* mark = SpriteCreate("selected_icon.png")) {
            mark->setAnchorPoint(engine::Point(0, 0));
            mark->setPosition(engine::Point(5, 3));
            face->addChild(mark);
        }
    return cell;
}

void ResolveScrollLayer::tableCellHighlight(qk::qkTableView*, engine::TableViewCell*) {
    GameSound::PlayGameSound("SOUND_CLICK_OK");
}

void ResolveScrollLayer::tableCellTouched(qk::qkTableView*, engine::TableViewCell* cell) {
    if (cell) selectOneCell(static_cast<int>(cell->getIdx()));
}

}  // namespace kelvo
