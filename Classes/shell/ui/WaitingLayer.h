// The waiting layers: WaitingLayer, the half-dark top layer with a turning
// spinner that swallows touches while the game waits (and cuts a dead link
// after 5 s), and WaitingLayerEx, the loading screen of the waiting scene
// that preloads a fight's pictures. Main thread only.
#pragma once

#include "shell/ui/PreloadMgr.h"
#include "shell/ui/QMyLayer.h"

namespace kelvo {

// Layout sections and texts the layers use.
constexpr const char* kWaitingLayerSection = "WaitingLayer";
constexpr float kWaitingTimeout = 5.0f;

class WaitingLayer : public QMyLayer {
public:
    // Statuses.
    enum { kHidden = 0, kWaitNoTimeout = 1, kWaitTimeout = 2 };

    static WaitingLayer* create();
    // The base layer configured from the "WaitingLayer" section.
    bool init() override;

    // Builds the spinner (and the version-check text) and restarts the count;
    // nothing while already running.
    void onEnter() override;
    void onExit() override;
    // Black at half alpha over the whole window, under the spinner.
    void draw() override;
    // Claims a touch only while shown and part of the running scene.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void SetWaitingStatus(int status);
    // Cancels the count; at status 2 starts it again (5 s).
    void OnStatusChanges();
    void OnAutoDisconnect(float elapsed);

    int GetStatus() const { return m_nStatus; }
    void SetTextType(int type) { m_nTextType = type; }
    int GetTextType() const { return m_nTextType; }
    // Null until a version-check entry built it; held by the layer's content.
    qk::qkTextLabel* GetTextLabel() const { return m_pTextLabel; }
    // True while visible up to a running scene.
    bool IsOnStage() const;

private:
    int m_nStatus = kHidden;
    int m_nTextType = 0;
    qk::qkTextLabel* m_pTextLabel = nullptr;
};

class WaitingLayerEx : public QMyLayer, public IPreloadDelegate {
public:
    // kind: the waiting scene's init value (1 new fight, 2 resumed fight).
    static WaitingLayerEx* create(int kind);
    ~WaitingLayerEx() override;
    bool init() override;
    // Purges, then for kind 1 or 2 becomes the delegate and preloads "Fight".
    void onEnterTransitionDidFinish() override;
    // The progress label shows "STR_PRELOAD_INFO" with done and total.
    void OnPreloadProgress(int done, int total) override;

    int GetKind() const { return m_nKind; }
    qk::qkTextLabel* GetProgressLabel() const { return m_pProgressLabel; }

private:
    explicit WaitingLayerEx(int kind) : m_nKind(kind) {}
    int m_nKind;
    qk::qkTextLabel* m_pProgressLabel = nullptr;  // held by the layer's content
};

}  // namespace kelvo
