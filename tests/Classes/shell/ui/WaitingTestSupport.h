// The files of the waiting-indicator tests: the layout sections of the
// waiting layer and the waiting scene, the texts they show and the preload
// groups, written under a resource root; and one line for the layer's state.
#pragma once

#include <optional>
#include <string>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "engine/services/FileUtils.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "net/qkNetManager.h"
#include "shell/ui/PreloadMgr.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingLayer.h"
#include "shell/ui/WaitingMgr.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"
#include "text/qkTextLabel.h"

namespace waittest {

constexpr const char* kLayoutFile = "ini/ui_element.ini";

// The spinner is a sprite without a picture, so the overlay alone colours
// the frame.
const char* const kLayout =
    "[WaitingLayer]\n"
    "[TouchPriority]\nWaitingLayer=-300\n"
    "[WaitingFlag]\nNodeType=1\nx=320\ny=480\n"
    "[WaitingTextLabel]\nNodeType=2\nx=320\ny=400\n"
    "[MainMenuLayer_LoadingBg]\nNodeType=1\nValue=pic/wheel.png\nx=320\ny=480\n"
    "[MainMenuLayer_horse]\nNodeType=11\nValue=horse\nplistPic=pic/horse.plist\nplistAni=pic/horse_ani.plist\n"
    "[PreLoadInfo]\nNodeType=2\nx=320\ny=200\n"
    "[LoadingWiseCrack]\nNodeType=2\nx=320\ny=100\n"
    "[RatingSystemFlag]\nNodeType=1\nx=600\ny=900\n";

const char* const kTexts =
    "texts\n"
    "STR_WAITING_CHECK_UPDATE=Checking for updates\n"
    "STR_TIPBOX_CHECK_UPDATE_ERROR=Update check failed\n"
    "STR_PRELOAD_INFO=%d/%d\n"
    "STR_LOADING_COUNT=3\n"
    "STR_LOADING_R1=Hint one\n"
    "STR_LOADING_R2=Hint two\n"
    "STR_LOADING_R3=Hint three\n"
    "STR_DISCONNECT=Link lost\n";

// Groups: "Fight" the Part's own (a.png, an empty entry, b.jpg), "Pair"
// two pictures, "Missing" one not there, "Twice" a name twice, "None" no
// picture, "Empty" no Amount at all; "Limit" and "Huge" at and past the
// 1,000 entries a group may name.
const char* const kPreload =
    "[Fight]\nAmount=3\nRes1=pic/a.png\nRes2=\nRes3=pic/b.jpg\n"
    "[Pair]\nAmount=2\nRes1=pic/a.png\nRes2=pic/c.png\n"
    "[Missing]\nAmount=2\nRes1=pic/gone.png\nRes2=pic/a.png\n"
    "[Twice]\nAmount=2\nRes1=pic/c.png\nRes2=pic/c.png\n"
    "[None]\nAmount=2\nRes1=pic/b.jpg\nRes2=\n"
    "[Empty]\n"
    "[Limit]\nAmount=1000\nRes1000=pic/c.png\n"
    "[Huge]\nAmount=2000000000\nRes1=pic/a.png\nRes1001=pic/c.png\n";

// Forgets what the ini tables and the text table read before.
inline void reload() {
    engine::FileUtils::shared().purgeCachedEntries();
    CIniMgr::GetInstance()->Reload(kLayoutFile);
    CIniMgr::GetInstance()->Reload(kelvo::kPreloadIni);
    kelvo::CStringMgr::Release();
}

inline void writeFiles(const std::string& root) {
    shelltest::putFile(root, kLayoutFile, kLayout);
    shelltest::putFile(root, "ini/strRes.ini", kTexts);
    shelltest::putFile(root, kelvo::kPreloadIni, kPreload);
    reload();
}

inline kelvo::WaitingLayer* layer() { return kelvo::CWaitingMgr::GetInstance()->GetWaitingLayer(); }

// "status <s> shown|hidden text <type> label <text>|-|hidden".
inline std::string state() {
    kelvo::WaitingLayer* l = layer();
    std::string out = "status " + std::to_string(l->GetStatus()) + (l->isVisible() ? " shown" : " hidden") + " text " +
                      std::to_string(l->GetTextType()) + " label ";
    qk::qkTextLabel* label = l->GetTextLabel();
    if (!label) return out + "-";
    return out + (label->isVisible() ? label->getString() : "hidden");
}

// A headless director with the files written, no waiting manager or
// network manager left from before, and the world map current.
class WaitingFixture : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        writeFiles(m_folders.resources());
        m_tips.emplace();
        kelvo::CWaitingMgr::Release();
        qk::qkNetManager::purgeShareNetManager();
        navtest::start({17});
        frame(0);
    }
    void TearDown() override {
        qk::qkNetManager::purgeShareNetManager();
        kelvo::CWaitingMgr::Release();
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        m_tips.reset();
        reload();
        EngineFixture::TearDown();
    }
    // The rules look only at these scenes' numbers.
    navtest::StandIns<25, 31, 37> m_standIns;
    testsupport::ScopedFileFolders m_folders;
    std::optional<tiptest::TipStage> m_tips;
};

}  // namespace waittest
