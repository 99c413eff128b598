// Scene 37 until the login screens land: the layout of section
// "LoginSelectPlaceholder" (its "Node" list), a label with the scene's
// number, and what the server and login selection scene does when it has
// entered: the first resource check, with login state 1. The node of
// "LoginSelect_Checked" shows once the check is over.
#pragma once

#include "shell/Subject.h"
#include "shell/ui/QMyScene.h"

namespace qk {
class qkTextLabel;
}

namespace kelvo {

class LoginSelectPlaceholder : public QMyScene, public Observer {
public:
    static constexpr int kSceneId = 37;
    static constexpr const char* kSection = "LoginSelectPlaceholder";
    static constexpr const char* kCheckedSection = "LoginSelect_Checked";

    static QMyScene* create();
    ~LoginSelectPlaceholder() override;
    bool OnInit() override;
    // Starts the resource check, then login state 1.
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // 39 (the checks are over) shows the checked node.
    void OnNotify(int id, long arg) override;

    engine::Node* GetCheckedNode() const { return m_pChecked; }
    qk::qkTextLabel* GetLabel() const { return m_pLabel; }

private:
    void leaveUpdateMgr();

    engine::Node* m_pChecked = nullptr;   // held by the layout node
    qk::qkTextLabel* m_pLabel = nullptr;  // held by the layout node
    bool m_observing = false;
};

}  // namespace kelvo
