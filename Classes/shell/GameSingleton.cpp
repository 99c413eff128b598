/*
 * Holds the state the game's screens share: data libraries, network message objects, the server
 * clock and a wide set of plain values. The first shareGameSingleton call builds it in the
 * constructor, where the order matters because later steps use earlier objects; purgeGameSingleton
 * gives the instance up and the destructor releases what it owns. The object getters lend their
 * pointers without retaining them, so a caller that keeps one past the instance needs its own
 * hold. Assessment lists come in as JSON through handlerAssessMsg, which checks each item before
 * saveAssess stores it.
 */
#include "shell/GameSingleton.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/qkAvlTree.h"
#include "base/qkDateTime.h"
#include "draw/qkSprite2DBatch.h"
#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "net/NetInGame.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/InGameData.h"
#include "net/data/MaterialData.h"
#include "net/data/MonsterLib.h"
#include "net/data/PvpRoomData.h"
#include "net/data/SceneData.h"
#include "net/data/SkillTree.h"
#include "net/data/SupportBag.h"
#include "net/messages/NetGetStorage.h"
#include "net/messages/NetOnUpdateRoleInfo.h"
#include "net/messages/NetRoleRate.h"
#include "net/messages/NetUpdate.h"
#include "net/qkNetManager.h"
#include "shell/GameLogger.h"
#include "shell/KeyBox.h"
#include "shell/Singleton.h"
#include "shell/platform/UpdateMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/FontStyle.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingMgr.h"
#include "shop/ActivityMgr.h"
#include "shop/ChatMgr.h"
#include "shop/FriendLib.h"
#include "shop/MailMgr.h"
#include "shop/ScrollMessageMgr.h"
#include "shop/SignMgr.h"
#include "world/CombatReportMgr.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/DungeonInfoMgr.h"
#include "world/GuideStepLayer.h"
#include "world/PvpRankMgr.h"
#include "world/WorldRecords.h"

#ifndef KELVO_GAME_SERVER_HOST
// Used when the build defines no host of its own: the loopback address, so the game then looks for
// a server on the same machine.
#define KELVO_GAME_SERVER_HOST "127.0.0.1"
#endif

namespace kelvo {

namespace {

// Null before the first shareGameSingleton call and again after a purge. No lock guards it, so
// creation and purge must not run on two threads at once.
GameSingleton* s_instance = nullptr;

constexpr int kGamePort = 2222;
// The top-layer groups of the player bar and of the guide.
constexpr int kPlayerBarGroup = 2;
constexpr int kGuideGroup = 8;
// "gen/Rev.gen" holds the build number; an unreadable file counts as this.
constexpr const char* kMissingBuildVer = "1000";

// A decimal int at cursor followed by stop; the cursor moves past stop.
bool readInt(const char*& cursor, char stop, int* out) {
    // For "12:3" the first call with a colon reads 12 and leaves the cursor on "3"; the second,
    // with the terminator as stop, reads 3. On failure neither the cursor nor the output changes.
    // strtol also accepts leading blanks and a sign.
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long value = std::strtol(cursor, &end, 10);
    // Two range tests are needed: where long has 32 bits an overflow shows as ERANGE alone, and
    // where it has 64 bits a value too large for int passes strtol without an error.
    if (end == cursor || *end != stop || errno == ERANGE || value > INT32_MAX || value < INT32_MIN) return false;
    *out = static_cast<int>(value);
    // With the terminator as stop the cursor stays on it, since one step more would leave the
    // string.
    cursor = stop ? end + 1 : end;
    return true;
}

// The engine layer's log delegate is read by any thread without a lock, so
// the logger lives for the whole process; the singleton installs it.
CGameLogger& gameLogger() {
    // Not deleted, so a thread that has already fetched the delegate can finish its call after the
    // singleton is gone. The language makes this first initialisation thread-safe.
    static CGameLogger* logger = new CGameLogger();
    return *logger;
}

}  // namespace

GameSingleton* GameSingleton::shareGameSingleton() {
    // The pointer is set once the constructor has returned. Code run by the constructor that
    // called this function would therefore find null and start building another instance.
    if (!s_instance) s_instance = new GameSingleton();
    return s_instance;
}

// Tests for the instance without creating it, which shareGameSingleton would do. It is also false
// while the constructor or the purge's destructor is running.
bool GameSingleton::IsInitialized() { return s_instance != nullptr; }

void GameSingleton::purgeGameSingleton() {
    GameSingleton* instance = s_instance;
    // Cleared before the release, so code run by the destructor does not get a half-destroyed
    // instance through shareGameSingleton; such a call would build a new one instead.
    s_instance = nullptr;
    if (instance) instance->release();
}

// Retained by the caller: an autoreleased object kept for the singleton's life.
template <class T>
T* kept(T* object) {
    // For objects from a create function, which the autorelease pool would otherwise let go.
    // Objects made with new already carry the singleton's reference and must not pass through
    // here, or one release in drop would not free them.
    if (object) object->retain();
    return object;
}

// Releases and forgets an owned object.
template <class T>
void drop(T*& object) {
    // Gives back the one reference the singleton has, whether it came from new or from kept. A
    // null field is skipped, and clearing it makes a second drop harmless.
    if (object) object->release();
    object = nullptr;
}

GameSingleton::GameSingleton() {
    // Installed before anything else is built, so that lines logged through qkLogger during
    // construction reach the game's logger.
    qk::qkLogger::setDelegate(&gameLogger());

    m_heroLib = new HeroLib();
    m_monsterLib = new MonsterLib();
    m_sceneData = new SceneData();
    m_heroStorageLib = new HeroStorageLib();
    m_inGameData = new inGameData();
    m_fontStyle = kept(FontStyle::create());
    m_friendLib = new FriendLib();
    m_supportBag = new SupportBag();
    m_cardMaterial = new CardMaterial();
    m_materialData = new MaterialData();
    m_heroLibData = new HeroLibData();
    m_skillTree = new skillTree();
    // skillData and skillCost are handed the tree, so it must exist before both of them.
    m_skillData = new skillData(m_skillTree);
    m_skillCost = new skillCost(m_skillTree);
    m_netInGame = new NetInGame();
    m_guideStepContent = kept(GuideStepLayer::create());
    m_enemyInfo = new EnemyInfo();
    m_phoneLocation = new CellPhoneLocation();
    m_areaPosRecord = new AreaPosRecord();
    m_pvpRoomMember = new PVPRoomMember();
    m_pvpRoomListData = new PVPRoomListData();
    m_keyBox = new keyBox();
    m_curMaterialArray = new qk::qkAVLTree();
    m_teamTree = new qk::qkAVLTree();
    // The server list, empty until loadIpConfig.
    m_ipConfig = new qk::qkAVLTree();
    m_taskTree = new qk::qkAVLTree();
    m_freeGate = new qk::qkAVLTree();
    m_spriteBatch = kept(qk::qkSprite2DBatch::create(29, 1));

    m_userId = 0;
    m_gems = 0;
    m_supportCount = 0;
    m_host = KELVO_GAME_SERVER_HOST;
    m_port = kGamePort;
    // The gate address starts as a copy of the server's; setHost and setPort change the server's
    // fields alone, so the two can differ later.
    m_gateHost = m_host;
    m_gatePort = m_port;
    m_connectStatus = 0;

    // The pushes heard whatever the screen (each registers its route).
    m_onNewCard = new NetOnNewCard();
    m_onRefreshStaticTable = new NetOnRefreshStaticTable();
    m_onUpdateRoleInfo = new NetOnUpdateRoleInfo();
    m_roleRate = new NetRoleRate();
    // The waiting manager becomes the network manager's listener here, before the request and
    // screen managers below are created.
    qk::qkNetManager::shareNetManager()->setListener(CWaitingMgr::GetInstance());

    // These calls are made for their effect: asking for an instance creates the manager now, not
    // at its first use. The results are not needed.
    ChatMgr::GetInstance();
    CMailMgr::GetInstance();
    CActivityMgr::GetInstance();
    Singleton<PvpRankMgr>::getObject();
    Singleton<SignMgr>::getObject();
    CombatReportMgr::GetInstance();
    CustomizeChallengeMgr::GetInstance();
    // A fresh network manager hears the gate manager's routes too.
    DungeonInfoMgr::GetInstance()->registerRoutes();
    Singleton<ScrollMessageMgr>::getObject();
    Singleton<UpdateMgr>::getObject();
    CStringMgr::Instance();

    m_playerInfo = kept(PlayerInfo::create());
    UIMgr::GetInstance()->AddTopLayer(m_playerInfo, kPlayerBarGroup);
    // The scrolling messages are given the player bar, so this has to follow the creation of
    // m_playerInfo.
    Singleton<ScrollMessageMgr>::getObject()->initial(m_playerInfo);

    // Cleared by hand, so isQuestionnaire answers false until setServerQuestionnaire says
    // otherwise.
    for (bool& answered : m_questionnaire) answered = false;
    UIMgr::GetInstance()->AddTopLayer(m_guideStepContent, kGuideGroup);
    // Starts the clock at 0. Until a real server time is set, GetCurrentServerTimeMs gives the
    // milliseconds since this line.
    SetServerTimeMsSync(0.0);
    m_entryGameTime = qk::qkDateTime::getTickCount();

    std::vector<unsigned char> bytes;
    if (engine::FileUtils::shared().getFileData("gen/Rev.gen", &bytes)) {
        // The bytes carry no terminator of their own; the string adds one, which strtol needs to
        // stop at the end of the file's text.
        const std::string text(bytes.begin(), bytes.end());
        m_buildVer = parseBuildVer(&text);
    } else {
        m_buildVer = parseBuildVer(nullptr);
    }
}

// Releases the owned objects in a fixed order, with the player bar and then the chat manager
// first. Of the managers the constructor asks for, ChatMgr is the one released here. An object
// somebody else has retained outlives its drop.
GameSingleton::~GameSingleton() {
    drop(m_playerInfo);
    ChatMgr::Release();
    drop(m_roleRate);
    drop(m_onUpdateRoleInfo);
    drop(m_onRefreshStaticTable);
    drop(m_onNewCard);
    drop(m_cardMaterial);
    drop(m_curMaterialArray);
    drop(m_supportBag);
    drop(m_friendLib);
    drop(m_heroLib);
    drop(m_monsterLib);
    drop(m_sceneData);
    drop(m_heroStorageLib);
    drop(m_inGameData);
    drop(m_fontStyle);
    drop(m_materialData);
    drop(m_heroLibData);
    drop(m_skillTree);
    drop(m_skillData);
    drop(m_skillCost);
    drop(m_netInGame);
    drop(m_pvpRoomMember);
    drop(m_pvpRoomListData);
    drop(m_teamTree);
    drop(m_areaPosRecord);
    drop(m_enemyInfo);
    drop(m_phoneLocation);
    drop(m_spriteBatch);
    drop(m_ipConfig);
    drop(m_taskTree);
    drop(m_freeGate);
    drop(m_keyBox);
    drop(m_guideStepContent);
    // Last, so that lines logged while the objects above are released still have a delegate.
    qk::qkLogger::setDelegate(nullptr);
}

// This and the getters below lend an object the singleton owns. The constructor fills these fields
// and the destructor drops them, so the pointers must not be released by the caller.
MonsterLib* GameSingleton::getMonsterLib() { return m_monsterLib; }
HeroLib* GameSingleton::getHeroLib() { return m_heroLib; }
SceneData* GameSingleton::getSceneData() { return m_sceneData; }
HeroStorageLib* GameSingleton::getHeroStorageLib() { return m_heroStorageLib; }
inGameData* GameSingleton::getinGameData() { return m_inGameData; }
MaterialData* GameSingleton::getMaterialData() { return m_materialData; }
HeroLibData* GameSingleton::getHeroLibData() { return m_heroLibData; }
skillData* GameSingleton::getSkillData() { return m_skillData; }
skillCost* GameSingleton::getSkillCost() { return m_skillCost; }
skillTree* GameSingleton::getSkillTree() { return m_skillTree; }
PVPRoomMember* GameSingleton::getPVPRoomMember() { return m_pvpRoomMember; }
PVPRoomListData* GameSingleton::getPVPRoomListData() { return m_pvpRoomListData; }
NetInGame* GameSingleton::getNetInGame() { return m_netInGame; }
CellPhoneLocation* GameSingleton::getPhoneLocation() { return m_phoneLocation; }
EnemyInfo* GameSingleton::getEnemyInfo() { return m_enemyInfo; }
FontStyle* GameSingleton::getFontStyle() { return m_fontStyle; }
FriendLib* GameSingleton::getFriendLib() { return m_friendLib; }
CardMaterial* GameSingleton::getCardMaterial() { return m_cardMaterial; }
qk::qkAVLTree* GameSingleton::getcurMaterialArray() { return m_curMaterialArray; }
SupportBag* GameSingleton::getSupportBag() { return m_supportBag; }
PlayerInfo* GameSingleton::getPlayerInfo() { return m_playerInfo; }
AreaPosRecord* GameSingleton::getAreaPosRecord() { return m_areaPosRecord; }
GuideStepLayer* GameSingleton::getGuideStepContent() { return m_guideStepContent; }
qk::qkAVLTree* GameSingleton::getTeamTree() { return m_teamTree; }
qk::qkSprite2DBatch* GameSingleton::getSpriteBatch() { return m_spriteBatch; }
qk::qkAVLTree* GameSingleton::getTaskTree() { return m_taskTree; }
qk::qkAVLTree* GameSingleton::getFreeGate() { return m_freeGate; }

keyBox* GameSingleton::getKeyBox() { return m_keyBox; }

void GameSingleton::convertUserKey() {
    // The names are built from the user name stored at this moment, so this must run again after
    // that name changes. Without a stored name they consist of the suffixes alone.
    m_keyBox->fill(engine::UserDefault::shared().getStringForKey("userName", ""));
    for (const std::string* name : m_keyBox->names) engine::log("\n go to %s\n", name->c_str());
}

void GameSingleton::spellUserString(const char* suffix, std::string& out) {
    // Joins the name as keyBox::fill does, but for one suffix and straight from the stored user
    // name, so it does not depend on convertUserKey having run. A null suffix gives the bare name.
    out = engine::UserDefault::shared().getStringForKey("userName", "") + (suffix ? suffix : "");
}

void GameSingleton::Log(const char* format, ...) {
    if (!format) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    // Cuts the line at 1023 characters plus the terminator instead of overrunning the buffer. The
    // finished line then goes to the logger as an argument, so a percent sign in it is not read
    // again.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gameLogger().log(line);
}

// Takes the leading number and ignores what follows, unlike readInt: "57" with a line break gives
// 57, and "1.2" gives 1. A null text stands for an unreadable file and gives 1000, while an empty
// one gives 0.
int GameSingleton::parseBuildVer(const std::string* text) {
    const char* digits = text ? text->c_str() : kMissingBuildVer;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    // Not a number, or one out of range: no build number.
    if (end == digits || errno == ERANGE || value > INT32_MAX || value < INT32_MIN) return 0;
    return static_cast<int>(value);
}

// The value accessors from here on store and return as they are: no range check, no saving and no
// notice to a screen. A caller that changes a shown value must refresh the display itself.
double GameSingleton::getCurResolveSoul() { return m_curResolveSoul; }
void GameSingleton::setCurResolveSoul(double value) { m_curResolveSoul = value; }
bool GameSingleton::getIsWorldReceiveSupportBag() { return m_isWorldReceiveSupportBag; }
void GameSingleton::setIsWorldReceiveSupportBag(bool value) { m_isWorldReceiveSupportBag = value; }
bool GameSingleton::getTaskTip() { return m_taskTip; }
void GameSingleton::setTaskTip(bool value) { m_taskTip = value; }
int GameSingleton::GetWorldPage() const { return m_worldPage; }
void GameSingleton::SetWorldPage(int value) { m_worldPage = value; }
int GameSingleton::getRelaxPvpStart() { return m_relaxPvpStart; }
void GameSingleton::setRelaxPvpStart(int value) { m_relaxPvpStart = value; }
int GameSingleton::getBagIdToReplace() { return m_bagIdToReplace; }
void GameSingleton::setBagIdToReplace(int value) { m_bagIdToReplace = value; }
int GameSingleton::getBagTypeNeedToReplace() { return m_bagTypeNeedToReplace; }
void GameSingleton::setBagTypeNeedToReplace(int value) { m_bagTypeNeedToReplace = value; }
double GameSingleton::getCuteSoleNum() { return m_cuteSoleNum; }
void GameSingleton::setCuteSoleNum(double value) { m_cuteSoleNum = value; }
// A double holds whole numbers exactly up to 2 to the power 53, far beyond the range of the int
// used for the gems.
double GameSingleton::getCoin() { return m_coin; }
void GameSingleton::setCoin(double value) { m_coin = value; }
int GameSingleton::getGems() { return m_gems; }
void GameSingleton::setGems(int value) { m_gems = value; }
int GameSingleton::getEnergyNum() { return m_energyNum; }
void GameSingleton::setEnergyNum(int value) { m_energyNum = value; }
int GameSingleton::getUserLevel() { return m_userLevel; }
void GameSingleton::setUserLevel(int value) { m_userLevel = value; }
bool GameSingleton::getReceiveOk() { return m_receiveOk; }
void GameSingleton::setReceiveOk(bool value) { m_receiveOk = value; }
int GameSingleton::getReceiveDataNum() { return m_receiveDataNum; }
void GameSingleton::setReceiveDataNum(int value) { m_receiveDataNum = value; }
// Besides its setter, backMainMap clears this flag for certain kinds.
bool GameSingleton::getGameBackToArea() const { return m_gameBackToArea; }
void GameSingleton::setGameBackToArea(bool value) { m_gameBackToArea = value; }
bool GameSingleton::getRetainOriginalTeam() { return m_retainOriginalTeam; }
void GameSingleton::setRetainOriginalTeam(bool value) { m_retainOriginalTeam = value; }
bool GameSingleton::getInSelectTeamState() { return m_inSelectTeamState; }
void GameSingleton::setInSelectTeamState(bool value) { m_inSelectTeamState = value; }
int GameSingleton::getGlobleSceneId() { return m_globleSceneId; }
void GameSingleton::setGlobleSceneId(int value) { m_globleSceneId = value; }
int GameSingleton::getWorldSceneId() { return m_worldSceneId; }
void GameSingleton::setWorldSceneId(int value) { m_worldSceneId = value; }
int GameSingleton::getAreaSceneId() { return m_areaSceneId; }
void GameSingleton::setAreaSceneId(int value) { m_areaSceneId = value; }
int GameSingleton::getGateSceneId() { return m_gateSceneId; }
void GameSingleton::setGateSceneId(int value) { m_gateSceneId = value; }
int GameSingleton::getStorageState() { return m_storageState; }
void GameSingleton::setStorageState(int value) { m_storageState = value; }
int GameSingleton::getHeroInfoState() { return m_heroInfoState; }
void GameSingleton::setHeroInfoState(int value) { m_heroInfoState = value; }
int GameSingleton::getPassGiftAreaId() { return m_passGiftAreaId; }
void GameSingleton::setPassGiftAreaId(int value) { m_passGiftAreaId = value; }
int GameSingleton::getBagUpperLimit() { return m_bagUpperLimit; }
void GameSingleton::setBagUpperLimit(int value) { m_bagUpperLimit = value; }
int GameSingleton::getMaxBagNum() { return m_maxBagNum; }
void GameSingleton::setMaxBagNum(int value) { m_maxBagNum = value; }
int GameSingleton::getPlayerSex() { return m_playerSex; }
void GameSingleton::setPlayerSex(int value) { m_playerSex = value; }
int GameSingleton::getIsLandlord() { return m_isLandlord; }
void GameSingleton::setIsLandlord(int value) { m_isLandlord = value; }
bool GameSingleton::getPlayAdvancedAct() { return m_playAdvancedAct; }
void GameSingleton::setPlayAdvancedAct(bool value) { m_playAdvancedAct = value; }
int GameSingleton::getRunCloudNum() { return m_runCloudNum; }
void GameSingleton::setRunCloudNum(int value) { m_runCloudNum = value; }
int GameSingleton::getRecordPassId() { return m_recordPassId; }
void GameSingleton::setRecordPassId(int value) { m_recordPassId = value; }
int GameSingleton::getPassMax() { return m_passMax; }
void GameSingleton::setPassMax(int value) { m_passMax = value; }
int GameSingleton::getMainRoleId() { return m_mainRoleId; }
void GameSingleton::setMainRoleId(int value) { m_mainRoleId = value; }
bool GameSingleton::getBagIsMax() { return m_bagIsMax; }
void GameSingleton::setBagIsMax(bool value) { m_bagIsMax = value; }
bool GameSingleton::getIsInNewMap() { return m_isInNewMap; }
void GameSingleton::setIsInNewMap(bool value) { m_isInNewMap = value; }
float GameSingleton::getBgVoice() { return m_bgVoice; }
void GameSingleton::setBgVoice(float value) { m_bgVoice = value; }
// Returns a reference to the member, so a later setHost shows through it; copy the string to keep
// the old host.
const std::string& GameSingleton::getHost() { return m_host; }
// Changes the stored host alone: it neither opens a connection nor touches m_gateHost.
void GameSingleton::setHost(const std::string& value) { m_host = value; }
int GameSingleton::getPort() { return m_port; }
void GameSingleton::setPort(int value) { m_port = value; }
uint64_t GameSingleton::getEntryGameTime() { return m_entryGameTime; }
void GameSingleton::setEntryGameTime(uint64_t value) { m_entryGameTime = value; }
uint64_t GameSingleton::getAntiAddictionTime() { return m_antiAddictionTime; }
void GameSingleton::setAntiAddictionTime(uint64_t value) { m_antiAddictionTime = value; }
uint64_t GameSingleton::getEnergyCdTime() { return m_energyCdTime; }
void GameSingleton::setEnergyCdTime(uint64_t value) { m_energyCdTime = value; }
uint64_t GameSingleton::getEnergyLocalCdTime() { return m_energyLocalCdTime; }
void GameSingleton::setEnergyLocalCdTime(uint64_t value) { m_energyLocalCdTime = value; }
int GameSingleton::getRewardRate() { return m_rewardRate; }
void GameSingleton::setRewardRate(int value) { m_rewardRate = value; }
int GameSingleton::getIdCardCheck() { return m_idCardCheck; }
void GameSingleton::setIdCardCheck(int value) { m_idCardCheck = value; }
int GameSingleton::getuserIconId() { return m_userIconId; }
void GameSingleton::setuserIconId(int value) { m_userIconId = value; }
double GameSingleton::getUserExp() { return m_userExp; }
void GameSingleton::setUserExp(double value) { m_userExp = value; }
int GameSingleton::getGuideCurPassId() { return m_guideCurPassId; }
void GameSingleton::setGuideCurPassId(int value) { m_guideCurPassId = value; }
int GameSingleton::getDifferentGate() { return m_differentGate; }
void GameSingleton::setDifferentGate(int value) { m_differentGate = value; }
int GameSingleton::getGuideAreaId() { return m_guideAreaId; }
void GameSingleton::setGuideAreaId(int value) { m_guideAreaId = value; }
engine::Node* GameSingleton::getWhiteStarNode() { return m_whiteStarNode; }
// Stored without a retain. DrawAllRankLeftToRight sets it to null before and after its use, so the
// pointer does not outlast the star.
void GameSingleton::setWhiteStarNode(engine::Node* value) { m_whiteStarNode = value; }
bool GameSingleton::getArrowUpdateLv() { return m_arrowUpdateLv; }
void GameSingleton::setArrowUpdateLv(bool value) { m_arrowUpdateLv = value; }
bool GameSingleton::getArrowRank() { return m_arrowRank; }
void GameSingleton::setArrowRank(bool value) { m_arrowRank = value; }
bool GameSingleton::getInMainMap() { return m_inMainMap; }
void GameSingleton::setInMainMap(bool value) { m_inMainMap = value; }
int GameSingleton::getPvpType() { return m_pvpType; }
void GameSingleton::setPvpType(int value) { m_pvpType = value; }
bool GameSingleton::getLockToolBar() { return m_lockToolBar; }
void GameSingleton::setLockToolBar(bool value) { m_lockToolBar = value; }
bool GameSingleton::getWaitGuide() { return m_waitGuide; }
void GameSingleton::setWaitGuide(bool value) { m_waitGuide = value; }
engine::Node* GameSingleton::getResetPwdLayer() { return m_resetPwdLayer; }
// Also a plain pointer without a retain, so it must be set to null before the layer is destroyed.
void GameSingleton::setResetPwdLayer(engine::Node* value) { m_resetPwdLayer = value; }
int GameSingleton::getAccountType() { return m_accountType; }
void GameSingleton::setAccountType(int value) { m_accountType = value; }
// Ties a server time to the local clocks at this moment. The monotonic reading must be taken
// together with the server's value, because GetCurrentServerTimeMs adds the time passed since
// then.
void GameSingleton::SetServerTimeMsSync(double ms) {
    m_serverTimeMs = ms;
    m_serverSyncLocal = engine::timeOfDay();
    m_serverSyncMicros = engine::clock().monotonicMicros();
}

double GameSingleton::GetCurrentServerTimeMs() {
    // Synced to 5000 ms at 2000000 microseconds, a call at 3500000 gives 6500. The monotonic clock
    // keeps this right when the player changes the device's time, and dividing by 1000.0 keeps the
    // fractions.
    return m_serverTimeMs + static_cast<double>(engine::clock().monotonicMicros() - m_serverSyncMicros) / 1000.0;
}

int GameSingleton::getCurPassId() { return m_curPassId; }
void GameSingleton::setCurPassId(int value) { m_curPassId = value; }

// The range is tested before the array is read, so a number outside 0 to 6 counts as not answered.
bool GameSingleton::isQuestionnaire(int n) const { return n >= 0 && n < 7 && m_questionnaire[n]; }

void GameSingleton::setServerQuestionnaire(int n, bool answered) {
    if (n < 0 || n >= 7) {
        engine::log("GameSingleton: questionnaire %d out of range, ignored", n);
        return;
    }
    m_questionnaire[n] = answered;
}

int GameSingleton::findAssess(int passId) { return m_assess[passId]; }

void GameSingleton::saveAssess(int passId, int value) {
    // A reference into the container, so the assignment below changes the stored entry itself.
    // Only a higher value replaces it: with 2 stored, 3 is taken and a later 1 is ignored.
    int& stored = m_assess[passId];
    if (value > stored) stored = value;
}

// Merges the list into the stored assessments: passes it does not mention keep their values.
// Anything but an array is ignored, and a bad item is skipped while the rest are still read.
void GameSingleton::handlerAssessMsg(const Json::Value& list) {
    if (!list.isArray()) return;
    for (const Json::Value& item : list) {
        if (!item.isString()) continue;
        int passId = 0;
        int value = 0;
        // Points into the item's own string, which stays alive for this turn of the loop; readInt
        // moves just this local pointer.
        const char* text = item.asCString();
        // Exactly "pass:assessment", both in int range.
        if (!readInt(text, ':', &passId) || !readInt(text, '\0', &value)) {
            engine::log("GameSingleton: assessment item is not pass:value, skipped");
            continue;
        }
        saveAssess(passId, value);
    }
}

void GameSingleton::backMainMap(int kind) {
    switch (kind) {
    // These six kinds share one action, clearing the flag. Other kinds leave it as it was, and no
    // kind sets it.
    case 4:
    case 7:
    case 8:
    case 15:
    case 21:
    case 40: m_gameBackToArea = false; break;
    default: break;
    }
}

// The constructor creates m_roleRate and the destructor drops it, so it needs no null test in
// between.
void GameSingleton::OnOpenRate() { m_roleRate->request(); }

}  // namespace kelvo
