/*
 * Builds a menu screen from layout sections and links its buttons to dialogs, other scenes and the
 * logout. The scene merely holds the layer; the layer's init pairs each button section with a
 * handler, and these handlers work independently, passing control to the UI manager, a message box
 * or a dialog. Logout is the one with a strict order, since it ends the network session before
 * changing scene.
 */
#include "shell/screens/OtherScene.h"

#include "net/qkNetManager.h"
#include "shell/GameSingleton.h"
#include "shell/platform/PlatBridge.h"
#include "shell/screens/SettingScene.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shop/AnnouncementLayer.h"
#include "shop/AnnouncementMgr.h"

namespace kelvo {

OtherScene* OtherScene::create() { return CreateNode<OtherScene>(); }

bool OtherScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (OtherLayer* layer = OtherLayer::create()) addChild(layer);
    EnableTopLayer(6);
    return true;
}

OtherLayer* OtherLayer::create() { return CreateNode<OtherLayer>(); }

// Sections added without a selector are plain decoration, the others call the named handler when
// clicked. A section name must match the layout, and a new button needs both its section and a
// handler here.
bool OtherLayer::init() {
    if (!QMyLayer::init()) return false;
    SetImage("bagbg.png");
    AddConfigNode("NoOperTitleBar");
    AddConfigNode("SettingTitleText");
    AddConfigNode("BackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    AddConfigNode("OtherBtnViewAnnouncement", ENGINE_MENU_SELECTOR(OtherLayer::OnClickAnnouncement));
    AddConfigNode("OtherBtnSetSignature", ENGINE_MENU_SELECTOR(OtherLayer::OnClickSetSignature));
    AddConfigNode("OtherBtnSetting", ENGINE_MENU_SELECTOR(OtherLayer::OnClickSetting));
    AddConfigNode("OtherBtnStaff", ENGINE_MENU_SELECTOR(OtherLayer::OnClickStaff));
    // No exchange codes on the store-review build.
    if (!GameSingleton::shareGameSingleton()->IsAppleReviewVer())
        AddConfigNode("OtherBtnExchange_NoSocial", ENGINE_MENU_SELECTOR(OtherLayer::OnClickExchange));
    AddConfigNode("OtherBtnLogout", ENGINE_MENU_SELECTOR(OtherLayer::OnClickLogout));
    AddConfigNode("OtherFeedback", ENGINE_MENU_SELECTOR(OtherLayer::OnClickFeedback));
    return true;
}

// Going back pops this scene, while the handlers below leave it through ReplaceScene.
void OtherLayer::OnOperBack() { UIMgr::GetInstance()->PopScene(); }

// Id and argument are ignored: each notification leads to the same refresh.
void OtherLayer::OnNotify(int, long) { UpdateFacebook(); }

void OtherLayer::OnClickAnnouncement(engine::Object*) {
    CAnnouncementMgr* announcements = CAnnouncementMgr::GetInstance();
    // Reloaded on each click, before the test below, so that the answer does not rest on an
    // earlier load. Without an announcement the player gets a tip and no layer is created.
    announcements->Reload();
    if (!announcements->GetAnnouncement()) {
        TipBox(CStringMgr::Instance()->GetStr("STR_SETTING_NO_ANNOUNCEMENT"), true);
        return;
    }
    if (AnnouncementLayer* layer = AnnouncementLayer::create()) layer->MakeSureShowMe(false, false);
}

void OtherLayer::OnClickSetSignature(engine::Object*) {
    if (setSignature* dialog = setSignature::create()) dialog->open(true, false);
}

void OtherLayer::OnClickSetting(engine::Object*) { UIMgr::GetInstance()->ReplaceScene(kSettingScene, 0, 0, true); }

void OtherLayer::OnClickStaff(engine::Object*) { UIMgr::GetInstance()->ReplaceScene(kStaffScene, 0, 0, true); }

void OtherLayer::OnClickExchange(engine::Object*) {
    // The action constant marks this box as the exchange one; the feedback box below uses the same
    // call with its own constant and no prompt text.
    MsgBox("InputStardard", kExchangeAction, CStringMgr::Instance()->GetStr("STR_EXCHANGE_INPUT_TIP"), nullptr, 0,
           nullptr);
}

void OtherLayer::OnClickFeedback(engine::Object*) { MsgBox("Contact", kContactAction, nullptr, nullptr, 0, nullptr); }

// The connection is marked as down and shut before the queued requests are cleared, and all of
// this happens before the scene changes, so that requests of the old session are not carried into
// the login scene. The logout is reported to analytics last.
void OtherLayer::OnClickLogout(engine::Object*) {
    GameSingleton::shareGameSingleton()->SetConnectStatus(0);
    qk::qkNetManager* net = qk::qkNetManager::shareNetManager();
    net->shutdown();
    net->clearAllRequests();
    UIMgr::GetInstance()->ReplaceScene(kLoginSelectScene, 0, 0, true);
    Analytics_OnUserLogout();
}

}  // namespace kelvo
