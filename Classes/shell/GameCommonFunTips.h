// The item and boss tooltip and the short notice of the common helpers.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "ui/qkTips.h"

namespace kelvo {

class FontStyle;
class MaterialConfig;
class showMaterialInfo;

// Told once when a tooltip closes. The tooltip keeps it retained from the
// setter until it closes or leaves the stage, so a listener's screen may go
// first.
class MaterialTipListener : public engine::Object {
public:
    virtual void onMaterialTipClosed(showMaterialInfo* tip) = 0;
};

// Grows in on its first entry, stays 3 s (or until closeMyTip) and goes;
// 180 above a touch in the lower half of the window, else 180 below it.
class showMaterialInfo : public QMyLayer, public GameCommonFun {
public:
    static constexpr float kGrowTime = 0.3f;
    static constexpr float kStayTime = 3.0f;
    static constexpr float kTouchGap = 180;

    static showMaterialInfo* create();
    ~showMaterialInfo() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Name, attribute line and description of the row (its texts only as
    // arguments of the markup), placed from the touch in window coordinates.
    void setMaterialInfo(const MaterialConfig* row, FontStyle* style, const engine::Point& touch);
    void setBossInfo(const char* text, FontStyle* style, const engine::Point& point);
    void setBgPos(const engine::Point& point);
    void showInfo();
    void showBossInfo();
    void setCloseListener(MaterialTipListener* listener);
    // Tells the listener, then closes (opened as a dialog) or leaves its
    // parent. Acts once: the stay's end and a caller may both reach it.
    void closeMyTip();

    const std::string& getTitle() const { return m_title; }
    const std::string& getAttri() const { return m_attri; }
    const std::string& getDes() const { return m_des; }
    const engine::Point& getBgPos() const { return m_bgPos; }
    // The shown background with its labels; null before showInfo.
    engine::Node* getBackground() const { return m_back; }

private:
    engine::Node* addBackground();
    std::string m_title;
    std::string m_attri;
    std::string m_des;
    FontStyle* m_style = nullptr;  // retained
    engine::Node* m_back = nullptr;
    engine::Point m_bgPos;
    bool m_bStarted = false;
    bool m_bClosed = false;
    MaterialTipListener* m_listener = nullptr;  // retained
};

// The notice of a tips manager: "teamLevelTip" on "showMaterial_Bg" at
// (half the window width, 300), gone after 3 s.
class TipMsg : public QMyLayer, public qk::qkTipsDelegate, public GameCommonFun {
public:
    static constexpr float kY = 300;
    static constexpr float kStayTime = 3.0f;
    static TipMsg* create();
    void tipsInit(qk::qkTips* tip, const char* text) override;
    // The wait runs on the tip itself: nothing fires once it has left.
    void tipsAction(qk::qkTips* tip) override;
};

}  // namespace kelvo
