/*
 * Joins a layer to its subjects, leaves them on destruction and turns a notification into
 * UpdateView; it also reads a table layer's cell size from the config.
 */
#include "shell/ui/QMyObserverLayer.h"
#include "shell/ui/QMyTableViewLayer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

QMyObserverLayer::~QMyObserverLayer() {
    for (Subject* subject : m_subjects) subject->DelObserver(this);
}

void QMyObserverLayer::AddSubject(Subject* subject) {
    if (!subject) return;
    // Kept as a plain pointer: the subject must live until the destructor calls DelObserver on it.
    m_subjects.push_back(subject);
    subject->AddObserver(this);
}

void QMyObserverLayer::OnNotify(int, long) { UpdateView(); }

qk::qkTableView* QMyTableViewLayer::AddConfigTableView(const char* name, bool rgba) {
    UIMgr* mgr = UIMgr::GetInstance();
    // Set before the table is made, so cellSizeForTable already has its answer.
    m_cellSize = engine::Size(static_cast<float>(mgr->GetConfigValue(name, "CellW", 100)),
                              static_cast<float>(mgr->GetConfigValue(name, "CellH", 100)));
    return QMyLayer::AddConfigTableView(name, this, this, rgba);
}

}  // namespace kelvo
