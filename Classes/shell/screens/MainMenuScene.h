// The loading screen after login (scene 25): loads the cached tables, sends
// their versions, asks for the missions, shows a climbing percent and
// rotating tips, and once the server's data has arrived (count 2) and the
// percent reached 100 goes on: the first guide gate, an unfinished guide
// gate, a fight to resume, or the world map after preloading its effects.
// Nothing times out here. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "net/qkNetManager.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace qk {
class qkTextLabel;
}

namespace kelvo {

class checkVer;

class MainMenuScene : public QMyScene {
public:
    static MainMenuScene* create();
    // No top layers; one loading layer.
    bool OnInit() override;
};

class MainMenuLayer : public QMyLayer, public qk::qkNetRequestDelegate, public GameCommonFun {
public:
    // What follows the loading.
    enum Mode : int16_t { kGuideStart = 0, kGuideResume = 1, kFightReload = 2, kWorldMap = 3 };
    static constexpr int kGuideStartPass = 10000;
    static constexpr int kGuideFirstGate = 10001;
    static constexpr uint16_t kStepMs = 20;
    static constexpr uint16_t kServerChangeStepMs = 50;
    static constexpr int kWorldResSteps = 5;
    // The received-data count the jump waits for: tables and hero storage.
    static constexpr int kDataParts = 2;

    static MainMenuLayer* create();
    ~MainMenuLayer() override;
    bool init() override;

    // A new tip every 5 s.
    void randomWiseCrack(float dt);
    // Every frame: at most one progress step per step interval.
    void UpdateProcess(float dt);
    // One world-map preload step per call; true while more steps follow.
    bool loadWorldRes();

    float GetPercent() const { return m_fPercent; }
    // The text the number shows ("%1.0f/" of the percent).
    const std::string& GetShownNumber() const { return m_strNumber; }
    int GetMode() const { return m_nMode; }
    int GetStepInterval() const { return m_nStepInterval; }
    bool IsReady() const { return m_bReady; }
    qk::qkTextLabel* GetTipLabel() const { return m_pTipLabel; }

private:
    void showNumber(const char* text);
    void loadVersions(checkVer& versions);
    void decideMode();
    void goOn();

    float m_fPercent = 1.0f;
    engine::Node* m_pNumber = nullptr;
    qk::qkTextLabel* m_pTipLabel = nullptr;  // retained
    engine::Node* m_pTipHolder = nullptr;
    engine::Node* m_pNumberHolder = nullptr;
    int16_t m_nMode = kWorldMap;
    uint16_t m_nStepInterval = kStepMs;
    uint16_t m_nWorldResStep = 0;
    uint64_t m_lastStepTime = 0;
    float m_fAccumulated = 500.0f;
    bool m_bReady = false;
    std::string m_strNumber;
};

}  // namespace kelvo
