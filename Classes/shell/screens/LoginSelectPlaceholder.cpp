/*
 * Builds a simple stand-by scene from the layout and drives the update manager while it is on
 * screen. OnInit creates the nodes, with one kept hidden; once the entering transition is over the
 * scene registers as observer and starts the check, and the notification that the checks are over
 * reveals the hidden node. The m_observing flag pairs each registration with one removal.
 */
#include "shell/screens/LoginSelectPlaceholder.h"

#include <string>

#include "shell/Singleton.h"
#include "shell/platform/UpdateMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

QMyScene* LoginSelectPlaceholder::create() {
    auto* scene = new LoginSelectPlaceholder();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

LoginSelectPlaceholder::~LoginSelectPlaceholder() { leaveUpdateMgr(); }

bool LoginSelectPlaceholder::OnInit() {
    if (!QMyScene::OnInit()) return false;
    UIMgr* mgr = UIMgr::GetInstance();
    // The "Node" value is a list split at "|": "A|B" asks for two nodes, added in that order.
    // Names that yield no node are skipped.
    for (const std::string& name : StringSplit(mgr->GetConfigValue(kSection, "Node", "").c_str(), "|"))
        if (engine::Node* node = mgr->CreateConfigNode(name.c_str())) addChild(node);
    m_pChecked = mgr->CreateConfigNode(kCheckedSection);
    if (m_pChecked) {
        m_pChecked->setVisible(false);
        addChild(m_pChecked);
    }
    m_pLabel = qk::qkTextLabel::create((std::to_string(kSceneId) + " LoginSelectScene").c_str());
    if (m_pLabel) {
        const engine::Size layout = mgr->GetSizeConfig();
        m_pLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
        m_pLabel->setPosition(engine::Point(layout.width / 2, layout.height / 2));
        addChild(m_pLabel, 10);
    }
    return true;
}

// Registers before initInfo, so a notification sent during that call is not missed. The flag
// prevents a second registration if the scene finishes entering again without having left.
void LoginSelectPlaceholder::onEnterTransitionDidFinish() {
    QMyScene::onEnterTransitionDidFinish();
    UpdateMgr* update = Singleton<UpdateMgr>::getObject();
    if (!m_observing) {
        update->AddObserver(this);
        m_observing = true;
    }
    update->initInfo();
    update->setLoginState(UpdateMgr::LOGIN_OPENED);
}

void LoginSelectPlaceholder::onExit() {
    leaveUpdateMgr();
    QMyScene::onExit();
}

void LoginSelectPlaceholder::OnNotify(int id, long /*arg*/) {
    if (id == UpdateMgr::NOTIFY_CHECKS_OVER && m_pChecked) m_pChecked->setVisible(true);
}

// Called from both onExit and the destructor: the first call unregisters, the second finds the
// flag cleared and does nothing. Without it the update manager could notify a destroyed scene.
// Clearing the flag also lets a later entry register again.
void LoginSelectPlaceholder::leaveUpdateMgr() {
    if (!m_observing) return;
    Singleton<UpdateMgr>::getObject()->DelObserver(this);
    m_observing = false;
}

}  // namespace kelvo
