// The player bar at the top of the world, hero and shop screens: the
// player's icon, name, badges, level and experience, and the three
// currencies. One instance, a top layer of group 2, rebuilt by UpdateNum
// whenever the player's values change.
#pragma once

#include <string>

#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"

namespace engine {
class LayerColor;
class Sprite;
}  // namespace engine

namespace qk {
class qkClippingNode;
class qkProgressTimer;
}  // namespace qk

namespace kelvo {

class PlayerInfo : public QMyLayer, public GameCommonFun {
public:
    static constexpr float kBandHeight = 40;
    static constexpr float kMarkHeight = 250;
    static constexpr size_t kNameBytes = 12;
    static constexpr double kMaxShownAmount = 999999999999.0;

    PlayerInfo();
    ~PlayerInfo() override;
    // Autoreleased; null when init fails.
    static PlayerInfo* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void setVisible(bool visible) override;
    void setOpacity(uint8_t opacity) override;

    void show();
    void hide();
    // Scene 3 (the other functions), pushed; nothing while a scene change
    // is under way.
    void entryInSetting(engine::Object* sender);
    // Scene 41 (the icon picker), likewise.
    void SelectIcon(engine::Object* sender);

    void setHeroIcon();
    // Null changes nothing.
    void setHeroIconName(const char* name);
    void HeroIconAction();
    void setPlayerTouchEnable(bool enabled);
    void addMark();
    void removeMark();
    // Only while on a running scene and not held.
    void UpdateNum();

    // While held, UpdateNum keeps the bar as it is (an area map shows it
    // locked).
    bool getHold() const { return m_hold; }
    void setHold(bool hold) { m_hold = hold; }

    const std::string& getDisplayName() const { return m_displayName; }
    const std::string& getFacePicture() const { return m_facePicture; }

    // The shown name: the part before an at sign that is not the first
    // character, and at most 12 bytes (whole characters) then "...", when
    // wider than 12 in a double-byte code page.
    static std::string DisplayName(const std::string& name);
    // The text of an amount and its unit picture (empty below 1,000,000).
    static std::string AmountText(double value, bool english, const char* thousand, const char* wan,
                                  std::string* unitPicture);

private:
    void refreshMenu();
    engine::Node* addAmount(const char* section, double value, const char* font, const char* thousand, const char* wan);
    void clearRebuildFields();

    bool m_hold = false;
    bool m_touchEnabled = true;
    std::string m_facePicture;
    std::string m_displayName;
    engine::Node* m_coinDigits = nullptr;
    engine::Node* m_soulDigits = nullptr;
    engine::Node* m_gemDigits = nullptr;
    engine::Node* m_levelDigits = nullptr;
    qk::qkProgressTimer* m_expBar = nullptr;
    qk::qkClippingNode* m_icon = nullptr;
    int m_attributeBgHeight = 0;
    engine::Sprite* m_markHolder = nullptr;  // retained
    engine::LayerColor* m_topBand = nullptr;
    engine::Node* m_content = nullptr;  // what each rebuild replaces
};

}  // namespace kelvo
