// The request facade: owns the message objects of the login stage, the hero
// screens and the PvP rooms, forwards the screens' requests to them, and
// sends the one-time device report. Owned by the game singleton, reached
// through GameSingleton::getNetInGame. Main thread only.
#pragma once

#include <vector>

#include "engine/base/Object.h"

namespace Json {
class Value;
}
namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine
namespace qk {
class qkNetRequestDelegate;
}

namespace kelvo {

class checkVer;
class loadTaskListDelegate;
class PVPListDB;
class readyToRelaxPvp;
class ReloadWinCount;

class NetRegisterUser;
class NetGateMonster;
class NetEntryGame;
class NetResetSlot;
class NetTeamSlot;
class NetLockCard;
class NetSetSignature;
class NetUpdate;
class NetGetStorage;
class NetPVPBuildRoom;
class NetPVPJoinRoom;
class NetPVPRoomInfoChange;
class NetPVPRoomList;
class NetPVPKick;
class NetPVPStartFight;
class NetPVPLeaveRoom;
class NetRequestQueryEntry;
class NetAntiAddiction;
class NetCheckIdCard;
class NetResetPwd;
class NetResolve;
class NetSellCard;
class NetHeroUpgrade;
class NetSetUserIcon;
class NetCreatePlayer;
class NetOnResource;
class NetAddBagNum;
class NetUseItem;
class NetSendLocation;
class NetPvpMatchEnemy;
class NetPvpMatchLeave;
class NetMissionGetMission;
class NetOnMission;
class NetMissionGetReward;
class NetGuideHandle;
class NetExchange;
class NetFindPwd;

class NetInGame : public engine::Object {
public:
    // Builds the members in order (each registers its route), then runs
    // CheckIdfaSend.
    NetInGame();
    // Releases the members (they stay registered: the facade lives as long
    // as the process).
    ~NetInGame() override;

    // ---- login stage ----
    void requestHostAndPort(const char* user, const char* password);
    void requesetRegister(const char* user, const char* password, const char* mail);
    void requestFindPwd(const char* user, const char* mail);
    void requestResetPwd(const char* user, const char* oldPassword, const char* newPassword);
    void requestEntryGame(const char* account, const char* password, bool reconnect);
    void requestCreateRole(const char* roleName, const char* userName, int sex);
    void requestCheckIdCard(const char* name, const char* idNumber);
    // With a record: initialise the update from it and send as a first
    // check; with null (a reconnect): send the versions already held.
    void requestUpdate(checkVer* versions);
    void requestGetStorage();

    // ---- gates and heroes ----
    void requestGateMonster(int gateId, int flag);
    void requestCustomizeMonster(int gateId, int flag, int customize);
    void requestTeamSlot(int slot, int cardId);
    // A team-slot request was accepted and its reply has not come (nor a
    // disconnect): screens send no second one.
    bool isTeamSlotAwaited() const;
    void requesetResetSlot(engine::Object* teamScreen);
    // A reset was accepted and neither its reply nor a disconnect came.
    bool isResetSlotAwaited() const;
    void requesetLock(int cardId, int state, int previousState, engine::Object* detailScreen);
    // A lock request was accepted and neither its reply nor a disconnect came.
    bool isLockAwaited() const;
    void requestSetSignature(const char* text);
    void requestResolveCard(const Json::Value& cards);
    void requestSellCard(const Json::Value& cards);
    void requestUpgrade(int cardId, int type, int level);
    // A growth request was accepted and neither its reply nor a disconnect came.
    bool isUpgradeAwaited() const;
    void setUpgrade(engine::Object* screen);
    void setHeroAdvancedLayer(engine::Object* screen);
    void setUpdateSkill(engine::Object* screen);
    void requestSetIcon(int iconId);
    void setIconBtnLayer(engine::Object* iconPicker);
    void requestAddBagNum(engine::Object* bagScreen);
    void requestUseItem(int itemId);
    void requestExchange(const char* code);
    void requestGuideType(int guide);

    // ---- PvP ----
    void requestSendOwnLocation(const char* longitude, const char* latitude, int kind);
    void setReloadWinCountDelegate(ReloadWinCount* delegate);
    void setPvpRelaxDelegate(readyToRelaxPvp* delegate);
    void requestLeaveRelaxPvp();
    void requestPVPBuildRoom(const char* roomName, const char* password);
    void requestPVPRoomList();
    void requestJoinFriendRoom(PVPListDB* room, const char* password);
    void requestKickRole(int roleId);
    void requestPVPStartFight();
    void requestLeaveRoom(int roomId);

    // ---- missions ----
    void requestGetMission();
    void setTaskDelegate(loadTaskListDelegate* delegate);
    void requestGetMissionReward(int missionId);
    void setOnMissionDelegate(loadTaskListDelegate* delegate);

    // ---- the device report ----
    // Once per installation until a report succeeds ("IdfaSend").
    void CheckIdfaSend();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // The 37 members in construction order (diagnostics).
    std::vector<qk::qkNetRequestDelegate*> members() const;

private:
    NetRegisterUser* m_pRegisterUser;
    NetGateMonster* m_pGateMonster;
    NetEntryGame* m_pEntryGame;
    NetResetSlot* m_pResetSlot;
    NetTeamSlot* m_pTeamSlot;
    NetLockCard* m_pLockCard;
    NetSetSignature* m_pSetSignature;
    NetUpdate* m_pUpdate;
    NetGetStorage* m_pGetStorage;
    NetPVPBuildRoom* m_pPVPBuildRoom;
    NetPVPJoinRoom* m_pPVPJoinRoom;
    NetPVPRoomInfoChange* m_pPVPRoomInfoChange;
    NetPVPRoomList* m_pPVPRoomList;
    NetPVPKick* m_pPVPKick;
    NetPVPStartFight* m_pPVPStartFight;
    NetPVPLeaveRoom* m_pPVPLeaveRoom;
    NetRequestQueryEntry* m_pRequestQueryEntry;
    NetAntiAddiction* m_pAntiAddiction;
    NetCheckIdCard* m_pCheckIdCard;
    NetResetPwd* m_pResetPwd;
    NetResolve* m_pResolve;
    NetSellCard* m_pSellCard;
    NetHeroUpgrade* m_pHeroUpgrade;
    NetSetUserIcon* m_pSetUserIcon;
    NetCreatePlayer* m_pCreatePlayer;
    NetOnResource* m_pOnResource;
    NetAddBagNum* m_pAddBagNum;
    NetUseItem* m_pUseItem;
    NetSendLocation* m_pSendLocation;
    NetPvpMatchEnemy* m_pPvpMatchEnemy;
    NetPvpMatchLeave* m_pPvpMatchLeave;
    NetMissionGetMission* m_pMissionGetMission;
    NetOnMission* m_pOnMission;
    NetMissionGetReward* m_pMissionGetReward;
    NetGuideHandle* m_pGuideHandle;
    NetExchange* m_pExchange;
    NetFindPwd* m_pFindPwd;
};

}  // namespace kelvo
