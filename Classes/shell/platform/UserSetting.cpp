/*
 * Keeps the player's settings in memory, split by key between one global document and one per
 * role. BindUser picks the role and loads both documents; setters change only the maps, and
 * SaveFile writes them back. The two volumes are the exception: they are read from and set in the
 * sound facade at once, though SaveFile records them too. Call SaveFile before binding another
 * role, because binding clears the maps.
 */
#include "shell/platform/UserSetting.h"

#include <cstdio>

#include "device/qkSound.h"
#include "engine/services/UserDefault.h"
#include "io/qkDocument.h"
#include "shell/text/Utility.h"

namespace kelvo {

namespace {

CUserSetting* s_instance = nullptr;

// Indexed by key minus 1: keys 1 and 2 start at 100, keys 8 to 10 at 1 and the others at 0.
constexpr signed char kDefaults[10] = {100, 100, 0, 0, 0, 0, 0, 1, 1, 1};

// A document owned for one scope.
class LoadedDoc {
public:
    explicit LoadedDoc(const char* name) : m_doc(new qk::qkDocument(CUserSetting::kHeader)) {
        // When the file cannot be loaded the document is released and get returns null, so users
        // of this constructor must test it.
        if (!m_doc->loadWritablePathFile(name)) {
            m_doc->release();
            m_doc = nullptr;
        }
    }
    // Starts an empty document for writing; get is not null here.
    LoadedDoc() : m_doc(new qk::qkDocument(CUserSetting::kHeader)) {}
    ~LoadedDoc() {
        if (m_doc) m_doc->release();
    }
    LoadedDoc(const LoadedDoc&) = delete;
    LoadedDoc& operator=(const LoadedDoc&) = delete;
    qk::qkDocument* get() const { return m_doc; }

private:
    qk::qkDocument* m_doc;
};

}  // namespace

CUserSetting* CUserSetting::GetInstance() {
    if (!s_instance) {
        s_instance = new CUserSetting();
        // Role 0 stands for the last role remembered in the user defaults.
        s_instance->BindUser(0);
    }
    return s_instance;
}

void CUserSetting::Release() {
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

CUserSetting::CUserSetting() : m_globalFile(kGlobalFile) {}

void CUserSetting::BindUser(int roleId) {
    engine::UserDefault& defaults = engine::UserDefault::shared();
    if (roleId >= 1) {
        defaults.setIntegerForKey(LAST_USER_ID, roleId);
        defaults.flush();
    } else {
        roleId = defaults.getIntegerForKey(LAST_USER_ID, 0);
    }
    // Binding the same role again keeps the values in memory, including changes not yet saved.
    if (roleId == m_userId) return;
    m_userId = roleId;
    qk::qkSound::initProjectName("Kelvo");

    // Without this, values of the former role would remain wherever the new role's file is
    // missing.
    m_ints.clear();
    m_texts.clear();
    m_globalFile = kGlobalFile;
    char roleFile[48];
    std::snprintf(roleFile, sizeof roleFile, kRoleFileFormat, roleId);
    m_roleFile = roleFile;

    LoadedDoc global(m_globalFile.c_str());
    LoadedDoc role(m_roleFile.c_str());
    for (int key = 1; key <= 11; ++key) {
        qk::qkDocument* doc = IsRoleSetting(key) ? role.get() : global.get();
        // If a document is missing, its keys stay out of the map and GetInt answers with their
        // defaults.
        if (doc) m_ints[key] = doc->getRoot()->getInt(key, 0, GetDefaultInt(key));
    }
    if (global.get()) m_texts[kTextKey] = global.get()->getRoot()->getString(kTextKey, 0, "");
}

int CUserSetting::GetInt(int key) const {
    // Rounding matters because the facade holds fractions: 0.35 as a float times 100 is about
    // 34.9999994, which a plain cut would turn into 34.
    if (key == 1) return MyRound(qk::qkSound::getBackgroundMusicVolume() * 100.0);
    if (key == 2) return MyRound(qk::qkSound::getEffectsVolume() * 100.0);
    auto it = m_ints.find(key);
    return it == m_ints.end() ? GetDefaultInt(key) : it->second;
}

// Key 8 reads index 7 and gives 1. Key 11 is a valid setting but lies past the table, so it gets
// 0.
int CUserSetting::GetDefaultInt(int key) { return key >= 1 && key <= 10 ? kDefaults[key - 1] : 0; }

void CUserSetting::SetInt(int key, int value) {
    // The volume is also the facade's stored setting: that is what a restart
    // reads back, as GetInt answers from the facade.
    if (key == 1) qk::qkSound::setBackgroundMusicVolume(static_cast<float>(value) / 100.0f, true);
    if (key == 2) qk::qkSound::setEffectsVolume(static_cast<float>(value) / 100.0f, true);
    m_ints[key] = value;
}

const char* CUserSetting::GetText(int key) const {
    auto it = m_texts.find(key);
    // The pointer belongs to the map and holds only until that text is set again or another role
    // is bound.
    return it == m_texts.end() ? "" : it->second.c_str();
}

void CUserSetting::SetText(int key, const char* text) { m_texts[key] = text ? text : ""; }

// The range test comes first because shifting by a negative or too large key would be undefined.
bool CUserSetting::IsRoleSetting(int key) { return key >= 0 && key <= 11 && ((kRoleMask >> key) & 1) != 0; }

bool CUserSetting::SaveFile() {
    // Both files are built anew from the maps, so a key that was neither loaded nor set does not
    // appear in them.
    LoadedDoc global;
    LoadedDoc role;
    // getRoot makes the root of both, so an empty one is written too.
    qk::qkDocTrunk* globalRoot = global.get()->getRoot();
    qk::qkDocTrunk* roleRoot = role.get()->getRoot();
    for (const auto& [key, value] : m_ints) (IsRoleSetting(key) ? roleRoot : globalRoot)->addInt(key, value);
    for (const auto& [key, text] : m_texts) (IsRoleSetting(key) ? roleRoot : globalRoot)->addString(key, text.c_str());
    // Written off the frame thread; a read of either file waits for them.
    const bool globalSaved = global.get()->saveFileInBackground(m_globalFile.c_str(), false);
    // Called on its own line rather than inside the final test, so the role file is saved even
    // when the global save reports false.
    const bool roleSaved = role.get()->saveFileInBackground(m_roleFile.c_str(), false);
    return globalSaved && roleSaved;
}

}  // namespace kelvo
