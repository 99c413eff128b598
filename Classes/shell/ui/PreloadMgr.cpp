// The picture preloader and the purge target.
#include "shell/ui/PreloadMgr.h"

#include <cstdio>
#include <cstring>

#include "actor/qkFlashActorLib.h"
#include "actor/qkSpriteFrameCacheLoader.h"
#include "base/qkLogger.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingMgr.h"

namespace kelvo {

namespace {
// Owns one reference, taken by GetInstance and given up by Release; null at other times.
CPreloadMgr* s_preloader = nullptr;
constexpr int kFightScene = 38;
constexpr int kSplitColumns = 5;
constexpr int kReconnectAction = 22;
}  // namespace

// ---- CPreloadMgr ----

CPreloadMgr* CPreloadMgr::GetInstance() {
    if (!s_preloader) s_preloader = new CPreloadMgr();
    return s_preloader;
}

// After this, GetInstance makes a new preloader with zero counts, no finish events and no
// delegate.
void CPreloadMgr::Release() {
    if (!s_preloader) return;
    // Cancels a scheduled endIfEmpty before the static reference is given up.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(s_preloader);
    s_preloader->release();
    s_preloader = nullptr;
}

void CPreloadMgr::DelDelegate(IPreloadDelegate* delegate) {
    // The comparison lets an old delegate deregister late without removing one that was set after
    // it.
    if (m_pDelegate == delegate) m_pDelegate = nullptr;
}

void CPreloadMgr::Preload(const char* group, int finishEvent) {
    CWaitingMgr::GetInstance()->AddWaitingEvent(CWaitingMgr::kEventPreload);
    if (finishEvent != 0) m_finishEvents.push_back(finishEvent);
    CIniMgr* ini = CIniMgr::GetInstance();
    // A missing, zero or negative Amount queues nothing; with no other picture pending, the batch
    // then ends through endIfEmpty.
    int amount = ini->GetValue(kPreloadIni, group, "Amount", 0);
    if (amount > kPreloadMaxPictures) {
        qk::qkLogger::log("CPreloadMgr::Preload %s: Amount %d past %d, the first %d only", group ? group : "", amount,
                          kPreloadMaxPictures, kPreloadMaxPictures);
        amount = kPreloadMaxPictures;
    }
    // A cached picture is answered inside its request: those answers only
    // count down until every picture of the group is counted.
    int queued = 0;
    // Without this flag, a cached first picture would take m_nPending from 1 to 0 and end the
    // batch while the rest of the group was still unqueued.
    m_bQueueing = true;
    for (int i = 1; i <= amount; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "Res%d", i);
        const char* picture = ini->GetValue(kPreloadIni, group, key, "");
        // A gap in the numbering is skipped and does not end the loop, so Res3 is still read when
        // Res2 is missing.
        if (!picture || !*picture || !std::strstr(picture, ".png")) continue;
        ++queued;
        PreloadPng(picture);
    }
    m_bQueueing = false;
    // Added to the total of a batch already running: with 2 of 5 pictures in, a second group of 4
    // uncached ones makes the total 9 and the pending count 7.
    m_nTotal += queued;
    reportProgress();
    // Nothing left to wait for: no answer would end the batch.
    if (m_nPending <= 0)
        engine::Director::getInstance()->getScheduler()->scheduleSelector(
            ENGINE_SCHEDULE_SELECTOR(CPreloadMgr::endIfEmpty), this, 0, 0, 0, false);
}

void CPreloadMgr::PreloadPng(const char* picture) {
    if (!picture) return;
    // Raised before the request because a cached picture is answered inside addImageAsync, and
    // that answer already lowers the count.
    ++m_nPending;
    // The callback may run after the caller's buffer is gone, so it captures its own copy of the
    // name.
    const std::string name = picture;
    engine::TextureCache::getInstance()->addImageAsync(name, this, [this, name](engine::Texture2D* texture) {
        if (!texture) qk::qkLogger::log("CPreloadMgr::PreloadPng %s did not load; counted as in", name.c_str());
        OnSinglePreloadOk(texture);
    });
}

void CPreloadMgr::OnSinglePreloadOk(engine::Texture2D*) {
    // Lowered even while queueing, so that Preload sees the true pending count after its loop.
    --m_nPending;
    if (m_bQueueing) return;
    reportProgress();
    if (m_nPending > 0) return;
    // Cleared before OnPreloadFin, since a scene switch there may start a new batch that must
    // count from zero.
    m_nTotal = 0;
    OnPreloadFin();
}

void CPreloadMgr::endIfEmpty(float) {
    if (m_nPending > 0) return;  // a later Preload queued pictures: their answers end it
    m_nPending = 0;
    m_nTotal = 0;
    OnPreloadFin();
}

void CPreloadMgr::reportProgress() {
    // The done count is derived: a total of 9 with 7 pending reports 2 of 9.
    if (m_pDelegate) m_pDelegate->OnPreloadProgress(m_nTotal - m_nPending, m_nTotal);
}

void CPreloadMgr::OnPreloadFin() {
    qk::qkLogger::log("CPreloadMgr::OnPreloadFin");
    engine::TextureCache::getInstance()->dumpCachedTextureInfo();
    CWaitingMgr::GetInstance()->DelWaitingEvent(CWaitingMgr::kEventPreload);
    // Read before the scene switches, so the message below depends on the connection as it was
    // when the batch ended.
    const int status = GameSingleton::shareGameSingleton()->GetConnectStatus();
    // Taken first: a switch may start another batch.
    const std::vector<int> events = std::move(m_finishEvents);
    m_finishEvents.clear();
    int switches = 0;
    for (int event : events) {
        // Other event numbers are dropped here without effect.
        if (event != 1 && event != 2) continue;
        // Event 1 passes 0 and event 2 passes 1 as the third argument.
        UIMgr::GetInstance()->ReplaceScene(kFightScene, kSplitColumns, event - 1, true);
        ++switches;
    }
    // Asked after the loop, so several switches still give one message, and a batch without a
    // switch gives none.
    if (switches > 0 && status == 0)
        MsgBox("SingleBtnStable", kReconnectAction, CStringMgr::Instance()->GetStr("STR_DISCONNECT"), "", 0, nullptr);
}

// ---- MyCCOjbectImpl ----

void MyCCOjbectImpl::RemoveUnusedRes(float delay) {
    if (delay <= 0) {
        RemoveUnusedResImm(0);
        return;
    }
    // Interval = delay, no repeat: once; asked again only the interval changes.
    engine::Director::getInstance()->getScheduler()->scheduleSelector(
        ENGINE_SCHEDULE_SELECTOR(MyCCOjbectImpl::RemoveUnusedResImm), this, delay, 0, 0, false);
}

void MyCCOjbectImpl::RemoveUnusedResImm(float) {
    TimeTraceLn("MyCCOjbectImpl::RemoveUnusedResImm BEGIN");
    // The order runs from holder to held: animations hold frames and frames hold textures, so a
    // texture tested earlier could still count as used.
    engine::AnimationCache::purge();
    qk::qkFlashActorLibCache::shareFlashActorLib()->removeUnusedActorLibs();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    // Forgotten before LoadTexturePacks, because the record could still name lists whose frames
    // were just removed.
    qk::qkSpriteFrameCacheLoader::clear();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    UIMgr::GetInstance()->LoadTexturePacks();
    TimeTraceLn("MyCCOjbectImpl::RemoveUnusedResImm END");
}

}  // namespace kelvo
