// The account messages beside the account check, the identity check, the
// rating report and the role pushes on a loopback link: bodies on the wire,
// and what the replies and pushes do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/FacadeLink.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "analytics/MobClickCpp.h"
#include "engine/scene/Director.h"
#include "engine/services/UserDefault.h"
#include "net/data/CardMaterial.h"
#include "net/messages/NetOnUpdateRoleInfo.h"
#include "net/messages/NetRoleRate.h"
#include "qkCore/net/ScriptedServer.h"
#include "shell/platform/CredentialStore.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/QMyLayer.h"
#include "support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The password-change screen: leaving is all a reply asks of it.
struct ResetScreen : kelvo::QMyLayer {
    // Only counts the call, without the base's own handling, so the test's scene stays as it is.
    void OnOperBack() override { ++left; }
    int left = 0;
};

class LoginAccountTest : public facadetest::FacadeLinkTest {
protected:
    // "%d" shows the texts are never formats.
    std::string texts() const override {
        // Lines of key=text. The first text becomes the stored role name after a registration; the
        // other two come back as tips.
        return "STR_CLICK_BUILD_ROLE=Tap to make a role %d\nSTR_FORGET_PWD_SEND_OK=Mail sent\n"
               "STR_RESET_PWD_OK=Password changed\n";
    }
    // "before" marks both names as untouched, and the password is erased, so a test can tell
    // whether a reply wrote them. The scene and the connection are ready before a test body
    // starts.
    void SetUp() override {
        FacadeLinkTest::SetUp();
        engine::UserDefault::shared().setStringForKey("userName", "before");
        engine::UserDefault::shared().setStringForKey("roleName", "before");
        kelvo::CredentialStore::Shared().Erase("userPwd");
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        frame(0);
        c = open();
    }
    // Hands over resetScreen as it stands, null included: clearing the field is how a test runs
    // without that screen.
    void answers() override {
        game()->setResetPwdLayer(resetScreen);
        // Another screen than the world map, so that its opening shows.
        if (identityScreen) navtest::start({37});
    }
    // A key that was not stored reads as "", the same as an empty value.
    static std::string stored(const char* key) { return engine::UserDefault::shared().getStringForKey(key, ""); }
    // The result of Get is not looked at: the text starts empty, so a missing password reads as
    // "", which the refused registrations expect.
    static std::string storedPassword() {
        std::string password;
        kelvo::CredentialStore::Shared().Get("userPwd", password);
        return password;
    }

    // Role creation and the opening movie are real screens (the movie's
    // analytics event, its player): the rules here look at their numbers.
    navtest::StandIns<51, 52> m_roleStandIns;
    engine::Scene* scene = nullptr;
    facadetest::ServerConn c;
    ResetScreen* resetScreen = nullptr;
    static kelvo::CardMaterial& materials() { return *kelvo::GameSingleton::shareGameSingleton()->getCardMaterial(); }
    // Set before the exchanges run, since answers() reads it to start on screen 37; the opening of
    // 17 then shows as "at 17, 0, 0 back 37".
    bool identityScreen = false;
};

TEST_F(LoginAccountTest, Registration) {
    // Every body traced: the manager's trace masks the secret keys.
    mgr->setTraceMask(31);
    testsupport::LogRecorder log;
    // The keys stand in sorted order because jsoncpp keeps an object's members sorted; the
    // expected text must follow that.
    const char* body =
        R"({"device":{"idfa":"","idfv":""},"mail":"a@b.c","package":"","password":"s3cret","phoneType":0,)"
        R"("userName":"ann"})";
    const auto call = [&] { facade->requesetRegister("ann", "s3cret", "a@b.c"); };
    // The role name becomes the prompt to make a role, its "%d" unchanged. The password reads back
    // in plain text through the credential store, while the user defaults hold something else
    // under the same key.
    const auto kept = [] {
        EXPECT_EQ("ann", stored("userName"));
        EXPECT_EQ("Tap to make a role %d", stored("roleName"));
        EXPECT_EQ("s3cret", storedPassword());
        EXPECT_NE("s3cret", stored("userPwd")) << "only the sealed text in the user defaults";
        EXPECT_FALSE(stored("userPwd").empty());
    };
    const auto untouched = [] {
        EXPECT_EQ("before", stored("userName"));
        EXPECT_EQ("", storedPassword());
    };
    // The rows are positional: name, call, route, body, reply, effects, analytics events and a
    // last check. Success must be exactly 1; a 2 stores nothing and reports nothing.
    const facadetest::ExchangeCase cases[] = {
        {"registered",
         call,
         "connector.main.register",
         body,
         R"({"success":1})",
         {"at 51, 0, 0 back 17"},
         {"event create_account null"},
         kept},
        // The tip, and the account is stored all the same.
        {"registered beside an error",
         call,
         "connector.main.register",
         body,
         R"({"error":"slow","success":1})",
         {"Tip slow", "at 51, 0, 0 back 17"},
         {"event create_account null"},
         kept},
        {"refused",
         call,
         "connector.main.register",
         body,
         R"({"error":"taken","success":0})",
         {"Tip taken"},
         {},
         untouched},
        {"success other than 1", call, "connector.main.register", body, R"({"success":2})", {}, {}, untouched},
    };
    for (const auto& k : cases) {
        // The first rows store "ann" and the password, which would make untouched fail for the
        // later ones. The role name is not put back, and untouched does not look at it.
        engine::UserDefault::shared().setStringForKey("userName", "before");
        kelvo::CredentialStore::Shared().Erase("userPwd");
        run(c, k);
    }
    EXPECT_FALSE(log.contains("s3cret")) << "the password in no log line";
    // Shows that the body really was traced with its password masked, so the check before it does
    // not pass merely because nothing was logged.
    EXPECT_TRUE(log.contains("\"password\" : \"***\""));
}

TEST_F(LoginAccountTest, PasswordMailAndChange) {
    resetScreen = new ResetScreen();
    resetScreen->autorelease();
    // The scene's reference keeps the screen alive once the autorelease pool lets go of it.
    scene->addChild(resetScreen);
    const auto find = [&] { facade->requestFindPwd("ann", "a@b.c"); };
    const auto change = [&] { facade->requestResetPwd("ann", "old", "new"); };
    const char* findBody = R"({"account":"ann","email":"a@b.c"})";
    // The account travels under "email" here, but under "account" in the password mail request.
    const char* changeBody = R"({"email":"ann","newPwd":"new","oldPwd":"old"})";
    // Unlike in registration, an error wins over success 1: only its tip shows. The count in left
    // runs on through the rows, so "changed" raises it to 1 and "change refused" must still find
    // 1; swapping the two would break the latter.
    const facadetest::ExchangeCase cases[] = {
        {"mailed", find, "connector.main.findPwd", findBody, R"({"success":1})", {"Tip Mail sent"}},
        {"mail refused",
         find,
         "connector.main.findPwd",
         findBody,
         R"({"error":"no such mail","success":1})",
         {"Tip no such mail"}},
        {"mail not sent", find, "connector.main.findPwd", findBody, R"({"success":0})", {}},
        {"changed",
         change,
         "connector.main.resetPwd",
         changeBody,
         R"({"success":1})",
         {"Tip Password changed"},
         {},
         [&] { EXPECT_EQ(1, resetScreen->left); }},
        {"change refused",
         change,
         "connector.main.resetPwd",
         changeBody,
         R"({"error":"wrong","success":1})",
         {"Tip wrong"},
         {},
         [&] { EXPECT_EQ(1, resetScreen->left); }},
    };
    for (const auto& k : cases) run(c, k);

    // No screen registered: only the tip.
    resetScreen = nullptr;
    run(c, {"changed without a screen",
            change,
            "connector.main.resetPwd",
            changeBody,
            R"({"success":1})",
            {"Tip Password changed"}});
}

TEST_F(LoginAccountTest, RoleCreation) {
    // The role name comes first and the account second. Its "%s" must reach the body and the user
    // defaults as plain text.
    const auto call = [&] { facade->requestCreateRole("50%s off", "ann", 1); };
    const char* body = R"({"account":"ann","gender":1,"username":"50%s off"})";
    // No success key is needed here: an empty object creates the role, and only an error stops it.
    const facadetest::ExchangeCase cases[] = {
        {"created",
         call,
         "connector.main.createPlayer",
         body,
         "{}",
         {"at 52, 0, 0 back 17"},
         {"event create_role null"},
         [] { EXPECT_EQ("50%s off", stored("roleName")); }},
        {"refused",
         call,
         "connector.main.createPlayer",
         body,
         R"({"error":"name taken"})",
         {"Tip name taken"},
         {},
         [] { EXPECT_EQ("before", stored("roleName")); }},
    };
    for (const auto& k : cases) {
        // "created" leaves the new name behind, and "refused" expects to find "before".
        engine::UserDefault::shared().setStringForKey("roleName", "before");
        run(c, k);
    }
}

TEST_F(LoginAccountTest, IdentityCheckAndRating) {
    identityScreen = true;
    const auto check = [&] { facade->requestCheckIdCard("Ann Lee", "110101199003077777"); };
    const char* body = R"({"id":"110101199003077777","userName":"Ann Lee"})";
    const auto state = [](int expected) { return [expected] { EXPECT_EQ(expected, game()->getIdCardCheck()); }; };
    // The state moves from 1 to 2 only on success without an error. With neither key nothing
    // happens, and the rating's reply has no visible effect at all.
    const facadetest::ExchangeCase cases[] = {
        {"checked", check, "gamelogic.main.checkfcm", body, R"({"success":1})", {"at 17, 0, 0 back 37"}, {}, state(2)},
        {"refused beside success",
         check,
         "gamelogic.main.checkfcm",
         body,
         R"({"error":"no match","success":1})",
         {"Tip no match"},
         {},
         state(1)},
        {"neither key", check, "gamelogic.main.checkfcm", body, "{}", {}, {}, state(1)},
        {"rated", [] { game()->OnOpenRate(); }, "gamelogic.role.rate", "{}", R"({"success":1})", {}},
    };
    mgr->setTraceMask(31);
    testsupport::LogRecorder log;
    for (const auto& k : cases) {
        // "checked" leaves the state at 2, so it goes back to 1 for the next row.
        game()->setIdCardCheck(1);
        run(c, k);
    }
    // Searching for the last twelve digits catches the full number and also a line that cuts off
    // its beginning.
    EXPECT_FALSE(log.contains("199003077777")) << "the identity number in no log line";
}

TEST_F(LoginAccountTest, RolePushes) {
    answers();
    // The role values go through the role data (absent keys read 0), then
    // the singleton's bar on the running scene is rebuilt: it reads the role
    // name again, the VIP flag and the qualifying standing.
    kelvo::PlayerInfo* bar = game()->getPlayerInfo();
    // The bar may already hang in a scene. It is added only when it has no parent, and taken off
    // at the end only if it was added here.
    const bool onStage = bar->getParent() != nullptr;
    if (!onStage) engine::Director::getInstance()->getRunningScene()->addChild(bar);
    // Changed after the bar was fetched, so "after" can appear on it only through a rebuild; the
    // push below waits for exactly that.
    engine::UserDefault::shared().setStringForKey("roleName", "after");
    stubs::resetJournal();
    answers();
    pushUntil(c, "updateRoleInfo", R"({"gold":5,"gems":2})", [bar] { return bar->getDisplayName() == "after"; });
    if (!onStage) bar->removeFromParent();
    EXPECT_EQ((Lines{"CombatReportMgr::setSelfVictory 0, 0", "CEMoneyShopMgr::SetShopCost 0, false",
                     "CGalleryMgr::SetPlayerLumoStar 0", "CLotteryMgr::SetPoint 0", "CVipMgr::SetVipInfo 0",
                     "CustomizeChallengeMgr::setSurplus 0"}),
              effects());
    EXPECT_EQ(1, stubs::tallyOf("CVipMgr::GetVipStatus")) << "one rebuild";
    EXPECT_EQ(1, stubs::tallyOf("PvpRankMgr::getRankInfo"));
    EXPECT_DOUBLE_EQ(5.0, game()->getCoin());
    EXPECT_EQ(2, game()->getGems());

    struct Case {
        const char* push;
        uint64_t time;
        int rate;
    };
    // The time is cut to a whole number and held within the unsigned range: 7200.9 gives 7200, -5
    // gives 0 and 1e30 gives UINT64_MAX. The bounds matter, as C++ leaves converting a double
    // outside the target's range undefined. A rate that is text reads as 0.
    const Case limits[] = {
        {R"({"fcm_time":3600,"fcm_rate":50})", 3600, 50},
        {R"({"fcm_time":7200.9})", 7200, 0},  // no rate: 0
        {R"({"fcm_time":-5,"fcm_rate":"x"})", 0, 0},
        {R"({"fcm_time":1e30,"fcm_rate":1})", UINT64_MAX, 1},
    };
    for (const Case& k : limits) {
        // 99 is none of the expected rates or times, so the wait ends only when the push has
        // written the rate, and a time left alone would fail its check.
        game()->setRewardRate(99);
        game()->setAntiAddictionTime(99);
        pushUntil(c, "onFCMtip", k.push, [] { return game()->getRewardRate() != 99; });
        EXPECT_EQ(k.time, game()->getAntiAddictionTime()) << k.push;
        EXPECT_EQ(k.rate, game()->getRewardRate()) << k.push;
    }

    auto* row = kelvo::MaterialConfig::create();
    row->id = 301;
    // Registers 301 as a known material only. The tree that getMaterialFromTree reads gets it from
    // the push, so finding it there ends the wait, and the 7 is the pushed number.
    materials().addMaterialInTableTree("301", row);
    pushUntil(c, "onResource", R"([{"material_id":301,"num":7}])",
              [&] { return materials().getMaterialFromTree("301") != nullptr; });
    EXPECT_EQ(7, materials().getMaterialFromTree("301")->num);
}

}  // namespace
