// The drop-down list of game servers under the server-name field of the
// login and registration screens. Choosing a row makes that server the gate
// of the next login; a touch outside the rows closes the list. Main thread
// only.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "ui/qkModuleDialog.h"
#include "ui/qkTableView.h"

namespace engine {
class Sprite;
}

namespace qk {
class qkAVLTree;
}

namespace kelvo {

// A screen told the shown name of the server chosen in the list.
class changeSerName {
public:
    virtual void reLoadServerName(const char* name) = 0;

protected:
    ~changeSerName() = default;
};

class dropList : public qk::qkModuleDialog, public qk::qkTableViewDataSource, public qk::qkTableViewDelegate {
public:
    static constexpr float kViewWidth = 320.0f;
    static constexpr float kViewHeight = 400.0f;
    static constexpr float kCellWidth = 320.0f;
    static constexpr float kCellHeight = 45.0f;
    static constexpr float kHitWidth = 260.0f;
    static constexpr float kHitHeight = 40.0f;
    // The table's margins and the spacing of its rows.
    static constexpr float kGap = 5.0f;
    static constexpr float kLabelSize = 22.0f;

    // Touch enabled, one touch at a time; autoreleased.
    static dropList* create();
    ~dropList() override;
    bool init() override;

    // Builds the rows of entries (the server list: decimal row -> IpConfig,
    // kept until the list goes and read anew at each touch) hanging from
    // anchor. Without entries the list is empty and closes at the next touch.
    void loadListData(qk::qkAVLTree* entries, const char* highlightPicture, const char* cellPicture,
                      const engine::Point& anchor);
    qk::qkTableView* getDropListTableView() const { return m_table; }
    // The screens told of a choice, each kept until the list closes; a node
    // that is no changeSerName is told nothing.
    void setLoginLayer(engine::Node* layer);
    void setRegisterLayer(engine::Node* layer);
    // The one highlight of the last pressed row, or null.
    engine::Sprite* getHighlightSprite() const { return m_highlight; }
    const engine::Point& getRememberedOffset() const { return m_offset; }

    engine::Size cellSizeForTable(qk::qkTableView* table) override;
    engine::TableViewCell* tableCellAtIndex(qk::qkTableView* table, unsigned int index) override;
    unsigned int numberOfCellsInTableView(qk::qkTableView* table) override;
    void tableCellTouched(qk::qkTableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(qk::qkTableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(qk::qkTableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    // Closes the list on a touch outside its rows; never takes the touch.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void runOpenAction() override {}
    void runCloseAction() override {}
    // Gives up the screens it was to tell.
    void realClose() override;

private:
    dropList() = default;
    static void keep(engine::Node*& slot, engine::Node* layer);
    static void tell(engine::Node* layer, const std::string& name);

    qk::qkTableView* m_table = nullptr;
    engine::Node* m_anchorNode = nullptr;
    qk::qkAVLTree* m_entries = nullptr;  // retained
    std::string m_highlightPicture;
    std::string m_cellPicture;
    engine::Point m_anchor;
    engine::Size m_hitSize{kHitWidth, kHitHeight};
    engine::Point m_offset;
    engine::Sprite* m_highlight = nullptr;  // retained
    bool m_visible = true;
    engine::Node* m_loginLayer = nullptr;     // retained until the list closes
    engine::Node* m_registerLayer = nullptr;  // retained until the list closes
};

}  // namespace kelvo
