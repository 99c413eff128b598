// The resolve and sell list (scene 28): the cards that may be given up, in
// the sort of "sortSetting_7", taps picking and dropping them. A tap changes
// the choice at once; the redraw (totals, candidates, table, offset) runs
// on the next frame, once however many taps came, since the tapped cell
// belongs to the table being reloaded. Main thread only.
#pragma once

#include <json/value.h>

#include <vector>

#include "hero/ResolveSelection.h"
#include "hero/ZDNSortLayer.h"
#include "shell/ui/QMyLayer.h"
#include "ui/qkTableView.h"

namespace kelvo {

class ResolveButtonLayer;

class ResolveScrollLayer : public QMyLayer,
                           public qk::qkTableViewDataSource,
                           public qk::qkTableViewDelegate,
                           public SortDelegate {
public:
    // Both modes keep their sort under the resolve state's key.
    static constexpr const char* kSortKey = "sortSetting_7";
    static constexpr float kCellWidth = 100;
    static constexpr float kCellHeight = 104;
    static constexpr int kBlankCells = 6;
    static constexpr float kFaceSide = 102;
    static constexpr float kLevelBoxHeight = 20;

    ~ResolveScrollLayer() override;
    static ResolveScrollLayer* create();
    bool init() override;
    void update(float dt) override;

    // The selected hero cards as the resolve and sell requests take them.
    Json::Value& getSelectTree() { return m_selectTree; }
    const ResolveSelection& getSelection() const { return m_selection; }
    // The soul summed in double, shown "%1.0f"; the getters stay float.
    float getCuteSoulNum() const { return static_cast<float>(m_soul); }
    float getMoneybySold() const { return static_cast<float>(m_coins); }
    int getResolveCardNum() const { return m_selection.count(); }
    int getCostfulCardNum() const { return m_advanced; }
    int getReloadCount() const { return m_reloads; }
    qk::qkTableView* getResolveScrollView() const { return m_table; }

    // Told to redraw its totals after every reload; not retained (the
    // scene's root holds both).
    void setButtonLayer(ResolveButtonLayer* buttons) { m_buttons = buttons; }
    int GetSortType() override { return m_sortType; }
    // Sorts the candidates again, keeping the choice.
    void SortWithType(int sortType) override;
    void setTableViewOffset();

    // Toggles the candidate at the index; the redraw waits for the frame.
    void selectOneCell(int index);
    // The totals, the candidates and the table again.
    void reLoadIcon();
    void drawBagHeroIcon();
    const std::vector<BagDB*>& candidates() const { return m_candidates; }

    engine::Size cellSizeForTable(qk::qkTableView* table) override;
    engine::TableViewCell* tableCellAtIndex(qk::qkTableView* table, unsigned int index) override;
    unsigned int numberOfCellsInTableView(qk::qkTableView* table) override;
    void tableCellTouched(qk::qkTableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(qk::qkTableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

private:
    Json::Value m_selectTree{Json::arrayValue};
    ResolveSelection m_selection;
    std::vector<BagDB*> m_candidates;  // retained
    qk::qkTableView* m_table = nullptr;
    ResolveButtonLayer* m_buttons = nullptr;
    engine::Point m_offset;
    int m_sortType = 0;
    double m_soul = 0;
    long long m_coins = 0;
    int m_advanced = 0;
    int m_reloads = 0;
    bool m_reloadDue = false;
};

}  // namespace kelvo
