/*
 * Checks where each user setting is kept and what a read gives when nothing is stored. Volumes
 * (keys 1 and 2) go through the sound facade into UserDefault, role keys into a document named
 * after the bound user id, and the other stored keys into a shared document. The objects behind
 * this are process-wide, so the fixture drops them around each test, and a restart is acted out by
 * releasing them and asking for the instance again. Documents are also written and read directly,
 * to control what is loaded and see what was saved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/qkSound.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "io/qkDocument.h"
#include "shell/platform/UserSetting.h"
#include "support/TestSupport.h"

namespace {

using engine::AudioEngine;
using engine::UserDefault;
using kelvo::CUserSetting;

class UserSettingTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override { fresh(); }
    static void fresh() {
        CUserSetting::Release();
        UserDefault::destroyInstance();
        AudioEngine::end();
        qk::qkSound::reset();
    }
    // Writes a settings document with the given int children.
    static void writeDoc(const char* name, const std::vector<std::pair<int, int>>& ints) {
        qk::qkDocument doc(CUserSetting::kHeader);
        for (const auto& [key, value] : ints) doc.getRoot()->addInt(key, value);
        ASSERT_TRUE(doc.saveFile(name));
    }
    static std::vector<int> keysOf(const std::string& name) {
        qk::qkDocument doc(CUserSetting::kHeader);
        // {-1} marks a file that could not be loaded, apart from {} for a loaded document without
        // keys.
        if (!doc.loadWritablePathFile(name.c_str())) return {-1};
        return doc.getRoot()->getKeys();
    }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(UserSettingTest, FreshInstallReadsDefaultsAndTheFacade) {
    AudioEngine::shared().setBackgroundMusicVolume(0.5f);
    AudioEngine::shared().setEffectsVolume(0.254f);
    CUserSetting* settings = CUserSetting::GetInstance();
    EXPECT_EQ(0, settings->GetBoundUserId());
    EXPECT_EQ("UserSetting_0.data", std::string(settings->GetRoleFileName().c_str()));
    EXPECT_EQ(50, settings->GetInt(1));
    EXPECT_EQ(25, settings->GetInt(2));
    // Indexed by key. The loop starts at 3, so entries 1 and 2 are not compared: those keys read
    // the live volume, 0.5 as 50 and 0.254 as 25, while the default of key 1 stays 100.
    const int expected[] = {0, 100, 100, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0};
    for (int key = 3; key <= 13; ++key) {
        EXPECT_EQ(expected[key], settings->GetInt(key)) << key;
        EXPECT_EQ(expected[key], CUserSetting::GetDefaultInt(key)) << key;
    }
    EXPECT_EQ(100, CUserSetting::GetDefaultInt(1));
    EXPECT_EQ(0, CUserSetting::GetDefaultInt(0));
    EXPECT_EQ(0, CUserSetting::GetDefaultInt(99));
    EXPECT_STREQ("", settings->GetText(13));
    // The project word is set for the facade's keys.
    EXPECT_EQ("KelvobackgroundVolume", qk::qkSound::settingKey("backgroundVolume"));
}

TEST_F(UserSettingTest, RoleKeysAreTheMask) {
    // Runs one past each end of the keys 0 to 13, since a key out of range must answer false too.
    for (int key = -1; key <= 14; ++key) {
        const bool role = key == 3 || key == 5 || key == 6 || key == 7 || key == 11;
        EXPECT_EQ(role, CUserSetting::IsRoleSetting(key)) << key;
    }
}

TEST_F(UserSettingTest, GlobalAndRoleDocumentsApart) {
    CUserSetting* settings = CUserSetting::GetInstance();
    settings->BindUser(7);
    for (int key = 3; key <= 11; ++key) settings->SetInt(key, key * 10);
    settings->SetText(13, "sig");
    ASSERT_TRUE(settings->SaveFile());
    EXPECT_EQ((std::vector<int>{4, 8, 9, 10, 13}), keysOf("UserSetting.data"));
    EXPECT_EQ((std::vector<int>{3, 5, 6, 7, 11}), keysOf("UserSetting_7.data"));

    // Another role sees the same global values and its own role values.
    settings->BindUser(8);
    EXPECT_EQ(80, settings->GetInt(8));
    // User 8 has no document, so key 5 falls to its default 0 and not to the 50 set for user 7.
    EXPECT_EQ(0, settings->GetInt(5));
    EXPECT_STREQ("sig", settings->GetText(13));
    settings->BindUser(7);
    EXPECT_EQ(50, settings->GetInt(5));
    EXPECT_EQ(110, settings->GetInt(11));
}

TEST_F(UserSettingTest, BindingZeroOrNegativeTakesTheRememberedId) {
    // The stored 42 shows later that a restart loads the remembered user's document, not just the
    // id.
    writeDoc("UserSetting_5.data", {{5, 42}});
    CUserSetting* settings = CUserSetting::GetInstance();
    settings->BindUser(5);
    EXPECT_EQ(5, UserDefault::shared().getIntegerForKey(kelvo::LAST_USER_ID));
    UserDefault::destroyInstance();  // the id was flushed: a restart reads it back
    CUserSetting::Release();
    settings = CUserSetting::GetInstance();
    EXPECT_EQ(5, settings->GetBoundUserId());
    EXPECT_EQ(42, settings->GetInt(5));
    settings->BindUser(-1);
    EXPECT_EQ(5, settings->GetBoundUserId());
    settings->BindUser(0);
    EXPECT_EQ(5, settings->GetBoundUserId());
}

TEST_F(UserSettingTest, TheSameIdTwiceLoadsNothing) {
    writeDoc("UserSetting_5.data", {{5, 42}});
    CUserSetting* settings = CUserSetting::GetInstance();
    settings->BindUser(5);
    // Changes the file while user 5 is bound: the 42 after the second bind shows there was no
    // reload. The detour through user 6 then gives 99, so leaving user 5 did not write the old 42
    // back either.
    writeDoc("UserSetting_5.data", {{5, 99}});
    settings->BindUser(5);
    EXPECT_EQ(42, settings->GetInt(5));
    settings->BindUser(6);
    settings->BindUser(5);
    EXPECT_EQ(99, settings->GetInt(5));
}

TEST_F(UserSettingTest, MissingKeysOfPresentDocumentsGiveDefaults) {
    writeDoc("UserSetting.data", {{8, 0}});
    writeDoc("UserSetting_3.data", {{3, 1}});
    CUserSetting* settings = CUserSetting::GetInstance();
    settings->BindUser(3);
    // A stored 0 wins over key 8's default of 1; key 9 is missing and gives its default 1.
    EXPECT_EQ(0, settings->GetInt(8));
    EXPECT_EQ(1, settings->GetInt(9));
    EXPECT_EQ(1, settings->GetInt(3));
    EXPECT_EQ(0, settings->GetInt(5));
    // A present document stores the defaults it lacks: they are saved back.
    ASSERT_TRUE(settings->SaveFile());
    // Keys 1 and 2 are filled in as well. Where no document existed before, as in
    // GlobalAndRoleDocumentsApart, just the keys that were set are saved.
    EXPECT_EQ((std::vector<int>{1, 2, 4, 8, 9, 10, 13}), keysOf("UserSetting.data"));
}

TEST_F(UserSettingTest, DocumentBytes) {
    CUserSetting* settings = CUserSetting::GetInstance();
    settings->BindUser(7);
    settings->SetInt(11, 258);
    settings->SetInt(5, 12);
    ASSERT_TRUE(settings->SaveFile());
    const std::string header = "55 73 65 72 53 65 74 74 69 6e 67 00 05 56 30 2e 30 31 ";
    // Entries are in key order, not in the order of setting: 5 comes before 11 though it was set
    // later. 258 is 0x102 and is stored low byte first, as 02 01 00 00.
    EXPECT_EQ(header + "02 00 00 00 02 05 00 00 00 0c 00 00 00 02 0b 00 00 00 02 01 00 00",
              testsupport::hex(testsupport::readFile(m_folders.writable() + "UserSetting_7.data")));
    // No global key was set and no document existed, so the file is saved without entries;
    // defaults are not written.
    EXPECT_EQ(header + "00 00 00 00",
              testsupport::hex(testsupport::readFile(m_folders.writable() + "UserSetting.data")));
}

TEST_F(UserSettingTest, VolumesGoThroughTheFacade) {
    CUserSetting* settings = CUserSetting::GetInstance();
    AudioEngine::shared().clearJournal();
    settings->SetInt(1, 37);
    settings->SetInt(2, 5);
    const std::vector<std::string> expected = {"setBackgroundMusicVolume 0.37", "setEffectsVolume 0.05"};
    EXPECT_EQ(expected, AudioEngine::shared().journal());
    EXPECT_EQ(37, settings->GetInt(1));
    EXPECT_EQ(5, settings->GetInt(2));
    // The fallback -1 differs from the expected value, so a missing entry fails the test.
    EXPECT_FLOAT_EQ(0.37f, UserDefault::shared().getFloatForKey("KelvobackgroundVolume", -1));
    EXPECT_FLOAT_EQ(0.05f, UserDefault::shared().getFloatForKey("KelvoeffectVolume", -1));
}

}  // namespace
