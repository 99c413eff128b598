// The four account screens beside scene 37: login (31), registration (32),
// password change (30) and forgotten password (53). Their checks are the free
// functions of LoginInputChecks.h; their actions go through the login driver
// (GameSingleton::TryAction). Scenes 30, 32 and 53 are bound to no control of
// the other screens and are opened by number. Main thread only.
#pragma once

#include "engine/input/EditBox.h"
#include "shell/DropList.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace qk {
class qkTextLabel;
}
namespace engine {
class MenuItem;
}

namespace kelvo {

// ---- scenes ----

class LoginScene : public QMyScene {
public:
    static LoginScene* create();
    bool OnInit() override;
};

class RegisterUserScene : public QMyScene {
public:
    static RegisterUserScene* create();
    bool OnInit() override;
};

class LoginResetPwdScene : public QMyScene {
public:
    static LoginResetPwdScene* create();
    bool OnInit() override;
};

class forgetPwdScene : public QMyScene {
public:
    static forgetPwdScene* create();
    bool OnInit() override;
};

// ---- layers ----

// Scene 31: server choice and login through the channel user.
class LoginLayer : public QMyLayer, public engine::EditBoxDelegate, public changeSerName, public GameCommonFun {
public:
    static LoginLayer* create();
    bool init() override;
    // No channel user: the channel login; otherwise the account check with
    // an empty account and password (the channel token names the player).
    void clickToLogin(engine::Object* sender);
    void openDropList(engine::Object* sender);
    void reLoadServerName(const char* name) override;
    // Back to scene 37.
    void OnOperBack() override;
    void resetPassword(engine::Object* sender);
    void findPwd(engine::Object* sender);
    void RegisterUserAccount(engine::Object* sender);
    void clickSelfLayer(engine::Object* sender);
    void editBoxReturn(engine::EditBox*) override {}

    qk::qkTextLabel* GetServerLabel() const { return m_pServerName; }

private:
    qk::qkTextLabel* m_pServerName = nullptr;  // held by the layer
};

// Scene 32: a new account. The layout's four edit boxes hold account,
// password (hidden), confirmation (hidden) and e-mail.
class RegisterUserLayer : public QMyLayer, public engine::EditBoxDelegate, public changeSerName {
public:
    static RegisterUserLayer* create();
    ~RegisterUserLayer() override;
    bool init() override;
    // Flips the agreement and shows it.
    void OnBtnCheck(engine::Object* sender);
    void UpdateCheckView();
    // The build's agreement address in the browser; none set: one log line.
    void OnBtnOpenAgreement(engine::Object* sender);
    // Opens the server list, or closes the one this screen opened.
    void openDropList(engine::Object* sender);
    void reLoadServerName(const char* name) override;
    bool judgeRegisterInput(const char* text) const;
    // The typed texts through judgeRegisterInfo; the failed rule's tip.
    bool judgeRegisterInfo();
    void submitRegisterInfo(engine::Object* sender);
    void returnLoginLayer(engine::Object* sender);
    void entryRegister(engine::Object* sender);
    void OnOperBack() override;
    void editBoxReturn(engine::EditBox*) override {}

    engine::EditBox* GetAccountBox() const { return m_pAccount; }
    engine::EditBox* GetPasswordBox() const { return m_pPassword; }
    engine::EditBox* GetConfirmBox() const { return m_pConfirm; }
    engine::EditBox* GetMailBox() const { return m_pMail; }
    dropList* GetDropList() const { return m_pDropList; }
    qk::qkTextLabel* GetServerLabel() const { return m_pServerName; }

private:
    engine::EditBox* m_pAccount = nullptr;   // held by the layer
    engine::EditBox* m_pPassword = nullptr;  // held by the layer
    engine::EditBox* m_pConfirm = nullptr;   // held by the layer
    engine::EditBox* m_pMail = nullptr;      // held by the layer
    engine::MenuItem* m_pCheckBox = nullptr;
    qk::qkTextLabel* m_pServerName = nullptr;
    dropList* m_pDropList = nullptr;  // retained while open
};

// Scene 30: password change.
class LoginResetPwdLayer : public QMyLayer, public engine::EditBoxDelegate {
public:
    static LoginResetPwdLayer* create();
    bool init() override;
    bool judgeResetInfo();
    void clickToResetPwd(engine::Object* sender);
    // Back one scene; the singleton forgets this layer.
    void OnOperBack() override;
    void editBoxReturn(engine::EditBox*) override {}

    engine::EditBox* GetMailBox() const { return m_pMail; }
    engine::EditBox* GetOldBox() const { return m_pOld; }
    engine::EditBox* GetNewBox() const { return m_pNew; }
    engine::EditBox* GetConfirmBox() const { return m_pConfirm; }

private:
    engine::EditBox* m_pMail = nullptr;
    engine::EditBox* m_pOld = nullptr;
    engine::EditBox* m_pNew = nullptr;
    engine::EditBox* m_pConfirm = nullptr;
};

// Scene 53: the password sent to the account's e-mail.
class forgetPwdLay : public QMyLayer, public engine::EditBoxDelegate {
public:
    static forgetPwdLay* create();
    bool init() override;
    void sendEmailToServer(engine::Object* sender);
    // Back to scene 31.
    void OnOperBack() override;
    void editBoxReturn(engine::EditBox*) override {}

    engine::EditBox* GetAccountBox() const { return m_pAccount; }
    engine::EditBox* GetMailBox() const { return m_pMail; }

private:
    engine::EditBox* m_pAccount = nullptr;
    engine::EditBox* m_pMail = nullptr;
};

}  // namespace kelvo
