// A message facade on a working link to the scripted server: requests are
// read off the wire and answered as the server would, so replies take the
// real network manager's dispatch path ("_request" included).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "analytics/MobClickCpp.h"
#include "engine/services/FileUtils.h"
#include "net/NetInGame.h"
#include "qkCore/net/ScriptedServer.h"
#include "shell/screens/SceneFactory.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace facadetest {

using namespace nettest;

// The ids of the replies the manager delivered, in order (main thread).
struct ReplyLog : qk::qkNetListener {
    void onRequestedMsg(int) override {}
    void onResponsedMsg(int id) override { answered.push_back(id); }
    void onRequestedSysMsg() override {}
    void onResponsedSysMsg(bool) override {}
    std::vector<int> answered;
};

// One request and its reply: what the call writes, and what the reply does
// (journal without the singleton's getters, then the analytics journal).
struct ExchangeCase {
    const char* name;
    std::function<void()> call;
    const char* route;
    const char* body;
    const char* reply;
    std::vector<std::string> effects;
    std::vector<std::string> analytics = {};
    // What the reply left in the game singleton, checked last.
    std::function<void()> check = {};
};

class FacadeLinkTest : public enginetest::EngineFixture {
protected:
    // The text table: "id=text" lines.
    virtual std::string texts() const { return ""; }

    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::shared().setSearchPaths({m_folders.writable(), ""});
        std::filesystem::create_directories(m_folders.writable() + "ini");
        testsupport::writeFile(m_folders.writable() + "ini/strRes.ini", "texts\n" + texts());
        kelvo::CStringMgr::Release();
        qk::qkNetManager::purgeShareNetManager();
        mgr = qk::qkNetManager::shareNetManager();
        mgr->setWaitPeriod(10);
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        // The fresh singleton's facade registers with this manager; the
        // singleton makes the waiting manager the listener, this test's after.
        facade = kelvo::GameSingleton::shareGameSingleton()->getNetInGame();
        mgr->setListener(&replies);
    }
    void TearDown() override {
        mgr->shutdown();
        mgr->setListener(nullptr);
        facade = nullptr;
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::CStringMgr::Release();
        EngineFixture::TearDown();
    }
    ServerConn open() {
        ServerConn c = openWorkingLink(*mgr, server);
        mgr->onLogined();
        return c;
    }
    // The next n requests on the wire (one is written per tick).
    std::vector<ClientMessage> written(ServerConn& c, int n) {
        std::vector<ClientMessage> out;
        for (int i = 0; i < n; ++i) {
            mgr->dispatch();
            std::vector<uint8_t> raw;
            if (!c.readPackageOfType(qk::kPackageData, raw)) break;
            out.push_back(parseClientMessage(raw));
        }
        return out;
    }
    // The reply to a written request, delivered before this returns.
    void answer(ServerConn& c, uint32_t id, const std::string& json) {
        const size_t before = replies.answered.size();
        ASSERT_TRUE(c.send(responsePackage(id, json)));
        ASSERT_TRUE(pumpUntil(*mgr, [&] { return replies.answered.size() > before; })) << json;
        EXPECT_EQ(static_cast<int>(id), replies.answered.back());
    }
    void pushUntil(ServerConn& c, const std::string& route, const std::string& json,
                   const std::function<bool()>& done) {
        ASSERT_TRUE(c.send(pushPackage(route, json)));
        ASSERT_TRUE(pumpUntil(*mgr, done)) << route;
    }
    void push(ServerConn& c, const std::string& route, const std::string& json, const std::string& doneLine) {
        ASSERT_TRUE(c.send(pushPackage(route, json)));
        ASSERT_TRUE(pumpUntil(*mgr, [&] { return stubs::journalHas(doneLine); })) << doneLine;
    }
    // A fresh journal, and the game on the world map with an empty back
    // stack, so that a screen a reply opens shows as the last effect. The
    // screen shown is stable, so that a tip shown before a switch is seen on
    // it: the map, or the scene the test runs of its own.
    void resetEffects() {
        stubs::resetJournal();
        tiptest::clear();
        navtest::start({17});
        engine::Scene* running = director()->getRunningScene();
        if (!running || dynamic_cast<kelvo::PlaceholderScene*>(running))
            frame(0);
        else
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(running);
    }
    // The tips shown, the journal without the singleton's getters, then
    // where the game stands when a reply entered a screen ("at 27, 0, 0 back 17").
    std::vector<std::string> effects() {
        std::vector<std::string> out = tiptest::shown();
        for (const std::string& line : stubs::journal())
            if (line.rfind("GameSingleton::get", 0) != 0) out.push_back(line);
        for (const std::string& line : navtest::entered()) out.push_back(line);
        return out;
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // How many table answers have come in (the storage answer and each
    // finished update cycle count one).
    static int tablesIn() { return game()->getReceiveDataNum(); }
    // Among the tips shown and the journal.
    int lines(const std::string& line) {
        std::vector<std::string> j = tiptest::shown();
        for (const std::string& entry : stubs::journal()) j.push_back(entry);
        return static_cast<int>(std::count(j.begin(), j.end(), line));
    }
    // The stub answers a case needs, set again after each journal reset.
    virtual void answers() {}
    void run(ServerConn& c, const ExchangeCase& k) {
        SCOPED_TRACE(k.name);
        analytics::MobClickCpp::reset();
        answers();
        k.call();
        std::vector<ClientMessage> sent = written(c, 1);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(k.route, sent[0].route);
        EXPECT_EQ(bytesOf(k.body), sent[0].body);
        resetEffects();
        answers();
        answer(c, sent[0].id, k.reply);
        EXPECT_EQ(k.effects, effects());
        EXPECT_EQ(k.analytics, analytics::MobClickCpp::journal());
        if (k.check) k.check();
    }
    template <class Member>
    Member* member() {
        for (qk::qkNetRequestDelegate* m : facade->members())
            if (auto* found = dynamic_cast<Member*>(m)) return found;
        return nullptr;
    }

    // A push on a request route is no answer: dropped with its one log line,
    // nothing else happens.
    void expectNoAnswer(ServerConn& c, const std::string& route, const std::string& json) {
        SCOPED_TRACE(route + " " + json);
        testsupport::LogRecorder log;
        resetEffects();
        answers();
        analytics::MobClickCpp::reset();
        const std::string why = route + ": a message without our request is no answer; dropped";
        pushUntil(c, route, json, [&] { return log.contains(why); });
        EXPECT_EQ(std::vector<std::string>{}, effects());
        EXPECT_TRUE(analytics::MobClickCpp::journal().empty());
    }

    testsupport::ScopedFileFolders m_folders;
    tiptest::TipStage m_tips;
    ScriptedServer server;
    qk::qkNetManager* mgr = nullptr;
    kelvo::NetInGame* facade = nullptr;
    ReplyLog replies;
    // Scene 17 as a plain stand-in: the world map's own screen stays out.
    navtest::StandIns<17> m_worldStandIn;
};

// A message object a test makes on its own, released at the end.
template <class Message>
struct Released {
    void operator()(Message* m) const { m->release(); }
};
template <class Message>
using Held = std::unique_ptr<Message, Released<Message>>;

}  // namespace facadetest
