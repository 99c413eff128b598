/*
 * Builds four account screens from layout names and turns their buttons into scene changes or
 * login actions. Each scene adds one layer, whose init places the sprites, buttons and fields; a
 * submit handler then reads the fields, runs the matching free check, shows a tip on failure and
 * otherwise calls GameSingleton::TryAction. The server list, the chosen server's name and the
 * agreement status live in GameSingleton, so the server configuration has to be loaded before a
 * server name or list is shown. Widgets the layout does not supply stay null, and the helpers that
 * read them allow for that.
 */
#include "net/LoginLayer.h"

#include <cstdio>
#include <string>

#include "base/qkLogger.h"
#include "engine/input/MenuItem.h"
#include "net/LoginInputChecks.h"
#include "shell/GameSingleton.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shop/PluginChannel.h"
#include "text/qkTextLabel.h"

// The user agreement's web address: a deployment setting with no default.
#ifndef KELVO_AGREEMENT_URL
#define KELVO_AGREEMENT_URL ""
#endif

namespace kelvo {

namespace {

// The scene numbers go to UIMgr and the action numbers to TryAction. The four texts after the
// action are filled by position: account or e-mail, password, new password, e-mail; a position an
// action does not use gets an empty text.
constexpr int kResetPwdScene = 30;
constexpr int kLoginScene = 31;
constexpr int kRegisterScene = 32;
constexpr int kLoginSelectScene = 37;
constexpr int kForgetPwdScene = 53;
constexpr int kWaitingTopLayer = 4;
constexpr int kActionLogin = 0;
constexpr int kActionRegister = 1;
constexpr int kActionResetPwd = 2;
constexpr int kActionFindPwd = 3;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

void toScene(int type) { UIMgr::GetInstance()->ReplaceScene(type, 0, 0, true); }

// Takes a text id as the checks return it, not the text to show; the lookup happens here.
void tipOf(const char* id) { TipBox(CStringMgr::Instance()->GetStr(id), false); }

// A missing box reads as empty text, so a form without its account field fails the "empty" rule
// instead of dereferencing null.
std::string textOf(const engine::EditBox* box) { return box ? box->getText() : ""; }

// The chosen server's shown name, or the test-server text when none is.
std::string serverNameText() {
    const std::string name = game()->getServerName();
    return name.empty() ? CStringMgr::Instance()->GetStr("STR_TEST_SERVER") : name;
}

// The layer's sprites "<format>" for n from first to last, on parent.
void addNumbered(QMyLayer* layer, engine::Node* parent, const char* format, int first, int last) {
    // Both ends are included: "login_itembg%d" with 5 and 9 adds login_itembg5 to login_itembg9.
    // The format must hold exactly one integer placeholder, because n is the only argument.
    for (int n = first; n <= last; ++n) {
        char name[64];
        std::snprintf(name, sizeof(name), format, n);
        layer->AddConfigSprite(parent, name);
    }
}

// The server list under the button, "chose_on.png" for the chosen row.
dropList* openServerList(engine::Node* button) {
    dropList* list = dropList::create();
    if (!list) return nullptr;
    // Stays at the default point when the sender was no node, so the list still opens, only not
    // under a button.
    engine::Point at;
    if (button) {
        const engine::Size size = button->getContentSize();
        // Takes the button's position as its centre and steps to the lower left corner, raised by
        // 8. A 200 by 60 button at (320, 400) puts the list at (220, 378).
        at = engine::Point(button->getPositionX() - size.width / 2, button->getPositionY() - size.height / 2 + 8);
    }
    // The rows come from the configuration that the layer's init asked GameSingleton to load. The
    // list is filled before it is opened.
    list->loadListData(game()->getIpConfig(), "chose_on.png", "chose_off.png", at);
    list->open(true, false);
    return list;
}

template <class Layer>
bool addLayer(QMyScene* scene) {
    // A layer that could not be created is skipped: the scene still gets its top layer and counts
    // as opened.
    Layer* layer = Layer::create();
    if (layer) scene->addChild(layer);
    scene->EnableTopLayer(kWaitingTopLayer);
    return true;
}

// The page every account screen stands on.
void addPage(QMyLayer* layer) {
    // Shared first step of the four init methods, run after QMyLayer::init has succeeded and
    // before the screen's own controls are added.
    layer->setTouchEnabled(true);
    layer->SetImage("starBg.png");
    layer->AddConfigSprite("LoginLayer_Register_logo");
}

// Hands the box back, null included, so it can wrap AddConfigEditBox directly in an assignment.
engine::EditBox* passwordBox(engine::EditBox* box) {
    if (box) box->setInputFlag(engine::EditBoxInputFlag::Password);
    return box;
}

}  // namespace

LoginScene* LoginScene::create() { return CreateNode<LoginScene>(); }
// The && keeps the order: the layer is created only once the base scene is set up, and a failed
// base makes the whole call fail. The other three scenes follow the same pattern.
bool LoginScene::OnInit() { return QMyScene::OnInit() && addLayer<LoginLayer>(this); }
RegisterUserScene* RegisterUserScene::create() { return CreateNode<RegisterUserScene>(); }
bool RegisterUserScene::OnInit() { return QMyScene::OnInit() && addLayer<RegisterUserLayer>(this); }
LoginResetPwdScene* LoginResetPwdScene::create() { return CreateNode<LoginResetPwdScene>(); }
bool LoginResetPwdScene::OnInit() { return QMyScene::OnInit() && addLayer<LoginResetPwdLayer>(this); }
forgetPwdScene* forgetPwdScene::create() { return CreateNode<forgetPwdScene>(); }
bool forgetPwdScene::OnInit() { return QMyScene::OnInit() && addLayer<forgetPwdLay>(this); }

// ---- login (31) ----

LoginLayer* LoginLayer::create() { return CreateNode<LoginLayer>(); }

bool LoginLayer::init() {
    if (!QMyLayer::init()) return false;
    addPage(this);
    // Has to come before serverNameText below and before the player can open the server list, as
    // both read what GameSingleton holds.
    game()->loadIpConfig();
    engine::Node* panel = AddConfigSprite("LoginLayer_RegisterBg");
    // The background pieces are children of the panel, so without a panel they are left out while
    // the buttons are still added.
    if (panel) {
        addNumbered(this, panel, "login_itembg%d", 5, 9);
        AddConfigSprite(panel, "login_strServer");
    }
    AddConfigNode("LoginIngameBtnPos", ENGINE_MENU_SELECTOR(LoginLayer::clickToLogin));
    AddConfigNode("LoginCancelBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    engine::Node* server = AddConfigNode("DropListBtn", ENGINE_MENU_SELECTOR(LoginLayer::openDropList));
    AddConfigSprite("login_formPic");
    // Kept so that reLoadServerName can change the text later without rebuilding the screen.
    m_pServerName = AddConfigTextLabel(server, "login_strServerName2", serverNameText().c_str());
    return true;
}

void LoginLayer::clickToLogin(engine::Object*) {
    // The channel login is only started here; this click does not go on to TryAction afterwards.
    if (!PluginChannel::getInstance()->getIsUserLogined()) {
        loginGame();
        return;
    }
    game()->TryAction(kActionLogin, "", "", "", "");
}

void LoginLayer::openDropList(engine::Object* sender) {
    // The list gets this layer so that it can report the chosen server. No pointer is kept here
    // and no reference taken, unlike in RegisterUserLayer, so there is nothing to release.
    if (dropList* list = openServerList(dynamic_cast<engine::Node*>(sender))) list->setLoginLayer(this);
}

void LoginLayer::reLoadServerName(const char* name) {
    // A null name leaves the shown text as it is; an empty one clears it.
    if (m_pServerName && name) m_pServerName->setString(name);
}

// These five handlers go through ReplaceScene, so none of them relies on a scene lying underneath
// to return to.
void LoginLayer::OnOperBack() { toScene(kLoginSelectScene); }
void LoginLayer::resetPassword(engine::Object*) { toScene(kResetPwdScene); }
void LoginLayer::findPwd(engine::Object*) { toScene(kForgetPwdScene); }
void LoginLayer::RegisterUserAccount(engine::Object*) { toScene(kRegisterScene); }
void LoginLayer::clickSelfLayer(engine::Object*) { toScene(kLoginScene); }

// ---- registration (32) ----

RegisterUserLayer* RegisterUserLayer::create() { return CreateNode<RegisterUserLayer>(); }

// Gives back the reference openDropList took, for a screen that is left while it still holds a
// list.
RegisterUserLayer::~RegisterUserLayer() {
    if (m_pDropList) m_pDropList->release();
}

bool RegisterUserLayer::init() {
    if (!QMyLayer::init()) return false;
    addPage(this);
    game()->loadIpConfig();
    engine::Node* panel = AddConfigSprite("LoginLayer_RegisterBg");
    if (panel) {
        addNumbered(this, panel, "register_itembg%d", 1, 5);
        AddConfigSprite(panel, "register_itemStr1");
    }
    AddConfigNode("Register_AgreementTip");
    // Null when the layout's node is missing or is no menu item; UpdateCheckView then has nothing
    // to draw, but the agreement can still be read from GameSingleton.
    m_pCheckBox = dynamic_cast<engine::MenuItem*>(
        AddConfigNode("Register_AgreementCheckBox", ENGINE_MENU_SELECTOR(RegisterUserLayer::OnBtnCheck)));
    AddConfigNode("Register_BtnOpenAgreement", ENGINE_MENU_SELECTOR(RegisterUserLayer::OnBtnOpenAgreement));
    AddConfigSprite("login_formPic");
    engine::Node* server = AddConfigNode("DropListBtn", ENGINE_MENU_SELECTOR(RegisterUserLayer::openDropList));
    m_pServerName = AddConfigTextLabel(server, "register_strServerName2", serverNameText().c_str());
    // The form's fields: the layout of the screen gives none of its own.
    auto* delegate = static_cast<engine::EditBoxDelegate*>(this);
    m_pAccount = AddConfigEditBox("Register_EdtAccount", delegate);
    // Both password fields are masked; account and e-mail stay readable.
    m_pPassword = passwordBox(AddConfigEditBox("Register_EdtPwd", delegate));
    m_pConfirm = passwordBox(AddConfigEditBox("Register_EdtConfirm", delegate));
    m_pMail = AddConfigEditBox("Register_EdtEmail", delegate);
    // Must follow the assignment of m_pCheckBox. The status may already be set from an earlier
    // visit, since it is held outside this layer, and the box has to show it from the start.
    UpdateCheckView();
    return true;
}

void RegisterUserLayer::OnBtnCheck(engine::Object*) {
    // The status in GameSingleton is the one judgeRegisterInfo reads; the check box is only its
    // picture and is redrawn after each change.
    game()->SetUserAgreementStatus(!game()->GetUserAgreementStatus());
    UpdateCheckView();
}

void RegisterUserLayer::UpdateCheckView() {
    if (!m_pCheckBox) return;
    if (game()->GetUserAgreementStatus())
        m_pCheckBox->selected();
    else
        m_pCheckBox->unselected();
}

void RegisterUserLayer::OnBtnOpenAgreement(engine::Object*) {
    const char* url = KELVO_AGREEMENT_URL;
    // The address is a literal and so never null; looking at its first character is enough to tell
    // whether one was set.
    if (!*url) {
        qk::qkLogger::log("RegisterUserLayer: no agreement address in this build, nothing opened");
        return;
    }
    PlatOpenUrl(url);
}

// Works as a switch. First click: a list is opened and retained. Second click with the list open:
// it is closed, released, and the method ends. If a touch outside had closed it already, the same
// click drops the old list and goes on to open a new one.
void RegisterUserLayer::openDropList(engine::Object* sender) {
    if (m_pDropList) {
        // A list closed by a touch outside it is only forgotten here.
        dropList* old = m_pDropList;
        // Cleared before the list is closed, so the member does not refer to a list that is going
        // away.
        m_pDropList = nullptr;
        // Read before close, which would change the answer; the decision whether to stop below
        // depends on the state at the click.
        const bool wasOpen = old->isOpened();
        if (wasOpen) old->close(true);
        old->release();
        if (wasOpen) return;
    }
    m_pDropList = openServerList(dynamic_cast<engine::Node*>(sender));
    if (!m_pDropList) return;
    // The reference keeps the object valid after the list has closed by itself, because the next
    // click still asks it isOpened. It is paired with the release above or in the destructor.
    m_pDropList->retain();
    m_pDropList->setRegisterLayer(this);
}

void RegisterUserLayer::reLoadServerName(const char* name) {
    if (m_pServerName && name) m_pServerName->setString(name);
}

bool RegisterUserLayer::judgeRegisterInput(const char* text) const {
    // The namespace prefix is needed: without it the name would find this member and the call
    // would recurse without end. Null counts as the empty text, which passes.
    return kelvo::judgeRegisterInput(text ? text : "");
}

bool RegisterUserLayer::judgeRegisterInfo() {
    // The prefix again reaches past the member of the same name to the free function. Texts are
    // read fresh from the boxes at each call.
    const char* failed = kelvo::judgeRegisterInfo(textOf(m_pAccount), textOf(m_pPassword), textOf(m_pConfirm),
                                                  game()->GetUserAgreementStatus());
    if (failed) tipOf(failed);
    return !failed;
}

void RegisterUserLayer::submitRegisterInfo(engine::Object*) {
    if (!judgeRegisterInfo()) return;
    // The temporaries behind c_str live until the whole call has returned. The e-mail goes as
    // typed, since the registration rules do not look at it, and the confirmation is not sent.
    game()->TryAction(kActionRegister, textOf(m_pAccount).c_str(), textOf(m_pPassword).c_str(), "",
                      textOf(m_pMail).c_str());
}

void RegisterUserLayer::returnLoginLayer(engine::Object*) { toScene(kLoginScene); }
void RegisterUserLayer::entryRegister(engine::Object*) { toScene(kRegisterScene); }
void RegisterUserLayer::OnOperBack() { toScene(kLoginSelectScene); }

// ---- password change (30) ----

LoginResetPwdLayer* LoginResetPwdLayer::create() { return CreateNode<LoginResetPwdLayer>(); }

bool LoginResetPwdLayer::init() {
    if (!QMyLayer::init()) return false;
    addPage(this);
    if (engine::Node* panel = AddConfigSprite("register_bg")) AddConfigSprite(panel, "register_TitleBg");
    // Adds a background and a caption for each of the four fields, from resetPwd_itembg1 and
    // resetPwd_itemName1 up to number 4.
    for (int n = 1; n <= 4; ++n) {
        char name[64];
        std::snprintf(name, sizeof(name), "resetPwd_itembg%d", n);
        AddConfigSprite(name);
        std::snprintf(name, sizeof(name), "resetPwd_itemName%d", n);
        AddConfigSprite(name);
    }
    AddConfigSprite("reset_StrTitle");
    auto* delegate = static_cast<engine::EditBoxDelegate*>(this);
    m_pMail = AddConfigEditBox("ResetPwd_Email", delegate);
    m_pOld = passwordBox(AddConfigEditBox("ResetPwd_OldPwd", delegate));
    m_pNew = passwordBox(AddConfigEditBox("ResetPwd_NewPwd", delegate));
    m_pConfirm = passwordBox(AddConfigEditBox("ResetPwd_ConfirmPwd", delegate));
    AddConfigNode("ResetPwd_Btn", ENGINE_MENU_SELECTOR(LoginResetPwdLayer::clickToResetPwd));
    AddConfigNode("LoginCancelBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    AddConfigSprite("login_formPic");
    return true;
}

bool LoginResetPwdLayer::judgeResetInfo() {
    // Argument order matters, as all four are plain strings: e-mail, old, new, confirmation.
    const char* failed = kelvo::judgeResetInfo(textOf(m_pMail), textOf(m_pOld), textOf(m_pNew), textOf(m_pConfirm));
    if (failed) tipOf(failed);
    return !failed;
}

void LoginResetPwdLayer::clickToResetPwd(engine::Object*) {
    if (!judgeResetInfo()) return;
    // The e-mail takes the account's position here, the old password the second and the new one
    // the third, so the last text stays empty.
    game()->TryAction(kActionResetPwd, textOf(m_pMail).c_str(), textOf(m_pOld).c_str(), textOf(m_pNew).c_str(), "");
    // The singleton now holds a pointer to this layer, which OnOperBack takes back. A form that
    // fails its check never gets this far and is not registered.
    game()->setResetPwdLayer(this);
}

void LoginResetPwdLayer::OnOperBack() {
    // Returns to the scene underneath instead of naming one, unlike the other three layers.
    // Popping may end this layer's life, so the next line touches only the singleton and no
    // member.
    UIMgr::GetInstance()->PopScene();
    game()->setResetPwdLayer(nullptr);
}

// ---- forgotten password (53) ----

forgetPwdLay* forgetPwdLay::create() { return CreateNode<forgetPwdLay>(); }

bool forgetPwdLay::init() {
    if (!QMyLayer::init()) return false;
    addPage(this);
    if (engine::Node* panel = AddConfigSprite("register_bg")) {
        AddConfigSprite(panel, "register_TitleBg");
        AddConfigSprite(panel, "forgetPwdLay_Title");
    }
    AddConfigNode("ForgetPwd_Static_Plat");
    auto* delegate = static_cast<engine::EditBoxDelegate*>(this);
    m_pAccount = AddConfigEditBox("ForgetPwd_EdtAccount", delegate);
    m_pMail = AddConfigEditBox("ForgetPwd_EdtEmail", delegate);
    AddConfigTextLabel("ForgetPwd_Tip_SS");
    AddConfigNode("ResetPwd_Btn", ENGINE_MENU_SELECTOR(forgetPwdLay::sendEmailToServer));
    AddConfigNode("LoginCancelBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    AddConfigSprite("login_formPic");
    return true;
}

void forgetPwdLay::sendEmailToServer(engine::Object*) {
    // Local copies make sure the texts that were checked are the ones sent, and keep the pointers
    // passed to TryAction valid during the call.
    const std::string account = textOf(m_pAccount);
    const std::string mail = textOf(m_pMail);
    if (const char* failed = judgeForgetInfo(account, mail)) {
        tipOf(failed);
        return;
    }
    // Only the first and last positions are filled; there is no password to give.
    game()->TryAction(kActionFindPwd, account.c_str(), "", "", mail.c_str());
}

void forgetPwdLay::OnOperBack() { toScene(kLoginScene); }

}  // namespace kelvo
