/*
 * Builds two pop-up layers from named layout entries and turns their button presses into stored
 * settings or calls to the fight manager. Each init binds its buttons to handlers while adding
 * them, and the fight mode decides which buttons and title the menu gets. The menu closes itself
 * before it opens the spoils or the effect settings, so the layers replace each other instead of
 * stacking. Its left-hand switch goes through the user settings first and then tells the fight by
 * an event.
 */
#include "fight/screen/FightSettingLayer.h"

#include "fight/model/FightMgr.h"
#include "fight/screen/FightSpoilBase.h"
#include "shell/GameSingleton.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

// The status follows the object's lifetime, not its visibility: a closed menu that is still
// retained keeps it on until the destructor runs.
CFightSettingLayer::CFightSettingLayer() { CFightMgr::GetInstance()->SetSettingStatus(true); }

CFightSettingLayer::~CFightSettingLayer() { CFightMgr::GetInstance()->SetSettingStatus(false); }

CFightSettingLayer* CFightSettingLayer::create() { return CreateNode<CFightSettingLayer>(); }

bool CFightSettingLayer::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("Fight_PopUI");
    AddConfigNode("FullScrMask");
    AddConfigNode("FightSetting_TitleBg");
    AddConfigNode("FightSetting_EffectSetting", ENGINE_MENU_SELECTOR(CFightSettingLayer::OnClickEffectSetting));
    m_leftHandOn = AddConfigNode("FightSetting_LeftHandOn", ENGINE_MENU_SELECTOR(CFightSettingLayer::OnClickLeftHand));
    m_leftHandOff =
        AddConfigNode("FightSetting_LeftHandOff", ENGINE_MENU_SELECTOR(CFightSettingLayer::OnClickLeftHand));
    CFightMgr* fight = CFightMgr::GetInstance();
    std::string title;
    if (fight->GetFightMode() == 1) {
        AddConfigNode("FightSetting_Spoil", ENGINE_MENU_SELECTOR(CFightSettingLayer::OnClickSpoil));
        AddConfigNode("FightSetting_QuitFight", ENGINE_MENU_SELECTOR(CFightSettingLayer::OnClickQuitFight));
        title = fight->GetPassProgressTitle();
    } else {
        // The quit button takes the spoils button's place.
        if (engine::Node* quit =
                AddConfigNode("FightSetting_QuitFight", ENGINE_MENU_SELECTOR(CFightSettingLayer::OnClickQuitFight)))
            UIMgr::GetInstance()->ManageNode(quit, "FightSetting_Spoil");
        // Applies only outside mode 1: type 3 gets the rank title, the other types the friend
        // title.
        const bool qualifying = GameSingleton::shareGameSingleton()->getPvpType() == 3;
        title = CStringMgr::Instance()->GetStr(qualifying ? "STR_RANK_PVP_TITLE" : "STR_FRIEND_PVP");
    }
    AddConfigTextLabel("FightSetting_TitleInfo", title.c_str());
    AddConfigNode("FightSetting_BackToGame", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    return true;
}

void CFightSettingLayer::UpdateView() {
    const bool on = CUserSetting::GetInstance()->GetInt(kLeftHandKey) != 0;
    // Both buttons share one handler and lie under opposite conditions, so one press swaps which
    // of them is visible.
    if (m_leftHandOn) m_leftHandOn->setVisible(on);
    if (m_leftHandOff) m_leftHandOff->setVisible(!on);
}

void CFightSettingLayer::OnClickLeftHand(engine::Object*) {
    CUserSetting* settings = CUserSetting::GetInstance();
    settings->SetInt(kLeftHandKey, settings->GetInt(kLeftHandKey) != 0 ? 0 : 1);
    // Saved before the event goes out, so whoever handles it already finds the new value in the
    // settings.
    settings->SaveFile();
    UpdateView();
    CFightMgr::GetInstance()->TransEvent(kHandEvent, 0);
}

// close may drop the last outside reference while the menu is still calling this handler. The
// retain keeps the layer alive through the rest of the method, and the autorelease balances it
// later, so the two must stay paired.
void CFightSettingLayer::OnClickEffectSetting(engine::Object*) {
    retain();  // the press runs inside this layer's menu
    close(false);
    if (CFightEffectSettingLayer* effects = CFightEffectSettingLayer::create()) effects->MakeSureShowMe(false, false);
    autorelease();
}

void CFightSettingLayer::OnClickSpoil(engine::Object*) {
    retain();
    close(false);
    if (CFightSpoilLayer* spoils = CFightSpoilLayer::create()) spoils->MakeSureShowMe(false, false);
    autorelease();
}

// close comes last because the layer may be released by it; no member is used afterwards.
void CFightSettingLayer::OnClickQuitFight(engine::Object*) {
    CFightMgr::OnOperQuit();
    close(false);
}

void CFightSettingLayer::OnOperBack() { close(false); }

CFightEffectSettingLayer* CFightEffectSettingLayer::create() { return CreateNode<CFightEffectSettingLayer>(); }

bool CFightEffectSettingLayer::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("Fight_PopUI");
    engine::Node* mask = AddConfigNode("FullScrMask");
    // Lifts the whole layer by kLift. The back button and the mask are then lowered by the same
    // amount: a button configured at y 40 lies at -90 inside the layer and still appears at 40.
    NodePositionMove(this, engine::Point(0, kLift));
    CUserSetting::GetInstance()->AddEffectSettingUI(GetMenu());
    // Both stay where the layout puts them.
    if (engine::Node* back =
            AddConfigNode("FightSetting_BackToGame", ENGINE_MENU_SELECTOR(CFightEffectSettingLayer::OnClickBackToGame)))
        NodePositionMove(back, engine::Point(0, -kLift));
    if (mask) NodePositionMove(mask, engine::Point(0, -kLift));
    return true;
}

void CFightEffectSettingLayer::OnClickBackToGame(engine::Object*) { close(false); }

}  // namespace kelvo
