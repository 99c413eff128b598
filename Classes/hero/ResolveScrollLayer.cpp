#include "hero/ResolveScrollLayer.h"

#include "base/qkAvlTree.h"
#include "draw/qkShaderSprite.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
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
    drawBagHeroIcon();
    if (m_table) m_table->reloadData();
    scheduleUpdate();
    return true;
}

void ResolveScrollLayer::drawBagHeroIcon() {
    for (BagDB* card : m_candidates) card->release();
    m_candidates.clear();
    HeroStorageLib* storage = GameSingleton::shareGameSingleton()->getHeroStorageLib();
    qk::qkAVLTree* cards = storage ? storage->heroTree : nullptr;
    for (int id = cards ? cards->getFirstProxyId() : -1; id != -1; id = cards->getNextProxyId(id)) {
        auto* card = dynamic_cast<BagDB*>(cards->getObjectByProxyId(id));
        if (card && ResolveSelection::IsCandidate(*card)) m_candidates.push_back(static_cast<BagDB*>(card->retain()));
    }
}

void ResolveScrollLayer::selectOneCell(int index) {
    if (index < 0 || index >= static_cast<int>(m_candidates.size())) return;
    if (m_table) m_offset = m_table->getContentOffset();
    if (!m_selection.toggle(*m_candidates[static_cast<size_t>(index)])) return;
    m_selectTree = m_selection.ids();
    m_reloadDue = true;
}

void ResolveScrollLayer::update(float) {
    if (!m_reloadDue) return;
    m_reloadDue = false;
    reLoadIcon();
}

void ResolveScrollLayer::reLoadIcon() {
    ++m_reloads;
    m_soul = m_selection.soul();
    m_coins = m_selection.coins();
    m_advanced = m_selection.advanced();
    drawBagHeroIcon();
    if (!m_table) return;
    m_table->reloadData();
    m_table->setContentOffset(m_offset, false);
}

engine::Size ResolveScrollLayer::cellSizeForTable(qk::qkTableView*) { return engine::Size(kCellWidth, kCellHeight); }

unsigned int ResolveScrollLayer::numberOfCellsInTableView(qk::qkTableView*) {
    return static_cast<unsigned int>(m_candidates.size() + kBlankCells);
}

engine::TableViewCell* ResolveScrollLayer::tableCellAtIndex(qk::qkTableView* table, unsigned int index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = qk::qkTableViewCell::create();
    cell->removeAllChildrenWithCleanup(true);
    cell->setContentSize(engine::Size(kCellWidth, kCellHeight));
    if (index >= m_candidates.size()) return cell;
    const BagDB& card = *m_candidates[index];
    std::string back, badge;
    GameCommonFun::setBackColorAndIconColor(card.heroDB.element_type, back, badge);
    for (const std::string& picture : {back, card.heroDB.pic_res}) {
        if (picture.empty()) continue;
        if (qk::qkShaderSprite* made = SpriteCreate(picture.c_str())) {
            made->setPosition(engine::Point(51, 51));
            cell->addChild(made);
        }
    }
    if (m_selection.contains(card.id))
        if (qk::qkShaderSprite* mark = SpriteCreate("selected_icon.png")) {
            mark->setAnchorPoint(engine::Point(0, 0));
            mark->setPosition(engine::Point(5, 3));
            cell->addChild(mark);
        }
    return cell;
}

void ResolveScrollLayer::tableCellTouched(qk::qkTableView*, engine::TableViewCell* cell) {
    if (cell) selectOneCell(static_cast<int>(cell->getIdx()));
}

}  // namespace kelvo
