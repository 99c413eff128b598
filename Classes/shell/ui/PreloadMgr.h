// The picture preloader: loads a group of "ini/preload.ini" into the
// texture cache in the background, reports progress to one delegate and,
// when the batch is in, runs its finish events (1 and 2 open the fight).
// And the purge target the UI manager drops unused caches through.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {
class Texture2D;
}

namespace kelvo {

constexpr const char* kPreloadIni = "ini/preload.ini";
// Pictures one group may name; the file may come from a downloaded pack.
constexpr int kPreloadMaxPictures = 1000;

class IPreloadDelegate {
public:
    virtual ~IPreloadDelegate() = default;
    virtual void OnPreloadProgress(int done, int total) = 0;
};

class CPreloadMgr : public engine::Object {
public:
    // Made on first use.
    static CPreloadMgr* GetInstance();
    static void Release();

    // Queues the group's ".png" entries and adds waiting event 0; a non-zero
    // event is run when the batch ends. Calls before the end join the batch.
    // A batch with nothing to wait for ends on the next frame.
    void Preload(const char* group, int finishEvent);
    // Borrowed; replaces any other.
    void SetDelegate(IPreloadDelegate* delegate) { m_pDelegate = delegate; }
    // Clears the delegate only when it is this one.
    void DelDelegate(IPreloadDelegate* delegate);
    IPreloadDelegate* GetDelegate() const { return m_pDelegate; }
    // One asynchronous load, counted before it is asked for.
    void PreloadPng(const char* picture);
    // One picture in (null: it failed to load and counts as in).
    void OnSinglePreloadOk(engine::Texture2D* texture);
    // The batch's end: event 0 goes, then the finish events in order.
    void OnPreloadFin();
    void ReleaseCache() {}

    int GetPending() const { return m_nPending; }
    int GetTotal() const { return m_nTotal; }
    const std::vector<int>& GetFinishEvents() const { return m_finishEvents; }

private:
    CPreloadMgr() = default;
    void reportProgress();
    void endIfEmpty(float elapsed);

    int m_nPending = 0;
    int m_nTotal = 0;
    bool m_bQueueing = false;
    std::vector<int> m_finishEvents;
    IPreloadDelegate* m_pDelegate = nullptr;
};

// The purge: drops what the engine's caches hold without use, at once or
// once after a delay.
class MyCCOjbectImpl : public engine::Object {
public:
    // 0 or less: at once; else once after delay seconds (asked again while
    // pending: only the new delay).
    void RemoveUnusedRes(float delay);
    // Animations, unused actor libraries, frames and textures go, the frame
    // list record is forgotten and the texture packs' frames come back.
    void RemoveUnusedResImm(float ignored);
};

}  // namespace kelvo
