/*
 * Runs the start screen, where entering the game and changing account both pass through an update
 * check first. A handler sets the purpose in UpdateMgr and calls initInfo; the outcome comes back
 * through OnNotify, which offers a download, refreshes the screen, tries to enter the game or
 * opens the login scene. The layer observes UpdateMgr and PluginChannel from init until its
 * destructor. The start button is not edited in place but rebuilt whenever the saved account is
 * read again.
 */
#include "net/LoginSelectLayer.h"

#include "base/qkIntent.h"
#include "base/qkLogger.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/MenuItem.h"
#include "engine/services/UserDefault.h"
#include "engine/sprites/ParticleSystem.h"
#include "net/LoginInputChecks.h"
#include "net/qkResourceDownload.h"
#include "net/updateGameProcess.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/platform/CredentialStore.h"
#include "shell/platform/GameSound.h"
#include "shell/platform/PlatBridge.h"
#include "shell/platform/UpdateMgr.h"
#include "shell/text/DataText.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingMgr.h"
#include "shop/PluginChannel.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

constexpr int kLoginScene = 31;
constexpr int kRegisterScene = 32;
constexpr int kWaitingTopLayer = 4;
constexpr int kUpdateBoxAction = 40;
constexpr const char* kRoleFont = "fonts/DFYuanW7-GB2312.ttf";
constexpr float kRoleFontSize = 26;

UpdateMgr* updateMgr() { return Singleton<UpdateMgr>::getObject(); }
GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
bool channelUserLoggedIn() { return PluginChannel::getInstance()->getIsUserLogined(); }

// The start button's picture with its particles.
engine::Node* startPicture(const char* picture) {
    // Called once for each button state, because a node has one parent and both pictures need
    // their own particles. Missing particles leave a plain picture; a missing picture gives null.
    engine::Node* sprite = SpriteCreate(picture);
    if (!sprite) return nullptr;
    if (engine::ParticleSystemQuad* absorb = engine::ParticleSystemQuad::create("particle_system/absorb.plist")) {
        absorb->setPosition(engine::Point(117, 90));
        absorb->setScale(1.2f);
        sprite->addChild(absorb);
    }
    return sprite;
}

void addRoleLabel(engine::Node* parent, const std::string& role, float y) {
    // An account without a saved role name simply gets no label; the rest of the button is
    // unaffected.
    if (!parent || role.empty()) return;
    qk::qkTextLabel* label = qk::qkTextLabel::createWithFile(kRoleFont, kRoleFontSize, role.c_str());
    if (!label) return;
    label->setAnchorPoint(engine::Point(0.5f, 0.5f));
    label->setPosition(engine::Point(120, y));
    parent->addChild(label);
}

}  // namespace

// ---- scene ----

LoginSelectScene* LoginSelectScene::create() { return CreateNode<LoginSelectScene>(); }

bool LoginSelectScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (LoginSelectLayer* layer = LoginSelectLayer::create()) {
        // Also registered under kRegistryName, so the layer can be looked up without going through
        // the scene.
        qk::qkIntent::shareIntent()->addObject(kRegistryName, layer);
        addChild(layer);
    }
    EnableTopLayer(kWaitingTopLayer);
    return true;
}

// ---- layer ----

LoginSelectLayer* LoginSelectLayer::create() { return CreateNode<LoginSelectLayer>(); }

LoginSelectLayer::LoginSelectLayer() = default;

// Both subjects hold a pointer to this layer, so it has to be taken off their lists before the
// object is gone.
LoginSelectLayer::~LoginSelectLayer() { leaveSubjects(); }

bool LoginSelectLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    updateMgr()->AddObserver(this);
    PluginChannel::getInstance()->AddObserver(this);
    // Set once both registrations are done; leaveSubjects relies on it.
    m_observing = true;

    GameSound::PlayBackGroundSound("SOUND_LOGIN_MUSIC", true);
    AddConfigSprite("loginBgImg");
    if (engine::ParticleSystemQuad* stars = engine::ParticleSystemQuad::create("particle_system/starSky.plist")) {
        stars->setPosition(engine::Point(320, 880));
        stars->setRotation(45);
        addChild(stars);
    }
    AddConfigSprite("login_logo");
    if (engine::Node* light = SpriteCreate("firstpagelight.png")) {
        light->setAnchorPoint(engine::Point(0.5f, 1.0f));
        light->setPosition(engine::Point(320, 960));
        // One second out and one second in, repeated for as long as the node lives. The null ends
        // the variable argument list of Sequence.
        light->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(1.0f), engine::FadeIn::create(1.0f), nullptr)));
        addChild(light);
    }
    AddConfigSprite("login_formPic");

    m_pChangeAccount = AddConfigNode("changeAccount", ENGINE_MENU_SELECTOR(LoginSelectLayer::changeAccount));
    // Hidden until a channel user exists; the login event in OnNotify shows it later.
    if (m_pChangeAccount) m_pChangeAccount->setVisible(channelUserLoggedIn());

    // Password and role name are loaded now, but m_userName stays empty until updateServerName
    // reads it, and that is what decides the button's face.
    CredentialStore::Shared().Get("userPwd", m_password);
    m_roleName = engine::UserDefault::shared().getStringForKey("roleName", "");
    // The account is read after the first check: the "Null" face first.
    buildStartButton();
    AddConfigSprite("loginBtnFrame");
    m_pVersion = AddConfigTextLabel("VersionInfo");
    return true;
}

void LoginSelectLayer::onEnterTransitionDidFinish() {
    QMyLayer::onEnterTransitionDidFinish();
    UpdateMgr* update = updateMgr();
    // initInfo takes no argument, so the state set just before it is what tells opening, entering
    // and changing account apart. Keep this order in all three places.
    update->setLoginState(UpdateMgr::LOGIN_OPENED);
    update->initInfo();
    // Shows the versions known now; they are read again when the check reports no newer version.
    UpdateVersionInfo();
}

void LoginSelectLayer::OnNotify(int id, long /*arg*/) {
    // Ids of two subjects meet in one switch, so they must differ; equal values would not compile
    // as case labels. Unknown ids are ignored.
    switch (id) {
    case UpdateMgr::NOTIFY_NEED_UPDATE: showUpdateSize(); break;
    case PluginChannel::kLoginEvent:
        qk::qkLogger::log("SDK login success");
        if (m_pChangeAccount) m_pChangeAccount->setVisible(true);
        break;
    case UpdateMgr::NOTIFY_NO_NEW_VERSION:
        // The ini manager is told first that updating is over, then account, button and version
        // text are refreshed, and the waiting manager gets its answer last.
        CIniMgr::GetInstance()->OnUpdateFin();
        updateServerName();
        UpdateVersionInfo();
        CWaitingMgr::GetInstance()->onResponsedSysMsg(false);
        break;
    case UpdateMgr::NOTIFY_ENTER_GAME: checkEntryGame(); break;
    case UpdateMgr::NOTIFY_CHANGE_ACCOUNT: toLoginScene(); break;
    default: break;
    }
}

// The back key ends the application from here instead of changing the scene.
void LoginSelectLayer::keyBackClicked() { PlatDirectorEnd(); }

void LoginSelectLayer::entryGame(engine::Object*) {
    UpdateMgr* update = updateMgr();
    // The click does not enter the game itself: it starts a check, and checkEntryGame runs when
    // NOTIFY_ENTER_GAME arrives.
    update->setLoginState(UpdateMgr::LOGIN_ENTER_GAME);
    update->initInfo();
    game()->loadIpConfig();
}

void LoginSelectLayer::changeAccount(engine::Object*) {
    UpdateMgr* update = updateMgr();
    update->setLoginState(UpdateMgr::LOGIN_CHANGE_ACCOUNT);
    update->initInfo();
}

// Three ways on, tested in order: no channel user starts the channel login, a user without a saved
// account goes to scene 31, and otherwise the saved account and password are tried. The account
// must have been read by updateServerName before this.
void LoginSelectLayer::checkEntryGame() {
    if (!channelUserLoggedIn()) {
        loginGame();
        return;
    }
    if (m_userName.empty()) {
        toLoginScene();
        return;
    }
    // Action 0 is the login, the same number LoginLayer uses; the new password and e-mail
    // positions stay empty.
    game()->TryAction(0, m_userName.c_str(), m_password.c_str(), "", "");
}

void LoginSelectLayer::toLoginScene() { UIMgr::GetInstance()->ReplaceScene(kLoginScene, 0, 0, true); }

void LoginSelectLayer::showUpdateSize() {
    const std::string size = UpdateSizeText(updateGameProcess::Downloader()->getDownloadFileSize());
    // An unknown size, reported as a negative number, gives an empty text, and then no box is
    // shown.
    if (size.empty()) return;
    CStringMgr* texts = CStringMgr::Instance();
    std::string message = FormatDataText(texts->GetStr("STR_CLIENT_NEED_UPDATE_TIP"), size);
    // The text may hold a line break as two characters, a backslash and an n; each pair becomes
    // one real break. In a text with the pair at index 1, the break lands at 1 and the search goes
    // on from 2.
    for (size_t at = message.find("\\n"); at != std::string::npos; at = message.find("\\n", at + 1))
        message.replace(at, 2, "\n");
    MsgBox("needUpdateUI", kUpdateBoxAction, texts->GetStr("STR_CLIENT_NEED_UPDATE"), message.c_str(), 0, this);
    CWaitingMgr::GetInstance()->onResponsedSysMsg(false);
}

void LoginSelectLayer::updateServerName() {
    // Reads the account again because a login may have saved one since; the button must be rebuilt
    // afterwards, as its face depends on it.
    m_userName = engine::UserDefault::shared().getStringForKey("userName", "");
    buildStartButton();
}

void LoginSelectLayer::UpdateVersionInfo() {
    // Without the label the method stops here, so the log line and SetVersionInfo are skipped as
    // well.
    if (!m_pVersion) return;
    const std::string build = std::to_string(game()->GetBuildVer());
    // With versions 3 and 12 and build 5, the resource text is "3.12" and SetVersionInfo receives
    // "5_3.12_".
    const std::string resource = std::to_string(qk::qkResourceDownload::getVersion(0)) + "." +
                                 std::to_string(qk::qkResourceDownload::getVersion(1));
    Analytics_Log("VersionInfo: [%s][%s]", resource.c_str(), build.c_str());
    m_pVersion->setString(
        FormatDataText(CStringMgr::Instance()->GetStr("STR_VERSION_FORMAT"), resource, build).c_str());
    SetVersionInfo((build + "_" + resource + "_").c_str());
}

void LoginSelectLayer::UpdateLoginScene() { updateServerName(); }

void LoginSelectLayer::ClickToRigisterOrEntry(engine::Object*) {
    UIMgr::GetInstance()->ReplaceScene(kRegisterScene, 0, 0, true);
}

void LoginSelectLayer::ChooseTheServer(engine::Object*) {}

void LoginSelectLayer::buildStartButton() {
    // The old button is removed and the pointer cleared before anything can fail, so a missing
    // picture leaves no button rather than a stale pointer.
    if (m_pStart) {
        m_pStart->removeFromParentAndCleanup(true);
        m_pStart = nullptr;
    }
    engine::Node* normal = startPicture("btn_big.png");
    engine::Node* pressed = startPicture("btn_big2.png");
    if (!normal || !pressed) return;
    // A known account shows role, server and the start caption; otherwise both pictures get the
    // "Null" caption alone. Normal and pressed are always filled alike, so the content does not
    // change under the finger.
    if (!m_userName.empty()) {
        addRoleLabel(normal, m_roleName, 130);
        addRoleLabel(pressed, m_roleName, 128);
        const std::string server = game()->getServerName();
        AddConfigTextLabel(normal, "LoginSelectLayerServerName", server.c_str());
        AddConfigTextLabel(pressed, "LoginSelectLayerServerName2", server.c_str());
        AddConfigSprite(normal, "login_StrStart");
        AddConfigSprite(pressed, "login_StrStart2");
    } else {
        AddConfigSprite(normal, "login_StrStartNull");
        AddConfigSprite(pressed, "login_StrStartNull2");
    }
    m_pStart = engine::MenuItemSprite::create(normal, pressed, this, ENGINE_MENU_SELECTOR(LoginSelectLayer::entryGame));
    if (!m_pStart) return;
    m_pStart->setPosition(engine::Point(320, 90));
    AddMenuItemSprite(m_pStart, ENGINE_MENU_SELECTOR(LoginSelectLayer::entryGame));
}

void LoginSelectLayer::leaveSubjects() {
    // Makes a second call harmless and covers a layer whose init failed before it had registered
    // anywhere.
    if (!m_observing) return;
    updateMgr()->DelObserver(this);
    PluginChannel::getInstance()->DelObserver(this);
    m_observing = false;
}

}  // namespace kelvo
