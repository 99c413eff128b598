// The fight manager's life cycle, modes and the flow of a fight's rounds.
#include "fight/model/FightMgr.h"

#include <json/value.h>

#include <cstdio>

#include "engine/services/AudioEngine.h"
#include "fight/board/ZDNChess.h"
#include "net/data/HeroStorageLib.h"
#include "net/messages/NetFightPVEResultSave.h"
#include "net/messages/NetFightPVPAction.h"
#include "net/messages/NetFightPVPFighterInfo.h"
#include "net/messages/NetFightPVPRoundOver.h"
#include "net/messages/NetFightPVPSurrender.h"
#include "net/messages/NetFightRebirth.h"
#include "net/messages/NetOnFightInfo.h"
#include "net/messages/NetOnFightPVPAction.h"
#include "net/messages/NetOnFightPVPPause.h"
#include "net/messages/NetOnFightPVPResult.h"
#include "net/messages/NetOnFightPVPRoundOver.h"
#include "net/messages/NetOnFightPVPStart.h"
#include "net/messages/NetOnGetFightInfo.h"
#include "net/messages/NetRewardCasualPvp.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shell/text/Utility.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/InterludeLayer.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {

constexpr int kFightScene = 38;
constexpr int kWorldScene = 17;
constexpr int kCelebrationGateScene = 54;
constexpr const char* kInterludeIni = "ini/interlude.ini";

// Two-step construction: init() runs only after the constructor has finished. The caller receives
// the object's first reference and must release() it.
template <typename T>
T* createMessage() {
    T* message = new T();
    message->init();
    return message;
}

}  // namespace

// The pointer is set only once the constructor returns, so nothing the constructor calls, Reset
// and its loaders included, may call GetInstance: re-entering the initialisation of a local static
// is undefined.
CFightMgr* CFightMgr::GetInstance() {
    static CFightMgr* instance = new CFightMgr();
    return instance;
}

CFightMgr::CFightMgr()
    : m_enemyLaterAction(new Json::Value(Json::objectValue)), m_firstPassReward(new Json::Value(Json::objectValue)) {
    // Runs before the messages exist, so nothing Reset calls may use the message pointers, which
    // are still null here. The JSON objects are built in the initialiser list because Reset writes
    // to one of them.
    Reset();
    m_fightRebirth = createMessage<NetFightRebirth>();
    m_fightPVEResultSave = createMessage<NetFightPVEResultSave>();
    m_fightPVPFighterInfo = createMessage<NetFightPVPFighterInfo>();
    m_onGetFightInfo = new NetOnGetFightInfo();
    m_onFightInfo = new NetOnFightInfo();
    m_onFightPVPStart = new NetOnFightPVPStart();
    m_fightPVPAction = createMessage<NetFightPVPAction>();
    m_onFightPVPAction = new NetOnFightPVPAction();
    m_fightPVPRoundOver = createMessage<NetFightPVPRoundOver>();
    m_onFightPVPRoundOver = new NetOnFightPVPRoundOver();
    m_onFightPVPPause = new NetOnFightPVPPause();
    m_fightPVPSurrender = createMessage<NetFightPVPSurrender>();
    m_onFightPVPResult = new NetOnFightPVPResult();
    m_rewardCasualPvp = new NetRewardCasualPvp();
}

// Releases the messages in the reverse of their creation order, then gives back the reference held
// on each team card.
CFightMgr::~CFightMgr() {
    m_rewardCasualPvp->release();
    m_onFightPVPResult->release();
    m_fightPVPSurrender->release();
    m_onFightPVPPause->release();
    m_onFightPVPRoundOver->release();
    m_fightPVPRoundOver->release();
    m_onFightPVPAction->release();
    m_fightPVPAction->release();
    m_onFightPVPStart->release();
    m_onFightInfo->release();
    m_onGetFightInfo->release();
    m_fightPVPFighterInfo->release();
    m_fightPVEResultSave->release();
    m_fightRebirth->release();
    for (BagDB* card : m_myTeamHeroes) card->release();
}

// Puts back the gate, board, guide and group-skill state. The side records are not cleared in this
// body; in PvE, FightStart clears them.
void CFightMgr::Reset() {
    // A login while fighting (a reconnect) must not pull the fight away.
    if (UIMgr::GetInstance()->GetCurrentSceneType() == kFightScene) return;
    m_orgUserLevel = 0;
    m_orgUserEnergy = 0;
    m_orgUserExp = 0;
    m_gateFootPrint = -1;
    m_passId = 0;
    m_monsterGroupIndex = 0;
    m_passInfo.clear();
    m_fightMode = 1;
    m_actMode = 0;
    m_chessRows = 0;
    m_chessColumns = 0;
    m_chessBoard = nullptr;
    m_loading = false;
    // The layer is not retained and closes itself, so a pointer kept past this point could dangle.
    ForgetSkillConfirm();
    ResetBoardSkillTarget();
    m_monsterDrops.clear();
    m_pvpActionOpen = false;
    (*m_enemyLaterAction)["hp"] = 0;
    m_passTime = 0;
    ClearGuideData();
    SetRevertingChessLayout(false);
    // With an empty list, the next piece kinds come from fresh draws.
    m_random.SetRandomList({}, 0);
    m_groupSkillId = 0;
    m_bombDamageFormulaId = 0;
    m_groupSkillStartRound = 0;
    m_groupSkillInterval = 0;
    m_roundDeferred = false;
    m_sceneInfo.Reset();
    LoadGuideData();
    // Has to stay behind the defaults above: they would overwrite what the save supplies, and they
    // are what remains when there is no usable save.
    LoadKeyValue();
}

// Player-against-player fights belong to no gate, so mode 3 sets both footprint and pass id to -1
// and drops the scene settings. The other modes keep them.
void CFightMgr::SetFightMode(int mode) {
    m_fightMode = mode;
    ForgetSkillConfirm();
    if (mode == 3) {
        SetGateFootPrint(-1);
        m_sceneInfo.Reset();
    }
}

void CFightMgr::SetActMode(int mode) { m_actMode = mode; }

bool CFightMgr::IsRecoverActMode() { return m_actMode != 1 && m_actMode != 2; }

int CFightMgr::GetActPlus() {
    if (m_actMode == 1) return CustomizeChallengeMgr::GetInstance()->getSelectAction();
    if (m_actMode == 2) return WorldBossMgr::GetInstance()->GetStageInfo().act;
    return 0;
}

// A PvE fight also needs a negative result, so it stops counting as soon as an outcome is set. A
// PvP fight counts for as long as the scene is shown.
bool CFightMgr::IsFighting() {
    if (UIMgr::GetInstance()->GetCurrentSceneType() != kFightScene) return false;
    return (m_fightMode == 1 && m_fightResult < 0) || m_fightMode == 3;
}

int CFightMgr::GetFightRound(int side) { return side == 0 || side == 1 ? m_fightInfo[side].round : 0; }

void CFightMgr::TransEvent(int id, long arg) { NotifyObserver(id, arg); }

int CFightMgr::getCurAct() { return m_chessBoard ? static_cast<int>(m_chessBoard->getMovingSteps()) : 0; }

// Row-major index: with 7 columns, row 2, column 3 gives 2 x 7 + 3 = 17. Neither argument is
// range-checked.
int CFightMgr::GetChessBoardPointIndex(int row, int column) { return row * m_chessColumns + column; }

ChessConfigInfo* CFightMgr::GetKindConfig(int kind) {
    return m_chessBoard ? m_chessBoard->getChessConfigInfo(kind) : nullptr;
}

void CFightMgr::SwapVectorElement(std::vector<int>& values, int i, int j) {
    const int size = static_cast<int>(values.size());
    if (i < 0 || j < 0 || i >= size || j >= size) return;
    std::swap(values[i], values[j]);
}

// The second half of a deferred OnRoundBegin. The flag is cleared before the call because the
// round may cast skills that change the board's state again, and a nested notification must not
// start the same round twice.
void CFightMgr::OnChessBoardStateChanged() {
    if (m_chessBoard && m_roundDeferred && m_chessBoard->isPlaying()) {
        m_roundDeferred = false;
        ProcessMyRound();
    }
}

void CFightMgr::FightStart() {
    m_pvpActionOpen = false;
    SetRevertingChessLayout(false);
    (*m_enemyLaterAction)["hp"] = 0;
    // Only PvE starts from empty records; in PvP side 1 holds the rival's fighter, received by
    // message.
    if (m_fightMode == 1) {
        ClearFightInfo(0);
        ClearFightInfo(1);
        GameSingleton::shareGameSingleton()->setShowAssess(true);
    }
    LoadFightInfoWithHeroes(0, false);
    // The controller loads the group and begins the first round here, so
    // that round's budget is granted before the trial modes drop theirs.
    NotifyObserver(3, 0);
    // Adding the negated stored value brings it to zero: a value of 8 gets a delta of -8.
    if (m_actMode == 1 || m_actMode == 2) ChangesValue(0, 12, -GetValue(0, 12, 1, 0), 0);
    if (const int extra = GetGuideExtraSkill()) {
        ExcuteSkill(0, 0, extra, 0);
        // Forgotten after one cast, so that FightNext does not repeat it for the following group.
        ForgetGuideExtraSkill();
    }
    TagChessLayout();
    OperStart();
}

// The flag drops before the event, so observers reacting to it already find IsLoading false and
// touches are no longer swallowed as loading.
void CFightMgr::OperStart() {
    m_loading = false;
    NotifyObserver(1, 0);
}

// Side 0 is not cleared here, so the player's hp, buffs and round counter carry over to the next
// group; in PvE only the enemy record starts anew.
void CFightMgr::FightNext() {
    kelvo::FightTrace("\n-----------------\n准备进行下一组战斗\n");
    m_pvpActionOpen = false;
    SetRevertingChessLayout(false);
    (*m_enemyLaterAction)["hp"] = 0;
    if (m_fightMode == 1) ClearFightInfo(1);
    NotifyObserver(3, 0);
    if (const int extra = GetGuideExtraSkill()) ExcuteSkill(0, 0, extra, 0);
}

void CFightMgr::OnRoundBegin() {
    // Side 1's counter advances later, in ProcessMyRound, so the round now starting is one above
    // it.
    const int round = m_fightInfo[1].round + 1;
    kelvo::FightTrace("\n-----------------\n场景回合%d开始\n", round);
    if (m_fightMode == 1 && m_groupSkillId > 0) {
        const std::vector<SKILL_EFFECT_ARG> items =
            FormatSkillEffectStrToArgs(1, 1, m_groupSkillId, m_fightInfo[1].passiveSkillLevel);
        kelvo::FightTrace("尝试释放场景技能 %d\n", m_groupSkillId);
        int done = 0;
        for (const SKILL_EFFECT_ARG& item : items) {
            // This guard is needed for the modulo below: with start 3 and interval 2, round 1
            // gives -2, and -2 % 2 is 0, which would count as due.
            if (round < m_groupSkillStartRound) continue;
            const int since = round - m_groupSkillStartRound;
            // Start 3 with interval 2 fires in rounds 3, 5, 7 and so on; interval 0 fires in round
            // 3 alone and also avoids a division by zero.
            const bool due = m_groupSkillInterval != 0 ? since % m_groupSkillInterval == 0 : since == 0;
            if (!due) continue;
            ExcuteSkill(item);
            ++done;
        }
        kelvo::FightTrace("场景技能生效 %d 项\n", done);
        // Tested after the casts, since they may have set the board in motion. The player's round
        // then waits for OnChessBoardStateChanged.
        if (m_chessBoard && !m_chessBoard->isPlaying()) m_roundDeferred = true;
    }
    if (!m_roundDeferred) ProcessMyRound();
}

// Timing 1 is the start of the own round, timing 2 the settlement. Records of another timing are
// skipped before CheckPVPCastSkill is asked.
int CFightMgr::CastPassiveSkill(int timing) {
    FIGHT_INFO& own = m_fightInfo[0];
    const std::vector<SKILL_EFFECT_ARG> items =
        FormatSkillEffectStrToArgs(0, 1, own.passiveSkillId, own.passiveSkillLevel);
    int done = 0;
    for (const SKILL_EFFECT_ARG& item : items) {
        if (item.timing != timing || !CheckPVPCastSkill(item)) continue;
        ExcuteSkill(item);
        ++done;
    }
    kelvo::FightTrace("被动技能 %d 时机 %d 生效 %d 项\n", own.passiveSkillId, timing, done);
    return done;
}

// The passive skill runs before the counters advance, bracketed by OnActionBegin and OnActionEnd
// so that PvP treats its effects, the hp fill included, as one own action.
void CFightMgr::ProcessMyRound() {
    kelvo::FightTrace("玩家回合%d开始\n", m_fightInfo[0].round + 1);
    if (m_fightInfo[0].passiveSkillId) {
        OnActionBegin();
        CastPassiveSkill(1);
        // The counter still shows completed rounds, so 0 means the first round is starting.
        if (m_fightInfo[0].round == 0) {
            // Hp starts at the maximum the passive skill may have raised.
            FillUpHp();
        } else {
            // The passive skill may have changed steps and pieces, so the guide takes its
            // reference from the present state before the next forced move is prepared.
            SetGuideExpectedSteps(getCurAct());
            TagChessLayout();
            PrepairNextForceMove();
        }
        OnActionEnd();
    }
    ProcessNewRound(0, 0);
    // In PvP the rival's counter moves with the round-over message instead.
    if (m_fightMode == 1) {
        kelvo::FightTrace("怪物回合%d开始\n", m_fightInfo[1].round + 1);
        ProcessNewRound(1, 0);
    }
    const int focus = GetFocusSkillSlot();
    // The counter has already advanced, so trigger rounds count from 1.
    if (focus && m_fightInfo[0].round >= GetFocusSkillTriggerRound()) NotifyObserver(20, focus);
    // A tip of kind 2 takes precedence; kind 3 is looked up only without one.
    if (const char* tip = GetEvnetTipCfg(2, -1))
        MsgBox(tip, 25, nullptr, nullptr, 1, nullptr);
    else if (const char* other = GetEvnetTipCfg(3, -1))
        MsgBox(other, 21, nullptr, nullptr, 0, nullptr);
}

// Catches up one round at a time so no buff step is skipped: from round 3, target 5 runs the steps
// of rounds 4 and 5. A non-zero target at or below the counter changes nothing.
void CFightMgr::ProcessNewRound(int side, int target) {
    if (side != 0 && side != 1) return;
    FIGHT_INFO& info = m_fightInfo[side];
    if (target == 0) target = info.round + 1;
    while (info.round < target) {
        ++info.round;
        ProcessRoundBuffSkill(side);
    }
}

void CFightMgr::OnSettleBegin() {
    if (const char* tip = GetEvnetTipCfg(5, -1)) MsgBox(tip, 21, nullptr, nullptr, 0, nullptr);
    // Stays set through OnActionEnd, so code running while the action closes still sees
    // settlement.
    m_settleSkillsRunning = true;
    if (m_fightInfo[0].passiveSkillId) {
        OnActionBegin();
        CastPassiveSkill(2);
        OnActionEnd();
    }
    m_settleSkillsRunning = false;
}

// In PvE both counters advance locally in ProcessMyRound, so only PvP has to tell the server.
void CFightMgr::OnMyRoundEnd() {
    if (m_fightMode == 1) return;
    m_fightPVPRoundOver->request();
}

// The elapsed time is not needed: timed buffs end by the server clock, so a late tick does not
// lengthen them.
void CFightMgr::Process(float dt) {
    (void)dt;
    ProcessTimeBuffSkill(0);
}

void CFightMgr::OnOperQuit() {
    if (GameSingleton::shareGameSingleton()->getIsInNewMap()) {
        TipBox(CStringMgr::Singleton()->GetStr("STR_FIGHT_GUIDE_QUIT_ERROR"), false);
        return;
    }
    CFightMgr* fight = GetInstance();
    // Stays null in a mode other than 1 and 3; the box then shows an empty text.
    const char* key = nullptr;
    if (fight->m_fightMode == 1) {
        if (fight->m_actMode == 2)
            key = "STR_FIGHT_QUIT_MSG_BOSS";
        else if (fight->m_actMode == 1)
            key = "STR_FIGHT_QUIT_MSG_ENDLESS";
        else
            key = "STR_FIGHT_QUIT_MSG_PVE";
    } else if (fight->m_fightMode == 3) {
        key = "STR_FIGHT_QUIT_MSG_PVP";
    }
    MsgBox(16, key ? CStringMgr::Singleton()->GetStr(key) : "", 0, nullptr, true);
}

void CFightMgr::Quit() {
    engine::AudioEngine::shared().stopBackgroundMusic();
    ClearGateFootPrint();
    GameSingleton::shareGameSingleton()->setShowAssess(false);
    char section[16];
    // The interlude file names its sections by decimal pass id; 16 bytes hold any 32-bit int with
    // its terminator.
    std::snprintf(section, sizeof(section), "%d", m_passId);
    // The interlude needs a win (result 0), a pass time of 0 and a section for this gate. This
    // path returns before the scene changes below.
    if (m_fightResult == 0 && m_passTime == 0 && CIniMgr::GetInstance()->IsSectionExist(kInterludeIni, section)) {
        if (InterludeLayer* layer = InterludeLayer::create(m_passId)) layer->MakeSureShowMe(true, false);
        return;
    }
    if (m_actMode == 1)
        UIMgr::GetInstance()->PopScene();
    else
        ReturnToWorld();
}

void CFightMgr::ReturnToWorld() {
    kelvo::FightTrace("ReturnToWorld Begin");
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const int gate = game->getCurPassId();
    game->setMapType(gate);
    // This kind of gate has its own scene to return to, so the world map's return settings below
    // are left untouched.
    if (game->getDifferentGate() == 4) {
        UIMgr::GetInstance()->ReplaceScene(kCelebrationGateScene, 0, 0, true);
        kelvo::FightTrace("ReturnToWorld End");
        return;
    }
    if (game->getIsInNewMap()) {
        if (m_fightResult == 0 && gate == 0) {
            game->setCurPassId(0);
            game->setMapType(0);
        }
        game->setGameBackToArea(false);
    } else {
        // Only a win sets the cloud number; the area flag is true just for gate ids above 0.
        if (m_fightResult == 0) game->setRunCloudNum(game->getRecordPassId());
        game->setGameBackToArea(gate > 0);
        game->backMainMap(gate);
    }
    UIMgr::GetInstance()->ReplaceScene(kWorldScene, 0, 0, true);
    kelvo::FightTrace("ReturnToWorld End");
}

}  // namespace kelvo
