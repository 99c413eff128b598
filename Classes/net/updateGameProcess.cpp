/*
 * Runs the resource download behind a dialog. init builds the nodes and starts the downloader,
 * whose callbacks then update the display, restart after an error or move on after a success. A
 * success can come in two passes: while the update manager is not finished, it is asked for the
 * small package, and its notification starts the next download in the same dialog. All ways out
 * lead through closeDialog, which detaches the dialog from the downloader.
 */
#include "net/updateGameProcess.h"

#include <cstdio>

#include "base/qkIntent.h"
#include "base/qkLogger.h"
#include "engine/input/Control.h"
#include "net/LoginSelectLayer.h"
#include "shell/Singleton.h"
#include "shell/platform/UpdateMgr.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

qk::qkResourceDownload* s_downloader = nullptr;

UpdateMgr* updateMgr() { return Singleton<UpdateMgr>::getObject(); }

}  // namespace

void updateGameProcess::setDownloader(qk::qkResourceDownload* downloader) { s_downloader = downloader; }

qk::qkResourceDownload* updateGameProcess::Downloader() {
    // Looked up afresh on each call, so the downloader must not be swapped while a dialog lives:
    // the destructor detaches from whatever is returned at that moment.
    return s_downloader ? s_downloader : qk::qkResourceDownload::getInstance();
}

updateGameProcess* updateGameProcess::create() { return CreateNode<updateGameProcess>(); }

// Registered here and removed in the destructor, so a dialog whose init fails is unregistered too.
updateGameProcess::updateGameProcess() { updateMgr()->AddObserver(this); }

updateGameProcess::~updateGameProcess() {
    updateMgr()->DelObserver(this);
    qk::qkResourceDownload* d = Downloader();
    // A download still running must not call back into a freed dialog.
    if (d->getDelegate() == this) d->setDelegate(nullptr);
}

bool updateGameProcess::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    AddConfigNode("ConfirmBg");
    AddConfigNode("updateChanncel", ENGINE_MENU_SELECTOR(updateGameProcess::closeDialog));
    AddConfigTextLabel("updateProcessMsg", CStringMgr::Instance()->GetStr("STR_UPDATE_PROCESS"));
    m_pSize = AddConfigTextLabel("updateProcessSize", "");
    m_pSlider = dynamic_cast<engine::ControlSlider*>(UIMgr::GetInstance()->CreateConfigSlider("updateGameSlider"));
    if (m_pSlider) {
        // Disabled because it only displays progress and must not be dragged.
        m_pSlider->setEnabled(false);
        addChild(m_pSlider);
    }
    m_pPercent = AddConfigTextLabel("updateCurProcess", "0");
    // Comes after the slider and labels are made, so that the first progress call already has
    // nodes to write to.
    startDownload();
    ApplyConfig("UpdateUI");
    return true;
}

void updateGameProcess::startDownload() {
    qk::qkResourceDownload* d = Downloader();
    d->setDelegate(this);
    d->update();
}

void updateGameProcess::onProgress(double percent, double downloaded, double total) {
    if (m_pSlider) m_pSlider->setValue(static_cast<float>(percent));
    char text[96];
    if (m_pPercent) {
        std::snprintf(text, sizeof(text), "%1.0lf%%", percent);
        m_pPercent->setString(text);
    }
    if (m_pSize) {
        // Bytes become whole kilobytes: 2048000 of 4096000 shows as "2000kb/4000kb".
        std::snprintf(text, sizeof(text), "%1.0lfkb/%1.0lfkb", downloaded / 1024, total / 1024);
        m_pSize->setString(text);
    }
}

void updateGameProcess::onError(int code) {
    if (m_closed) return;
    qk::qkResourceDownload* d = Downloader();
    if (code == kUnpackFailed) d->deleteVersion();
    d->shutdown();
    // The first and second failures restart the download; the third reaches the limit of 3 and
    // closes the dialog. Only a success sets the count back.
    if (++m_failedRuns >= kMaxFailedRuns) {
        qk::qkLogger::log("updateGameProcess: %d failed downloads in a row (last code %d), giving up", m_failedRuns,
                          code);
        TipBox(CStringMgr::Instance()->GetStr("STR_ERROR_NO_NET_TIP"), true);
        closeDialog();
        return;
    }
    startDownload();
}

void updateGameProcess::onSuccess() {
    // The patch pass thus gets its own full number of tries.
    m_failedRuns = 0;
    UpdateMgr* update = updateMgr();
    // The dialog stays open here; the manager's notification continues the work in OnNotify.
    if (!update->isUpdateOver()) {
        update->updateSmallPackage();
        return;
    }
    CIniMgr::GetInstance()->OnUpdateFin();
    qk::qkIntent* registry = qk::qkIntent::shareIntent();
    // The login screen may be absent from the registry or of another type; the cast then gives
    // null and only the refresh is skipped.
    if (auto* login = dynamic_cast<LoginSelectLayer*>(registry->getObject(LoginSelectScene::kRegistryName))) {
        login->updateServerName();
        login->UpdateVersionInfo();
    }
    registry->removeObject(LoginSelectScene::kRegistryName);
    CWaitingMgr::GetInstance()->onResponsedSysMsg(false);
    closeDialog();
}

void updateGameProcess::OnNotify(int id, long /*arg*/) {
    if (m_closed) return;
    if (id == UpdateMgr::NOTIFY_PATCH_AFTER_MAIN) {
        startDownload();
        CWaitingMgr::GetInstance()->onResponsedSysMsg(false);
    } else if (id == UpdateMgr::NOTIFY_CHECKS_OVER) {
        closeDialog();
    }
}

void updateGameProcess::closeDialog(engine::Object*) {
    if (m_closed) return;
    // Set before the shutdown, so an onError or OnNotify arriving during it returns at once, and a
    // second close does nothing.
    m_closed = true;
    qk::qkResourceDownload* d = Downloader();
    d->shutdown();
    if (d->getDelegate() == this) d->setDelegate(nullptr);
    close(false);
}

}  // namespace kelvo
