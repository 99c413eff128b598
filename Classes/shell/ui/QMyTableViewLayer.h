// A layer that is the data source and delegate of a table view; the count of
// cells and the cell builder stay with the screens.
#pragma once

#include "shell/ui/QMyLayer.h"
#include "ui/qkTableView.h"

namespace kelvo {

class QMyTableViewLayer : public QMyLayer, public qk::qkTableViewDataSource, public qk::qkTableViewDelegate {
public:
    using QMyLayer::AddConfigTableView;
    // The cell size from the section's CellW and CellH (100 each by default),
    // then the table with this layer as data source and delegate.
    qk::qkTableView* AddConfigTableView(const char* name, bool rgba);

    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
    engine::Size cellSizeForTable(qk::qkTableView*) override { return m_cellSize; }

protected:
    engine::Size m_cellSize;
};

}  // namespace kelvo
