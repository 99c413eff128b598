// What the fight has brought so far: the Lumo soul, gold and star totals
// over a table of the dropped hero cards (new ones first, with their flash)
// and materials (one row per unit). Shared by the PvE result, the revival
// offer and the spoils view of the settings menu. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "shell/ResourceInfo.h"
#include "shell/ui/QMyTableViewLayer.h"

namespace kelvo {

class CFightSpoilBase : public QMyTableViewLayer {
public:
    // Rows one material entry may give; the amount is the server's.
    static constexpr int kMaxRowsPerMaterial = 100;
    // The new-card flash of row i starts i x 3 frames after the table.
    static constexpr int kNewCardFrames = 3;

    ~CFightSpoilBase() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The subclass sets the table name first.
    virtual bool init(engine::Node* common);
    using QMyLayer::init;
    void tableCellTouched(qk::qkTableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(qk::qkTableView* table, unsigned int index) override;
    unsigned int numberOfCellsInTableView(qk::qkTableView* table) override;

    const std::vector<RESOUCRE_INFO>& GetItems() const { return m_items; }
    qk::qkTableView* GetTableView() const { return m_tableView; }
    engine::Node* GetItemTip() const { return m_itemTip; }
    // The rows of the fight result: unseen cards, seen cards, then materials.
    static std::vector<RESOUCRE_INFO> BuildItems();

protected:
    engine::Point m_touchPoint;
    std::string m_tableName;
    qk::qkTextLabel* m_goldLabel = nullptr;  // a child of the common node
    qk::qkTableView* m_tableView = nullptr;  // a child
    engine::Node* m_itemTip = nullptr;       // retained while open
    std::vector<RESOUCRE_INFO> m_items;
};

// The offer to revive for gems when the player's side fell, over the spoils
// so far: revive (with enough gems) or give the fight up.
class CFightRebirthLayer : public CFightSpoilBase {
public:
    static CFightRebirthLayer* create();
    using CFightSpoilBase::init;
    bool init() override;
    void OnBtnRebirth(engine::Object* sender);
    void OnBtnExit(engine::Object* sender);
};

// The spoils so far, opened from the settings menu (fights against
// monsters only); back returns to the fight.
class CFightSpoilLayer : public CFightSpoilBase {
public:
    static CFightSpoilLayer* create();
    using CFightSpoilBase::init;
    bool init() override;
    void OnClickBackToGame(engine::Object* sender);
};

}  // namespace kelvo
