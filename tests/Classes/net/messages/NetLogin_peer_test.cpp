// The login road against the pomelo peer through the real network manager
// on loopback: the gate query and the account check of a first login, a
// kick from the server and its reconnect box, and the reconnect that the
// box's OK starts with the stored account.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/shop/ChannelTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "engine/services/UserDefault.h"
#include "net/NetFamily.h"
#include "net/NetInGame.h"
#include "qkCore/net/ScriptedServer.h"
#include "shell/GameSingleton.h"
#include "shell/platform/CredentialStore.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/ConfirmLayer.h"
#include "stubs/StubJournal.h"
#include "Classes/net/messages/PeerLink.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using peerlink::Asker;
using peerlink::pumpUntil;

// The journal lines from the index on that begin with the prefix.
Lines linesFrom(size_t index, const std::string& prefix) {
    const Lines all = stubs::journal();
    Lines out;
    for (size_t i = index; i < all.size(); ++i)
        if (all[i].rfind(prefix, 0) == 0) out.push_back(all[i]);
    return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LoginPeerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
        engine::UserDefault::destroyInstance();
    }
    void TearDown() override {
        qk::qkNetManager::shareNetManager()->shutdown();
        kelvo::GameSingleton::purgeGameSingleton();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
        kelvo::CStringMgr::Release();
        engine::UserDefault::destroyInstance();
        EngineFixture::TearDown();
    }
};

TEST_F(LoginPeerTest, LoginKickAndReconnect) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    testsupport::ScopedFileFolders folders;
    shelltest::putFile(folders.resources(), "ini/strRes.ini",
                       "header\nSTR_DISCONNECT=Link lost\nSTR_RECONNECT=Reconnecting\n");
    kelvo::CStringMgr::Release();
    testsupport::LogRecorder log;

    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);
    // Every body traced: the trace masks the secrets.
    mgr->setTraceMask(31);
    auto* kick = new Asker("connector.main.kickMe");
    kelvo::GameSingleton::purgeGameSingleton();
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    // The channel kit's user (its stand-in's answers until the channel lands).
    channeltest::logIn("7", "good-token");
    senttest::RecordSends sends;
    tiptest::TipStage tips;
    // The loading screen would ask for its tables at once.
    navtest::StandIns<25> loadingScreen;
    navtest::start({37});
    game->setGateServer("127.0.0.1", peer.gatePort());

    // 1. A first login: the gate, its answer, the game server, the check.
    game->TryAction(0, "ann", "s3cret-pw", nullptr, nullptr);
    EXPECT_EQ(1, game->GetConnectStatus());
    ASSERT_TRUE(pumpUntil([&] { return game->GetUserId() == 7; })) << peer.log();
    EXPECT_EQ(4, game->GetConnectStatus());
    EXPECT_EQ(qk::kNetLoggedIn, mgr->getState());
    EXPECT_FALSE(game->isReconnect());
    const Lines first = linesFrom(0, senttest::kSendPrefix);
    ASSERT_EQ(3u, first.size());
    EXPECT_EQ(R"(send gate.gateWay.queryEntry {"password":"s3cret-pw","userName":"ann"} flags 1)", first[0]);
    EXPECT_TRUE(has(first[1], R"(send connector.main.accountCheck {)")) << first[1];
    EXPECT_TRUE(has(first[1], R"("password":"s3cret-pw","phoneType":0,"plat_id":2,"platform":"user","reconnect":0,)"
                              R"("token":"good-token","uid":"7","userName":"ann"})"))
        << first[1];
    EXPECT_EQ("send gamelogic.help.list {}", first[2]) << "the support heroes, once the role is in";
    EXPECT_EQ("ann", engine::UserDefault::shared().getStringForKey("userName", ""));
    EXPECT_EQ("Ann", engine::UserDefault::shared().getStringForKey("roleName", ""));
    EXPECT_FALSE(has(engine::UserDefault::shared().getStringForKey("userPwd", ""), "s3cret-pw"));
    EXPECT_EQ((Lines{"at 25, 0, 0 back 37"}), navtest::entered());

    // 2. The server kicks the player: the reconnect box, status 0.
    ASSERT_TRUE(boxtest::boxes().empty());
    ASSERT_TRUE(kick->request());
    ASSERT_TRUE(pumpUntil([&] { return !boxtest::boxes().empty(); })) << peer.log();
    EXPECT_EQ((Lines{"SingleBtn, 22, Link lost, , 0, null, false"}), boxtest::boxes());
    EXPECT_EQ(0, game->GetConnectStatus());
    EXPECT_EQ(0, game->GetUserId());

    // 3. The box's OK: at any status but 1 it reconnects to the game server.
    const size_t beforeOk = stubs::journal().size();
    const std::vector<kelvo::ConfirmLayer*> shown = boxtest::open();
    ASSERT_EQ(1u, shown.size());
    shown[0]->OnClickOK(nullptr);
    EXPECT_TRUE(boxtest::boxes().empty()) << "the box closed";
    EXPECT_EQ(6, game->GetConnectStatus());
    EXPECT_EQ((Lines{"Tip Reconnecting"}), tiptest::shown());
    ASSERT_TRUE(pumpUntil([&] { return game->GetUserId() == 7; })) << peer.log();
    EXPECT_EQ(4, game->GetConnectStatus());
    EXPECT_TRUE(game->isReconnect());
    const Lines again = linesFrom(beforeOk, senttest::kSendPrefix);
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(has(again[0], R"("password":"s3cret-pw","phoneType":0,"plat_id":2,"platform":"user","reconnect":1,)"
                              R"("token":"good-token","uid":"7","userName":"ann"})"))
        << again[0];
    // The server saw the reconnect; the game stays where it stood and asks
    // for the eight table versions again.
    EXPECT_EQ("Ann again", engine::UserDefault::shared().getStringForKey("roleName", ""));
    EXPECT_EQ((Lines{"at 25, 0, 0 back 37"}), navtest::entered());
    const Lines logged = log.lines();
    EXPECT_EQ(8, std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
                  return line.rfind("---Msg--- C->S reqId ", 0) == 0 && has(line, " gamelogic.main.update");
              }));
    EXPECT_FALSE(log.contains("s3cret-pw")) << "the password in no log line";
    EXPECT_FALSE(log.contains("good-token")) << "nor the token";
    EXPECT_TRUE(log.contains("NetRequestQueryEntry::disconnectCb"));

    mgr->shutdown();
    peer.stop();
    kick->release();
}

// An account without a role: the check opens role creation, whose reply
// opens the opening movie with the name stored.
TEST_F(LoginPeerTest, ANewAccountCreatesItsRole) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    testsupport::ScopedFileFolders folders;
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);
    kelvo::GameSingleton::purgeGameSingleton();
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::NetInGame* facade = game->getNetInGame();
    channeltest::logIn("8", "good-token");
    navtest::start({37});
    game->setGateServer("127.0.0.1", peer.gatePort());

    game->TryAction(0, "newbie", "n3w-pw", nullptr, nullptr);
    ASSERT_TRUE(pumpUntil([] { return !navtest::entered().empty(); })) << peer.log();
    EXPECT_EQ((Lines{"at 51, 0, 0 back 37"}), navtest::entered());
    EXPECT_EQ(qk::kNetLoggedIn, mgr->getState());
    EXPECT_EQ(0, game->GetUserId()) << "no role applied";
    std::string password;
    EXPECT_TRUE(kelvo::CredentialStore::Shared().Get("userPwd", password));
    EXPECT_EQ("n3w-pw", password);

    facade->requestCreateRole("Nell 100%", "newbie", 2);
    ASSERT_TRUE(pumpUntil([] { return navtest::entered() != Lines{"at 51, 0, 0 back 37"}; })) << peer.log();
    EXPECT_EQ((Lines{"at 52, 0, 0 back 51"}), navtest::entered());
    EXPECT_EQ("Nell 100%", engine::UserDefault::shared().getStringForKey("roleName", ""));

    mgr->shutdown();
    peer.stop();
}

}  // namespace
