/*
 * Logs the account in and spreads the reply over the game's managers. The request keeps the
 * account, password and reconnect flag in members, because the reply handler needs them later. The
 * handler first deals with errors, then stores the login on the device, and sends an account
 * without a role to role creation. Otherwise it sets the time zone and applies the role; midway
 * through that, resume either opens the loading scene or picks up the running game, and the
 * follow-up requests go out last.
 */
#include "net/messages/NetEntryGame.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/qkDateTime.h"
#include "engine/base/Macros.h"
#include "engine/services/UserDefault.h"
#include "fight/model/FightMgr.h"
#include "net/NetInGame.h"
#include "net/NetSendFlags.h"
#include "net/ReplyRead.h"
#include "net/data/CardMaterial.h"
#include "net/data/InGameData.h"
#include "net/data/SupportBag.h"
#include "net/messages/NetAntiAddiction.h"
#include "net/messages/NetRegisterUser.h"
#include "net/messages/NetRequestQueryEntry.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/platform/CredentialStore.h"
#include "shell/platform/PlatBridge.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/KeywordMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingMgr.h"
#include "shop/AchievementMgr.h"
#include "shop/AnnouncementMgr.h"
#include "shop/ChatMgr.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/FriendLib.h"
#include "shop/GalleryMgr.h"
#include "shop/InvitationMgr.h"
#include "shop/MailMgr.h"
#include "shop/PaymentMgr.h"
#include "shop/PluginChannel.h"
#include "shop/SignMgr.h"
#include "shop/VipMgr.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/PvpRankMgr.h"
#include "world/StoryMgr.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {

constexpr int kPackageUpdateCode = 103;
constexpr int kDefaultTimeZone = 8;
constexpr int kRoleCreationScene = 51;
constexpr int kLoadingScene = 25;
constexpr int kFightScene = 38;
constexpr int kFightAgainstMonsters = 1;
constexpr int kWorldBossAct = 2;
constexpr int kFightSaveExpiredAction = 13;
constexpr int kLastLoginSetting = 11;
// More materials than the game has kinds is no reply of its server.
constexpr int kMaxMaterials = 4096;
// Fields of "first" beyond these carry no questionnaire.
constexpr size_t kMaxFirstFields = 64;

const char* orEmpty(const char* text) { return text ? text : ""; }

// Milliseconds of the server as whole seconds; what no clock can show
// (negative, beyond an int) gives 0.
int secondsOf(double ms) {
    // 1999 ms gives 1. Rounding down turns -1 ms into -1 second, which the next test refuses.
    const double seconds = std::floor(ms / 1000.0);
    // The negated test also catches NaN, and the upper bound keeps the cast below defined.
    if (!(seconds >= 0) || seconds > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(seconds);
}

// Splits at colons and keeps empty fields: "1::0" gives "1", "" and "0". An empty text gives one
// empty field, so the result has at least one entry and callers may read index 0 untested. Text
// beyond the field limit is dropped.
std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < kMaxFirstFields) {
        const size_t colon = text.find(':', start);
        fields.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return fields;
}

}  // namespace

NetEntryGame::NetEntryGame() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetEntryGame::request(const char* account, const char* password, bool reconnect) {
    CWaitingMgr::GetInstance()->ResetWaitingInfo();
    PluginChannel* channel = PluginChannel::getInstance();
    // Without a channel login nothing is sent, and the members kept from an earlier request stay
    // as they were; only the waiting info has been reset by then.
    if (!channel->getIsUserLogined()) return;
    Json::Value body(Json::objectValue);
    body["uid"] = channel->getUserId();
    body["channel"] = channel->getChannelId();
    body["platform"] = channel->getPluginId();
    body["token"] = channel->getToken();
    body["userName"] = orEmpty(account);
    body["password"] = orEmpty(password);
    body["reconnect"] = reconnect ? 1 : 0;
    body["app_version"] = PlatGetVersion();
    body["plat_id"] = PlatGetType();
    addLoginDeviceFields(body);
    // Kept before sending, for the reply: resume reads the flag, and the handler stores the
    // account and password. A second request before the reply replaces all three.
    m_reconnect = reconnect;
    m_account = orEmpty(account);
    m_password = orEmpty(password);
    netSend(kRoute, body);
}

void NetEntryGame::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    qk::qkNetManager* net = qk::qkNetManager::shareNetManager();
    const int code = replyInt(message, "code");
    if (code == kPackageUpdateCode) PlatCheckUpdate();
    // The client's own text for the code comes first; the reply's "error" is used only when there
    // is none. An update code also passes through here, after the platform's update check has been
    // started.
    std::string error = code != 0 ? loginErrorText(code) : std::string();
    if (error.empty()) error = replyText(message, "error");
    if (!error.empty()) {
        TipBox(error.c_str(), false);
        // A refused login ends the connection, and nothing of the reply is stored or applied.
        net->shutdown();
        return;
    }

    const std::string name = replyText(message, "name");
    const std::string account = replyText(message, "account");
    // The server's account name wins over the one sent; if the reply has none, the sent one is
    // stored.
    if (!account.empty()) m_account = account;
    engine::UserDefault& defaults = engine::UserDefault::shared();
    defaults.setStringForKey("userName", m_account);
    // The password is stored only after an accepted login. A failure here is logged and does not
    // stop the login.
    if (!CredentialStore::Shared().Put("userPwd", m_password))
        engine::log("NetEntryGame: the password could not be sealed; it is not kept");
    defaults.setStringForKey("roleName", name);
    net->onLogined();
    // An account without a role has no role data to apply, so the time zone and the role are left
    // alone.
    if (replyInt(message, "is_create") == 1) {
        UIMgr::GetInstance()->ReplaceScene(kRoleCreationScene, 0, 0, true);
        return;
    }
    // The zone goes first, so that it is in force while the role's data and times are applied.
    applyTimeZone(message);
    applyRole(message);
}

void NetEntryGame::applyTimeZone(const Json::Value& message) {
    // A null zone gives the default quietly; one out of range, such as 20, gives the same default
    // but leaves a log line.
    const Json::Value& zoneValue = replyMember(message, "time_zone");
    int zone = zoneValue.isNull() ? kDefaultTimeZone : replyAsInt(zoneValue);
    // Zones run from 12 hours west to 14 east; anything else is no zone.
    if (zone < -12 || zone > 14) {
        engine::log("NetEntryGame: time zone %d out of range, %d used", zone, kDefaultTimeZone);
        zone = kDefaultTimeZone;
    }
    const int lastLogin = secondsOf(replyDouble(message, "last_login"));
    engine::log("Before Set TimeZone %d %s", zone, qk::qkDateTime::convertTimeToString(lastLogin).c_str());
    SetTimeZone(zone);
    engine::log("After Set TimeZone %d %s", zone, qk::qkDateTime::convertTimeToString(lastLogin).c_str());
}

// Applies the reply in an order that matters: reset first, then the role's identity and data, then
// resume, and last the requests that ask the server for more.
void NetEntryGame::applyRole(Json::Value& message) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const std::string name = replyText(message, "name");
    inGameData* data = game->getinGameData();
    // The pointer is taken before Reset and used again after it for the character's name, so Reset
    // has to keep this object alive.
    if (data) data->setFileHeader();
    game->Reset();

    const int roleId = replyInt(message, "role_id");
    game->SetUserId(roleId);
    if (data) data->SetCharactarName(name.c_str());
    game->setUserLevel(replyInt(message, "level"));
    game->SetServerId(std::to_string(replyInt(message, "server_id")).c_str());
    Analytics_OnUserLogin();

    CGalleryMgr::GetInstance()->setHeroCollectInfo(replyText(message, "have_hero_id"));
    game->setAccountType(replyInt(message, "account_type"));
    // Set before the signature is filtered further down, so that the filter already follows the
    // server's switch.
    CKeywordMgr::GetInstance()->SetEnabled(replyInt(message, "word_check") != 0);
    PaymentMgr::GetInstance()->OnGetVerifyId(replyInt(message, "accid"));
    PaymentMgr::GetInstance()->OnUserLogin();
    engine::UserDefault::shared().flush();

    game->setMaxBagNum(replyInt(message, "max_hero"));
    game->setBagUpperLimit(replyInt(message, "max_bag"));
    game->setBagIsMax(replyBool(message, "is_max_hero"));
    game->setPassMax(replyInt(message, "max_pass"));

    game->OnReceiveRoleData(message, true);
    CStoryMgr::GetInstance()->InitHeroImg(replyInt(message, "hero_lib_id"));

    const Json::Value& resources = replyMember(message, "resource");
    // A missing or malformed list is passed over and adds no materials; the rest of the role is
    // still applied.
    if (CardMaterial* materials = game->getCardMaterial(); materials && resources.isArray()) {
        if (static_cast<int>(resources.size()) > kMaxMaterials)
            engine::log("NetEntryGame: %u materials, the first %d kept", resources.size(), kMaxMaterials);
        // With 5000 entries the loop takes the first 4096; a shorter list is taken whole.
        const int count = std::min(static_cast<int>(resources.size()), kMaxMaterials);
        for (int i = 0; i < count; ++i) {
            const Json::Value& item = resources[i];
            MaterialConfig row;
            row.id = replyInt(item, "material_id");
            row.num = replyInt(item, "num");
            materials->addMaterial(row.id, &row);
        }
    }

    CVipMgr::GetInstance()->SetVipInfo(replyInt(message, "vip"));
    // The key has to stay spelled as it is here, and so does "signatrue" below: they are the names
    // looked up in the reply.
    const bool firstLogin = replyBool(message, "is_frist_login");
    // The settings are bound to this role before applyLoginTimes reads and writes the last login
    // in them; otherwise the times compared could be another role's.
    CUserSetting::GetInstance()->BindUser(roleId);

    game->setCuteSoleNum(replyDouble(message, "soul"));
    game->setCoin(replyDouble(message, "gold"));
    engine::log("\ngold == %1.0lf\n", game->getCoin());
    game->SetSupportCount(replyInt(message, "support_count"));

    applyLoginTimes(message);
    game->setAntiAddictionTime(replyAsU64(replyMember(message, "fcm_time")));
    game->setIdCardCheck(replyInt(message, "fcm_state"));
    game->setRewardRate(replyInt(message, "fcm_rate"));

    game->setuserIconId(replyInt(message, "icon_id"));
    std::string signature = replyText(message, "signatrue");
    // Filtered before it is stored, so the singleton holds only the filtered text.
    CKeywordMgr::GetInstance()->Filte(signature);
    game->setUserSignature(signature);

    const int passId = replyInt(message, "pass_id");
    game->setCurPassId(passId);
    game->setMapType(passId);
    game->setGuideStep(replyText(message, "guide").c_str());
    applyFirstPurchase(message);

    const Json::Value& raceTime = replyMember(message, "race_time");
    PvpRankMgr* rank = Singleton<PvpRankMgr>::getObject();
    rank->setActivityTime(replyText(raceTime, "start"), replyText(raceTime, "close"));
    rank->s2c_self(replyMember(message, "role_race"));
    Singleton<SignMgr>::getObject()->s2c_signed(replyMember(message, "signed"));
    CustomizeChallengeMgr* trial = CustomizeChallengeMgr::GetInstance();
    trial->s2c_config(replyMember(message, "get_endless"));
    game->handlerAssessMsg(replyMember(message, "pass_assess"));
    game->setPassGiftJson(replyMember(message, "pass_gift"));
    CFightMgr* fight = CFightMgr::GetInstance();
    fight->OnReceiveUnFinPassIds(replyMember(message, "unfinished_pass_ids"));
    fight->OnReceivePVPParameter(replyMember(message, "pvpParameter"));
    // The explicit Json::Value makes a copy, so the manager works on a value of its own and the
    // message stays unchanged.
    rank->s2c_reward(Json::Value(replyMember(message, "race_reward")));
    trial->s2c_reward(Json::Value(replyMember(message, "endless_reward")));

    // Called once the state above is in place, because it may change the scene. The lines after it
    // run for a fresh login and a reconnect alike.
    resume(message, firstLogin);

    CVipMgr::GetInstance()->SetBuyVipRewardInfo(replyText(message, "buy_vip_reward"));
    // Two server integers: their difference may leave the int range.
    const int64_t left = static_cast<int64_t>(replyInt(message, "max_endless_num")) - replyInt(message, "endless_num");
    // The difference is taken in 64 bits and clamped to an int. A maximum of 5 with 2 used gives
    // 3, and 7 used gives -2, which is passed on as it is; 2147483647 minus -1 is cut back to
    // 2147483647.
    trial->setSurplus(static_cast<int>(
        std::max<int64_t>(std::numeric_limits<int>::min(), std::min<int64_t>(std::numeric_limits<int>::max(), left))));

    if (FriendLib* friends = game->getFriendLib()) friends->RequestInfo();
    if (SupportBag* bag = game->getSupportBag()) bag->RequestInfo();
    CMailMgr::GetInstance()->LoadData();
    CMailMgr::GetInstance()->RequestInfo();
    CAchievementMgr::GetInstance()->RequestInfo();
    game->convertUserKey();
    CEMoneyShopMgr* shop = CEMoneyShopMgr::GetInstance();
    shop->ReqPromotions();
    shop->SetPromotionFlushHours(replyText(message, "promotions_flush_hours"));
    WorldBossMgr::GetInstance()->SetTimeCfg(replyMember(message, "world_pass"));
    WorldBossMgr::GetInstance()->OnReceiveBossInfo(replyMember(message, "passWorld"));
    ChatMgr::GetInstance()->OnReceiveOfflineMsg(replyMember(message, "im_list"));
    InvitationMgr* invitation = InvitationMgr::GetInstance();
    invitation->setInvationCode(replyText(message, "salt"));
    invitation->setIsReplaceScene(false);
    invitation->reqAwardListInfo();
}

// Finds out whether the role was used elsewhere since its last login here. Each login stores the
// server's "last_login"; at the next one, "last_login_time" should name the same second. Stored
// 1000 against a previous 1000 leaves the flag off; 1000 against 2000 means a login this device
// did not see.
void NetEntryGame::applyLoginTimes(const Json::Value& message) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    CUserSetting* settings = CUserSetting::GetInstance();
    const int previous = secondsOf(replyDouble(message, "last_login_time"));
    // Has to be read before SetInt puts the new login in its place.
    const int stored = settings->GetInt(kLastLoginSetting);
    const double lastLoginMs = replyDouble(message, "last_login");
    settings->SetInt(kLastLoginSetting, secondsOf(lastLoginMs));
    settings->SaveFile();
    // 0: this role never logged in on this device.
    game->SetLoginOnOtherDeviceFlag(stored != 0 && stored != previous);
    // Takes the milliseconds as they came, not the whole seconds kept in the settings.
    game->SetServerTimeMsSync(lastLoginMs);
}

// Field 0 is the first-purchase mark, field 1 is not read, and field n from 2 on fills
// questionnaire slot n - 2: field 8 fills slot 6.
void NetEntryGame::applyFirstPurchase(const Json::Value& message) {
    const std::vector<std::string> fields = splitFields(replyText(message, "first"));
    CEMoneyShopMgr::GetInstance()->setFirstPaid(fields[0] == "1");
    // The slots are set only when there are at least nine fields; a shorter text leaves them
    // untouched.
    if (fields.size() <= 8) return;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    for (size_t n = 2; n < fields.size(); ++n) game->setServerQuestionnaire(static_cast<int>(n - 2), fields[n] == "1");
}

void NetEntryGame::resume(const Json::Value& message, bool firstLogin) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    CFightMgr* fight = CFightMgr::GetInstance();
    // A fresh login loads the fight's saved values and opens the loading scene. A reconnect skips
    // this and stays in the current scene, refreshing the data and checking a running fight.
    if (!m_reconnect) {
        fight->LoadKeyValue();
        UIMgr::GetInstance()->ReplaceScene(kLoadingScene, 0, 0, true);
        CAnnouncementMgr::GetInstance()->OnGetAnnouncement(replyMember(message, "announcement"), firstLogin);
        return;
    }
    if (NetInGame* facade = game->getNetInGame()) facade->requestUpdate(nullptr);
    // The fight left behind no longer matches the gate the server reloads.
    if (UIMgr::GetInstance()->GetCurrentSceneType() == kFightScene && fight->GetFightMode() == kFightAgainstMonsters &&
        fight->GetActMode() != kWorldBossAct && fight->GetGateFootPrint() != fight->GetReloadPassId()) {
        // Reached only in a fight against monsters outside the world boss act, when the remembered
        // gate differs from the reload pass, for example 12 against 0. The footprint is dropped
        // and the player is told that the fight's save has expired.
        fight->ClearGateFootPrint();
        MsgBox("SingleBtn", kFightSaveExpiredAction, CStringMgr::Instance()->GetStr("STR_FIGHT_SAVE_EXPIRED"), "", 0,
               nullptr);
    }
    // Undoes what applyLoginTimes may have set earlier in this reply: after a reconnect the flag
    // is off whatever the times say.
    game->SetLoginOnOtherDeviceFlag(false);
}

}  // namespace kelvo
