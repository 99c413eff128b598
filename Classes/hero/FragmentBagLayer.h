// Scene 8, the bag's fragment tab: one cell per hero the player holds
// fragments of, sorted by element (4) or by how near each is to synthesis
// (19). A tap on a complete entry offers the synthesis; on another it shows
// the item tip. Main thread only.
#pragma once

#include <vector>

#include "hero/FragmentSort.h"
#include "hero/ZDNSortLayer.h"
#include "shell/Subject.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/QMyTableViewLayer.h"

namespace kelvo {

class showMaterialInfo;

class FragmentBagLayer : public QMyTableViewLayer, public SortDelegate, public Observer {
public:
    static constexpr int kDefaultSort = 4;
    static constexpr int kSynthesisBox = 29;
    static constexpr int kFragmentKind = 4;

    FragmentBagLayer();
    ~FragmentBagLayer() override;
    static FragmentBagLayer* create();
    bool init() override;
    void onExit() override;
    // Records the point for the item tip; never claims the touch.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Refills from the fragment manager, sorts and reloads.
    void UpdateView() override;
    void SortData(int sortType);
    int GetSortType() override { return m_sortType; }
    // A new type sorts the list as it stands (no refill); the same does nothing.
    void SortWithType(int sortType) override;
    void OnNotify(int id, long arg) override;

    unsigned int numberOfCellsInTableView(qk::qkTableView* table) override;
    engine::TableViewCell* tableCellAtIndex(qk::qkTableView* table, unsigned int index) override;
    void tableCellTouched(qk::qkTableView* table, engine::TableViewCell* cell) override;
    // Taps the entry at the index as a cell tap would.
    void tapEntry(size_t index);

    const std::vector<FragmentEntry>& getList() const { return m_list; }
    qk::qkTableView* getTable() const { return m_table; }

private:
    void closeTip();

    std::vector<FragmentEntry> m_list;
    int m_sortType = kDefaultSort;
    showMaterialInfo* m_tip = nullptr;  // retained
    engine::Point m_touch;
    qk::qkTableView* m_table = nullptr;
};

class FragmentBagScene : public QMyScene {
public:
    static constexpr int kScene = 8;
    static FragmentBagScene* create();
    // Tabs, buttons, the list and the toolbar; top-layer groups 2 and 4.
    bool OnInit() override;
};

}  // namespace kelvo
