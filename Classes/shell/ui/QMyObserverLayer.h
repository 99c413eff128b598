// A layer that watches manager subjects and refreshes on every notification.
// It leaves every subject it joined before it goes, so a subject that outlives
// it never calls it again.
#pragma once

#include <vector>

#include "shell/Subject.h"
#include "shell/ui/QMyLayer.h"

namespace kelvo {

class QMyObserverLayer : public QMyLayer, public Observer {
public:
    ~QMyObserverLayer() override;

    // Nothing for null; remembers the subject and joins it.
    void AddSubject(Subject* subject);
    // UpdateView; screens override it to react to single ids.
    void OnNotify(int id, long arg) override;

protected:
    std::vector<Subject*> m_subjects;
};

}  // namespace kelvo
