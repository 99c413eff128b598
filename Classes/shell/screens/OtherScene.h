// The settings hub (scene 3): buttons to the settings screen, the credits,
// the signature dialog, the announcements, the exchange-code and contact
// boxes, and the logout. Main thread only.
#pragma once

#include "shell/ui/QMyObserverLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class OtherScene : public QMyScene {
public:
    static OtherScene* create();
    // The hub, with the player bar and the waiting indicator (mask 6).
    bool OnInit() override;
};

class OtherLayer : public QMyObserverLayer {
public:
    static constexpr int kExchangeAction = 31;
    static constexpr int kContactAction = 32;
    static constexpr int kSettingScene = 2;
    static constexpr int kStaffScene = 58;
    static constexpr int kLoginSelectScene = 37;

    static OtherLayer* create();
    bool init() override;
    // The back button and the back key: the scene that opened the hub.
    void OnOperBack() override;
    void OnNotify(int id, long arg) override;
    void UpdateFacebook() {}

    void OnClickAnnouncement(engine::Object* sender);
    void OnClickSetSignature(engine::Object* sender);
    void OnClickSetting(engine::Object* sender);
    void OnClickStaff(engine::Object* sender);
    void OnClickExchange(engine::Object* sender);
    // Connection status 0, the link shut and every request dropped (queued
    // or awaiting its reply), the login selection, then the analytics
    // logout. The stored account stays for the selection screen to offer.
    void OnClickLogout(engine::Object* sender);
    void OnClickFeedback(engine::Object* sender);
};

}  // namespace kelvo
