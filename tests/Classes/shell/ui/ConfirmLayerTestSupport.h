// Boxes on the offscreen GL context: a small ui_element.ini with the box
// sections (red background, green OK, blue Cancel, tiny pictures made here),
// a MsgBox.ini of templates, a text table and the two click sounds; a stable
// running scene; the sections a box built, in the order it built them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/platform/GameSound.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace boxtest {

using Lines = std::vector<std::string>;

constexpr const char* kLayoutFile = "ini/ui_element.ini";
constexpr uint32_t kRed = 0xFF0000FF;    // the default background, 288..352 x 448..512
constexpr uint32_t kGreen = 0x00FF00FF;  // OK, around (400, 300)
constexpr uint32_t kBlue = 0x0000FFFF;   // Cancel, around (240, 300); "AltBg" around (100, 100)

// The box layer asks after the menus (-128), before the screens (0).
const char* const kLayout =
    "[ConfirmBg]\nNodeType=1\nValue=pic/red.png\nx=320\ny=480\nAnchorType=5\n"
    "[ConfirmBtnOk]\nNodeType=4\nNormalImage=pic/green.png\nx=400\ny=300\nAnchorType=5\n"
    "[ConfirmBtnCancel]\nNodeType=4\nNormalImage=pic/blue.png\nx=240\ny=300\nAnchorType=5\n"
    "[ConfirmText]\nNodeType=2\nx=320\ny=560\n"
    "[ConfirmMsgMain]\nNodeType=2\nx=320\ny=580\n"
    "[ConfirmMsgExtra]\nNodeType=2\nValue=configured\nx=320\ny=540\n"
    "[AltBg]\nNodeType=1\nValue=pic/blue.png\nx=100\ny=100\nAnchorType=5\n"
    "[AltMsg]\nNodeType=2\nx=100\ny=160\n"
    "[AltExtra]\nNodeType=2\nValue=alt configured\nx=100\ny=140\n"
    "[ThirdBtn]\nNodeType=4\nNormalImage=pic/green.png\nx=320\ny=200\nAnchorType=5\n"
    "[CodeEdit]\nNodeType=7\nx=320\ny=400\nw=200\nh=40\n"
    "[Deco]\nNodeType=1\nValue=pic/green.png\nx=600\ny=900\nAnchorType=5\n"
    "[Deco2]\nNodeType=1\nValue=pic/green.png\nx=40\ny=900\nAnchorType=5\n"
    "[BoxPlace]\nx=10\ny=20\n"
    "[TouchPriority]\nConfirmLayer=-127\n";

const char* const kTemplates =
    "[Full]\nBg=AltBg\nCancel=NULL\nThirdBtn=ThirdBtn\nEdit=CodeEdit\nChild=Deco|Deco2\nMsg=AltMsg\n"
    "MsgExtra=AltExtra\nManage=BoxPlace\n"
    "[Keyed]\nMsgText=STR_HELLO\n"
    "[Bare]\nBg=NULL\nOk=\nCancel=NULL\n"
    "[SingleBtn]\nCancel=NULL\n"
    "[Delay]\nOperDelay_ms=500\n"
    "[Fly]\nFlyX=100\nFlyY=-50\nFlyMs=300\n"
    "[Tap]\nClickDownClose=1\n"
    "[Pass]\nHandler=0\n"
    "[TapPass]\nClickDownClose=1\nHandler=0\n"
    "[Modal]\nModule=1\n"
    "[Wait]\nAllowAddToModuleLayer=0\n"
    "[Huge]\nOperDelay_ms=999999999\nFlyMs=-5\nFlyX=100000\n"
    "[InputStardard]\nEdit=CodeEdit\nCancel=NULL\n";

const char* const kTexts =
    "texts\nSTR_HELLO=hello from the table\nSTR_FIGHT_BUY_GEM=Buy gems\nSTR_FIGHT_BUY_GEM_TIP=Gems revive\n"
    "STR_EXCHANGE_FORMAT_ERROR=Bad code\nSTR_QQ_GROUP_NO=12345\nSTR_QQ_GROUP_NO_COPY_OK=Copied\n"
    "STR_INVITATION_FORMAT_ERROR_3=Code copied\nSTR_INVITATION_FORMAT_ERROR_4=Copy failed\n"
    "STR_RECONNECT=Reconnecting\n";

class Scene : public kelvo::QMyScene {
public:
    static Scene* make() {
        auto* scene = new Scene();
        scene->init();
        scene->autorelease();
        scene->OnInit();
        return scene;
    }
};

// "section" per configured node of the box, "section: text" for labels, in
// the order they were made (object ids grow with every object).
inline Lines built(kelvo::ConfirmLayer* box) {
    std::vector<engine::Node*> all;
    GetNodeAllChild(box, all);
    std::sort(all.begin(), all.end(), [](engine::Node* a, engine::Node* b) { return a->id() < b->id(); });
    Lines out;
    kelvo::UIMgr* mgr = kelvo::UIMgr::GetInstance();
    for (engine::Node* node : all) {
        if (node == box) continue;
        const char* section = mgr->GetNodeConfig(node->id());
        if (!section) continue;
        if (auto* label = dynamic_cast<qk::qkTextLabel*>(node))
            out.push_back(std::string(section) + ": " + label->getString());
        else
            out.push_back(section);
    }
    return out;
}

class BoxTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        ASSERT_TRUE(actortest::writePicture(res + "pic/red.png", 64, 255, 0, 0));
        ASSERT_TRUE(actortest::writePicture(res + "pic/green.png", 32, 0, 255, 0));
        ASSERT_TRUE(actortest::writePicture(res + "pic/blue.png", 32, 0, 0, 255));
        shelltest::putFile(res, kLayoutFile, kLayout);
        shelltest::putFile(res, kelvo::ConfirmLayer::kMsgBoxIni, kTemplates);
        shelltest::putFile(res, "ini/strRes.ini", kTexts);
        shelltest::putFile(res, kelvo::GameSound::kSoundIni,
                           "[Res]\nSOUND_CLICK_OK=sound/ok.wav\nSOUND_CLICK_CANCEL=sound/cancel.wav\n");
        shelltest::putFile(res, "sound/ok.wav", "RIFF");
        shelltest::putFile(res, "sound/cancel.wav", "RIFF");
        if (!makeContext()) return;
        reload();
        engine::AudioEngine::shared().clearJournal();
    }
    void TearDown() override {
        closeAll();
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        if (m_context) reload();
        kelvo::CStringMgr::Release();
        drawtest::DrawTest::TearDown();
    }
    static void reload() {
        engine::FileUtils::shared().purgeCachedEntries();
        for (const char* file : {kLayoutFile, kelvo::ConfirmLayer::kMsgBoxIni, kelvo::GameSound::kSoundIni})
            CIniMgr::GetInstance()->Reload(file);
        kelvo::CStringMgr::Release();
    }
    Scene* runStable() { return LayerTest::runStable(Scene::make()); }
    // The click sounds since the last call, "ok" or "cancel" each.
    static Lines sounds() {
        Lines out;
        for (const std::string& line : engine::AudioEngine::shared().journal()) {
            if (line.rfind("playEffect sound/ok.wav", 0) == 0) out.push_back("ok");
            if (line.rfind("playEffect sound/cancel.wav", 0) == 0) out.push_back("cancel");
        }
        engine::AudioEngine::shared().clearJournal();
        return out;
    }
    // Scene 37's own screen would start the resource check (a download
    // thread) when a box's action reaches it.
    navtest::StandIns<37> m_loginStandIn;
};

}  // namespace boxtest
