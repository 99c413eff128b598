/*
 * Runs the content check in two passes on one downloader, which reports back through onNeedUpdate
 * and onError. In the main pass any onError, even "no new version", leads on to the patch pass; in
 * the patch pass it closes the checks. The login state decides what the observers are told then
 * and whether a tip is shown. reset must come before a new login's check, or that check would
 * start in the patch pass.
 */
#include "shell/platform/UpdateMgr.h"

#include "base/qkLogger.h"
#include "shell/AppDelegate.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"
#include "shell/text/Utility.h"
#include "shell/ui/WaitingMgr.h"

#ifndef KELVO_CONTENT_BASE_URL
#define KELVO_CONTENT_BASE_URL ""
#endif

namespace kelvo {

namespace {

std::string& baseUrl() {
    // Built at first use and shared by all managers, so it is ready even for a call made during
    // static initialization.
    static std::string s_url = KELVO_CONTENT_BASE_URL;
    return s_url;
}

}  // namespace

UpdateMgr::UpdateMgr() = default;

// Takes effect at the next initInfo. File names are appended directly, so the address must end
// with a slash.
void UpdateMgr::setContentBaseUrl(const std::string& url) { baseUrl() = url; }

const std::string& UpdateMgr::getContentBaseUrl() { return baseUrl(); }

qk::qkResourceDownload* UpdateMgr::downloader() {
    return m_downloader ? m_downloader : qk::qkResourceDownload::getInstance();
}

bool UpdateMgr::initInfo() {
    qk::qkResourceDownload* d = downloader();
    if (d->IsRunning()) {
        // One check at a time; the running one reports for this one too.
        qk::qkLogger::log("UpdateMgr::initInfo a check is running");
        return true;
    }
    d->setConnectionTimeout(kConnectionTimeout);
    // The main pass asks for "and_main.zip" with pack type 0, the patch pass for "and_patch.zip"
    // with type 1. Both use the same version file, "and_ver.json".
    const std::string packageName = std::string("and_") + (m_patchPass ? "patch" : "main") + ".zip";
    const std::string packageUrl = baseUrl() + packageName;
    const std::string versionUrl = baseUrl() + "and_" + "ver" + ".json";
    TimeTraceLn("UpdateMgr::initInfo [%s] [%s]", packageUrl.c_str(), versionUrl.c_str());
    d->setPackType(m_patchPass ? 1 : 0);
    d->setStoragePath(packageName.c_str());
    d->setPackageUrl(packageUrl.c_str());
    d->setVersionFileUrl(versionUrl.c_str());
    // Everything, the delegate included, is set before checkVersion, since the answer comes back
    // through this object.
    d->setDelegate(this);
    d->checkVersion();
    CWaitingMgr* waiting = CWaitingMgr::GetInstance();
    waiting->setWaitingTextType(CWaitingMgr::kTextVersionCheck);
    waiting->onRequestedSysMsg();
    return true;
}

void UpdateMgr::updateSmallPackage() {
    m_patchPass = true;
    initInfo();
}

void UpdateMgr::reset() {
    m_patchPass = false;
    m_mainEndedEarly = false;
    m_loginState = LOGIN_NONE;
}

void UpdateMgr::errorMsg() { TipBox(CStringMgr::Instance()->GetStr("STR_ERROR_NO_NET_TIP"), true); }

void UpdateMgr::onNeedUpdate() {
    // Before the login scene has opened the state is 0, and the news is dropped.
    if (m_loginState < LOGIN_OPENED || m_loginState > LOGIN_CHANGE_ACCOUNT) return;
    if (!m_patchPass) {
        NotifyObserver(NOTIFY_NEED_UPDATE, 0);
        return;
    }
    // The flag is already set when the main pass ended through onError. If it is clear, the first
    // patch notice is 38 and later ones are 33.
    NotifyObserver(m_mainEndedEarly ? NOTIFY_NEED_UPDATE : NOTIFY_PATCH_AFTER_MAIN, 0);
    m_mainEndedEarly = true;
}

void UpdateMgr::onError(int code) {
    if (!m_patchPass) {
        m_mainEndedEarly = true;
        updateSmallPackage();
        return;
    }
    const bool current = code == qk::qkResourceDownload::kNoNewVersion;
    // Observers hear that the checks are over before they hear the result, whatever the login
    // state is.
    NotifyObserver(NOTIFY_CHECKS_OVER, 0);
    AppDidFinishResUpdate();
    if (current) NotifyObserver(NOTIFY_NO_NEW_VERSION, 0);
    switch (m_loginState) {
    case LOGIN_OPENED:
        if (!current) errorMsg();
        break;
    // The player is waiting to enter: up-to-date content lets them in, while a failure shows the
    // tip and answers the waiting display with false.
    case LOGIN_ENTER_GAME:
        if (current) {
            NotifyObserver(NOTIFY_ENTER_GAME, 0);
        } else {
            errorMsg();
            CWaitingMgr::GetInstance()->onResponsedSysMsg(false);
        }
        break;
    case LOGIN_CHANGE_ACCOUNT:
        if (current)
            NotifyObserver(NOTIFY_CHANGE_ACCOUNT, 0);
        else
            errorMsg();
        break;
    default: break;
    }
}

}  // namespace kelvo
