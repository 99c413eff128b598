// The fight manager: the whole state of a fight and the value model through
// which the rest of the game reads fight quantities.
//
// Side 0 is the player's side, 1 the enemy; unit 0 is the side as a whole,
// 1 to 4 its heroes or monsters; value types 1 plain value, 2 percentage
// bonus, 3 additive bonus. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "fight/model/FightInfo.h"
#include "fight/board/FightRandom.h"
#include "shell/Subject.h"

namespace Json {
class Value;
}
namespace engine {
class Node;
struct Rect;
class Touch;
}  // namespace engine

namespace kelvo {

class BagDB;
class Chess;
class ChessBoard;
class ChessConfigInfo;
class ConfirmLayer;
class IStoryDelegate;
struct GatePointConfig;
class MonsterDB;
class MonsterGroupDB;
class NetFightPVEResultSave;
class NetFightPVPAction;
class NetFightPVPFighterInfo;
class NetFightPVPRoundOver;
struct RESOUCRE_INFO;
class NetFightPVPSurrender;
class NetFightRebirth;
class NetOnFightInfo;
class NetOnFightPVPAction;
class NetOnFightPVPPause;
class NetOnFightPVPResult;
class NetOnFightPVPRoundOver;
class NetOnFightPVPStart;
class NetOnGetFightInfo;
class NetRewardCasualPvp;
class skillConfig;

// Events (argument 0 unless said): 0 values changed, 1 the player may
// operate, 3 a monster group starts, 7 / 8 a buff added / removed (the
// buff), 9 a side's buffs cleared (the side), 10 revived, 11 hand setting,
// 12 scene-effect setting (the setting), 13 a cast ended (the effect),
// 14 the rival acted, 15 an own skill takes effect, 16 PvP pause, 17 first
// screen over, 18 a group vanished, 19 steps used up or forced move changed,
// 20 highlight a skill (the slot), 21 close it, 22 / 23 own / enemy
// full-screen skill (the unit), 24 group index changed, 25 PvE win
// confirmed, 26 PvP ended, 27 casual PvP reward. 2, 4, 5 and 6 are unused.
class CFightMgr : public engine::Object, public Subject {
public:
    // Created on first use, never destroyed.
    static CFightMgr* GetInstance();

    // ---- records and values ----
    FIGHT_INFO& GetFightInfo(int side);
    // The snapshot pair that PvP fills before each own action.
    FIGHT_INFO* GetSnapshotFightInfo() { return m_snapshot; }
    // The stored value.
    float GetValue(int side, int attribute, int valueType, int unit);
    // True when that value of that attribute is held per unit.
    static bool IsUnitAttrib(int attribute, int valueType);
    // GetValue with the unit replaced by 0 where that value is held side-wide.
    float GetLogicValue(int side, int attribute, int valueType, int unit);
    // The effective value: plain x (1 + percentage) + bonus.
    float GetStatusValue(int side, int attribute, int unit);
    float GetMyStatusValue(int attribute, int unit);
    bool GetMyStatus(int attribute);
    // The same queries on a given pair of sides.
    static float GetValueFromFightInfo(FIGHT_INFO* pair, int side, int attribute, int valueType, int unit);
    static float GetLogicValueFromFightInfo(FIGHT_INFO* pair, int side, int attribute, int valueType, int unit);
    static float GetStatusValueFromFightInfo(FIGHT_INFO* pair, int side, int attribute, int unit);
    // Adds delta to the plain value; returns the change left after the limits.
    float ChangesValue(int side, int attribute, float delta, int unit);
    // Applies the limits to one value in place.
    void FormatValue(qk::TEncryptType<float>& value, int side, int attribute, int valueType, int unit);
    static const char* GetAttribDes(int attribute);
    static const char* GetValueTypeDes(int valueType);
    static const char* GetSideDes(int side);
    static std::string GetUnitDes(int side, int unit);
    int StatisticsGet(int id);
    void StatisticsAdd(int id, int n);
    void StatisticsUpdate(int id, int v);
    void StatisticsClear();
    SCENE_INFO& GetSceneInfo() { return m_sceneInfo; }
    FIGHT_RESULT& GetFightResult() { return m_fightResultRecord; }
    // Unit 0 cleared, buffs gone, round 0, skills usable and may act; event 9.
    void ClearFightInfo(int side);
    // The fight's step trace: at most 1023 characters to the standard output.
    static void FightTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // ---- skill effect records ----
    static skillConfig* GetSkillConfig(int skillId);
    static std::vector<SKILL_EFFECT_ARG> FormatSkillEffectStrToArgs(int casterSide, int casterUnit, int skillId,
                                                                    int level);
    static bool CheckSkillIsBoardEffect(const SKILL_EFFECT_ARG& effect, int boardEffectType);
    qk::TEncryptType<float>& GetSkillTargetRef(const SKILL_EFFECT_ARG& effect, int unit);
    bool IsSkillNeedPostCastEffect(int unit, int skillId);
    static std::string GetSkillInfo(int skillId);

    // ---- life cycle, modes and turn flow ----
    // The singleton stays; nothing to release.
    void Release() {}
    // Back to the state before any fight, unless the fight scene runs.
    void Reset();
    // 1 PvE, 3 player against player.
    void SetFightMode(int mode);
    // 0 normal gate, 1 endless trial, 2 world boss.
    void SetActMode(int mode);
    // False for the modes whose steps are not refilled every round (1, 2).
    bool IsRecoverActMode();
    // Extra action points of the trial line or the world boss stage.
    int GetActPlus();
    bool IsFighting();
    bool IsLoading() const { return m_loading; }
    int GetPassId() const { return m_passId; }
    int GetMonsterGroupIndex() const { return m_monsterGroupIndex; }
    int GetMonsterGroupSize() const { return m_monsterGroupSize; }
    int GetFightRound(int side);
    int GetOrgUserLevel() const { return m_orgUserLevel; }
    int GetOrgUserEnergy() const { return m_orgUserEnergy; }
    double GetOrgUserExp() const { return m_orgUserExp; }
    // fight screens (b): the player's level and experience as the board came
    // and the energy as the result went, for a result shown without a fight.
    void SetOrgUserRecord(int level, double exp, int energy) {
        m_orgUserLevel = level;
        m_orgUserExp = exp;
        m_orgUserEnergy = energy;
    }
    void SetPassTime(int time) { m_passTime = time; }
    int GetPassTime() const { return m_passTime; }
    const std::vector<BagDB*>& GetMyTeamHeroes() const { return m_myTeamHeroes; }
    // Raises the event for other modules.
    void TransEvent(int id, long arg);
    // The board's moving steps left, 0 without a board.
    int getCurAct();
    int GetChessBoardPointIndex(int row, int column);
    ChessConfigInfo* GetKindConfig(int kind);
    // Swaps two entries when both indexes are inside the vector.
    static void SwapVectorElement(std::vector<int>& values, int i, int j);
    void FightStart();
    void OperStart();
    void OnRoundBegin();
    void ProcessMyRound();
    // Advances the side's round counter to target (0: one round), one
    // round-buff step per round.
    void ProcessNewRound(int side, int target);
    void OnMyRoundEnd();
    void FightNext();
    // The one-second timer.
    void Process(float dt);
    // True while the settlement-time passive skills run.
    bool IsProcessSettleSkill() const { return m_settleSkillsRunning; }
    // The settings' quit button.
    static void OnOperQuit();
    void Quit();
    void ReturnToWorld();

    // What the turn flow calls of the skills and buffs.
    void ExcuteSkill(int casterSide, int casterUnit, int skillId, int level);
    void ExcuteSkill(const SKILL_EFFECT_ARG& effect);
    bool CheckPVPCastSkill(const SKILL_EFFECT_ARG& effect);
    float CalcValueBySkill(const SKILL_EFFECT_ARG& effect, float base, int unit);
    void ProcessRoundBuffSkill(int side);
    void ProcessTimeBuffSkill(int side);
    void CloseSkillConfirm();
    // Drops the open skill confirmation without closing it.
    void ForgetSkillConfirm();
    // Of the fight save.
    void LoadKeyValue();
    void ClearGateFootPrint();
    // Footprint and pass id both become the gate.
    void SetGateFootPrint(int gate);
    int GetGateFootPrint();
    // Of the player-against-player exchange.
    void OnActionBegin();
    void OnActionEnd();
    // Lowers the rival's recorded hp change by delta (player against player).
    void ChangePVPEnemyActionByDeltaHp(float delta);
    // The rival's pending action.
    Json::Value& GetEnemyLaterAction() { return *m_enemyLaterAction; }
    // Of the guide fights.
    void LoadGuideData();
    // True when the gate has a guide fight (then loaded).
    bool ProcessGuide();
    // The guide fight always starts afresh.
    bool IsGuideForbidReload();
    // ---- fight screens ----
    // The gate's story before a fresh fight: true when a story layer opened
    // with the delegate.
    bool ProcessStory(IStoryDelegate* delegate);
    // True while the in-fight settings menu is open (the menu sets it).
    bool IsSettingOpen();
    void SetSettingStatus(bool open);
    // The guide fight's slots whose heroes enter later.
    std::vector<int> GetJoinSlot();
    // The server's end of a PvP pause, in ms of server time.
    double GetTimePauseEnd();
    int GetFocusSkillSlot();
    int GetFocusSkillTriggerRound();
    void SetFocusSkillSlot(int slot);
    // The extra skill cast when the fight or the next group starts (0 none).
    int GetGuideExtraSkill();
    void ForgetGuideExtraSkill();
    // The moving steps the player must have left after the forced move.
    void SetGuideExpectedSteps(int steps);
    bool IsRevertingChessLayout();
    void SetRevertingChessLayout(bool on);
    // Every guide field to its default.
    void ClearGuideData();
    // ---- guide fights ----
    // Reads a section of the guide file ("Normal" or a pass id).
    void InitGuideData(const char* section);
    // The tip's status (1 pending, 2 done), 0 without a tip.
    int GetEventStatus(int kind, int round);
    // The pieces' kinds row by row from row 0.
    std::vector<int> GetChessLayout();
    // Puts the tagged kind back on one piece.
    void RevertChess(Chess* piece);
    void OnRevertChessLayoutFin();

    // ---- loading the two sides and the gate ----
    // The gate-entry reply: group count, then the monster library.
    void OnReceivePassInfo(const Json::Value& reply);
    // The reply's "pass_reward": drops per group and the first-clear reward.
    void SetMonsterDrop(const Json::Value& drops);
    // A copy, or an empty drop outside the list.
    MONSTER_DROP GetMonsterDrop(int group);
    const Json::Value& GetFirstPassReward() const { return *m_firstPassReward; }
    void LoadMyTeamHeroes();
    void LoadFightInfoWithHeroes(int side, bool fillEnergy);
    // The monster rows of the group's entries in unit order (null: no row).
    void LoadFightInfoWithMonsterGroup(int side, const MonsterGroupDB* group,
                                       const std::vector<const MonsterDB*>& monsters);
    void OnUpdateMonsterGroup(const MonsterGroupDB* group);
    void UpdateSceneInfo();
    void ClearFightResult();
    void SetMonsterGroupIndex(int group);
    int GetGroupSkillId() const { return m_groupSkillId; }
    int GetBombDamageFormulaId() const { return m_bombDamageFormulaId; }
    int GetGroupSkillStartRound() const { return m_groupSkillStartRound; }
    int GetGroupSkillInterval() const { return m_groupSkillInterval; }
    // Every member of the object is one gate.
    void OnGetPassGiftInfo(const Json::Value& gates);
    const PASS_INFO* GetPassInfo();
    std::string GetPassName();
    std::string GetSceneBG();
    std::string GetPassProgressTitle();

    // ---- casting and value skills, buffs ----
    // The cost check; only the skill's last record pays.
    bool TryCastSkill(const SKILL_EFFECT_ARG& effect);
    void OnCastSkillEnd(const SKILL_EFFECT_ARG& effect);
    // Forgets the skill of the action record sent with the next PvP action.
    void ForgetPVPActionSkill();
    // Events: 0 values changed, 7 / 8 a buff added / ended (argument the
    // FIGHT_BUFF*), 13 a cast finished (the SKILL_EFFECT_ARG*), 15 an own
    // skill takes effect (unit x 10 + skill type), 22 / 23 an own / enemy
    // full-screen skill (the unit).
    // The player's tap on a hero whose energy is full.
    void PrepairCastSkill(BagDB* card);
    // Confirmed (keepDialog while a target must still be picked).
    void ConfirmCastSkill(bool keepDialog);
    void CancelCastSkill();
    ConfirmLayer* GetSkillConfirm() const { return m_skillConfirm; }
    // The prepared cast: unit, skill id and level.
    int GetPrepairCastUnit() const { return m_castUnit; }
    int GetPrepairCastSkillId() const { return m_castSkillId; }
    int GetPrepairCastSkillLevel() const { return m_castSkillLevel; }
    // A whole skill, after the 1.6 s cut-in where one is shown.
    void ExcuteSkillImm(int casterSide, int casterUnit, int skillId, int level);
    void ExcuteValueSkill(const SKILL_EFFECT_ARG& effect);
    // The stored value becomes the formula's result on it.
    void UpdateValueBySkill(const SKILL_EFFECT_ARG& effect, int unit);
    // Buffs: started by ExcuteSkill, applied at their start or every round of
    // their side, ended by rounds or by the server clock.
    void ExcuteBuffSkill(const SKILL_EFFECT_ARG& effect);
    void OnBuffAdded(FIGHT_BUFF& buff);
    void OnBuffRound(const FIGHT_BUFF& buff);
    void OnBuffDisapper(const FIGHT_BUFF& buff);
    // The icon picture of a buff ("" for none).
    std::string GetBuffResTitle(const FIGHT_BUFF* buff);
    // The server clock in whole milliseconds.
    static int64_t GetServerTimeMs();
    // An own skill aimed at the rival, sent with the next PvP action.
    struct PVP_ACTION_RECORD {
        int skillId = 0;
        int skillLevel = 0;
        int actor = 0;  // the rival's role id
    };
    PVP_ACTION_RECORD& GetPVPActionRecord() { return m_pvpActionRecord; }

    // ---- board skills and targeting ----
    // Casts a board record: around one random anchor (target mode 2), or
    // once the player has confirmed an anchor cell (target mode 1).
    void ExcuteBoardSkill(const SKILL_EFFECT_ARG& effect);
    // Appends the prepared shape's cells around an anchor cell to the target
    // set (anchors accumulate), then cuts the set to the effect's limit.
    void AddBoardSkillTargetSetByAnchorPoint(int index);
    void AddBoardSkillTargetSetByAnchorPoint(int row, int column);
    void AddBoardSkillTargetSetByAnchorPoints(const std::vector<int>& indexes);
    // The same on an emptied target set.
    void SetBoardSkillTargetSetByAnchorPoint(int row, int column);
    const SKILL_EFFECT_ARG& GetBoardSkillEffectInfo() const { return m_boardSkillEffect; }
    // The piece status the effect puts or takes (1 freeze, 2 bonus, 5 bomb), -1 for none.
    int GetBoardSkillTransStatus();
    // 1 for a bomb effect, else 0.
    int GetBoardSkillLimitType();
    int GetBoardSkillTargetAnchorPoint() const { return m_boardSkillAnchor; }
    void AddDeutericEffect(int bits) { m_deutericEffect |= bits; }
    void ResetBoardSkillClearEffectCommands() { m_boardSkillClearCommands.clear(); }
    void AddBoardSkillClearEffectCommand(int command) { m_boardSkillClearCommands.push_back(command); }
    // Whether the player is to pick the anchor cell of the prepared effect.
    bool IsBoardSkillTargeting() const { return m_boardSkillTargeting; }
    // Targeting off, no picked cell, no targets (a cancelled cast, the reset).
    void ResetBoardSkillTarget();
    // The fight layer's touch hooks: true when the manager takes the touch
    // (loading, layout revert, the board editor, picking a board skill's anchor).
    bool HandleTouchDown(engine::Touch* touch);
    bool HandleTouchFinish(engine::Touch* touch);

    // ---- the fight save ----
    // The save file holds the whole PvE fight. Declared with the board's
    // calls and the turn flow's: SaveData writes it (fight mode 1 with a user
    // only; a gate id outside 1..10004 shows the tip "Save Board Error"; a
    // board hole or a failed write, one log line, leaves the old file as it
    // was);
    // LoadChessBoard deals the attached empty board from it, stopping at the
    // first missing piece; LoadKeyValue names it after the user id and reads
    // the key values (a missing file, another version or no key trunk changes
    // nothing); ClearGateFootPrint sets the footprint to -1 and leaves a save
    // holding only that.
    // Restores statistics, rounds, passive skills, buffs (replacing each
    // side's list) and unit values; stops at the first missing piece.
    void LoadFightValue();
    // 1 <= id <= 10004.
    static bool IsValidPassId(int id);
    // Replaces the unfinished gates with the integers of the array.
    void OnReceiveUnFinPassIds(const Json::Value& ids);
    // 0 without unfinished gates; the footprint when it is one of them; else
    // the first.
    int GetReloadPassId();
    // The first of the guide gates 10001 to 10004 among the unfinished ones;
    // 0 when none.
    int GetUnFinGuidePassId();

    // ---- result and revival ----
    // Raises the own hp to its effective maximum; true when it changed.
    bool FillUpHp();
    // Ends a PvE fight (0 won, 1 gave up, 2 lost): to the world boss, or to
    // the server, whose reply ends the fight. Only in fight mode 1.
    void ReportFightResult(int type);
    void OnReceiveFightResult(const Json::Value& reply);
    // The gate's stars, 0 to 3, stored with the game singleton.
    int Assess();
    // First-screen pieces x 100 / 42 per own round.
    int GetAveFirstScrClean();
    // Buys a revival from the server.
    void RequestRebirth();
    // Sends the player-against-player surrender.
    void RequestPVPGiveUp();
    // Ends a forced-move tip of the tutorial fight; showNext: the next tip.
    void OnDelayForceFin(bool showNext);
    // The price of one revival; 0 for a gate outside the gate table.
    int GetRebirthCost();
    // Revives the own side from its cards, keeping the round counter.
    void Rebirth(bool fillEnergy);
    bool IsPlayerDead();
    // The first-clear reward box, when the gate has such a reward.
    void PopFirstPassReward(engine::Object* target);
    // The guide step the won report passes on to the guide layer (0 none).
    int GetNotifyGuideStep();
    // -1 while a PvE fight runs, then the reported result type.
    int GetFightResultType() const { return m_fightResult; }
    void SetFightResultType(int type) { m_fightResult = type; }

    // ---- fight coefficients ----
    // Keeps a copy of the server's fight parameters, replacing the last.
    void OnReceivePVPParameter(const Json::Value& document);
    // The kept parameters (null before the first).
    const Json::Value& GetPVPParameter();

    // ---- random source and forecast ----
    // The next piece kind: the random list first, then a fresh draw
    // (recorded when record is non-zero).
    int ChessRandom(int low, int high, int record);
    // n distinct random cells (n clamped to the board's cells).
    std::vector<int> RandomPointIndexs(int n);
    const PREDICTION& GetPredictInfo() const;
    void CheckPredictResult();
    // Preloads the random list and cursor (guide data, the replay tool).
    void SetRandomList(const std::vector<int>& kinds, int cursor);
    // The highest kind of a fresh draw ("MaxChessType" - 1; 4 by default).
    void SetHighestChessKind(int kind);
    FightRandom& GetFightRandom() { return m_random; }
    // Attaches the board: seeds the random source from the engine clock and
    // rebuilds the shuffled cells.
    void OnInitChessBoard(int rows, int columns, ChessBoard* board);
    // Forgets the attached board (its layer is going); the random source stays.
    void DetachChessBoard(const ChessBoard* board);
    // The forecast of the attached board's settlement.
    void Predict();
    // The attached board's kinds, logged under the title ("Dump ChessBoard"
    // when none); nothing when a cell has no piece.
    void DumpChessBoard(const char* title = nullptr);

    // ---- what the board calls from the life cycle and the guide ----
    int GetFightMode() const { return m_fightMode; }
    int GetActMode() const { return m_actMode; }
    // Resumes a deferred round once the board plays again.
    void OnChessBoardStateChanged();
    // Casts the passive skills of settlement time.
    void OnSettleBegin();
    void SaveData();
    void LoadChessBoard();
    void TagChessLayout();
    bool IsChessLayoutValid();
    void RevertChessLayout();
    void PrepairNextForceMove();
    // The cells the guide forces the next move into; false when it forces none.
    bool GetForceMoveRect(engine::Rect& rect);
    void SetGuideLayerMaskFlag(bool on);
    // Whether the board asked for the forced move's mask.
    bool IsGuideLayerNeedMask();
    // The values of the guide's tip of that kind in that round (below 0: the
    // own round counter), or null when there is none.
    const std::vector<int>* GetEventInfo(int kind, int round);
    // The arrow of the forced move in board-picture space, or null.
    engine::Node* CreateGuideArrow();
    // The guide's tip template for an event kind and round, or null.
    const char* GetEvnetTipCfg(int kind, int round);

    // ---- the prepared board skill, as the board reads it ----
    int GetBoardSkillEffectType();   // 1 clear, 2 colour change, 3 freeze, 4 bonus, 5 bomb, other shine
    int GetBoardSkillEffectValue();  // add (non-zero) or remove; clear type; new kind
    int GetBoardSkillClearEffectCommand();
    int GetBoardSkillArgvFormulaId();
    std::vector<int> GetBoardSkillTargetSet();
    std::vector<int> GetBoardSkillTargetEffectPointSet();
    // True when all the given line bits are set (1 row line, 2 column line, 3 cross).
    bool TestDeutericEffect(int bits);

    // Keeps the gate's energy cost, background and name under its pass id
    // (a later gate of that id replaces them); the config is not kept.
    void AddPassInfo(const GatePointConfig* config);

    // PvP fight messages
    // Sends the own fighter for an "onGetFightInfo" of that type.
    void ReportMyFightInfo(int type);
    // The rival's fighter: fight mode 3 and its side.
    void OnPVPFightInfo(const Json::Value& info);
    // A relayed action; the echo of an own action is ignored.
    void OnPVPAction(const Json::Value& action);
    // A side's round ended: the next begins with the listed skills.
    void OnPVPRoundOver(const Json::Value& over);
    void SetTimePauseEnd(double endMs);
    void SetTimeOutFlag(int type);
    // fight screens (b): the "type" of the PvP result push (2 qualifying).
    int GetTimeOutFlag();
    // The casual match's rewards.
    void clearCasualReward();
    void pushCasualReward(const RESOUCRE_INFO& reward);
    // fight screens (b): a copy of the casual match's rewards, in order.
    std::vector<RESOUCRE_INFO> getCasualReward();
    // The own fighter as a room or match request carries it.
    Json::Value GenerateMyFightInfo();

private:
    CFightMgr();
    ~CFightMgr() override;
    // Runs the own passive skill's items of one timing; the number run.
    int CastPassiveSkill(int timing);

    // life cycle, modes and turn flow
    int m_passId = 0;
    int m_gateFootPrint = -1;
    int m_monsterGroupIndex = 0;
    int m_monsterGroupSize = 0;
    int m_fightResult = 0;
    int m_orgUserLevel = 0;
    int m_orgUserEnergy = 0;
    double m_orgUserExp = 0;
    int m_passTime = 0;
    int m_fightMode = 1;
    int m_actMode = 0;
    bool m_settingOpen = false;  // fight screens (b)
    bool m_loading = false;
    bool m_roundDeferred = false;
    bool m_settleSkillsRunning = false;
    bool m_pvpActionOpen = false;
    std::unique_ptr<Json::Value> m_enemyLaterAction;
    NetFightRebirth* m_fightRebirth = nullptr;
    NetFightPVEResultSave* m_fightPVEResultSave = nullptr;
    NetFightPVPFighterInfo* m_fightPVPFighterInfo = nullptr;
    NetOnGetFightInfo* m_onGetFightInfo = nullptr;
    NetOnFightInfo* m_onFightInfo = nullptr;
    NetOnFightPVPStart* m_onFightPVPStart = nullptr;
    NetFightPVPAction* m_fightPVPAction = nullptr;
    NetOnFightPVPAction* m_onFightPVPAction = nullptr;
    NetFightPVPRoundOver* m_fightPVPRoundOver = nullptr;
    NetOnFightPVPRoundOver* m_onFightPVPRoundOver = nullptr;
    NetOnFightPVPPause* m_onFightPVPPause = nullptr;
    NetFightPVPSurrender* m_fightPVPSurrender = nullptr;
    NetOnFightPVPResult* m_onFightPVPResult = nullptr;
    NetRewardCasualPvp* m_rewardCasualPvp = nullptr;

    // loading the two sides and the gate
    std::map<int, PASS_INFO> m_passInfo;
    std::vector<MONSTER_DROP> m_monsterDrops;
    std::unique_ptr<Json::Value> m_firstPassReward;
    std::vector<BagDB*> m_myTeamHeroes;  // retained
    int m_groupSkillId = 0;
    int m_bombDamageFormulaId = 0;
    int m_groupSkillStartRound = 0;
    int m_groupSkillInterval = 0;

    // casting and buffs
    // The units a value effect changes: 1 to 4 when held per unit, else 0.
    static std::vector<int> EffectUnits(const SKILL_EFFECT_ARG& effect);
    int m_castUnit = 0;
    int m_castSkillId = 0;
    int m_castSkillLevel = 0;
    ConfirmLayer* m_skillConfirm = nullptr;  // not retained: it closes itself
    PVP_ACTION_RECORD m_pvpActionRecord;

    // board skills and targeting
    Chess* boardSkillPieceAt(int index) const;
    void addBoardSkillShapeCells(int index);
    bool m_boardSkillTargeting = false;
    SKILL_EFFECT_ARG m_boardSkillEffect;
    int m_pickedRow = -1;  // the piece touched last while targeting
    int m_pickedColumn = -1;
    int m_boardSkillAnchor = -1;
    std::vector<int> m_boardSkillEffectPoints;  // where the line and cross animations show
    int m_deutericEffect = 0;                   // 1 whole rows taken, 2 whole columns taken
    std::vector<int> m_boardSkillTargets;
    std::vector<int> m_boardSkillClearCommands;  // taken from the back

    // the fight save
    std::string m_saveFileName;  // empty: no user, nothing is saved
    std::vector<int> m_unFinPassIds;

    // records and values
    FIGHT_INFO m_fightInfo[kFightSides];
    FIGHT_INFO m_snapshot[kFightSides];
    std::map<int, int> m_statistics;
    SCENE_INFO m_sceneInfo;
    FIGHT_RESULT m_fightResultRecord;
    // What a bad side or index answers: fresh at every such call, so writes
    // through it reach no live value.
    FIGHT_INFO m_scratchInfo;
    qk::TEncryptType<float> m_scratchValue;
    FightRandom m_random;

    // ---- guide fights ----
    struct GuideTip {
        std::vector<int> status;  // one value: 1 pending, 2 done
        std::string name;         // the message box template
    };
    std::vector<int> m_guideKinds;
    std::vector<std::string> m_forceMoves;
    size_t m_forceMoveIndex = 0;
    std::vector<int> m_forcedLayout;
    std::vector<int> m_taggedLayout;
    int m_taggedSteps = 0;
    int m_expectedSteps = 0;
    std::vector<int> m_lastSeenLayout;
    std::map<int, std::map<int, GuideTip>> m_guideTips;
    std::string m_joinTip;
    std::string m_unlockText;
    std::vector<int> m_joinSlots;
    int m_guideExtraSkill = 0;
    int m_focusSkillSlot = 0;
    int m_focusSkillTriggerRound = 0;
    int m_notifyGuideStep = 0;
    int m_actionFocusTimes = 0;
    bool m_guideForbidResume = false;
    bool m_guideMaskWanted = false;
    bool m_revertingLayout = false;
    void ReadGuideTips(const char* section, const char* key, int kind);
    // The current forced move's numbers: column, row, directions; false when
    // it has fewer than three.
    bool ParseForceMove(std::vector<int>& numbers);
    // Ends the forced moves, with the reason logged.
    void DropForceMoves(const char* why);
    ChessBoard* m_chessBoard = nullptr;
    int m_chessRows = 0;
    int m_chessColumns = 0;
};

}  // namespace kelvo
