/*
 * Lays out equal cells in lines by pure arithmetic and keeps cell objects only for the indices the
 * view currently covers. Each scroll turns the container offset into a first and last index,
 * recycles the shown cells outside that range and asks the data source for the missing ones. The
 * shown array is kept in ascending index order and the index set mirrors it, so the two must
 * change together. A touch uses the same arithmetic to find the pressed cell, which stays retained
 * until the press ends as a tap or is abandoned. Delegate and menu calls may change or drop the
 * table, so the handlers keep objects alive around them and check the state again afterwards.
 */
#include "ui/qkTableView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "ui/qkKeepAlive.h"

using engine::Array;
using engine::Event;
using engine::Menu;
using engine::Node;
using engine::Point;
using engine::ScrollViewDirection;
using engine::Size;
using engine::TableViewCell;
using engine::Touch;

namespace qk {

namespace {
// Factor on the scroll distance per tick: a step of 10 points falls to kStopDistance after 45
// ticks, as 10 * 0.95^45 is just below 1.
constexpr float kDecelerationRate = 0.95f;
// Share of the view size by which a bouncing table may overshoot: 80 points for a view 400 high.
constexpr float kInsetRatio = 0.2f;
constexpr float kStopDistance = 1.0f;
}  // namespace

// ---- cell ----

qkTableViewCell* qkTableViewCell::create() {
    qkTableViewCell* cell = new qkTableViewCell();
    return engine::autoreleasedIf(cell, cell->init());
}

void qkTableViewCell::addMenu(Menu* menu) {
    if (!menu) return;
    menu->setTouchEnabled(false);
    Node* existing = getChildByTag(kTableCellMenuTag);
    // The same menu added twice is left in place; only a different one under the tag is removed.
    if (existing && existing != menu) removeChild(existing, true);
    if (menu->getParent() != this) addChild(menu, 0, kTableCellMenuTag);
}

Menu* qkTableViewCell::getMenu() const { return dynamic_cast<Menu*>(getChildByTag(kTableCellMenuTag)); }

// ---- data source ----

Size qkTableViewDataSource::tableCellSizeForIndex(qkTableView* table, unsigned int) { return cellSizeForTable(table); }

Size qkTableViewDataSource::cellSizeForTable(qkTableView*) { return Size(); }

// ---- table ----

qkTableView::qkTableView()
    : m_fMarginL(0),
      m_fMarginR(0),
      m_fMarginT(0),
      m_fMarginB(0),
      m_fPadding(0),
      m_nSub(1),
      m_pTableDelegate(nullptr),
      m_pPressedCell(nullptr),
      m_eFillOrder(engine::kTableViewFillBottomUp),
      m_pShownIndices(nullptr),
      m_pShownCells(nullptr),
      m_pRecycledCells(nullptr),
      m_pSource(nullptr),
      m_eLastDirection(-1),
      m_bMenuTouch(false) {}

qkTableView::~qkTableView() {
    // Non-null only when the table dies in the middle of a press, since the press holds its own
    // reference to the cell.
    if (m_pPressedCell) m_pPressedCell->release();
    delete m_pShownIndices;
    if (m_pShownCells) m_pShownCells->release();
    if (m_pRecycledCells) m_pRecycledCells->release();
}

qkTableView* qkTableView::create(qkTableViewDataSource* source, const Size& viewSize, Node* container) {
    qkTableView* table = new qkTableView();
    if (!table->initWithViewSize(viewSize, container)) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    // The source arrives after init, so cellCount and cellSize report zero during init. The
    // content size is therefore computed here, once the source can answer.
    table->m_pSource = source;
    table->updateContentSize();
    return table;
}

bool qkTableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    // The containers are created only when missing, so a second init keeps the existing ones
    // instead of leaking them.
    if (!m_pShownCells) m_pShownCells = new Array();
    if (!m_pRecycledCells) m_pRecycledCells = new Array();
    if (!m_pShownIndices) m_pShownIndices = new std::set<unsigned int>();
    m_eFillOrder = engine::kTableViewFillBottomUp;
    setDirection(ScrollViewDirection::Vertical);
    // Qualified because the table's own setDelegate hides this one and takes a different delegate
    // type. The table listens to its own scrolling and passes it on to m_pTableDelegate.
    ScrollView::setDelegate(this);
    return true;
}

unsigned int qkTableView::cellCount() { return m_pSource ? m_pSource->numberOfCellsInTableView(this) : 0; }

Size qkTableView::cellSize() { return m_pSource ? m_pSource->cellSizeForTable(this) : Size(); }

// Guards the divisions in rawIndexFromOffset. Padding counts as room: a cell of zero height with
// padding 4 passes, with padding 0 it does not.
bool qkTableView::hasCellRoom() {
    const Size cell = cellSize();
    return cell.width + m_fPadding > 0 && cell.height + m_fPadding > 0;
}

unsigned int qkTableView::shownCount() const { return m_pShownCells ? m_pShownCells->count() : 0; }

unsigned int qkTableView::recycledCount() const { return m_pRecycledCells ? m_pRecycledCells->count() : 0; }

// Ten cells at 3 per line make (10 + 2) / 3 = 4 lines. With cells of 100 x 50, padding 5 and no
// margins, a vertical table gets 315 x 220, as the padding also follows the last cell. Without
// cells there are 0 lines, and only margins remain along the scroll axis.
void qkTableView::updateContentSize() {
    const Size cell = cellSize();
    const unsigned int count = cellCount();
    const float n = static_cast<float>(cellsPerLine());
    const float lines = static_cast<float>((count + cellsPerLine() - 1) / cellsPerLine());
    const float p = m_fPadding;
    Size size;
    if (getDirection() == ScrollViewDirection::Horizontal)
        size = Size(lines * cell.width + lines * p + m_fMarginL + m_fMarginR,
                    n * cell.height + n * p + m_fMarginT + m_fMarginB);
    else
        size = Size(n * cell.width + n * p + m_fMarginL + m_fMarginR,
                    lines * cell.height + lines * p + m_fMarginT + m_fMarginB);
    setContentSize(size);
    const int direction = static_cast<int>(getDirection());
    // The position is reset only after a direction change or when reloadData has set
    // m_eLastDirection to -1. An insertion that merely changes the size therefore does not send
    // the list back to its start.
    if (direction != m_eLastDirection) {
        if (getDirection() == ScrollViewDirection::Horizontal)
            setContentOffset(Point(0, 0));
        else
            setContentOffset(Point(0, minContainerOffset().y));
        m_eLastDirection = direction;
    }
}

Point qkTableView::rawOffsetFromIndex(unsigned int index, const Size& cell) {
    const unsigned int n = static_cast<unsigned int>(cellsPerLine());
    const float q = static_cast<float>(index / n), r = static_cast<float>(index % n);
    const float p = m_fPadding;
    Point at;
    if (getDirection() == ScrollViewDirection::Horizontal)
        at = Point(q * cell.width + q * p + m_fMarginL, r * cell.height + r * p + m_fMarginT);
    else
        at = Point(r * cell.width + r * p + m_fMarginL, q * cell.height + q * p + m_fMarginT);
    // Top-down mirrors y inside the content: with a height of 220 the 110 above becomes 220 - 110
    // - 50 = 60. The cell height is subtracted because the position is the cell's lower corner.
    // The result depends on the current content height.
    if (m_eFillOrder == engine::kTableViewFillTopDown)
        at.y = getContainer()->getContentSize().height - at.y - cell.height;
    return at;
}

Point qkTableView::offsetFromIndex(unsigned int index) { return rawOffsetFromIndex(index, cellSize()); }

int qkTableView::rawIndexFromOffset(Point offset, const Size& cell) {
    const int count = static_cast<int>(cellCount());
    if (count == 0) return -1;
    const float p = m_fPadding;
    // No division by a cell that has no room.
    if (cell.width + p <= 0 || cell.height + p <= 0) return -1;
    if (m_eFillOrder == engine::kTableViewFillTopDown)
        offset.y = getContainer()->getContentSize().height - offset.y - cell.height;
    const int n = cellsPerLine();
    int line = 0, place = 0;
    if (getDirection() == ScrollViewDirection::Horizontal) {
        line = static_cast<int>((offset.x - m_fMarginL) / (p + cell.width));
        place = static_cast<int>((offset.y - m_fMarginT) / (p + cell.height));
    } else {
        line = static_cast<int>((offset.y - m_fMarginT) / (p + cell.height));
        place = static_cast<int>((offset.x - m_fMarginL) / (p + cell.width));
    }
    // Keeps a point beside the grid on its own line: at 3 per line, place 5 becomes 2 instead of
    // running into the next line.
    place = std::min(std::max(place, 0), n - 1);
    int index = line * n + place;
    if (index < 0) index = 0;
    if (index > count - 1) return -1;
    return index;
}

unsigned int qkTableView::indexFromOffset(Point offset) {
    const int index = rawIndexFromOffset(offset, cellSize());
    return index < 0 ? kTableInvalidIndex : static_cast<unsigned int>(index);
}

void qkTableView::setIndexForCell(unsigned int index, TableViewCell* cell) {
    // The computed positions are lower-left corners, so the anchor has to be at the origin.
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(offsetFromIndex(index));
    cell->setIdx(index);
}

// The cell must already carry its index, which decides its slot: with 3, 4, 6 shown, cell 5 goes
// in at slot 2. The scroll code relies on this order when it trims from the two ends only.
void qkTableView::addCellIfNecessary(TableViewCell* cell) {
    if (cell->getParent() != getContainer()) getContainer()->addChild(cell);
    unsigned int at = m_pShownCells->count();
    for (unsigned int i = 0; i < m_pShownCells->count(); ++i)
        if (static_cast<TableViewCell*>(m_pShownCells->objectAtIndex(i))->getIdx() > cell->getIdx()) {
            at = i;
            break;
        }
    m_pShownCells->insertObject(cell, at);
    m_pShownIndices->insert(cell->getIdx());
}

void qkTableView::moveCellOutOfSight(TableViewCell* cell) {
    qkKeepAlive keep(cell);
    if (cell == m_pPressedCell) abandonPress();  // no later tap reports a recycled cell
    // The delegate is told while the cell still has its index and its parent.
    if (m_pTableDelegate) m_pTableDelegate->tableCellWillRecycle(this, cell);
    m_pRecycledCells->addObject(cell);
    // The index is read here for the mirror set, so this must come before reset().
    m_pShownIndices->erase(cell->getIdx());
    m_pShownCells->removeObject(cell);
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
}

// Needed after renumbering: when 4, 5 become 5, 6, the old entries would claim cells that are no
// longer shown and hide the ones that are.
void qkTableView::rebuildShownIndices() {
    m_pShownIndices->clear();
    for (unsigned int i = 0; i < m_pShownCells->count(); ++i)
        m_pShownIndices->insert(static_cast<TableViewCell*>(m_pShownCells->objectAtIndex(i))->getIdx());
}

TableViewCell* qkTableView::dequeueCell() {
    if (!m_pRecycledCells || m_pRecycledCells->count() == 0) return nullptr;
    TableViewCell* cell = static_cast<TableViewCell*>(m_pRecycledCells->objectAtIndex(0));
    // The recycled array may hold the last reference, so the cell is handed to the autorelease
    // pool before it is removed. The caller has to add or retain it to keep it.
    cell->retain();
    cell->autorelease();
    m_pRecycledCells->removeObjectAtIndex(0);
    return cell;
}

TableViewCell* qkTableView::cellAtIndex(unsigned int index) const {
    // The set answers the common miss without walking the array.
    if (!m_pShownIndices || !m_pShownIndices->count(index)) return nullptr;
    for (unsigned int i = 0; i < m_pShownCells->count(); ++i) {
        TableViewCell* cell = static_cast<TableViewCell*>(m_pShownCells->objectAtIndex(i));
        if (cell->getIdx() == index) return cell;
    }
    return nullptr;
}

void qkTableView::updateCellAtIndex(unsigned int index) {
    if (index == kTableInvalidIndex) return;
    const unsigned int count = cellCount();
    if (count == 0 || index > count - 1) return;
    // The old cell is recycled before the source is asked, so dequeueCell can supply it again for
    // the same index. A count above zero also proves that m_pSource is set.
    if (TableViewCell* shown = cellAtIndex(index)) moveCellOutOfSight(shown);
    TableViewCell* cell = m_pSource->tableCellAtIndex(this, index);
    ENGINE_ASSERT(cell != nullptr, "the data source gave no cell");
    // The index stays out of the set, so the next scroll over it asks the source again.
    if (!cell) return;
    setIndexForCell(index, cell);
    addCellIfNecessary(cell);
}

// The source must already count the new cell, or an insertion at the end is rejected by the range
// check.
void qkTableView::insertCellAtIndex(unsigned int index) {
    if (index == kTableInvalidIndex) return;
    const unsigned int count = cellCount();
    if (count == 0 || index > count - 1) return;
    if (TableViewCell* shown = cellAtIndex(index)) {
        // With 3, 4, 5 shown, inserting at 4 renumbers the last two to 5 and 6 and moves them to
        // their new places, which leaves index 4 free for the new cell.
        for (unsigned int i = m_pShownCells->indexOfObject(shown); i < m_pShownCells->count(); ++i) {
            TableViewCell* cell = static_cast<TableViewCell*>(m_pShownCells->objectAtIndex(i));
            setIndexForCell(cell->getIdx() + 1, cell);
        }
        rebuildShownIndices();
    }
    TableViewCell* cell = m_pSource->tableCellAtIndex(this, index);
    ENGINE_ASSERT(cell != nullptr, "the data source gave no cell");
    if (cell) {
        setIndexForCell(index, cell);
        addCellIfNecessary(cell);
    }
    updateContentSize();
}

// The range check uses the source's present count, so removing the last index works only while the
// source still counts it.
void qkTableView::removeCellAtIndex(unsigned int index) {
    if (index == kTableInvalidIndex) return;
    const unsigned int count = cellCount();
    if (count == 0 || index > count - 1) return;
    TableViewCell* cell = cellAtIndex(index);
    if (!cell) return;
    // Taken before the removal: with 3, 4, 5 shown, removing 4 gives slot 1, and afterwards the
    // old 5 sits in that slot and becomes 4.
    const unsigned int at = m_pShownCells->indexOfObject(cell);
    moveCellOutOfSight(cell);
    for (unsigned int i = at; i < m_pShownCells->count(); ++i) {
        TableViewCell* later = static_cast<TableViewCell*>(m_pShownCells->objectAtIndex(i));
        setIndexForCell(later->getIdx() - 1, later);
    }
    rebuildShownIndices();
}

void qkTableView::reloadData() {
    qkKeepAlive keep(this);
    // Makes updateContentSize below put the scroll position back to the start.
    m_eLastDirection = -1;
    // Ends the press first, so the delegate hears the unhighlight before the recycling of the same
    // cell.
    if (m_pPressedCell) abandonPress();
    for (unsigned int i = 0; i < m_pShownCells->count(); ++i) {
        TableViewCell* cell = static_cast<TableViewCell*>(m_pShownCells->objectAtIndex(i));
        if (m_pTableDelegate) m_pTableDelegate->tableCellWillRecycle(this, cell);
        m_pRecycledCells->addObject(cell);
        cell->reset();
        if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
    }
    m_pShownIndices->clear();
    m_pShownCells->release();
    // A fresh array replaces the old one as a whole, because removing entries inside the loop
    // would shift the slots it walks over.
    m_pShownCells = new Array();
    updateContentSize();
    // Fills the visible range at once instead of waiting for the first scroll.
    if (cellCount() > 0) scrollViewDidScroll(this);
}

void qkTableView::setVerticalFillOrder(engine::TableViewVerticalFillOrder order) {
    if (m_eFillOrder == order) return;
    m_eFillOrder = order;
    // Every position depends on the fill order, so cells already placed must be laid out again.
    if (m_pShownCells && m_pShownCells->count() > 0) reloadData();
}

// Bottom-up, with ten cells 50 high in one column, no padding or margins, a view of 120 and an
// offset of -110: the lower edge 110 gives start 2, the upper edge 230 gives end 4, so cells 2 to
// 4 are shown.
void qkTableView::scrollViewDidScroll(engine::ScrollView*) {
    if (!m_pShownCells) return;  // not initialised yet
    const unsigned int count = cellCount();
    if (count == 0) return;
    if (m_pTableDelegate) m_pTableDelegate->scrollViewDidScroll(this);
    if (!hasCellRoom()) return;
    const Size cell = cellSize();
    const unsigned int last = count - 1;
    const float scaleX = getContainer()->getScaleX(), scaleY = getContainer()->getScaleY();
    const bool topDown = m_eFillOrder == engine::kTableViewFillTopDown;
    // The container moves against the view, so the negated offset is the view's lower-left corner
    // inside the content.
    Point offset = getContentOffset() * -1.0f;
    // Top-down starts at the upper edge. The cell height is taken off because rawIndexFromOffset
    // subtracts it again when it mirrors y: in a content 500 high, 110 + 120 - 50 = 180 becomes
    // 500 - 180 - 50 = 270, the distance from the content's top to the view's top, so start is 5.
    if (topDown) offset.y += getViewSize().height / scaleY - cell.height;
    int found = rawIndexFromOffset(offset, cell);
    // A -1 here means past the last cell, since empty tables and cells without room have already
    // returned.
    const unsigned int start = found < 0 ? last : static_cast<unsigned int>(found);
    if (topDown)
        offset.y -= getViewSize().height / scaleY;
    else
        offset.y += getViewSize().height / scaleY;
    // Moves to the right edge, so that end takes in the far places of the last visible line.
    offset.x += getViewSize().width / scaleX;
    found = rawIndexFromOffset(offset, cell);
    const unsigned int end = found < 0 ? last : static_cast<unsigned int>(found);

    // Cells leave before new ones are requested, so the source can reuse them: going from 2 to 4
    // on to 3 to 5 recycles cell 2 and then asks for cell 5.
    while (m_pShownCells->count() > 0) {
        TableViewCell* first = static_cast<TableViewCell*>(m_pShownCells->objectAtIndex(0));
        if (first->getIdx() >= start) break;
        moveCellOutOfSight(first);
    }
    while (m_pShownCells->count() > 0) {
        TableViewCell* tail = static_cast<TableViewCell*>(m_pShownCells->lastObject());
        if (!(tail->getIdx() > end && tail->getIdx() <= last)) break;
        moveCellOutOfSight(tail);
    }
    for (unsigned int i = start; i <= end && i <= last; ++i)
        if (!m_pShownIndices->count(i)) updateCellAtIndex(i);
}

void qkTableView::scrollViewDidZoom(engine::ScrollView*) {}

void qkTableView::updateInset() {
    if (!getContainer()) return;
    const Point view(getViewSize().width * kInsetRatio, getViewSize().height * kInsetRatio);
    // For a vertical table with a view 400 high and offsets from -600 to 0, the bounce range
    // becomes -680 to 80. The axis that does not scroll is pinned to 0 below.
    m_fMaxInset = maxContainerOffset() + view;
    m_fMinInset = minContainerOffset() - view;
    if (getDirection() == ScrollViewDirection::Horizontal) {
        m_fMaxInset.y = m_fMinInset.y = 0;
    } else if (getDirection() == ScrollViewDirection::Vertical) {
        m_fMaxInset.x = m_fMinInset.x = 0;
    }
}

void qkTableView::deaccelerateScrolling(float) {
    // A finger has taken hold again, so the remaining momentum is dropped.
    if (m_bDragging) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        return;
    }
    Node* container = getContainer();
    container->setPosition(container->getPosition() + m_tScrollDistance);
    // A bouncing table may glide into the inset zone; otherwise the plain content limits apply.
    const Point lo = m_bBounceable ? m_fMinInset : minContainerOffset();
    const Point hi = m_bBounceable ? m_fMaxInset : maxContainerOffset();
    m_tScrollDistance = m_tScrollDistance * kDecelerationRate;
    setContentOffset(container->getPosition());
    // Read again, because setContentOffset and the callbacks it leads to may have changed the
    // position.
    const Point p = container->getPosition();
    const ScrollViewDirection dir = getDirection();
    const bool faded =
        std::fabs(m_tScrollDistance.x) <= kStopDistance && std::fabs(m_tScrollDistance.y) <= kStopDistance;
    const bool beyond = p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y;
    const bool onX = p.x == lo.x || p.x == hi.x, onY = p.y == lo.y || p.y == hi.y;
    // Only the scrolling axis counts. In a vertical bouncing table both x limits are 0, so onX
    // holds at x = 0 and would stop the glide on its first tick.
    const bool atLimit = (dir == ScrollViewDirection::Horizontal && onX) ||
                         (dir == ScrollViewDirection::Vertical && onY) ||
                         (dir == ScrollViewDirection::Both && (onX || onY));
    if (faded || beyond || atLimit) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        // Brings a container that overshot back within its limits, with animation.
        relocateContainer(true);
    }
}

// ---- touches ----

Menu* qkTableView::pressedMenu() const {
    // Looked up at each use, because a callback may have replaced or removed the cell's menu.
    return m_pPressedCell ? dynamic_cast<Menu*>(m_pPressedCell->getChildByTag(kTableCellMenuTag)) : nullptr;
}

// Harmless without a press. The fields are cleared before the menu and the delegate are called, so
// a nested call finds nothing to end and the delegate hears one unhighlight per press. The local
// pointer carries the press's reference until the final release.
void qkTableView::abandonPress() {
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkTableView::longPressUpdate));
    TableViewCell* cell = m_pPressedCell;
    if (!cell) return;
    // Must be read before m_pPressedCell is cleared, since pressedMenu goes through that field.
    Menu* menu = m_bMenuTouch ? pressedMenu() : nullptr;
    m_pPressedCell = nullptr;
    m_bMenuTouch = false;
    qkKeepAlive keepMenu(menu);
    if (menu && menu->getState() == engine::MenuState::TrackingTouch) menu->ccTouchCancelled(nullptr, nullptr);
    if (m_pTableDelegate) m_pTableDelegate->tableCellUnhighlight(this, cell);
    cell->release();
}

bool qkTableView::ccTouchBegan(Touch* touch, Event* event) {
    if (!isVisible()) return false;
    qkKeepAlive keep(this);
    // A delegate that claims the touch keeps it from the scroll view too, so no scrolling and no
    // press begin.
    if (m_pTableDelegate && m_pTableDelegate->tableViewTouchBegan(this, touch)) return true;
    const bool taken = ScrollView::ccTouchBegan(touch, event);
    if (!taken) return false;
    if (m_pTouches->count() == 1) {
        if (m_pPressedCell) abandonPress();
        const Size cell = cellSize();
        Point at = getContainer()->convertTouchToNodeSpace(touch);
        // Pairs with the mirroring in rawIndexFromOffset, which subtracts the cell height once
        // more.
        if (m_eFillOrder == engine::kTableViewFillTopDown) at.y -= cell.height;
        const int index = rawIndexFromOffset(at, cell);
        TableViewCell* pressed = index < 0 ? nullptr : cellAtIndex(static_cast<unsigned int>(index));
        if (pressed) {
            const Point local = pressed->convertTouchToNodeSpace(touch);
            // The index alone is too generous: with a width of 100 and padding 5, a finger at x =
            // 103 still maps to the first cell, but lies outside its rectangle and presses
            // nothing.
            if (!engine::Rect(0, 0, cell.width, cell.height).containsPoint(local)) pressed = nullptr;
        }
        if (pressed) {
            // This reference belongs to the press; abandonPress or the tap branch of ccTouchEnded
            // releases it.
            pressed->retain();
            m_pPressedCell = pressed;
            qkKeepAlive keepCell(pressed);
            if (Menu* menu = pressedMenu()) m_bMenuTouch = menu->ccTouchBegan(touch, event);
            // The menu's handler may have ended the press, for example by reloading the table, so
            // it is checked here and once more after the highlight before the timer starts.
            if (m_pPressedCell == pressed && m_pTableDelegate) {
                m_pTableDelegate->tableCellHighlight(this, pressed);
                if (m_pPressedCell == pressed)
                    scheduleOnce(ENGINE_SCHEDULE_SELECTOR(qkTableView::longPressUpdate), kTableLongPressDelay);
            }
        }
    } else if (m_pTouches->count() > 1 && m_pPressedCell) {
        // A second finger means a gesture on the whole table, so the cell can no longer be tapped.
        abandonPress();
    }
    return true;
}

void qkTableView::ccTouchMoved(Touch* touch, Event* event) {
    qkKeepAlive keep(this);
    if (m_pTableDelegate && m_pTableDelegate->tableViewTouchMoved(this, touch)) return;
    ScrollView::ccTouchMoved(touch, event);
    // Once the scroll view counts the touch as a move, it is no longer a tap. The menu still gets
    // this move, and is then cancelled if it is still tracking.
    if (m_bTouchMoved && m_pPressedCell) {
        if (Menu* menu = m_bMenuTouch ? pressedMenu() : nullptr) {
            qkKeepAlive keepMenu(menu);
            menu->ccTouchMoved(touch, event);
        }
        abandonPress();  // the menu's cancel, unhighlight, timer off
    }
}

void qkTableView::ccTouchEnded(Touch* touch, Event* event) {
    qkKeepAlive keep(this);
    if (!isVisible() || (m_pTableDelegate && m_pTableDelegate->tableViewTouchEnded(this, touch))) {
        // No tap, but the finger is let go: a table that kept it would refuse
        // every later finger, and no cell stays highlighted.
        abandonPress();
        if (m_pTouches->containsObject(touch)) {
            m_pTouches->removeObject(touch);
            if (m_pTouches->count() == 0) m_bDragging = m_bTouchMoved = false;
        }
        return;
    }
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkTableView::longPressUpdate));
    if (TableViewCell* cell = m_pPressedCell) {
        // Compared in world coordinates: the finger may have left the table without the press
        // being ended by a move.
        if (!getViewRect().containsPoint(touch->getLocation())) {
            abandonPress();  // ended outside: unhighlight, no tap
        } else {
            Menu* menu = m_bMenuTouch ? pressedMenu() : nullptr;
            // Cleared before the callbacks, as in abandonPress, so a tap handler that reloads or
            // closes the table cannot end the same press twice. The local cell keeps the reference
            // until the release below.
            m_pPressedCell = nullptr;
            m_bMenuTouch = false;
            qkKeepAlive keepMenu(menu);
            if (m_pTableDelegate) m_pTableDelegate->tableCellUnhighlight(this, cell);
            // The delegate is tested again because the unhighlight may have cleared it.
            if (m_pTableDelegate) m_pTableDelegate->tableCellTouched(this, cell);
            // A button in a cell fires after the cell's tap (unless that closed it).
            if (menu && menu->getState() == engine::MenuState::TrackingTouch) menu->ccTouchEnded(touch, event);
            cell->release();
        }
    }
    ScrollView::ccTouchEnded(touch, event);
}

void qkTableView::ccTouchCancelled(Touch* touch, Event* event) {
    qkKeepAlive keep(this);
    ScrollView::ccTouchCancelled(touch, event);
    abandonPress();
    if (m_pTableDelegate) m_pTableDelegate->tableViewTouchCancelled(this, touch);
}

// The press goes on after a long press: unless the delegate ends it, lifting the finger inside the
// view still reports a tap.
void qkTableView::longPressUpdate(float) {
    if (!m_pTableDelegate || !m_pPressedCell) return;
    qkKeepAlive keep(this);
    qkKeepAlive keepCell(m_pPressedCell);
    m_pTableDelegate->tableCellLongTouched(this, m_pPressedCell);
}

void qkTableView::onExit() {
    // Before the base exit, so the menu's cancel and the unhighlight come before the scroll view
    // shuts down.
    abandonPress();
    ScrollView::onExit();
}

}  // namespace qk
