// The hero bag (scene 26): tabs to the other bags with the card count, the
// title and buttons (sort, back, resolve, sell), and the grid of cards with
// empty, locked and buy slots. While a team slot is being filled a tap on a
// card offers it for the slot. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "hero/BagGrid.h"
#include "hero/HeroStorageDetailLayer.h"
#include "hero/ZDNSortLayer.h"
#include "shell/Subject.h"
#include "shell/ui/QMyObserverLayer.h"
#include "shell/ui/QMyScene.h"
#include "ui/qkTableView.h"

namespace kelvo {

class BagButtonLayer;

// Told when the bag's card count or capacity changed.
class BagNumDelegate {
public:
    virtual ~BagNumDelegate() = default;
    virtual void reloadCount() = 0;
};

// The four tabs: card, support, material and fragment bag.
class ChangeBagLayer : public QMyLayer, public BagNumDelegate {
public:
    static constexpr int kTabs = 4;
    ~ChangeBagLayer() override;
    static ChangeBagLayer* create();
    bool init() override;
    // Rebuilds the tabs and the "(cards/capacity)" count.
    void reloadCount() override;
    void OnClickTab(engine::Object* sender);
    // 0 card, 1 support, 2 material, 3 fragment; -1 for another state.
    int GetCurrentTab() const { return m_current; }
    const std::string& GetCountText() const { return m_count; }

private:
    int m_current = -1;
    std::string m_count;
    std::vector<engine::Node*> m_built;  // retained until the next build
};

// Title, sort and back buttons, and resolve and sell outside team editing.
class BagButtonLayer : public QMyLayer {
public:
    static BagButtonLayer* create();
    bool init() override;
    void SetSortDelegate(SortDelegate* delegate) { m_sortDelegate = delegate; }
    void OnClickSort(engine::Object* sender);
    void OnClickResolve(engine::Object* sender);
    void OnClickSell(engine::Object* sender);
    // Team editing: the previous scene; otherwise the world map, pushed.
    void OnOperBack() override;

private:
    SortDelegate* m_sortDelegate = nullptr;  // the grid, a sibling layer
};

class BagScrollViewLayer : public QMyObserverLayer,
                           public SortDelegate,
                           public heroDetailDelegate,
                           public qk::qkTableViewDataSource,
                           public qk::qkTableViewDelegate {
public:
    static constexpr int kDefaultSort = 10;
    static constexpr float kCellWidth = 102;
    static constexpr float kCellHeight = 108;
    static constexpr float kTipSeconds = 0.5f;

    ~BagScrollViewLayer() override;
    static BagScrollViewLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    int GetSortType() override { return m_sortType; }
    // Stores the type, reloads, restores the offset, keeps the type in "key3".
    void SortWithType(int sortType) override;
    // The shop's notification 0, a bag purchase: addBagNumOk.
    void OnNotify(int id, long arg) override;
    // The bag grew: reload, the offset (x of the last tap, 0) above 24 slots,
    // and the tabs' count.
    void addBagNumOk();
    // The detail pop-up's return: reload, re-sort, keep the offset.
    void refleshStorage() override { resortTableView(); }
    void resortTableView();
    void readOffset();
    void setBagNumDelegate(BagNumDelegate* delegate) { m_numDelegate = delegate; }
    void setBagBtnLayer(BagButtonLayer* layer) { m_btnLayer = layer; }
    BagButtonLayer* getBagBtnLayer() const { return m_btnLayer; }
    qk::qkTableView* getScrollBag() const { return m_table; }
    const BagGrid& getGrid() const { return m_grid; }

    // ---- table ----
    engine::Size cellSizeForTable(qk::qkTableView* table) override;
    engine::TableViewCell* tableCellAtIndex(qk::qkTableView* table, unsigned int index) override;
    unsigned int numberOfCellsInTableView(qk::qkTableView* table) override;
    void tableCellTouched(qk::qkTableView* table, engine::TableViewCell* cell) override;
    void tableCellLongTouched(qk::qkTableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(qk::qkTableView* table, engine::TableViewCell* cell) override;
    bool tableViewTouchBegan(qk::qkTableView* table, engine::Touch* touch) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView*) override {}

    // A short tip at (half the window width, 300) for 0.5 s.
    void showTip(const char* textKey);

private:
    void reload();
    void offerForSlot(int index);
    void openDetail(const BagDB& card);
    void offerReplacement(const BagDB& card);
    void drawCard(engine::Node* cardNode, const BagDB& card, int index);
    // True while a dialog this grid opened is pending or open (a closed one
    // is let go).
    bool dialogOpen();
    void keepDialog(QMyLayer* dialog);

    BagGrid m_grid;
    int m_sortType = kDefaultSort;
    qk::qkTableView* m_table = nullptr;
    BagButtonLayer* m_btnLayer = nullptr;
    BagNumDelegate* m_numDelegate = nullptr;
    engine::Point m_tapOffset;
    bool m_offsetRestored = true;
    bool m_observing = false;
    QMyLayer* m_dialog = nullptr;  // retained while it may be open
    long long m_dialogFrame = -1;  // the frame the last dialog opened in
    engine::Node* m_tip = nullptr;
};

class HeroStorageLayer : public QMyLayer {
public:
    static HeroStorageLayer* create();
    bool init() override;
    BagScrollViewLayer* getScrollViewLayer() const { return m_grid; }
    BagButtonLayer* getBtnLayer() const { return m_buttons; }
    void OnOperBack() override;

private:
    BagScrollViewLayer* m_grid = nullptr;
    BagButtonLayer* m_buttons = nullptr;
};

class StorageScene : public QMyScene {
public:
    static StorageScene* create();
    // The bag, with the player bar, the waiting indicator and the guide.
    bool OnInit() override;
};

}  // namespace kelvo
