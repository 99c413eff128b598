// The bag's material tab (scene 49): the owned materials and items with
// their counts, sorted usable-first (15) or by attribute (18). A tap on a
// usable item (type 4) asks to use it; a tap on any other material shows
// its tooltip. Main thread only.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "hero/ZDNSortLayer.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"
#include "ui/qkTableView.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class FontStyle;
class MaterialConfig;
class showMaterialInfo;

class MaterialBagTableView : public QMyLayer,
                             public qk::qkTableViewDataSource,
                             public qk::qkTableViewDelegate,
                             public GameCommonFun,
                             public SortDelegate {
public:
    static constexpr int kDefaultSort = 15;
    static constexpr int kUsableType = 4;
    static constexpr int kUseItemAction = 28;
    static constexpr float kCellWidth = 101;
    static constexpr float kCellHeight = 125;
    static constexpr int kBlankCells = 5;

    ~MaterialBagTableView() override;
    static MaterialBagTableView* create();
    bool init() override;
    void onExit() override;

    // The tree's records in insertion order, empty entries left out, sorted
    // by SortByType. Borrowed pointers: the tree keeps them.
    static std::vector<MaterialConfig*> SortMaterialBag(qk::qkAVLTree* tree, int sortType);
    // 15: by id; 18: by "attr_type", then id; any other type keeps the order.
    static void SortByType(std::vector<MaterialConfig*>& rows, int sortType);
    static bool MaterialCmpEnableUse(const MaterialConfig* a, const MaterialConfig* b);
    static bool MaterialCmpAttribute(const MaterialConfig* a, const MaterialConfig* b);

    int GetSortType() override { return m_sortType; }
    // Stores the type, reloads, and keeps it in "keyMaterialSort".
    void SortWithType(int sortType) override;
    void resortTableView() { SortWithType(m_sortType); }

    // Closes the shown tooltip and opens one for the record at the last
    // touch point.
    void showItemInfo(MaterialConfig* row);
    // Closes the shown tooltip and asks whether to use the item; the box's
    // OK sends the use request with its id.
    void useItem(MaterialConfig* row);

    // The shown records, retained while listed.
    const std::vector<MaterialConfig*>& shown() const { return m_shown; }
    qk::qkTableView* getResolveScrollView() const { return m_table; }
    showMaterialInfo* getTip() const { return m_tip; }

    engine::Size cellSizeForTable(qk::qkTableView* table) override;
    engine::TableViewCell* tableCellAtIndex(qk::qkTableView* table, unsigned int index) override;
    unsigned int numberOfCellsInTableView(qk::qkTableView* table) override;
    void tableCellTouched(qk::qkTableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(qk::qkTableView* table, engine::TableViewCell* cell) override;
    bool tableViewTouchBegan(qk::qkTableView* table, engine::Touch* touch) override;
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

private:
    // Fills each owned record from its table row and lists those with a row
    // and a count of at least 1.
    void loadList();
    void clearList();
    void closeTip();

    std::vector<MaterialConfig*> m_shown;  // retained
    qk::qkTableView* m_table = nullptr;
    showMaterialInfo* m_tip = nullptr;  // retained
    FontStyle* m_style = nullptr;       // the singleton's
    engine::Point m_touch;
    int m_sortType = kDefaultSort;
};

// Title, back and sort buttons, and the bag's tabs.
class MaterialBagBtnLayer : public QMyLayer {
public:
    static MaterialBagBtnLayer* create();
    bool init() override;
    // The grid the sort dialog sorts; a sibling, borrowed.
    void setSortDelegate(SortDelegate* grid) { m_grid = grid; }
    void OnClickSort(engine::Object* sender);
    // The state the bag found, then the world map, pushed.
    void OnOperBack() override;

private:
    SortDelegate* m_grid = nullptr;
};

class MaterialBagUILayer : public QMyLayer {
public:
    static constexpr int kMaterialState = 4;
    ~MaterialBagUILayer() override;
    static MaterialBagUILayer* create();
    bool init() override;
    MaterialBagBtnLayer* getBtnLayer() const { return m_buttons; }
    MaterialBagTableView* getTableLayer() const { return m_table; }
    int getFrontStorageState() const { return m_frontState; }
    void setFrontStorageState(int state) { m_frontState = state; }

private:
    MaterialBagBtnLayer* m_buttons = nullptr;  // retained
    MaterialBagTableView* m_table = nullptr;   // retained
    int m_frontState = 0;
};

class MaterialBagUIScene : public QMyScene {
public:
    static MaterialBagUIScene* create();
    // The tab, with the player bar and the waiting indicator.
    bool OnInit() override;
};

}  // namespace kelvo
