// The account check on a loopback link: the request as the channel kit and
// the platform fill it, one reply with every key its handler reads checked
// step by step (the managers' calls from the journal, the properties after),
// and the variants that change the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/shop/ChannelTestSupport.h"
#include "Classes/net/NetJson.h"
#include "Classes/net/messages/FacadeLink.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "base/qkAvlTree.h"
#include "engine/services/UserDefault.h"
#include "fight/model/FightMgr.h"
#include "net/data/CardMaterial.h"
#include "net/messages/NetEntryGame.h"
#include "shell/platform/CredentialStore.h"
#include "shell/platform/PlatBridge.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/KeywordMgr.h"
#include "shell/ui/WaitingMgr.h"
#include "support/TestSupport.h"
#include "world/GuideStepLayer.h"

namespace {

using Lines = std::vector<std::string>;

// Written by hand from the reply's steps: every key they read.
const char* const kFullReply = R"({
  "code": 0, "name": "Hero %s", "is_create": 0, "time_zone": 9,
  "last_login": 1700000000000, "last_login_time": 1699990000000,
  "role_id": 7, "level": 12, "server_id": 3,
  "have_hero_id": "1,2,3", "account_type": 1, "word_check": 1, "accid": 4455,
  "max_hero": 60, "max_bag": 200, "is_max_hero": true, "max_pass": 1020,
  "hero_lib_id": 15,
  "resource": [{"material_id": 301, "num": 4}, {"material_id": 302, "num": 9}],
  "vip": 3, "is_frist_login": true, "soul": 120, "gold": 5000, "support_count": 4,
  "fcm_time": 3600, "fcm_state": 1, "fcm_rate": 50,
  "icon_id": 21, "signatrue": "hello badword", "pass_id": 10005, "guide": "0:1:0:1",
  "first": "1:0:1:0:1:1:0:1:0:1",
  "race_time": {"start": "2026-01-01", "close": "2026-02-01"}, "role_race": {"rank": 5},
  "signed": [1, 2], "get_endless": {"lines": 3}, "pass_assess": ["1011:3"],
  "pass_gift": [{"pass_id": 1011}], "unfinished_pass_ids": [1011], "pvpParameter": {"k": 1},
  "race_reward": [{"r": 1}], "endless_reward": [{"e": 1}], "announcement": [{"id": 1}],
  "buy_vip_reward": "1,2", "max_endless_num": 5, "endless_num": 2,
  "promotions_flush_hours": "6", "world_pass": {"t": 1}, "passWorld": {"hp": 9},
  "im_list": [{"from": 2}], "salt": "INV123"
})";

// What the full reply does at first login, in order (the journal, then the
// screen entered).
// The per-account reset of the managers, then the role data's calls (the
// reply's role values; its guide steps fill the guide layer's tree).
const Lines kResetEffects = {
    "CEMoneyShopMgr::Reset",        "CGalleryMgr::Reset",  "CLotteryMgr::Reset", "CMailMgr::Reset",
    "CustomizeChallengeMgr::reset", "CActivityMgr::reset", "SignMgr::reset",
};

// Keeps the order of the parts and of the lines in them, which matters because the result is
// compared line by line with the journal.
Lines joined(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Built at start-up from kResetEffects, which therefore has to stay above it in this file. Some
// lines are derived: setSurplus 3 is max_endless_num 5 less endless_num 2, and setFirstPaid true
// comes from the leading 1 of "first". The last line is the screen entered, which stands after all
// the calls.
const Lines kFullEffects = joined({
    kResetEffects,
    {"CGalleryMgr::setHeroCollectInfo 1,2,3", "PaymentMgr::OnGetVerifyId 4455", "PaymentMgr::OnUserLogin",
     "CombatReportMgr::setSelfVictory 0, 0", "CEMoneyShopMgr::SetShopCost 0, true"},
    {"CGalleryMgr::SetPlayerLumoStar 0", "CLotteryMgr::SetPoint 0", "CVipMgr::SetVipInfo 3",
     "CustomizeChallengeMgr::setSurplus 3", "CStoryMgr::InitHeroImg 15", "CVipMgr::SetVipInfo 3"},
    {
        "CEMoneyShopMgr::setFirstPaid true",
        "PvpRankMgr::setActivityTime 2026-01-01, 2026-02-01",
        R"(PvpRankMgr::s2c_self {"rank":5})",
        "SignMgr::s2c_signed [1,2]",
        R"(CustomizeChallengeMgr::s2c_config {"lines":3})",
        R"(PvpRankMgr::s2c_reward [{"r":1}])",
        R"(CustomizeChallengeMgr::s2c_reward [{"e":1}])",
        R"(CAnnouncementMgr::OnGetAnnouncement [{"id":1}], true)",
        "CVipMgr::SetBuyVipRewardInfo 1,2",
        "CustomizeChallengeMgr::setSurplus 3",
        "FriendLib::RequestInfo",
        "CMailMgr::LoadData",
        "CMailMgr::RequestInfo",
        "CAchievementMgr::RequestInfo",
        "CEMoneyShopMgr::ReqPromotions",
        "CEMoneyShopMgr::SetPromotionFlushHours 6",
        R"(WorldBossMgr::SetTimeCfg {"t":1})",
        R"(WorldBossMgr::OnReceiveBossInfo {"hp":9})",
        R"(ChatMgr::OnReceiveOfflineMsg [{"from":2}])",
        "InvitationMgr::setInvationCode INV123",
        "InvitationMgr::setIsReplaceScene false",
        "InvitationMgr::reqAwardListInfo",
        "at 25, 0, 0 back 17",
    },
});

// The full effects without some lines, or with a box opened.
Lines withoutLines(Lines lines, const Lines& gone) {
    // Removes each line equal to one in the list, wherever it stands. A text that matches nothing
    // is passed over silently, so a changed effect must be changed in these lists too.
    for (const std::string& line : gone) lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
    return lines;
}
Lines replaced(Lines lines, const std::string& from, const std::string& to) {
    // Changes every equal line, which the "out of range" variant needs: setSurplus 3 stands twice
    // in the full effects, and both take the new value.
    std::replace(lines.begin(), lines.end(), from, to);
    return lines;
}
// Boxes read after the journal and the screen.
Lines withBox(Lines lines, const std::string& box) {
    lines.push_back(box);
    return lines;
}

// The reply with some keys replaced ("null" removes one).
std::string replyWith(const std::string& changes) {
    // Works on the top level: a changed key replaces its whole value and is not merged with the
    // old one. Since null removes a key, a reply that holds a null cannot be made this way. "{}"
    // gives the full reply unchanged.
    Json::Value reply = netjson::parse(kFullReply);
    const Json::Value change = netjson::parse(changes);
    for (const std::string& key : change.getMemberNames()) {
        if (change[key].isNull())
            reply.removeMember(key);
        else
            reply[key] = change[key];
    }
    return netjson::compact(reply);
}

class EntryGameTest : public facadetest::FacadeLinkTest {
protected:
    // The code is filled up to three digits in the key, so code 7 finds the 007 text. Code 103 has
    // no text here on purpose of the test that expects the unknown text with its number.
    std::string texts() const override {
        return "STR_LOGIN_ERROR_UNKONWN=Error %d\nSTR_LOGIN_ERROR_007=Banned\n"
               "STR_FIGHT_SAVE_EXPIRED=Save expired\n";
    }
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // Copied at once, because a later change of the environment may make the pointer from
        // getenv invalid. The flag keeps an unset TZ apart from an empty one, which TearDown has
        // to restore differently.
        m_savedZone = zone ? zone : "";
        m_hadZone = zone != nullptr;
        SetTimeZone(0);
        FacadeLinkTest::SetUp();
        // The one word that the signature in the full reply must have masked.
        testsupport::writeFile(m_folders.writable() + "ini/keywords.ini", "badword\n");
        // Drops the instance, so that the next use starts without the role and values bound by an
        // earlier test.
        kelvo::CUserSetting::Release();
        kelvo::CFightMgr::GetInstance()->SetGateFootPrint(-1);
        c = open();
    }
    void TearDown() override {
        // The fight manager lives on after the test, so its modes and the saved gate go back to
        // the values without a fight to resume.
        kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
        fight->SetFightMode(1);
        fight->SetActMode(0);
        fight->SetGateFootPrint(-1);
        kelvo::CUserSetting::Release();
        FacadeLinkTest::TearDown();
        if (m_hadZone)
            setenv("TZ", m_savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own reading of TZ and has to be told that the variable changed,
        // or later tests would run in the zone of the last reply.
        tzset();
    }
    void answers() override {
        // The request takes its user, token and channel from this login, and without a channel
        // user nothing is sent. A scene is started when onScene is not 0.
        channeltest::logIn("u7", "tok", "ch");
        if (onScene) navtest::start({onScene});
    }
    // Sends the check and answers it; the effects of the reply only.
    Lines enter(const std::string& reply, bool reconnect = false) {
        // The answers must be in place before the request, which reads the channel user while it
        // fills its body.
        answers();
        facade->requestEntryGame("ann", "s3cret", reconnect);
        // A login before asked for the support heroes: read past it.
        std::vector<nettest::ClientMessage> sent = written(c, 1);
        while (!sent.empty() && sent[0].route != "connector.main.accountCheck") sent = written(c, 1);
        EXPECT_EQ(1u, sent.size());
        // The expectation above does not end the function, so this keeps sent[0] from being read
        // on an empty list.
        if (sent.empty()) return {};
        // From here on the journal holds what the reply does and nothing of the request. The
        // answers are set again after the reset, so that the handler meets the same login and
        // scene.
        resetEffects();
        answers();
        answer(c, sent[0].id, reply);
        Lines out;
        // Leaves out two kinds of line that say nothing about the reply: reads from the channel
        // plugin, and managers being made.
        for (const std::string& line : effects())
            if (line.rfind("PluginChannel::get", 0) != 0 && !isConstruction(line)) out.push_back(line);
        for (const std::string& box : boxtest::boxes()) out.push_back("MsgBox " + box);
        // The boxes were read above; one left open would be counted again by the next call.
        boxtest::closeAll();
        return out;
    }
    // "Class::Class": a manager made on its first use, whichever test that is.
    static bool isConstruction(const std::string& line) {
        // Compares all that follows the colons with all that stands before them.
        // "CMailMgr::CMailMgr" matches, while "CMailMgr::Reset" does not.
        const size_t colons = line.find("::");
        return colons != std::string::npos && line.compare(colons + 2, std::string::npos, line, 0, colons) == 0;
    }
    // A missing key reads as an empty text, the same as a stored empty one.
    static std::string stored(const char* key) { return engine::UserDefault::shared().getStringForKey(key, ""); }

    facadetest::ServerConn c;
    static kelvo::CardMaterial& materials() { return *kelvo::GameSingleton::shareGameSingleton()->getCardMaterial(); }
    int onScene = 0;
    // The reply opens the loading screen (and a resumed fight the fight
    // scene): plain scenes of their numbers stand in, so that only the
    // reply's own effects show.
    navtest::StandIns<25, 38> m_standIn;
    // The zone of the process before the test. The account check sets TZ for the whole process, so
    // it has to be put back.
    std::string m_savedZone;
    bool m_hadZone = false;
};

TEST_F(EntryGameTest, TheRequestCarriesTheChannelAndTheDevice) {
    answers();
    facade->requestEntryGame("ann", "pw", true);
    std::vector<nettest::ClientMessage> sent = written(c, 1);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("connector.main.accountCheck", sent[0].route);
    // The whole body is compared as bytes, so the order of the keys counts as well. The reconnect
    // flag goes out as 1, not as true.
    EXPECT_EQ(nettest::bytesOf(R"({"app_version":"","channel":"ch","device":{"idfa":"","idfv":""},"package":"",)"
                               R"("password":"pw","phoneType":0,"plat_id":2,"platform":"user","reconnect":1,)"
                               R"("token":"tok","uid":"u7","userName":"ann"})"),
              sent[0].body);

    // No channel user: nothing goes out, and the waiting indicator is still
    // cleared.
    stubs::resetJournal();
    channeltest::logOut();
    // Puts an event in first, so that the empty list at the end shows it was cleared and not that
    // there was none.
    kelvo::CWaitingMgr::GetInstance()->AddWaitingEvent(1);
    const uint32_t before = mgr->lastRequestId();
    facade->requestEntryGame("ann", "pw", false);
    // An unchanged id means that no request was numbered, which shows it without waiting on the
    // link for something that does not come.
    EXPECT_EQ(before, mgr->lastRequestId());
    EXPECT_TRUE(kelvo::CWaitingMgr::GetInstance()->GetWaitingEvents().empty());
}

TEST_F(EntryGameTest, AFullReplyStepByStep) {
    testsupport::LogRecorder log;
    // Erased first, so the password read back further down must come from this login.
    kelvo::CredentialStore::Shared().Erase("userPwd");
    // Starts from true, so the false expected later shows that the reply cleared it.
    game()->SetLoginOnOtherDeviceFlag(true);
    EXPECT_EQ(kFullEffects, enter(kFullReply));
    kelvo::GuideStepLayer* guide = game()->getGuideStepContent();
    // The guide text is "0:1:0:1": its second and fourth fields are set, so the tree holds the
    // keys 2 and 4 and nothing else.
    EXPECT_EQ(2, guide->getTreeGuide()->count());
    EXPECT_TRUE(guide->hasSearchItem(2) && guide->hasSearchItem(4));
    // The support heroes are asked for once the role is in.
    const std::vector<nettest::ClientMessage> next = written(c, 1);
    ASSERT_EQ(1u, next.size());
    EXPECT_EQ("gamelogic.help.list", next[0].route);

    // The account, the role name and the sealed password.
    EXPECT_EQ("ann", stored("userName"));
    // The %s in the name shows that it is stored as it came and not used as a format.
    EXPECT_EQ("Hero %s", stored("roleName"));
    std::string password;
    EXPECT_TRUE(kelvo::CredentialStore::Shared().Get("userPwd", password));
    EXPECT_EQ("s3cret", password);
    // The setting of the same name must not hold the password in plain text, and the log must not
    // either.
    EXPECT_EQ(std::string::npos, stored("userPwd").find("s3cret"));
    EXPECT_FALSE(log.contains("s3cret"));
    // Logged in: the normal queue flows.
    EXPECT_EQ(qk::kNetLoggedIn, mgr->getState());
    // The zone, east of UTC by 9 hours, and the two lines around its change.
    EXPECT_STREQ("UTC-9", std::getenv("TZ"));
    // The time is last_login, 1700000000 in seconds: 14 November 2023, 22:13:20, a Tuesday (2) and
    // day 318 of the year. Nine hours later it is 7:13:20 on the next day, so the weekday and the
    // day of the year go up by one too.
    EXPECT_TRUE(log.contains("Before Set TimeZone 9 2023:11:14:22:13:20:2:318:UTC"));
    EXPECT_TRUE(log.contains("After Set TimeZone 9 2023:11:15:7:13:20:3:319:UTC"));
    EXPECT_TRUE(log.contains("\ngold == 5000\n"));

    kelvo::GameSingleton* g = game();
    EXPECT_EQ(7, g->GetUserId());
    EXPECT_EQ(12, g->getUserLevel());
    EXPECT_STREQ("3", g->GetServerId());
    EXPECT_EQ(1, g->getAccountType());
    EXPECT_TRUE(CKeywordMgr::GetInstance()->IsEnabled());
    // Mind the names: max_hero 60 arrives in getMaxBagNum and max_bag 200 in getBagUpperLimit. The
    // flag is_max_hero is read back with getBagIsMax.
    EXPECT_EQ(60, g->getMaxBagNum());
    EXPECT_EQ(200, g->getBagUpperLimit());
    EXPECT_TRUE(g->getBagIsMax());
    EXPECT_EQ(1020, g->getPassMax());
    ASSERT_NE(nullptr, materials().getMaterialFromTree("301"));
    EXPECT_EQ(4, materials().getMaterialFromTree("301")->num);
    EXPECT_EQ(9, materials().getMaterialFromTree("302")->num);
    // The settings are bound to the role id of the reply, 7, and so belong to one role.
    EXPECT_EQ(7, kelvo::CUserSetting::GetInstance()->GetBoundUserId());
    EXPECT_EQ(120.0, g->getCuteSoleNum());
    EXPECT_EQ(5000.0, g->getCoin());
    EXPECT_EQ(4, g->GetSupportCount());
    // Setting 11 holds last_login in seconds, 1700000000000 / 1000. The server time two lines on
    // keeps the milliseconds.
    EXPECT_EQ(1700000000, kelvo::CUserSetting::GetInstance()->GetInt(11));
    EXPECT_FALSE(g->IsLoginOnOtherDevice()) << "no earlier login of the role here";
    EXPECT_EQ(1700000000000.0, g->GetCurrentServerTimeMs());
    EXPECT_EQ(3600u, g->getAntiAddictionTime());
    EXPECT_EQ(1, g->getIdCardCheck());
    EXPECT_EQ(50, g->getRewardRate());
    EXPECT_EQ(21, g->getuserIconId());
    // "badword" has seven letters and becomes seven stars; the rest of the signature stays.
    EXPECT_EQ("hello *******", g->getUserSignature());
    EXPECT_EQ(10005, g->getCurPassId());
    EXPECT_TRUE(g->getIsInNewMap());
    // Fields 2 to 8 of "first": 1 0 1 1 0 1 0.
    const bool answered[7] = {true, false, true, true, false, true, false};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(answered[n], g->isQuestionnaire(n)) << n;
    EXPECT_EQ(1011, kelvo::CFightMgr::GetInstance()->GetReloadPassId());
}

TEST_F(EntryGameTest, Variants) {
    testsupport::LogRecorder log;
    // A reconnect does the same work but leaves the player where they are: no announcement is
    // shown and no loading screen is entered.
    const Lines reconnected = withoutLines(kFullEffects, {
                                                             R"(CAnnouncementMgr::OnGetAnnouncement [{"id":1}], true)",
                                                             "at 25, 0, 0 back 17",
                                                         });
    const std::string expiredBox = "MsgBox SingleBtn, 13, Save expired, , 0, null, false";
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    kelvo::GameSingleton* g = game();
    // The rows fill the members by position, so their order matters. The last two have defaults,
    // and the empty function in before lets the loop call it without a test.
    struct Variant {
        const char* name;
        std::string reply;
        Lines effects;
        std::function<void()> check;
        bool reconnect = false;
        std::function<void()> before = [] {};
    };
    // The pointer is captured, not the text, which works because the rows pass literals. A missing
    // zone and the impossible 99 both end at UTC-8, while a text reads as 0.
    const auto zone = [](const char* tz) { return [tz] { EXPECT_STREQ(tz, std::getenv("TZ")); }; };
    // The reply's last_login_time is 1699990000 in seconds. The same value in setting 11 means the
    // last login was here, 1600000000 means it was elsewhere, and 0 means the role was not seen
    // here before.
    const auto lastLogin = [this](int setting) {
        return [this, setting] {
            onScene = 0;
            // Bound before the value is set, so that it is stored for role 7, the one the reply
            // will bind.
            kelvo::CUserSetting::GetInstance()->BindUser(7);
            kelvo::CUserSetting::GetInstance()->SetInt(11, setting);
        };
    };
    const auto elsewhere = [g](bool flag) { return [g, flag] { EXPECT_EQ(flag, g->IsLoginOnOtherDevice()); }; };
    // Sets up a fight to resume at gate 1011. In act mode 0 the gate must be among the reply's
    // unfinished_pass_ids: with 1012 there the save expires and the gate becomes -1. In act mode 2
    // the gate stays despite 1012.
    const auto savedFight = [this, fight](int actMode) {
        return [this, fight, actMode] {
            onScene = 38;
            fight->SetFightMode(1);
            fight->SetActMode(actMode);
            fight->SetGateFootPrint(1011);
        };
    };
    Json::Value many = netjson::parse(kFullReply);
    // Emptied first, so the two materials of the full reply do not add to the count.
    many["resource"] = Json::arrayValue;
    // One more than the 4096 that are kept, so the last id, 4097, is the one that must be missing.
    for (int id = 1; id <= 4097; ++id) {
        Json::Value item;
        item["material_id"] = id;
        item["num"] = 1;
        many["resource"].append(item);
    }
    const std::string manyMaterials = netjson::compact(many);
    const Variant variants[] = {
        {"no role yet",
         replyWith(R"({"is_create":1})"),
         {"at 51, 0, 0 back 17"},
         [&] {
             // The account is stored and the login stands although there is no role yet; the zone
             // and the user id show that the rest of the reply was left alone.
             EXPECT_EQ("ann", stored("userName"));
             EXPECT_EQ(qk::kNetLoggedIn, mgr->getState());
             EXPECT_STREQ("UTC0", std::getenv("TZ")) << "nothing after role creation";
             EXPECT_EQ(0, g->GetUserId());
         }},
        {"no time zone", replyWith(R"({"time_zone":null})"), kFullEffects, zone("UTC-8")},
        {"a zone that is no number", replyWith(R"({"time_zone":"x"})"), kFullEffects, zone("UTC0")},
        {"a zone no clock has", replyWith(R"({"time_zone":99})"), kFullEffects, zone("UTC-8")},
        // The package check runs; no text for 103: the unknown text with the code.
        {"package too old",
         replyWith(R"({"code":103})"),
         {"Tip Error 103"},
         [&] {
             // "before" is what the loop stored ahead of the login, so a refused check has changed
             // nothing. The link is closed as well, and the loop opens a new one for the next
             // variant.
             EXPECT_EQ("before", stored("userName"));
             EXPECT_EQ(qk::kNetClosed, mgr->getState());
             EXPECT_EQ(0, g->GetUserId());
             EXPECT_TRUE(log.contains("VerCmp [9.9] []")) << "the package check ran";
         },
         false,
         [] { analytics::MobClickCpp::setConfigParam("GP_Ver", "9.9"); }},
        {"banned",
         replyWith(R"({"code":7,"error":"busy"})"),
         {"Tip Banned"},
         [&] { EXPECT_EQ("before", stored("userName")); }},
        {"an error text",
         replyWith(R"({"error":"busy"})"),
         {"Tip busy"},
         [&] { EXPECT_EQ("before", stored("userName")); }},
        {"first of 8 fields", replyWith(R"({"first":"0:1:1:1:1:1:1:1"})"),
         replaced(kFullEffects, "CEMoneyShopMgr::setFirstPaid true", "CEMoneyShopMgr::setFirstPaid false"),
         [&] {
             // Eight fields end at place 7, short of the last one the seven flags need. None of
             // the flags is set, though the fields hold ones, while the leading field is still
             // used.
             for (int n = 0; n < 7; ++n) EXPECT_FALSE(g->isQuestionnaire(n)) << n;
         }},
        {"no materials", replyWith(R"({"resource":[]})"), kFullEffects,
         [&] { EXPECT_EQ(nullptr, materials().getMaterialFromTree("301")); }},
        {"materials not objects", replyWith(R"({"resource":[5,"x",[]]})"), kFullEffects,
         [&] { EXPECT_EQ(nullptr, materials().getMaterialFromTree("301")); }},
        {"more materials than kinds", manyMaterials, kFullEffects,
         [&] {
             // The boundary from both sides: the last material kept and the first one dropped.
             EXPECT_NE(nullptr, materials().getMaterialFromTree("4096"));
             EXPECT_EQ(nullptr, materials().getMaterialFromTree("4097"));
             EXPECT_TRUE(log.contains("NetEntryGame: 4097 materials, the first 4096 kept"));
         }},
        // Times no clock shows read as 0; the tries left stay in range.
        {"out of range",
         replyWith(R"({"last_login":1e300,"last_login_time":-5,"max_endless_num":2147483647,)"
                   R"("endless_num":-5})"),
         replaced(kFullEffects, "CustomizeChallengeMgr::setSurplus 3", "CustomizeChallengeMgr::setSurplus 2147483647"),
         [&] { EXPECT_EQ(0, kelvo::CUserSetting::GetInstance()->GetInt(11)); }},
        {"first login of the role here", replyWith("{}"), kFullEffects, elsewhere(false), false, lastLogin(0)},
        {"last here", replyWith("{}"), kFullEffects, elsewhere(false), false, lastLogin(1699990000)},
        {"elsewhere since", replyWith("{}"), kFullEffects, elsewhere(true), false, lastLogin(1600000000)},
        {"the server's account name", replyWith(R"({"account":"srv-ann"})"), kFullEffects,
         [&] { EXPECT_EQ("srv-ann", stored("userName")); }},
        {"reconnect, the save matches", replyWith("{}"), reconnected,
         [&] {
             // The gate survives because 1011 is in both the save and the reply.
             EXPECT_EQ(1011, fight->GetGateFootPrint());
             EXPECT_FALSE(g->IsLoginOnOtherDevice());
         },
         true, savedFight(0)},
        {"reconnect, the save expired", replyWith(R"({"unfinished_pass_ids":[1012]})"),
         withBox(reconnected, expiredBox), [&] { EXPECT_EQ(-1, fight->GetGateFootPrint()); }, true, savedFight(0)},
        {"reconnect in a world-boss fight", replyWith(R"({"unfinished_pass_ids":[1012]})"), reconnected,
         [&] { EXPECT_EQ(1011, fight->GetGateFootPrint()); }, true, savedFight(2)},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // A marker that no login writes, so a check can tell a stored account name from an
        // untouched one.
        engine::UserDefault::shared().setStringForKey("userName", "before");
        SetTimeZone(0);
        kelvo::CUserSetting::Release();
        g->SetUserId(0);
        // The flags live in the game object and would keep the ones set by the variant before.
        for (int n = 0; n < 7; ++n) g->setServerQuestionnaire(n, false);
        g->SetLoginOnOtherDeviceFlag(true);
        onScene = 0;
        fight->SetActMode(0);
        fight->SetGateFootPrint(-1);
        // Counts from an earlier full reply would make the "no materials" variants find 301.
        materials().clearCounts();
        analytics::MobClickCpp::reset();
        // A refused login leaves the link closed, so the next variant needs a new one.
        if (mgr->getState() != qk::kNetLoggedIn) c = open();
        // Runs after the resets, which would otherwise wipe the saved fight or the old login that
        // it sets up. The request number is taken after it, just ahead of the check.
        v.before();
        const uint32_t before = mgr->lastRequestId();
        EXPECT_EQ(v.effects, enter(v.reply, v.reconnect));
        v.check();
        // A reconnect asks for the eight table versions again.
        if (v.reconnect) {
            // The check itself, eight table requests and the support heroes: ten numbers in all.
            EXPECT_EQ(before + 1 + 8 + 1, mgr->lastRequestId()) << "and the support heroes";
            int updates = 0;
            // The check was already read in enter, so nine messages are left. Counting by route
            // leaves open where the support request stands among them.
            for (const nettest::ClientMessage& m : written(c, 9)) updates += m.route == "gamelogic.main.update";
            EXPECT_EQ(8, updates);
        }
    }
}

}  // namespace
