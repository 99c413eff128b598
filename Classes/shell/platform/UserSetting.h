// The player's choices on this device: music and effect volumes, the fight's
// hand layout, effect switches, the skill confirmation, the furthest story
// shown and the last login time. Two documents in the writable folder: one
// shared by everyone who plays here ("UserSetting.data") and one per role
// ("UserSetting_<role id>.data"). Volumes (keys 1 and 2) live in the sound
// facade; the rest in memory until SaveFile. Main thread only.
#pragma once

#include <map>
#include <string>

#include "base/qkCString.h"
#include "engine/base/Object.h"
#include "engine/base/Selectors.h"

namespace engine {
class Menu;
}

namespace kelvo {

// User-default key of the last bound role id.
constexpr const char* LAST_USER_ID = "KelvoLastUserId";

class CUserSetting : public engine::Object {
public:
    static constexpr const char* kHeader = "UserSetting";
    static constexpr const char* kGlobalFile = "UserSetting.data";
    static constexpr const char* kRoleFileFormat = "UserSetting_%d.data";
    static constexpr int kRoleMask = 0x8E8;  // keys 3, 5, 6, 7 and 11
    static constexpr int kTextKey = 13;

    // Created on first use, bound to the last remembered role.
    static CUserSetting* GetInstance();
    // Destroys the instance; the next GetInstance starts afresh (tests).
    static void Release();

    // Remembers a role id of at least 1 as the last one; 0 or less takes the
    // remembered id. Loads both documents unless that role is bound already.
    void BindUser(int roleId);
    // Keys 1 and 2: the facade's volume x 100, rounded; others the stored
    // value or the default.
    int GetInt(int key) const;
    static int GetDefaultInt(int key);
    // Keys 1 and 2 also set the facade's volume to value / 100. Memory only.
    void SetInt(int key, int value);
    const char* GetText(int key) const;
    void SetText(int key, const char* text);
    static bool IsRoleSetting(int key);
    // Hands both documents to the save writer (written off the frame thread);
    // false when either could not be handed over. A failed write logs one
    // line on the writer's thread.
    bool SaveFile();

    // ---- the settings controls ----
    // The volume sliders "SettingMusicSlider" and "SettingSoundSlider" onto
    // the menu's parent at the menu's touch priority, then the three effect
    // toggles into the menu, each named after its setting's state.
    void AddEffectSettingUI(engine::Menu* menu);
    // A slider's value, truncated, becomes the volume setting; saved at once.
    void OnMusicChange(engine::Object* sender, unsigned int event);
    void OnSoundChange(engine::Object* sender, unsigned int event);
    void OnSwitchSkillConfirm(engine::Object* sender);
    void OnSwitchSkillEffect(engine::Object* sender);
    // Also tells a running fight (event 12).
    void OnSwitchSceneEffect(engine::Object* sender);
    // Flips the key's setting, saves, and replaces the menu-item sender by
    // baseName + "Close" (now on) or "Open" (now off) with the same handler.
    void SwitchSetting(engine::Object* sender, int key, const char* baseName, engine::SEL_MenuHandler handler);

    int GetBoundUserId() const { return m_userId; }
    const qk::qkCString& GetGlobalFileName() const { return m_globalFile; }
    const qk::qkCString& GetRoleFileName() const { return m_roleFile; }

private:
    CUserSetting();

    int m_userId = -1;
    qk::qkCString m_globalFile;
    qk::qkCString m_roleFile;
    std::map<int, int> m_ints;
    std::map<int, std::string> m_texts;
};

}  // namespace kelvo
