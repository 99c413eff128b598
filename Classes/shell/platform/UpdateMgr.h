// Checks the downloadable content twice in a row, first the main pack and
// then the patch pack, and tells the login screens by notification numbers
// whether an update is needed, whether the player may go on, and when the
// checks are over. Main thread only.
#pragma once

#include <string>

#include "net/qkResourceDownload.h"
#include "shell/Subject.h"

namespace kelvo {

class UpdateMgr : public qk::qkResourceDelegate, public Subject {
public:
    enum LOGINSTATE {
        LOGIN_NONE = 0,
        LOGIN_OPENED = 1,          // the server and login selection scene has just opened
        LOGIN_ENTER_GAME = 2,      // the player chose to enter the game
        LOGIN_CHANGE_ACCOUNT = 3,  // the player chose to change account
    };
    // Notifications, all with argument 0.
    enum {
        NOTIFY_NEED_UPDATE = 33,
        NOTIFY_NO_NEW_VERSION = 35,
        NOTIFY_ENTER_GAME = 36,
        NOTIFY_CHANGE_ACCOUNT = 37,
        NOTIFY_PATCH_AFTER_MAIN = 38,
        NOTIFY_CHECKS_OVER = 39,
    };
    static constexpr unsigned int kConnectionTimeout = 5;

    UpdateMgr();

    // The content server's base address ("https://host/folder/"); the build's
    // setting until changed.
    static void setContentBaseUrl(const std::string& url);
    static const std::string& getContentBaseUrl();

    // Starts a version check of the current pass; true.
    bool initInfo();
    // The patch pass from now on, then initInfo.
    void updateSmallPackage();
    void setLoginState(int state) { m_loginState = state; }
    int getLoginState() const { return m_loginState; }
    // True from the patch pack's check on.
    bool isUpdateOver() const { return m_patchPass; }
    // Both flags cleared, login state 0 (at every login).
    void reset();
    // The no-network tip.
    void errorMsg();

    void onNeedUpdate() override;
    void onError(int code) override;

    // The downloader used (default the process's); for tests.
    void setDownloader(qk::qkResourceDownload* downloader) { m_downloader = downloader; }

private:
    qk::qkResourceDownload* downloader();

    bool m_patchPass = false;
    bool m_mainEndedEarly = false;
    int m_loginState = LOGIN_NONE;
    qk::qkResourceDownload* m_downloader = nullptr;
};

}  // namespace kelvo
