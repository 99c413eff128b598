// The playtime limits of minors, client side: the notice that leads to the
// identity screen, and the playtime display with the reward rate the server
// grants. No screen opens either; the values are the server's, kept by the
// game singleton.
#pragma once

#include <cstdint>
#include <string>

#include "engine/input/EditBox.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace qk {
class qkTextLabel;
}

namespace kelvo {

class cCheckIdCard;

// The time played, from the server's count at login and the ticks since the
// player entered (milliseconds). A tick before the entry (the wall clock set
// back) counts as no time since the entry.
struct PlayedTime {
    unsigned hours;
    unsigned minutes;  // 0..59
};
PlayedTime PlayedTimeOf(uint64_t serverMillis, uint64_t nowTick, uint64_t entryTick);

// The markup colour of the played hours: green up to 2, yellow for 3 and 4,
// red from 5 on.
const char* AntiTimeColor(unsigned hours);

// The time text: the data text used as a format with the colour code, the
// hours and the minutes (checked: a text that does not fit comes back as it
// stands). The percent text: the hours' colour code and the reward rate.
std::string AntiTimeText(const char* format, const std::string& colour, unsigned hours, unsigned minutes);
std::string AntiPercentText(unsigned hours, int rewardRate);

// Scene 50: the identity screen, opened only by the notice's OK button.
class AntiAddictionScene : public QMyScene {
public:
    static constexpr int kSceneId = 50;
    static AntiAddictionScene* create();
    bool OnInit() override;
};

// Name and identity number; the number is checked before it is sent. The
// number is never logged here.
class identityCardLayer : public QMyLayer, public engine::EditBoxDelegate, public GameCommonFun {
public:
    static constexpr const char* kRectIni = "ini/GuidePos.ini";
    static constexpr float kTipWidth = 225;
    static identityCardLayer* create();
    ~identityCardLayer() override;
    bool init() override;
    // A refused number: the error tip; else name and number are sent.
    void commitIdCard(engine::Object* sender);
    // To the world map (17).
    void cancelCommitIdCard(engine::Object* sender);
    void editBoxReturn(engine::EditBox*) override {}

    engine::EditBox* GetNameBox() const { return m_pName; }
    engine::EditBox* GetNumberBox() const { return m_pNumber; }

private:
    engine::EditBox* m_pName = nullptr;    // retained
    engine::EditBox* m_pNumber = nullptr;  // retained
    cCheckIdCard* m_pChecker = nullptr;    // retained
};

// The notice that leads to the identity screen; its state 0 to 3 picks the
// text. It claims every touch it is offered.
class AntiAddiction : public QMyLayer {
public:
    static constexpr float kTextWidth = 400;
    static AntiAddiction* create(int state);
    bool init() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Scene 50.
    void EntryAntiAddictionUI(engine::Object* sender);
    // Off its parent.
    void CancelBtn(engine::Object* sender);
    // The text id of a state: nullptr outside 0 to 3.
    static const char* TipIdOf(int state);
    void setTipStr(int state);
    const std::string& GetTipStr() const { return m_tip; }

private:
    int m_state = 0;
    std::string m_tip;
};

// The time played and the reward rate, refreshed every second.
class antiAddictionShowTimeLayer : public QMyLayer, public GameCommonFun {
public:
    static antiAddictionShowTimeLayer* create();
    ~antiAddictionShowTimeLayer() override;
    bool init() override;
    void updateShowTime(float elapsed);
    // The colour code of the hours.
    void setTimeColor(unsigned hours);
    qk::qkTextLabel* GetTimeLabel() const { return m_pTime; }
    qk::qkTextLabel* GetPercentLabel() const { return m_pPercent; }

private:
    std::string m_color;
    qk::qkTextLabel* m_pTime = nullptr;     // held by the layer
    qk::qkTextLabel* m_pPercent = nullptr;  // held by the layer
};

}  // namespace kelvo
