// The central game singleton: the player's values and the screen state that
// screens hand to each other, the libraries and pushes it owns, the login
// road and the server clock. Main thread only.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {
class Node;
}

namespace qk {
class qkAVLTree;
class qkSprite2DBatch;
}  // namespace qk

namespace kelvo {

class AreaPosRecord;
class BagDB;
class CardMaterial;
class CellPhoneLocation;
class EnemyInfo;
class FontStyle;
class FriendLib;
class GuideStepLayer;
class HeroLib;
class HeroLibData;
class HeroStorageLib;
class inGameData;
class keyBox;
class MaterialData;
class MonsterLib;
class NetInGame;
class NetOnNewCard;
class NetOnRefreshStaticTable;
class NetOnUpdateRoleInfo;
class NetRoleRate;
class passIdConfig;
class PlayerInfo;
class PVPRoomListData;
class PVPRoomMember;
class SceneData;
class skillCost;
class skillData;
class skillTree;
class SupportBag;

class GameSingleton : public engine::Object {
public:
    // The instance, made on first use.
    static GameSingleton* shareGameSingleton();
    // True once the instance exists (for callers that must not make it).
    static bool IsInitialized();
    // Destroys the instance; the next shareGameSingleton makes a fresh one.
    static void purgeGameSingleton();

    ~GameSingleton() override;

    // Virtual accessors, in the order of the player's properties.
    virtual MonsterLib* getMonsterLib();
    virtual HeroLib* getHeroLib();
    virtual SceneData* getSceneData();
    virtual HeroStorageLib* getHeroStorageLib();
    virtual inGameData* getinGameData();
    virtual MaterialData* getMaterialData();
    virtual HeroLibData* getHeroLibData();
    virtual skillData* getSkillData();
    virtual skillCost* getSkillCost();
    // A holder the fight asks at every skill lookup.
    virtual skillTree* getSkillTree();
    virtual PVPRoomMember* getPVPRoomMember();
    virtual PVPRoomListData* getPVPRoomListData();
    virtual NetInGame* getNetInGame();
    virtual CellPhoneLocation* getPhoneLocation();
    virtual EnemyInfo* getEnemyInfo();
    virtual FontStyle* getFontStyle();
    virtual FriendLib* getFriendLib();
    virtual CardMaterial* getCardMaterial();
    virtual qk::qkAVLTree* getcurMaterialArray();
    virtual double getCurResolveSoul();
    virtual void setCurResolveSoul(double value);
    virtual SupportBag* getSupportBag();
    virtual bool getIsWorldReceiveSupportBag();
    virtual void setIsWorldReceiveSupportBag(bool value);
    virtual PlayerInfo* getPlayerInfo();
    virtual AreaPosRecord* getAreaPosRecord();
    // Closes the guide layer the singleton owns.
    void closeGuide();
    virtual GuideStepLayer* getGuideStepContent();
    virtual qk::qkAVLTree* getTeamTree();
    virtual qk::qkSprite2DBatch* getSpriteBatch();
    // The server list: key -> IpConfig.
    virtual qk::qkAVLTree* getIpConfig();
    virtual qk::qkAVLTree* getTaskTree();
    virtual bool getTaskTip();
    virtual void setTaskTip(bool value);
    // The "last_endless" list: position -> integer.
    virtual qk::qkAVLTree* getFreeGate();
    virtual keyBox* getKeyBox();
    void SetWorldPage(int value);
    int GetWorldPage() const;
    virtual int getRelaxPvpStart();
    virtual void setRelaxPvpStart(int value);
    virtual int getBagIdToReplace();
    virtual void setBagIdToReplace(int value);
    virtual int getBagTypeNeedToReplace();
    virtual void setBagTypeNeedToReplace(int value);
    virtual double getCuteSoleNum();
    virtual void setCuteSoleNum(double value);
    virtual double getCoin();
    virtual void setCoin(double value);
    virtual int getGems();
    virtual void setGems(int value);
    virtual int getEnergyNum();
    virtual void setEnergyNum(int value);
    virtual int getUserLevel();
    virtual void setUserLevel(int value);
    virtual bool getReceiveOk();
    virtual void setReceiveOk(bool value);
    virtual int getReceiveDataNum();
    virtual void setReceiveDataNum(int value);
    void setGameBackToArea(bool value);
    bool getGameBackToArea() const;
    // Questionnaire n (0 to 6) answered, as the server's flags say; other n: false.
    bool isQuestionnaire(int n) const;
    void setServerQuestionnaire(int n, bool answered);
    virtual bool getRetainOriginalTeam();
    virtual void setRetainOriginalTeam(bool value);
    virtual bool getInSelectTeamState();
    virtual void setInSelectTeamState(bool value);
    virtual int getGlobleSceneId();
    virtual void setGlobleSceneId(int value);
    virtual int getWorldSceneId();
    virtual void setWorldSceneId(int value);
    virtual int getAreaSceneId();
    virtual void setAreaSceneId(int value);
    virtual int getGateSceneId();
    virtual void setGateSceneId(int value);
    virtual int getStorageState();
    virtual void setStorageState(int value);
    virtual int getHeroInfoState();
    virtual void setHeroInfoState(int value);
    virtual int getPassGiftAreaId();
    virtual void setPassGiftAreaId(int value);
    virtual int getBagUpperLimit();
    virtual void setBagUpperLimit(int value);
    virtual int getMaxBagNum();
    virtual void setMaxBagNum(int value);
    virtual int getPlayerSex();
    virtual void setPlayerSex(int value);
    virtual int getIsLandlord();
    virtual void setIsLandlord(int value);
    virtual bool getPlayAdvancedAct();
    virtual void setPlayAdvancedAct(bool value);
    virtual int getRunCloudNum();
    virtual void setRunCloudNum(int value);
    virtual int getRecordPassId();
    virtual void setRecordPassId(int value);
    virtual int getPassMax();
    virtual void setPassMax(int value);
    virtual int getMainRoleId();
    virtual void setMainRoleId(int value);
    virtual bool getBagIsMax();
    virtual void setBagIsMax(bool value);
    virtual bool getIsInNewMap();
    virtual void setIsInNewMap(bool value);
    virtual float getBgVoice();
    virtual void setBgVoice(float value);
    virtual int getCurPassId();
    void setCurPassId(int value);
    virtual const std::string& getHost();
    virtual void setHost(const std::string& value);
    virtual int getPort();
    virtual void setPort(int value);
    virtual uint64_t getEntryGameTime();
    virtual void setEntryGameTime(uint64_t value);
    virtual uint64_t getAntiAddictionTime();
    virtual void setAntiAddictionTime(uint64_t value);
    virtual uint64_t getEnergyCdTime();
    virtual void setEnergyCdTime(uint64_t value);
    virtual uint64_t getEnergyLocalCdTime();
    virtual void setEnergyLocalCdTime(uint64_t value);
    virtual int getRewardRate();
    virtual void setRewardRate(int value);
    virtual int getIdCardCheck();
    virtual void setIdCardCheck(int value);
    virtual int getuserIconId();
    virtual void setuserIconId(int value);
    virtual double getUserExp();
    virtual void setUserExp(double value);
    virtual int getGuideCurPassId();
    virtual void setGuideCurPassId(int value);
    virtual int getDifferentGate();
    virtual void setDifferentGate(int value);
    virtual int getGuideAreaId();
    virtual void setGuideAreaId(int value);
    virtual engine::Node* getWhiteStarNode();
    virtual void setWhiteStarNode(engine::Node* value);
    virtual bool getArrowUpdateLv();
    virtual void setArrowUpdateLv(bool value);
    virtual bool getArrowRank();
    virtual void setArrowRank(bool value);
    virtual bool getInMainMap();
    virtual void setInMainMap(bool value);
    virtual int getPvpType();
    virtual void setPvpType(int value);
    virtual bool getLockToolBar();
    virtual void setLockToolBar(bool value);
    virtual bool getWaitGuide();
    virtual void setWaitGuide(bool value);
    virtual engine::Node* getResetPwdLayer();
    virtual void setResetPwdLayer(engine::Node* value);
    virtual int getAccountType();
    virtual void setAccountType(int value);

    // The build number of "gen/Rev.gen" (1000 when the file is missing, 0
    // when its text is not a number).
    int GetBuildVer() const { return m_buildVer; }
    void SetConnectAction(int action) { m_connectAction = action; }
    int GetConnectAction() const { return m_connectAction; }
    void SetConnectStatus(int status) { m_connectStatus = status; }
    int GetConnectStatus() const { return m_connectStatus; }
    // The gate server the next login asks for a game server.
    const std::string& getGateHost() const { return m_gateHost; }
    int getGatePort() const { return m_gatePort; }
    void SetUserId(int id) { m_userId = id; }
    int GetUserId() const { return m_userId; }
    void SetSupportCount(int count) { m_supportCount = count; }
    int GetSupportCount() const { return m_supportCount; }
    void setShopSceneType(int type) { m_shopSceneType = type; }
    int getShopSceneType() const { return m_shopSceneType; }
    void SetUserAgreementStatus(bool accepted) { m_userAgreement = accepted; }
    bool GetUserAgreementStatus() const { return m_userAgreement; }
    void SetPaidStatus(bool paid) { m_paid = paid; }
    bool IsPaid() const { return m_paid; }
    void SetLoginOnOtherDeviceFlag(bool other) { m_loginOnOtherDevice = other; }
    bool IsLoginOnOtherDevice() const { return m_loginOnOtherDevice; }
    // Guide 13 may still be offered until the guide test clears it.
    bool canOfferGuide13() const { return m_guide13Offer; }
    void clearGuide13Offer() { m_guide13Offer = false; }
    void setReconnect(bool reconnect) { m_reconnect = reconnect; }
    bool isReconnect() const { return m_reconnect; }
    void setShowAssess(bool show) { m_showAssess = show; }
    bool canShowAssess() const { return m_showAssess; }
    // Null keeps "" (the server may send no id).
    void SetServerId(const char* id) { m_serverId = id ? id : ""; }
    const char* GetServerId() const { return m_serverId.c_str(); }
    const std::string& getChosenServerKey() const { return m_chosenServerKey; }
    void setChosenServerKey(const std::string& key) { m_chosenServerKey = key; }
    void setNetReplaceSelectId(int id) { m_netReplaceSelectId = id; }
    int getNetReplaceSelectId() const { return m_netReplaceSelectId; }
    void setWhichFiledToReplace(int slot) { m_whichFieldToReplace = slot; }
    int getWhichFiledToReplace() const { return m_whichFieldToReplace; }
    void setHelpFriendId(int id) { m_helpFriendId = id; }
    int getHelpFriendId() const { return m_helpFriendId; }
    void setUserSignature(const std::string& text) { m_userSignature = text; }
    const std::string& getUserSignature() const { return m_userSignature; }
    void setPassGiftJson(const Json::Value& gifts) { m_passGiftJson = gifts; }
    const Json::Value& getPassGiftJson() const { return m_passGiftJson; }
    void setHeroInfoWhiteStarPos(const engine::Point& pos) { m_whiteStarPos = pos; }
    const engine::Point& getHeroInfoWhiteStarPos() const { return m_whiteStarPos; }
    // The newcomer-map flag becomes id > 9999.
    void setMapType(int id) { m_isInNewMap = id > 9999; }

    // The login road. TryAction is the login screens' one entry: action 0
    // enters the game (user, password), 1 registers (user, password, mail), 2
    // changes the password (user, password, new password), 3 mails it (user,
    // mail); null texts are kept as empty. By the connection status it
    // connects to the gate, to the game server, or runs the action at once.
    void TryAction(int action, const char* userName, const char* password, const char* newPassword, const char* mail);
    // Status 1, a short link to the gate and the gate query.
    void ConnectGateServer();
    // Status 4 (6 with the tip when reconnecting) and a long link to the game server.
    void ConnectGameServer(bool reconnect);
    // Runs the stored action on the game server's link.
    void ConnectGameServerFinAction(bool reconnect);
    // The account check; a reconnect takes the account of the last login.
    void EntryGame(bool reconnect);
    void Register();
    void ResetPwd();
    void FindPwd();
    // Null keeps the empty host.
    void setGateServer(const char* host, int port) {
        m_gateHost = host ? host : "";
        m_gatePort = port;
    }

    // Reads the server list again (a file downloaded since is found) and
    // makes the chosen server, else the first, the gate. Entries that are
    // not name:host:port with a port of 1 to 65535 are skipped.
    void loadIpConfig();
    // The server picked in this run, else the last login's, else the
    // list's first; "" with an empty list.
    std::string getServerKey();
    // The shown name of that server in the list's file; "" when absent.
    std::string getServerName();

    // Fills the key box for the user default "userName", one log line a name.
    void convertUserKey();
    // The user default "userName" followed by suffix.
    void spellUserString(const char* suffix, std::string& out);
    // One line through the game logger, cut at 1,023 characters.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Redraws the player bar's numbers when the bar exists.
    void UpdatePlayerInfo();
    // Type 1 adds gold (the bar redrawn when update is true), type 4 adds
    // amount of material id; other types change nothing.
    void OnGetResource(int type, int id, int amount, bool update);
    // Items "type:id:amount" or "type:amount" joined by ";", each applied
    // with update true, then the bar redrawn once more.
    void OnGetResource(const char* items);
    // Type 1 takes gold, type 2 gems; the bar is redrawn in any case.
    void OnCostCurrency(int type, int amount);
    // The detail screen's hero: its id and where it comes from (0 the hero
    // storage, 1 the support bag, 2 the gallery).
    void SetDetailId(int id, int kind) {
        m_detailId = id;
        m_detailKind = kind;
    }
    int GetDetailId() const { return m_detailId; }
    int GetDBTypeHeroDetail() const { return m_detailKind; }
    void setMaterialHeroDetail(int hero) { m_materialHeroDetail = hero; }
    int getMaterialHeroDetail() const { return m_materialHeroDetail; }
    // The storage's card of the id, the support bag's or the gallery's
    // selected card; null when the source is missing or holds none.
    BagDB* GetHeroDetail();
    // More heroes in the storage than the capacity; false without a storage.
    bool bagIsFull();
    // The store-review build (platform bridge).
    bool IsAppleReviewVer();

    // Support heroes from level 10.
    bool IsSupportEnabled() const { return m_userLevel > 9; }
    // Best assessment per pass id. findAssess enters an absent pass with 0.
    int findAssess(int passId);
    // Keeps the greater of the stored and the new value.
    void saveAssess(int passId, int value);
    // "pass:assessment" texts; anything else in the array is skipped.
    void handlerAssessMsg(const Json::Value& list);

    // Clears the back-to-area flag for the kinds that leave the area.
    void backMainMap(int kind);

    // The gate's assessment text (the round limits for 3 and for 2 stars,
    // joined by "|"), energy cost and kind: from the scene data's pass
    // record, else from the first pass-gift entry of that "pass_id"; "", 0
    // and 0 without scene data or a match.
    const char* getGateAssess(int gate);
    int GetGateCost(int gate);
    int getGateState(int gate);
    // The server's clock: the time of the last sync plus the time elapsed
    // since on the monotonic clock, so a change of the device's clock does
    // not move it. Before any sync it counts from 0 at creation.
    void SetServerTimeMsSync(double ms);
    double GetCurrentServerTimeMs();
    // The local time of day of the last sync.
    const engine::TimeValue& getServerSyncLocalTime() const { return m_serverSyncLocal; }
    // Guides: the layer's pending guides from the server's "0:1:..." text
    // (position i holding 1: guide i + 1 pending), taken literally.
    void setGuideStep(const char* text);
    // The guide to start now, or 0.
    int JudgeGuide();
    // Marks guide n finished and tells the server.
    void isFinishWhichGuide(int n);
    void reloadConfirmGuide(int state, int trigger);
    // Brings back the guide saved for this user when it is still pending.
    void confirmLoadGuide();
    void saveGuideInfo(int n);

    // Before a new role is applied: per-account state of the managers and
    // holdings cleared (the account-wide ones kept on a reconnect).
    void Reset();
    // The role object of the account check (isLogin) or of a role update.
    // Values go through the reply readers: a wrong kind reads as 0.
    void OnReceiveRoleData(const Json::Value& role, bool isLogin);
    // Sends the rating message (the player rated the game).
    void OnOpenRate();

    GameSingleton(const GameSingleton&) = delete;
    GameSingleton& operator=(const GameSingleton&) = delete;

private:
    GameSingleton();

    // The pass record of the scene data, or null.
    const passIdConfig* findPass(int gate);
    // The first pass-gift entry of the pass, or null.
    const Json::Value* findPassGift(int gate) const;

    // The build number of the text of "gen/Rev.gen" (null: the file is missing).
    static int parseBuildVer(const std::string* text);

    MonsterLib* m_monsterLib = nullptr;
    HeroLib* m_heroLib = nullptr;
    SceneData* m_sceneData = nullptr;
    HeroStorageLib* m_heroStorageLib = nullptr;
    inGameData* m_inGameData = nullptr;
    MaterialData* m_materialData = nullptr;
    HeroLibData* m_heroLibData = nullptr;
    skillData* m_skillData = nullptr;
    skillCost* m_skillCost = nullptr;
    skillTree* m_skillTree = nullptr;
    PVPRoomMember* m_pvpRoomMember = nullptr;
    PVPRoomListData* m_pvpRoomListData = nullptr;
    NetInGame* m_netInGame = nullptr;
    CellPhoneLocation* m_phoneLocation = nullptr;
    EnemyInfo* m_enemyInfo = nullptr;
    FontStyle* m_fontStyle = nullptr;
    FriendLib* m_friendLib = nullptr;
    CardMaterial* m_cardMaterial = nullptr;
    qk::qkAVLTree* m_curMaterialArray = nullptr;
    SupportBag* m_supportBag = nullptr;
    PlayerInfo* m_playerInfo = nullptr;
    AreaPosRecord* m_areaPosRecord = nullptr;
    GuideStepLayer* m_guideStepContent = nullptr;
    qk::qkAVLTree* m_teamTree = nullptr;
    qk::qkSprite2DBatch* m_spriteBatch = nullptr;
    qk::qkAVLTree* m_taskTree = nullptr;
    qk::qkAVLTree* m_freeGate = nullptr;
    NetOnNewCard* m_onNewCard = nullptr;
    NetOnRefreshStaticTable* m_onRefreshStaticTable = nullptr;
    NetOnUpdateRoleInfo* m_onUpdateRoleInfo = nullptr;
    NetRoleRate* m_roleRate = nullptr;
    double m_curResolveSoul = 0.0;
    bool m_isWorldReceiveSupportBag = false;
    bool m_taskTip = false;
    int m_worldPage = 0;
    int m_relaxPvpStart = 0;
    int m_bagIdToReplace = 0;
    int m_bagTypeNeedToReplace = 0;
    double m_cuteSoleNum = 0.0;
    double m_coin = 0.0;
    int m_gems = 0;
    int m_energyNum = 0;
    int m_userLevel = 0;
    bool m_receiveOk = false;
    int m_receiveDataNum = 0;
    bool m_gameBackToArea = false;
    bool m_retainOriginalTeam = false;
    bool m_inSelectTeamState = false;
    int m_globleSceneId = 0;
    int m_worldSceneId = 0;
    int m_areaSceneId = 0;
    int m_gateSceneId = 0;
    int m_storageState = 0;
    int m_heroInfoState = 0;
    int m_passGiftAreaId = 0;
    int m_bagUpperLimit = 0;
    int m_maxBagNum = 0;
    int m_playerSex = 0;
    int m_isLandlord = 0;
    bool m_playAdvancedAct = false;
    int m_runCloudNum = 0;
    int m_recordPassId = 0;
    int m_passMax = 0;
    int m_mainRoleId = 0;
    bool m_bagIsMax = false;
    bool m_isInNewMap = false;
    float m_bgVoice = 0.0f;
    int m_curPassId = 0;
    std::string m_host;
    int m_port = 2222;
    uint64_t m_entryGameTime = 0;
    uint64_t m_antiAddictionTime = 0;
    uint64_t m_energyCdTime = 0;
    uint64_t m_energyLocalCdTime = 0;
    int m_rewardRate = 0;
    int m_idCardCheck = 0;
    int m_userIconId = 0;
    double m_userExp = 0.0;
    int m_guideCurPassId = 0;
    int m_differentGate = 0;
    int m_guideAreaId = 0;
    engine::Node* m_whiteStarNode = nullptr;
    bool m_arrowUpdateLv = false;
    bool m_arrowRank = false;
    bool m_inMainMap = true;
    int m_pvpType = 0;
    bool m_lockToolBar = false;
    bool m_waitGuide = false;
    engine::Node* m_resetPwdLayer = nullptr;
    int m_accountType = 0;
    bool m_questionnaire[7] = {};
    int m_buildVer = 0;
    int m_connectAction = 0;
    int m_connectStatus = 0;
    int m_gatePort = 2222;
    int m_userId = 0;
    int m_supportCount = 0;
    int m_shopSceneType = 0;
    bool m_userAgreement = true;
    bool m_paid = false;
    bool m_loginOnOtherDevice = false;
    bool m_guide13Offer = true;
    bool m_reconnect = false;
    bool m_showAssess = false;
    std::string m_serverId;
    std::string m_gateHost;
    std::string m_userName;
    std::string m_password;
    std::string m_newPassword;
    std::string m_mailAddress;
    std::string m_chosenServerKey;
    std::map<int, int> m_assess;
    int m_detailId = 0;
    int m_materialHeroDetail = 0;
    int m_detailKind = 0;
    qk::qkAVLTree* m_ipConfig = nullptr;
    keyBox* m_keyBox = nullptr;
    double m_serverTimeMs = 0.0;
    engine::TimeValue m_serverSyncLocal{};
    int64_t m_serverSyncMicros = 0;
    int m_netReplaceSelectId = 0;
    int m_whichFieldToReplace = 0;
    int m_helpFriendId = 0;
    std::string m_userSignature;
    Json::Value m_passGiftJson;
    engine::Point m_whiteStarPos;
};

}  // namespace kelvo
