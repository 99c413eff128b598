// The fight manager: the whole state of a fight and the value model through
// which the rest of the game reads fight quantities.
//
// Side 0 is the player's side, 1 the enemy; unit 0 is the side as a whole,
// 1 to 4 its heroes or monsters; value types 1 plain value, 2 percentage
// bonus, 3 additive bonus. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fight/FightInfo.h"
#include "fight/FightRandom.h"
#include "shell/Subject.h"

namespace engine {
class Touch;
}

namespace Json {
class Value;
}

namespace kelvo {

class Chess;
class ChessBoard;
struct GatePointConfig;
class skillConfig;

// Events of the board: 17 first screen over, 18 a group vanished, 19 steps
// used up (argument 0 each).
class CFightMgr : public Subject {
public:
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
    static std::vector<SKILL_EFFECT_ARG> FormatSkillEffectStrToArgs(int casterSide, int casterUnit, int skillId, int level);
    static bool CheckSkillIsBoardEffect(const SKILL_EFFECT_ARG& effect, int boardEffectType);
    qk::TEncryptType<float>& GetSkillTargetRef(const SKILL_EFFECT_ARG& effect, int unit);
    bool IsSkillNeedPostCastEffect(int unit, int skillId);
    static std::string GetSkillInfo(int skillId);

    // ---- life cycle, modes and turn flow ----
    bool IsLoading();
    float CalcValueBySkill(const SKILL_EFFECT_ARG& effect, float base, int unit);
    void CloseSkillConfirm();
    void OnActionEnd();
    bool IsRevertingChessLayout();

    // ---- loading the two sides and the gate ----
    int GetBombDamageFormulaId();

    // ---- casting and value skills, buffs ----
    bool TryCastSkill(const SKILL_EFFECT_ARG& effect);
    void OnCastSkillEnd(const SKILL_EFFECT_ARG& effect);
    // Forgets the skill of the action record sent with the next PvP action.
    void ForgetPVPActionSkill();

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

    // ---- result and revival ----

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
    int GetFightMode();
    int GetActMode();
    void OnChessBoardStateChanged();
    void OnSettleBegin();
    void SaveData();
    void LoadChessBoard();
    void TagChessLayout();
    bool IsChessLayoutValid();
    void RevertChessLayout();
    void PrepairNextForceMove();
    void SetGuideLayerMaskFlag(bool on);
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

private:
    // life cycle, modes and turn flow

    // loading the two sides and the gate

    // casting and buffs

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
    ChessBoard* m_chessBoard = nullptr;
    int m_chessRows = 0;
    int m_chessColumns = 0;
};

}  // namespace kelvo
