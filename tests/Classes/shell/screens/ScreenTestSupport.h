// The screens' fixture on the offscreen GL context: each test's layout and
// texts written as files, pictures of our own solid colours, the box font, a
// fresh game singleton answering a real message facade, the stub journal
// and the scene bookkeeping at a known start.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/base/Array.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "engine/sprites/Image.h"
#include "engine/text/FontRenderer.h"
#include "net/NetInGame.h"
#include "net/qkNetManager.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "qkCore/net/ScriptedServer.h"
#include "shell/GameSingleton.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"
#include "text/qkTextLabel.h"

namespace screentest {

using Lines = std::vector<std::string>;

constexpr const char* kLayoutFile = "ini/ui_element.ini";

class ScreenTest : public layertest::LayerTest {
protected:
    // The layout sections and the text table's lines (after its header).
    virtual std::string layout() const = 0;
    virtual std::string texts() const { return ""; }
    // Pictures the layout names: path under the package, RGB, and a side
    // (32 by default; a full-page background is 640 x 960).
    struct Picture {
        const char* path;
        uint8_t r, g, b;
        int width = 32, height = 32;
    };
    static Picture page(const char* path, uint8_t r, uint8_t g, uint8_t b) { return {path, r, g, b, 640, 960}; }
    virtual std::vector<Picture> pictures() const { return {}; }

    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        engine::FontRenderer::setGlyphSource(&engine::FontRenderer::renderBoxFont);
        const std::string res = m_folders.resources();
        for (const Picture& p : pictures()) ASSERT_TRUE(writePicture(res + p.path, p));
        shelltest::putFile(res, kLayoutFile, layout());
        shelltest::putFile(res, "ini/strRes.ini", "header\n" + texts());
        if (!makeContext()) return;
        reload();
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        qk::qkNetManager::purgeShareNetManager();
        // The singleton's own facade, on the fresh network manager.
        m_facade = kelvo::GameSingleton::shareGameSingleton()->getNetInGame();
        kelvo::CUserSetting::Release();
    }
    void TearDown() override {
        if (m_context) {
            kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
            while (!ui->GetSceneStack().empty()) ui->ResetSceneStack();
            ui->SetCurrentSceneObject(nullptr);
            kelvo::CUserSetting::Release();
            kelvo::GameSingleton::purgeGameSingleton();
            qk::qkNetManager::shareNetManager()->shutdown();
            m_facade = nullptr;
            qk::qkNetManager::purgeShareNetManager();
            m_server.reset();
            reload();
        }
        stubs::resetJournal();
        engine::FontRenderer::setGlyphSource(nullptr);
        engine::UserDefault::destroyInstance();
        drawtest::DrawTest::TearDown();
    }
    static void reload() {
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kLayoutFile);
        kelvo::CStringMgr::Release();
    }
    static bool writePicture(const std::string& path, const Picture& p) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<uint8_t> rgba;
        rgba.reserve(static_cast<size_t>(p.width) * p.height * 4);
        for (int i = 0; i < p.width * p.height; ++i) rgba.insert(rgba.end(), {p.r, p.g, p.b, 255});
        return engine::Image::writePNG(path, rgba.data(), p.width, p.height, true);
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }

    // Enters the scene through the manager (pushed over start's path) and
    // lets it settle.
    engine::Node* enter(int type) {
        kelvo::UIMgr::GetInstance()->ReplaceScene(type, 0, 0, true);
        step(0);
        step(0);
        return kelvo::UIMgr::GetInstance()->GetCurrentSceneObject();
    }
    // The first node of the class anywhere under root.
    template <class Wanted>
    static Wanted* find(engine::Node* root) {
        for (engine::Node* node : all(root))
            if (auto* hit = dynamic_cast<Wanted*>(node)) return hit;
        return nullptr;
    }
    // Every node of the class under root, depth first.
    template <class Wanted>
    static std::vector<Wanted*> allOf(engine::Node* root) {
        std::vector<Wanted*> out;
        for (engine::Node* node : all(root))
            if (auto* hit = dynamic_cast<Wanted*>(node)) out.push_back(hit);
        return out;
    }
    // Root and everything under it, depth first.
    static std::vector<engine::Node*> all(engine::Node* root) {
        std::vector<engine::Node*> out;
        GetNodeAllChild(root, out);
        return out;
    }
    // Every node under root whose layout section is the name.
    static std::vector<engine::Node*> named(engine::Node* root, const std::string& section) {
        std::vector<engine::Node*> out;
        for (engine::Node* node : all(root)) {
            const char* name = kelvo::UIMgr::GetInstance()->GetNodeConfig(node->id());
            if (name && section == name) out.push_back(node);
        }
        return out;
    }
    // A touch down and up at a design point (the frame shows it at a tenth).
    void tap(float x, float y) {
        director()->getOpenGLView()->injectTouch(1, x / 10, (960 - y) / 10, engine::TouchPhase::Began);
        director()->getOpenGLView()->injectTouch(1, x / 10, (960 - y) / 10, engine::TouchPhase::Ended);
        step(0);
    }
    // The journal lines starting with one of the prefixes, in order.
    static Lines journalOf(std::initializer_list<const char*> prefixes) {
        Lines out;
        for (const std::string& line : stubs::journal())
            for (const char* prefix : prefixes)
                if (line.rfind(prefix, 0) == 0) {
                    out.push_back(line);
                    break;
                }
        return out;
    }

    // A working link to a scripted server on the loopback, logged in.
    nettest::ServerConn openLink() {
        m_server = std::make_unique<nettest::ScriptedServer>();
        qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
        mgr->setWaitPeriod(10);
        nettest::ServerConn c = nettest::openWorkingLink(*mgr, *m_server);
        mgr->onLogined();
        return c;
    }
    // The next request written to the link (one is written per dispatch).
    static nettest::ClientMessage next(nettest::ServerConn& c) {
        qk::qkNetManager::shareNetManager()->dispatch();
        std::vector<uint8_t> raw;
        if (!c.readPackageOfType(qk::kPackageData, raw)) return {};
        return nettest::parseClientMessage(raw);
    }
    // The same as "route body".
    static std::string written(nettest::ServerConn& c) {
        const nettest::ClientMessage m = next(c);
        return m.type < 0 ? "none" : m.route + " " + std::string(m.body.begin(), m.body.end());
    }

    kelvo::NetInGame* m_facade = nullptr;
    std::unique_ptr<nettest::ScriptedServer> m_server;
};

}  // namespace screentest
