// The settings controls of the settings screen and the fight's effect layer.
#include "engine/input/Control.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "fight/model/FightMgr.h"
#include "shell/platform/UserSetting.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// Keys 8, 9 and 10 are absent from kRoleMask (0x8E8 sets bits 3, 5, 6, 7 and 11), so the three
// toggles are not among the per-role keys listed there.
constexpr int kMusicKey = 1;
constexpr int kSoundKey = 2;
constexpr int kSkillConfirmKey = 8;
constexpr int kSkillEffectKey = 9;
constexpr int kSceneEffectKey = 10;
constexpr int kFightSceneEffectEvent = 12;

// Ties one on/off setting to the stem of its layout names and to the handler that its item calls
// in both states.
struct Toggle {
    int key;
    const char* baseName;
    engine::SEL_MenuHandler handler;
};

// Row order matters: the OnSwitch handlers below read rows 0, 1 and 2 by fixed index, so a row
// moved or inserted here without changing them would make a click flip another key.
const Toggle kToggles[] = {
    {kSkillConfirmKey, "SettingSkillConfirm", ENGINE_MENU_SELECTOR(CUserSetting::OnSwitchSkillConfirm)},
    {kSkillEffectKey, "SettingSkillEffect", ENGINE_MENU_SELECTOR(CUserSetting::OnSwitchSkillEffect)},
    {kSceneEffectKey, "SettingSceneEffect", ENGINE_MENU_SELECTOR(CUserSetting::OnSwitchSceneEffect)},
};

// "Close" names the item that switches an enabled setting off.
std::string toggleName(const char* baseName, int value) { return std::string(baseName) + (value ? "Close" : "Open"); }

}  // namespace

// Call this once the menu has its parent and its touch priority: both are read here for the
// sliders and not followed later. A control that the layout cannot build is skipped, and the
// others are still added.
void CUserSetting::AddEffectSettingUI(engine::Menu* menu) {
    if (!menu) return;
    UIMgr* ui = UIMgr::GetInstance();
    const struct {
        const char* name;
        engine::SEL_ControlHandler handler;
        int key;
    } sliders[] = {
        {"SettingMusicSlider", ENGINE_CONTROL_SELECTOR(CUserSetting::OnMusicChange), kMusicKey},
        {"SettingSoundSlider", ENGINE_CONTROL_SELECTOR(CUserSetting::OnSoundChange), kSoundKey},
    };
    for (const auto& entry : sliders) {
        auto* slider = dynamic_cast<engine::ControlSlider*>(ui->CreateConfigSlider(entry.name));
        if (!slider) continue;
        slider->setTouchPriority(menu->getTouchPriority());
        slider->addTargetWithActionForControlEvents(this, entry.handler, engine::kControlEventValueChanged);
        if (menu->getParent()) menu->getParent()->addChild(slider);
        // Slider and setting share one scale, whole percent: a facade volume of 0.5 reads as 50
        // through GetInt and puts the knob at 50. The handler is already attached, so a
        // value-changed event raised by this call would reach it.
        slider->setValue(static_cast<float>(GetInt(entry.key)));
    }
    for (const Toggle& toggle : kToggles) {
        const std::string name = toggleName(toggle.baseName, GetInt(toggle.key));
        if (engine::MenuItem* item = ui->CreateConfigMenuItem(name.c_str(), this, toggle.handler)) menu->addChild(item);
    }
}

namespace {
// The value the slider shows, as the whole percent below it.
bool sliderPercent(engine::Object* sender, int& out) {
    auto* slider = dynamic_cast<engine::ControlSlider*>(sender);
    if (!slider) return false;
    // The cast drops the fraction, so 49.9 becomes 49 and full volume needs the slider at its very
    // end.
    out = static_cast<int>(slider->getValue());
    return true;
}
}  // namespace

// Runs for each value-changed event, so a single drag can set the volume and hand over both
// documents many times. A sender that is not a slider changes nothing.
void CUserSetting::OnMusicChange(engine::Object* sender, unsigned int) {
    int value = 0;
    if (!sliderPercent(sender, value)) return;
    SetInt(kMusicKey, value);
    SaveFile();
}

void CUserSetting::OnSoundChange(engine::Object* sender, unsigned int) {
    int value = 0;
    if (!sliderPercent(sender, value)) return;
    SetInt(kSoundKey, value);
    SaveFile();
}

void CUserSetting::OnSwitchSkillConfirm(engine::Object* sender) {
    SwitchSetting(sender, kToggles[0].key, kToggles[0].baseName, kToggles[0].handler);
}

void CUserSetting::OnSwitchSkillEffect(engine::Object* sender) {
    SwitchSetting(sender, kToggles[1].key, kToggles[1].baseName, kToggles[1].handler);
}

void CUserSetting::OnSwitchSceneEffect(engine::Object* sender) {
    SwitchSetting(sender, kToggles[2].key, kToggles[2].baseName, kToggles[2].handler);
    // Sent after the new value is in memory, so a receiver that asks GetInt(10) gets the state
    // after the click.
    CFightMgr::GetInstance()->TransEvent(kFightSceneEffectEvent, 0);
}

// Flips the value first and the picture second, so the setting is stored and saved even when the
// item has no parent. Example: key 9 at 1 becomes 0, and the item is replaced by
// "SettingSkillEffectOpen", whose click comes back here and restores 1.
void CUserSetting::SwitchSetting(engine::Object* sender, int key, const char* baseName,
                                 engine::SEL_MenuHandler handler) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item) return;
    // A flip only between 0 and 1: a stored 2 would turn into -1, which toggleName also takes for
    // "on".
    const int value = 1 - GetInt(key);
    SetInt(key, value);
    SaveFile();
    engine::Node* parent = item->getParent();
    if (!parent) return;
    // The item's own click runs this: it lives until the frame's pool drains.
    item->retain();
    item->autorelease();
    // The removal detaches the item, which is why its parent was fetched beforehand.
    item->removeFromParentAndCleanup(true);
    const std::string name = toggleName(baseName, value);
    if (engine::MenuItem* next = UIMgr::GetInstance()->CreateConfigMenuItem(name.c_str(), this, handler))
        parent->addChild(next);
}

}  // namespace kelvo
