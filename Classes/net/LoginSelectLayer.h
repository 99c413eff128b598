// Scene 37, the server and login selection: the first screen after the
// launch scene and where every logout returns. It checks the resource packs
// each time it is shown and before every start, offers the download when a
// pack is needed, then starts the login through the channel kit, the stored
// account or the login screen. Main thread only.
#pragma once

#include <string>

#include "shell/GameCommonFun.h"
#include "shell/Subject.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace engine {
class MenuItemSprite;
}
namespace qk {
class qkTextLabel;
}

namespace kelvo {

class LoginSelectScene : public QMyScene {
public:
    static constexpr int kSceneId = 37;
    // The object registry's name of the layer, which the download dialog
    // refreshes after a pack.
    static constexpr const char* kRegistryName = "LoginSelectLayer";
    static LoginSelectScene* create();
    bool OnInit() override;
};

class LoginSelectLayer : public QMyLayer, public Observer, public GameCommonFun {
public:
    static LoginSelectLayer* create();
    LoginSelectLayer();
    ~LoginSelectLayer() override;

    bool init() override;
    // The first resource check (login state 1), then the version label.
    void onEnterTransitionDidFinish() override;
    // 33 offers the download, 34 shows "changeAccount", 35 refreshes after a
    // check without a new version, 36 starts the login, 37 opens scene 31.
    void OnNotify(int id, long arg) override;
    // The back key ends the game.
    void keyBackClicked() override;

    // Start: a check with login state 2 and the server list read again.
    void entryGame(engine::Object* sender);
    // A check with login state 3.
    void changeAccount(engine::Object* sender);
    // Channel login when no channel user, the login screen when no stored
    // account, else the login driver with the stored account.
    void checkEntryGame();
    void toLoginScene();
    // The update offer with the pack's size (none for an unknown size).
    void showUpdateSize();
    // The stored account read again and the start button rebuilt.
    void updateServerName();
    void UpdateVersionInfo();
    void UpdateLoginScene();
    // Bound to no control: registration opens; nothing.
    void ClickToRigisterOrEntry(engine::Object* sender);
    void ChooseTheServer(engine::Object* sender);

    const std::string& GetUserName() const { return m_userName; }
    engine::Node* GetChangeAccountNode() const { return m_pChangeAccount; }
    qk::qkTextLabel* GetVersionLabel() const { return m_pVersion; }
    engine::MenuItemSprite* GetStartButton() const { return m_pStart; }

private:
    void buildStartButton();
    void leaveSubjects();

    std::string m_userName;
    std::string m_password;
    std::string m_roleName;
    engine::Node* m_pChangeAccount = nullptr;  // held by the layer
    qk::qkTextLabel* m_pVersion = nullptr;     // held by the layer
    engine::MenuItemSprite* m_pStart = nullptr;
    bool m_observing = false;
};

}  // namespace kelvo
