// The list and grid view of most screens: the engine's scroll view with a
// data source that supplies cells by index and a delegate that hears about
// touches. Only the cells in the visible part of the content exist; cells
// that scroll out are recycled and handed back through dequeueCell.
//
// Several equal cells per row (vertical table) or per column (horizontal
// table), four margins and a padding after every cell on both axes. A
// finger on a cell highlights it, 0.5 s on it is a long press, and the touch
// is passed on to a menu put into the cell with addMenu.
//
// The data source and the delegate are not owned: a screen that sets one
// clears it (or drops the table) when it goes. Main thread only.
#pragma once

#include <set>

#include "engine/input/ScrollView.h"

namespace engine {
class Menu;
}

namespace qk {

class qkTableView;

// Child tag of the menu that a cell forwards touches to.
constexpr int kTableCellMenuTag = -8933;
constexpr float kTableLongPressDelay = 0.5f;
constexpr unsigned int kTableInvalidIndex = engine::TableViewCell::kInvalidIndex;

class qkTableViewCell : public engine::TableViewCell {
public:
    static qkTableViewCell* create();  // empty, autoreleased
    // Switches the menu's own touch handling off (the table passes touches
    // on), replaces a different menu under the tag, and adds it once.
    void addMenu(engine::Menu* menu);
    engine::Menu* getMenu() const;
};

class qkTableViewDataSource {
public:
    virtual ~qkTableViewDataSource() = default;
    // Never asked by the table; cellSizeForTable by default.
    virtual engine::Size tableCellSizeForIndex(qkTableView* table, unsigned int index);
    // The one size of every cell; zero by default.
    virtual engine::Size cellSizeForTable(qkTableView* table);
    // dequeueCell filled anew, or a new cell.
    virtual engine::TableViewCell* tableCellAtIndex(qkTableView* table, unsigned int index) = 0;
    virtual unsigned int numberOfCellsInTableView(qkTableView* table) = 0;
};

class qkTableViewDelegate : public engine::ScrollViewDelegate {
public:
    ~qkTableViewDelegate() override = default;
    // A tap on a cell.
    virtual void tableCellTouched(qkTableView* table, engine::TableViewCell* cell) = 0;
    virtual void tableCellLongTouched(qkTableView*, engine::TableViewCell*) {}
    virtual void tableCellHighlight(qkTableView*, engine::TableViewCell*) {}
    // The press ended: tap, move, cancel, a second finger, recycling.
    virtual void tableCellUnhighlight(qkTableView*, engine::TableViewCell*) {}
    virtual void tableCellWillRecycle(qkTableView*, engine::TableViewCell*) {}
    // True: the delegate handled it and the table does nothing else with it.
    virtual bool tableViewTouchBegan(qkTableView*, engine::Touch*) { return false; }
    virtual bool tableViewTouchMoved(qkTableView*, engine::Touch*) { return false; }
    virtual bool tableViewTouchEnded(qkTableView*, engine::Touch*) { return false; }
    // Told after the table has handled the cancel.
    virtual void tableViewTouchCancelled(qkTableView*, engine::Touch*) {}
};

class qkTableView : public engine::ScrollView, public engine::ScrollViewDelegate {
public:
    qkTableView();
    ~qkTableView() override;
    // initWithViewSize, the data source, the content size. Autoreleased.
    static qkTableView* create(qkTableViewDataSource* source, const engine::Size& viewSize,
                               engine::Node* container = nullptr);
    // Fill order bottom-up, direction vertical, the table its own scroll delegate.
    bool initWithViewSize(const engine::Size& viewSize, engine::Node* container = nullptr) override;

    // Throws every shown cell away and lays out anew from the start.
    void reloadData();
    // The oldest recycled cell (autoreleased), or null.
    engine::TableViewCell* dequeueCell();
    // The shown cell with that index, or null.
    engine::TableViewCell* cellAtIndex(unsigned int index) const;
    void updateCellAtIndex(unsigned int index);
    void insertCellAtIndex(unsigned int index);
    void removeCellAtIndex(unsigned int index);
    void setVerticalFillOrder(engine::TableViewVerticalFillOrder order);
    engine::TableViewVerticalFillOrder getVerticalFillOrder() const { return m_eFillOrder; }
    qkTableViewDataSource* getDataSource() const { return m_pSource; }
    void setDataSource(qkTableViewDataSource* source) { m_pSource = source; }
    qkTableViewDelegate* getDelegate() const { return m_pTableDelegate; }
    void setDelegate(qkTableViewDelegate* delegate) { m_pTableDelegate = delegate; }

    // Geometry (exposed for tests and screens): the cell's place in the
    // container, and the index at a container point (kTableInvalidIndex for none).
    engine::Point offsetFromIndex(unsigned int index);
    unsigned int indexFromOffset(engine::Point offset);
    void updateContentSize();
    engine::TableViewCell* getPressedCell() const { return m_pPressedCell; }
    unsigned int shownCount() const;
    unsigned int recycledCount() const;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void updateInset() override;
    void deaccelerateScrolling(float dt) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // Being covered or removed ends a press as a cancel.
    void onExit() override;

    // Public layout fields, set by the screen builder.
    float m_fMarginL;
    float m_fMarginR;
    float m_fMarginT;
    float m_fMarginB;
    float m_fPadding;
    int m_nSub;                             // cells per row (column); below 1 counts as 1
    qkTableViewDelegate* m_pTableDelegate;  // not owned

protected:
    void longPressUpdate(float dt);
    int cellsPerLine() const { return m_nSub < 1 ? 1 : m_nSub; }
    unsigned int cellCount();
    engine::Size cellSize();
    // A cell plus padding has room on both axes (otherwise nothing shows).
    bool hasCellRoom();
    engine::Point rawOffsetFromIndex(unsigned int index, const engine::Size& cell);
    int rawIndexFromOffset(engine::Point offset, const engine::Size& cell);
    void setIndexForCell(unsigned int index, engine::TableViewCell* cell);
    void addCellIfNecessary(engine::TableViewCell* cell);
    void moveCellOutOfSight(engine::TableViewCell* cell);
    void rebuildShownIndices();
    // Ends the press: the menu's cancel, unhighlight, timer off.
    void abandonPress();
    engine::Menu* pressedMenu() const;

    engine::TableViewCell* m_pPressedCell;  // retained while pressed
    engine::TableViewVerticalFillOrder m_eFillOrder;
    std::set<unsigned int>* m_pShownIndices;
    engine::Array* m_pShownCells;
    engine::Array* m_pRecycledCells;
    qkTableViewDataSource* m_pSource;
    int m_eLastDirection;
    bool m_bMenuTouch;
};

}  // namespace qk
