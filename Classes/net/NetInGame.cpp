/*
 * Builds the message objects, passes each screen's request on to the object that sends it, and
 * reports the device once over HTTP. The facade keeps no request state of its own: waiting flags,
 * screens and delegates live in the message objects, which the constructor creates and the
 * destructor releases. The device report is the one exchange handled here from start to end.
 * CheckIdfaSend reads the stored "IdfaSend" flag before sending, and onHttpRequestCompleted sets
 * it once the server has answered with a 2xx status.
 */
#include "net/NetInGame.h"

#include <string>

#include <json/value.h>

#include "engine/network/HttpClient.h"
#include "engine/services/UserDefault.h"
#include "net/DeviceReport.h"
#include "net/messages/NetRegisterUser.h"
#include "net/messages/NetGateMonster.h"
#include "net/messages/NetEntryGame.h"
#include "net/messages/NetResetSlot.h"
#include "net/messages/NetTeamSlot.h"
#include "net/messages/NetLockCard.h"
#include "net/messages/NetSetSignature.h"
#include "net/messages/NetUpdate.h"
#include "net/messages/NetGetStorage.h"
#include "net/messages/NetPVPBuildRoom.h"
#include "net/messages/NetPVPJoinRoom.h"
#include "net/messages/NetPVPRoomInfoChange.h"
#include "net/messages/NetPVPRoomList.h"
#include "net/messages/NetPVPKick.h"
#include "net/messages/NetPVPStartFight.h"
#include "net/messages/NetPVPLeaveRoom.h"
#include "net/messages/NetRequestQueryEntry.h"
#include "net/messages/NetAntiAddiction.h"
#include "net/messages/NetCheckIdCard.h"
#include "net/messages/NetResetPwd.h"
#include "net/messages/NetResolve.h"
#include "net/messages/NetSellCard.h"
#include "net/messages/NetHeroUpgrade.h"
#include "net/messages/NetSetUserIcon.h"
#include "net/messages/NetCreatePlayer.h"
#include "net/messages/NetOnResource.h"
#include "net/messages/NetAddBagNum.h"
#include "net/messages/NetUseItem.h"
#include "net/messages/NetSendLocation.h"
#include "net/messages/NetPvpMatchEnemy.h"
#include "net/messages/NetPvpMatchLeave.h"
#include "net/messages/NetMissionGetMission.h"
#include "net/messages/NetOnMission.h"
#include "net/messages/NetMissionGetReward.h"
#include "net/messages/NetGuideHandle.h"
#include "net/messages/NetExchange.h"
#include "net/messages/NetFindPwd.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/Utility.h"

namespace kelvo {

namespace {

// The key under which the success of the report is stored. A different string would read as unset
// on installations that have already reported, and they would report once more.
constexpr const char* kIdfaSendKey = "IdfaSend";

// "<head>[<text>]" to the shell's log; the text is never a format.
void logBracketed(const char* head, const std::string& text) { LogLineToAll((head + ("[" + text + "]")).c_str()); }

}  // namespace

// Each new here is paired with one release in the destructor. Some message classes are built in
// two steps and need init() right after construction; the others get no such call, so a new member
// must follow what its own class asks for. The order is repeated in members(). CheckIdfaSend
// stands last, so every member exists before the report's request is made.
NetInGame::NetInGame() {
    m_pRegisterUser = new NetRegisterUser();
    m_pGateMonster = new NetGateMonster();
    m_pEntryGame = new NetEntryGame();
    m_pResetSlot = new NetResetSlot();
    m_pTeamSlot = new NetTeamSlot();
    m_pLockCard = new NetLockCard();
    m_pSetSignature = new NetSetSignature();
    m_pUpdate = new NetUpdate();
    m_pGetStorage = new NetGetStorage();
    m_pPVPBuildRoom = new NetPVPBuildRoom();
    m_pPVPBuildRoom->init();
    m_pPVPJoinRoom = new NetPVPJoinRoom();
    m_pPVPJoinRoom->init();
    m_pPVPRoomInfoChange = new NetPVPRoomInfoChange();
    m_pPVPRoomInfoChange->init();
    m_pPVPRoomList = new NetPVPRoomList();
    m_pPVPRoomList->init();
    m_pPVPKick = new NetPVPKick();
    m_pPVPKick->init();
    m_pPVPStartFight = new NetPVPStartFight();
    m_pPVPStartFight->init();
    m_pPVPLeaveRoom = new NetPVPLeaveRoom();
    m_pPVPLeaveRoom->init();
    m_pRequestQueryEntry = new NetRequestQueryEntry();
    m_pAntiAddiction = new NetAntiAddiction();
    m_pCheckIdCard = new NetCheckIdCard();
    m_pResetPwd = new NetResetPwd();
    m_pResolve = new NetResolve();
    m_pSellCard = new NetSellCard();
    m_pHeroUpgrade = new NetHeroUpgrade();
    m_pSetUserIcon = new NetSetUserIcon();
    m_pCreatePlayer = new NetCreatePlayer();
    m_pOnResource = new NetOnResource();
    m_pAddBagNum = new NetAddBagNum();
    m_pUseItem = new NetUseItem();
    m_pSendLocation = new NetSendLocation();
    m_pSendLocation->init();
    m_pPvpMatchEnemy = new NetPvpMatchEnemy();
    m_pPvpMatchEnemy->init();
    m_pPvpMatchLeave = new NetPvpMatchLeave();
    m_pPvpMatchLeave->init();
    m_pMissionGetMission = new NetMissionGetMission();
    m_pOnMission = new NetOnMission();
    m_pMissionGetReward = new NetMissionGetReward();
    m_pGuideHandle = new NetGuideHandle();
    m_pExchange = new NetExchange();
    m_pFindPwd = new NetFindPwd();
    CheckIdfaSend();
}

// Releases in the reverse of the construction order, one release for each new. release gives up
// only the facade's own reference, so an object that something else still retains lives on.
NetInGame::~NetInGame() {
    m_pFindPwd->release();
    m_pExchange->release();
    m_pGuideHandle->release();
    m_pMissionGetReward->release();
    m_pOnMission->release();
    m_pMissionGetMission->release();
    m_pPvpMatchLeave->release();
    m_pPvpMatchEnemy->release();
    m_pSendLocation->release();
    m_pUseItem->release();
    m_pAddBagNum->release();
    m_pOnResource->release();
    m_pCreatePlayer->release();
    m_pSetUserIcon->release();
    m_pHeroUpgrade->release();
    m_pSellCard->release();
    m_pResolve->release();
    m_pResetPwd->release();
    m_pCheckIdCard->release();
    m_pAntiAddiction->release();
    m_pRequestQueryEntry->release();
    m_pPVPLeaveRoom->release();
    m_pPVPStartFight->release();
    m_pPVPKick->release();
    m_pPVPRoomList->release();
    m_pPVPRoomInfoChange->release();
    m_pPVPJoinRoom->release();
    m_pPVPBuildRoom->release();
    m_pGetStorage->release();
    m_pUpdate->release();
    m_pSetSignature->release();
    m_pLockCard->release();
    m_pTeamSlot->release();
    m_pResetSlot->release();
    m_pEntryGame->release();
    m_pGateMonster->release();
    m_pRegisterUser->release();
}

// The list is kept by hand in the constructor's order, so a member added there belongs here and in
// the destructor too. The pointers are borrowed: the vector takes no reference, and the caller
// must not release them.
std::vector<qk::qkNetRequestDelegate*> NetInGame::members() const {
    return {m_pRegisterUser,
            m_pGateMonster,
            m_pEntryGame,
            m_pResetSlot,
            m_pTeamSlot,
            m_pLockCard,
            m_pSetSignature,
            m_pUpdate,
            m_pGetStorage,
            m_pPVPBuildRoom,
            m_pPVPJoinRoom,
            m_pPVPRoomInfoChange,
            m_pPVPRoomList,
            m_pPVPKick,
            m_pPVPStartFight,
            m_pPVPLeaveRoom,
            m_pRequestQueryEntry,
            m_pAntiAddiction,
            m_pCheckIdCard,
            m_pResetPwd,
            m_pResolve,
            m_pSellCard,
            m_pHeroUpgrade,
            m_pSetUserIcon,
            m_pCreatePlayer,
            m_pOnResource,
            m_pAddBagNum,
            m_pUseItem,
            m_pSendLocation,
            m_pPvpMatchEnemy,
            m_pPvpMatchLeave,
            m_pMissionGetMission,
            m_pOnMission,
            m_pMissionGetReward,
            m_pGuideHandle,
            m_pExchange,
            m_pFindPwd};
}

// ---- forwarding ----

void NetInGame::requestHostAndPort(const char* user, const char* password) {
    // The text pointers go on as they come, with no null check and no copy at this level, so the
    // caller must keep them valid at least until the call returns.
    m_pRequestQueryEntry->request(user, password);
}

void NetInGame::requesetRegister(const char* user, const char* password, const char* mail) {
    m_pRegisterUser->request(user, password, mail);
}

void NetInGame::requestFindPwd(const char* user, const char* mail) { m_pFindPwd->request(user, mail); }

void NetInGame::requestResetPwd(const char* user, const char* oldPassword, const char* newPassword) {
    m_pResetPwd->request(user, oldPassword, newPassword);
}

void NetInGame::requestEntryGame(const char* account, const char* password, bool reconnect) {
    m_pEntryGame->request(account, password, reconnect);
}

void NetInGame::requestCreateRole(const char* roleName, const char* userName, int sex) {
    m_pCreatePlayer->request(roleName, userName, sex);
}

void NetInGame::requestCheckIdCard(const char* name, const char* idNumber) { m_pCheckIdCard->request(name, idNumber); }

void NetInGame::requestUpdate(checkVer* versions) {
    if (versions) {
        // init has to come before request, or the check would go out without the versions of this
        // record.
        m_pUpdate->init(versions);
        m_pUpdate->request(false);
    } else {
        // Nothing is set on this path, so it relies on an earlier call with a record for the
        // versions it sends.
        m_pUpdate->request(true);
    }
}

void NetInGame::requestGetStorage() { m_pGetStorage->request(); }

// The 0 stands in the place of requestCustomizeMonster's customize value, so requestGateMonster(5,
// 1) makes the same request as requestCustomizeMonster(5, 1, 0).
void NetInGame::requestGateMonster(int gateId, int flag) { m_pGateMonster->request(gateId, flag, 0); }

void NetInGame::requestCustomizeMonster(int gateId, int flag, int customize) {
    m_pGateMonster->request(gateId, flag, customize);
}

void NetInGame::requestTeamSlot(int slot, int cardId) { m_pTeamSlot->requestNetTeamSlot(slot, cardId); }

// Asks the message object each time. The facade holds no copy of the answer that could go stale
// when a reply or a disconnect ends the wait.
bool NetInGame::isTeamSlotAwaited() const { return m_pTeamSlot->isAwaited(); }

bool NetInGame::isLockAwaited() const { return m_pLockCard->isAwaited(); }

bool NetInGame::isResetSlotAwaited() const { return m_pResetSlot->isAwaited(); }

// Request first, then the screen: the order the slot's reply expects.
void NetInGame::requesetResetSlot(engine::Object* teamScreen) {
    m_pResetSlot->request();
    m_pResetSlot->setTempLayer(teamScreen);
}

void NetInGame::requesetLock(int cardId, int state, int previousState, engine::Object* detailScreen) {
    // Unlike in requesetResetSlot, the screen is set before the request, so it is already in place
    // when request runs.
    m_pLockCard->setTempLayer(detailScreen);
    m_pLockCard->request(cardId, state, previousState);
}

void NetInGame::requestSetSignature(const char* text) { m_pSetSignature->request(text); }

void NetInGame::requestResolveCard(const Json::Value& cards) { m_pResolve->requestNetResolve(cards); }

void NetInGame::requestSellCard(const Json::Value& cards) { m_pSellCard->request(cards); }

bool NetInGame::isUpgradeAwaited() const { return m_pHeroUpgrade->isAwaited(); }

// Levelling up, advancing and skill training share this one message object, and type tells them
// apart. The request carries no screen: each kind of screen is handed over through its own setter
// below.
void NetInGame::requestUpgrade(int cardId, int type, int level) { m_pHeroUpgrade->request(cardId, type, level); }

void NetInGame::setUpgrade(engine::Object* screen) { m_pHeroUpgrade->setUpgrade(screen); }

void NetInGame::setHeroAdvancedLayer(engine::Object* screen) { m_pHeroUpgrade->setHeroAdvancedLayer(screen); }

void NetInGame::setUpdateSkill(engine::Object* screen) { m_pHeroUpgrade->setUpdateSkill(screen); }

void NetInGame::requestSetIcon(int iconId) { m_pSetUserIcon->request(iconId); }

void NetInGame::setIconBtnLayer(engine::Object* iconPicker) { m_pSetUserIcon->setIconBtnLayer(iconPicker); }

// The screen travels with the request itself, so there is no separate setter to call, as there is
// for the icon picker.
void NetInGame::requestAddBagNum(engine::Object* bagScreen) { m_pAddBagNum->request(bagScreen); }

void NetInGame::requestUseItem(int itemId) { m_pUseItem->request(itemId); }

void NetInGame::requestExchange(const char* code) { m_pExchange->request(code); }

void NetInGame::requestGuideType(int guide) { m_pGuideHandle->request(guide); }

void NetInGame::requestSendOwnLocation(const char* longitude, const char* latitude, int kind) {
    m_pSendLocation->request(longitude, latitude, kind);
}

// The delegate goes to the same object that sends the location, not to a separate message.
void NetInGame::setReloadWinCountDelegate(ReloadWinCount* delegate) {
    m_pSendLocation->setReloadWinCountDelegate(delegate);
}

// This delegate is held by m_pPvpMatchEnemy, while requestLeaveRelaxPvp sends through another
// object, m_pPvpMatchLeave. Leaving therefore does not clear the delegate at this level.
void NetInGame::setPvpRelaxDelegate(readyToRelaxPvp* delegate) { m_pPvpMatchEnemy->setPvpRelaxDelegate(delegate); }

void NetInGame::requestLeaveRelaxPvp() { m_pPvpMatchLeave->request(); }

void NetInGame::requestPVPBuildRoom(const char* roomName, const char* password) {
    m_pPVPBuildRoom->request(roomName, password);
}

void NetInGame::requestPVPRoomList() { m_pPVPRoomList->request(); }

void NetInGame::requestJoinFriendRoom(PVPListDB* room, const char* password) {
    m_pPVPJoinRoom->request(room, password);
}

void NetInGame::requestKickRole(int roleId) { m_pPVPKick->request(roleId); }

void NetInGame::requestPVPStartFight() { m_pPVPStartFight->request(); }

void NetInGame::requestLeaveRoom(int roomId) { m_pPVPLeaveRoom->request(roomId); }

void NetInGame::requestGetMission() { m_pMissionGetMission->request(); }

// setOnMissionDelegate takes the same interface but reaches a different message object, so a
// screen that wants to hear from both has to be set on both.
void NetInGame::setTaskDelegate(loadTaskListDelegate* delegate) { m_pMissionGetMission->setTaskDelegate(delegate); }

void NetInGame::requestGetMissionReward(int missionId) { m_pMissionGetReward->request(missionId); }

void NetInGame::setOnMissionDelegate(loadTaskListDelegate* delegate) { m_pOnMission->setOnMissionDelegate(delegate); }

// ---- the device report ----

void NetInGame::CheckIdfaSend() {
    engine::UserDefault& defaults = engine::UserDefault::shared();
    // A missing key reads as false, so a new installation goes on to report.
    if (defaults.getBoolForKey(kIdfaSendKey, false)) return;
    const DeviceReportSettings& settings = deviceReportSettings();
    // The refusal text is both the test and the log line: empty means the settings allow a report.
    // A refusal leaves the flag unset, so a later call looks at the settings again.
    const std::string refusal = deviceReportRefusal(settings);
    if (!refusal.empty()) {
        LogLineToAll(refusal.c_str());
        return;
    }
    const std::string idfa = PlatGetIdfa();
    // The hash is taken over the idfa with the key from the settings. The URL gets the idfa and
    // the hash, but the key itself is not passed to deviceReportUrl.
    const std::string hash = PlatHMAC(idfa.c_str(), settings.key.c_str());
    const std::string url = deviceReportUrl(settings.endpoint, idfa, PlatGetPackageName(), hash);
    logBracketed("http send ", url);

    auto* request = new engine::HttpRequest();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(url.c_str());
    // The cast turns the handler into the member pointer type the client calls, which works
    // because NetInGame derives from engine::Object. The handler's parameters must keep matching
    // that type.
    request->setResponseCallback(this, static_cast<engine::SEL_HttpResponse>(&NetInGame::onHttpRequestCompleted));
    // The client's time-outs are its own settings for every request: this
    // report sends with its own and puts the client's back.
    engine::HttpClient* client = engine::HttpClient::getInstance();
    // Both limits are read before either is changed, so the exact values can be put back after the
    // send.
    const int connectTimeout = client->getTimeoutForConnect();
    const int readTimeout = client->getTimeoutForRead();
    client->setTimeoutForConnect(settings.connectTimeoutSeconds);
    client->setTimeoutForRead(settings.totalTimeoutSeconds);
    client->send(request);
    // Put back here and not in the callback, so that a request sent by other code before the
    // report is answered finds the client's usual limits. A return added between the two pairs of
    // setters would leave the report's limits in force for everyone.
    client->setTimeoutForConnect(connectTimeout);
    client->setTimeoutForRead(readTimeout);
    // Gives up the reference that came with new. From here on the request lives by whatever
    // reference the client took in send, so it must not be used below this line.
    request->release();
}

void NetInGame::onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response) {
    (void)client;
    // With no response there is nothing to judge: the flag stays unset and a later CheckIdfaSend
    // reports again.
    if (!response) return;
    // A response may come without its request; the log line then shows empty brackets in place of
    // the address.
    const char* url = response->getHttpRequest() ? response->getHttpRequest()->getUrl() : "";
    const long code = response->getResponseCode();
    LogLineToAll(("http get [" + std::string(url) + "] response code: " + std::to_string(code)).c_str());
    // The client calls any completed transfer a success: only a 2xx status
    // marks the device as reported.
    if (!response->isSucceed() || code < 200 || code > 299) {
        // Both ends of the range count as success: 200, 204 and 299 go on to set the flag. A
        // completed transfer with 302 or 404 ends here, and the report is tried again at the next
        // CheckIdfaSend.
        logBracketed("response failed. error buffer ", response->getErrorBuffer());
        return;
    }
    engine::UserDefault& defaults = engine::UserDefault::shared();
    defaults.setBoolForKey(kIdfaSendKey, true);
    // Writes the flag out now. If the game were killed before a later write, the flag could be
    // lost and the device would be reported twice.
    defaults.flush();
}

}  // namespace kelvo
