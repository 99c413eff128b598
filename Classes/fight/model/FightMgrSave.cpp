// The fight save: the whole PvE fight in one record-tree document, written
// after every move and read back when a fight is resumed, and the gate
// footprint that ties the save to its gate.
#include "fight/model/FightMgr.h"

#include <json/json.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/base/Macros.h"
#include "fight/board/ZDNChess.h"
#include "engine/services/SaveWriter.h"
#include "io/qkDocument.h"
#include "shell/GameSingleton.h"
#include "shell/ui/TipBox.h"
#include "world/CustomizeChallengeMgr.h"

namespace kelvo {

namespace {

// ---- the document's layout ----

constexpr const char* kSaveHeader = "Fight";
// The random trunk came later: readers of version 3 skip a trunk they do
// not know, so the version stays.
constexpr const char* kSaveVersion = "3";

// Root trunks.
constexpr int kBoardTrunk = 0;
constexpr int kStatisticsTrunk = 9;
constexpr int kKeyTrunk = 10;
constexpr int kRandomTrunk = 11;

// The random trunk: where the fight's random source stood, so that a
// resumed fight draws what the uninterrupted one would (and a restart of
// the app draws no new refills).
constexpr int kGeneratorTag = 1;  // the 48-bit state as one long long
constexpr int kCursorTag = 2;
constexpr int kListCountTag = 3;
constexpr int kListTag = 4;   // the list's kinds, in order
constexpr int kCellsTag = 5;  // the shuffled cells, in order
// A fight draws a few dozen kinds a round: far more is no save of ours.
constexpr int kMaxSavedDraws = 1 << 16;
constexpr long long kGeneratorMask = (1LL << 48) - 1;

// The board trunk.
constexpr int kRowsTag = 1;
constexpr int kColumnsTag = 2;
constexpr int kStepsTag = 3;
constexpr int kKindTag = 4;
constexpr int kBonusTag = 5;
constexpr int kFrozenTag = 6;
constexpr int kRewardTag = 7;
constexpr int kBombTag = 8;

// Statistics 4 to 12, each under its own id.
constexpr int kFirstSavedStatistic = 4;
constexpr int kLastSavedStatistic = 12;

// The key values.
constexpr int kWorldSceneTag = 11;
constexpr int kAreaSceneTag = 12;
constexpr int kFootPrintTag = 13;
constexpr int kGroupIndexTag = 14;
constexpr int kFightModeTag = 15;
constexpr int kActModeTag = 16;
constexpr int kCountPointsTag = 17;
constexpr int kSelectTag = 18;
constexpr int kSideTrunk = 19;

// A side.
constexpr int kRoundTag = 20;
constexpr int kPassiveIdTag = 21;
constexpr int kPassiveLevelTag = 22;
constexpr int kBuffsTrunk = 23;
constexpr int kBuffCountTag = 24;
constexpr int kUnitTrunk = 45;
constexpr int kUnitFlagTag = 46;

// A buff: the effect item's seventeen words in the order they are written,
// each with its tag (words 4, 5 and 6 sit under 29, 31 and 30).
constexpr int kEffectWords = 17;
struct WordTag {
    int word;
    int tag;
};
constexpr std::array<WordTag, kEffectWords> kWordTags = {{{0, 25},
                                                          {1, 26},
                                                          {2, 27},
                                                          {3, 28},
                                                          {5, 31},
                                                          {4, 29},
                                                          {6, 30},
                                                          {7, 32},
                                                          {8, 33},
                                                          {9, 34},
                                                          {10, 35},
                                                          {11, 36},
                                                          {12, 37},
                                                          {13, 38},
                                                          {14, 39},
                                                          {15, 40},
                                                          {16, 41}}};
constexpr int kExpiryTag = 42;
constexpr int kAppliedTag = 43;
constexpr int kSavedValuesTrunk = 44;

constexpr int kMinPassId = 1;
constexpr int kMaxPassId = 10004;

// ---- private helpers ----

std::array<int, kEffectWords> EffectWords(const SKILL_EFFECT_ARG& e) {
    return {e.index,      e.count,      e.skillId,    e.level,     e.casterSide, e.casterUnit,
            e.targetUnit, e.targetSide, e.effectKind, e.buffKind,  e.duration,   e.fifth,
            e.formulaId,  e.skillGroup, e.attribute,  e.valueType, e.timing};
}

SKILL_EFFECT_ARG EffectFromWords(const std::array<int, kEffectWords>& w) {
    SKILL_EFFECT_ARG e;
    e.index = w[0];
    e.count = w[1];
    e.skillId = w[2];
    e.level = w[3];
    e.casterSide = w[4];
    e.casterUnit = w[5];
    e.targetUnit = w[6];
    e.targetSide = w[7];
    e.effectKind = w[8];
    e.buffKind = w[9];
    e.duration = w[10];
    e.fifth = w[11];
    e.formulaId = w[12];
    e.skillGroup = w[13];
    e.attribute = w[14];
    e.valueType = w[15];
    e.timing = w[16];
    return e;
}

// True when the trunk holds an int at (tag, index).
bool HasInt(const qk::qkDocTrunk* trunk, int tag, int index) {
    return trunk->getInt(tag, index, 0) == trunk->getInt(tag, index, -1);
}

void WriteBuff(qk::qkDocTrunk* buffs, const FIGHT_BUFF& buff) {
    const std::array<int, kEffectWords> words = EffectWords(buff.effect);
    for (const WordTag& wt : kWordTags) buffs->addInt(wt.tag, words[static_cast<size_t>(wt.word)]);
    buffs->addInt(kExpiryTag, buff.expiry);  // a timed buff: the low 32 bits of its end
    buffs->addInt(kAppliedTag, buff.applied ? 1 : 0);
    qk::qkDocTrunk* saved = buffs->addTrunk(kSavedValuesTrunk);
    for (int u = 0; u < kFightUnits; ++u) saved->addFloat(u, buff.saved[u]);
}

void WriteUnit(qk::qkDocTrunk* trunk, const FIGHT_UNIT_INFO& unit) {
    trunk->addInt(kUnitFlagTag, unit.flag ? 1 : 0);
    for (int t = 0; t < kFightValueTypes; ++t) {
        qk::qkDocTrunk* type = trunk->addTrunk(t);
        for (int a = 0; a < kFightAttributes; ++a) type->addTrunk(a)->addFloat(a, unit.value[t][a]);
    }
}

void WriteSide(qk::qkDocTrunk* trunk, const FIGHT_INFO& info) {
    trunk->addInt(kRoundTag, info.round);
    trunk->addInt(kPassiveIdTag, info.passiveSkillId);
    trunk->addInt(kPassiveLevelTag, info.passiveSkillLevel);
    trunk->addInt(kBuffCountTag, static_cast<int>(info.buffs.size()));
    qk::qkDocTrunk* buffs = trunk->addTrunk(kBuffsTrunk);
    for (const FIGHT_BUFF& buff : info.buffs) WriteBuff(buffs, buff);
    for (int u = 0; u < kFightUnits; ++u) WriteUnit(trunk->addTrunk(kUnitTrunk), info.units[u]);
}

// False (nothing added) when a cell has no piece.
bool WriteBoard(qk::qkDocTrunk* trunk, const ChessBoard& board) {
    const int rows = board.getRows();
    const int columns = board.getColumns();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (!board.getChess(column, row)) {
                engine::log("Fight save: cell (%d, %d) has no piece, the fight is not saved", column, row);
                return false;
            }
    trunk->addInt(kRowsTag, rows);
    trunk->addInt(kColumnsTag, columns);
    trunk->addInt(kStepsTag, board.getMovingSteps());
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const Chess* piece = board.getChess(column, row);
            trunk->addInt(kKindTag, piece->getKind());
            trunk->addInt(kBonusTag, piece->TestStatus(kChessBonus) ? 1 : 0);
            trunk->addInt(kFrozenTag, piece->TestStatus(kChessFreeze) ? 1 : 0);
            trunk->addInt(kRewardTag, piece->TestStatus(kChessActReward) ? piece->GetStatusValue(kChessActReward) : 0);
            trunk->addInt(kBombTag, piece->TestStatus(kChessBomb) ? piece->GetStatusValue(kChessBomb) : 0);
        }
    return true;
}

void WriteRandom(qk::qkDocTrunk* trunk, const FightRandom& random) {
    trunk->addLongLong(kGeneratorTag, static_cast<long long>(FightRandom::GeneratorState()));
    trunk->addInt(kCursorTag, random.GetCursor());
    trunk->addInt(kListCountTag, static_cast<int>(random.GetRandomList().size()));
    for (int kind : random.GetRandomList()) trunk->addInt(kListTag, kind);
    for (int cell : random.GetShuffledCells()) trunk->addInt(kCellsTag, cell);
}

// Without the trunk (an older save) the fight keeps its fresh seed; a trunk
// that does not fit is refused whole with one line.
void ReadRandom(const qk::qkDocTrunk* trunk, FightRandom& random) {
    if (!trunk) return;
    const long long state = trunk->getLongLong(kGeneratorTag, 0, -1);
    const int count = trunk->getInt(kListCountTag, 0, -1);
    const char* refused = nullptr;
    if (state < 0 || state > kGeneratorMask)
        refused = "no 48-bit generator state";
    else if (count < 0 || count > kMaxSavedDraws)
        refused = "a list length outside 0 to 65536";
    std::vector<int> list;
    std::vector<int> cells;
    if (!refused) {
        list.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count && !refused; ++i) {
            if (!HasInt(trunk, kListTag, i)) refused = "a list shorter than its length";
            list.push_back(trunk->getInt(kListTag, i, 0));
        }
        const int cellCount = random.GetRows() * random.GetColumns();
        for (int i = 0; i < cellCount && !refused; ++i) {
            if (!HasInt(trunk, kCellsTag, i)) refused = "fewer shuffled cells than the board has";
            cells.push_back(trunk->getInt(kCellsTag, i, 0));
        }
    }
    if (!refused && !random.Restore(list, trunk->getInt(kCursorTag, 0, -1), cells, static_cast<uint64_t>(state)))
        refused = "a cursor past the list or cells that are no order of the board's";
    if (refused) engine::log("Fight save: the random source is not restored (%s), the fight draws afresh", refused);
}

CustomizeChallengeMgr* Trial() { return CustomizeChallengeMgr::GetInstance(); }

// Hands the bytes to the save writer, which replaces the file atomically off
// the frame thread; a failure logs one line.
void WriteSaveDocument(qk::qkDocument& document, const std::string& name) {
    if (name.empty()) return;
    if (!document.saveFileInBackground(name.c_str(), false, false))
        engine::log("Fight save: %s could not be written", name.c_str());
}

// False for no file, another header or another version.
bool LoadSaveDocument(qk::qkDocument& document, const std::string& name) {
    if (name.empty()) return false;
    document.setHeader(kSaveHeader);
    // The writer puts the file in the writable folder; it is read from there.
    return document.loadWritablePathFile(name.c_str(), false) && document.getVersion() == kSaveVersion;
}

}  // namespace

// ---- the footprint and the unfinished gates ----

void CFightMgr::SetGateFootPrint(int gate) {
    m_gateFootPrint = gate;
    m_passId = gate;
}

int CFightMgr::GetGateFootPrint() { return m_gateFootPrint; }

bool CFightMgr::IsValidPassId(int id) { return id >= kMinPassId && id <= kMaxPassId; }

void CFightMgr::OnReceiveUnFinPassIds(const Json::Value& ids) {
    m_unFinPassIds.clear();
    if (!ids.isArray()) return;
    for (const Json::Value& id : ids)
        if (id.isInt()) m_unFinPassIds.push_back(id.asInt());
}

int CFightMgr::GetReloadPassId() {
    if (m_unFinPassIds.empty()) return 0;
    for (int id : m_unFinPassIds)
        if (id == m_gateFootPrint) return id;
    return m_unFinPassIds.front();
}

void CFightMgr::ClearGateFootPrint() {
    m_gateFootPrint = -1;
    qk::qkDocument document(kSaveHeader);
    document.setVersion(kSaveVersion);
    document.getRoot()->addTrunk(kKeyTrunk)->addInt(kFootPrintTag, -1);
    WriteSaveDocument(document, m_saveFileName);
    // The fight is over: nothing of it stays pending.
    engine::SaveWriter::shared().flush();
}

// ---- writing ----

void CFightMgr::SaveData() {
    // No save without a user (user id 0 names no file).
    if (GetFightMode() != 1 || m_saveFileName.empty()) return;
    if ((m_gateFootPrint == -1 || m_gateFootPrint == 0) && IsValidPassId(m_passId)) m_gateFootPrint = m_passId;
    if (!IsValidPassId(m_gateFootPrint)) {
        TipBox("Save Board Error", false);
        return;
    }
    if (!m_chessBoard) return;

    qk::qkDocument document(kSaveHeader);
    document.setVersion(kSaveVersion);
    qk::qkDocTrunk* root = document.getRoot();
    if (!WriteBoard(root->addTrunk(kBoardTrunk), *m_chessBoard)) return;

    qk::qkDocTrunk* statistics = root->addTrunk(kStatisticsTrunk);
    for (int id = kFirstSavedStatistic; id <= kLastSavedStatistic; ++id) statistics->addInt(id, StatisticsGet(id));

    qk::qkDocTrunk* keys = root->addTrunk(kKeyTrunk);
    GameSingleton* game = GameSingleton::shareGameSingleton();
    keys->addInt(kFootPrintTag, m_gateFootPrint);
    keys->addInt(kWorldSceneTag, game->getWorldSceneId());
    keys->addInt(kAreaSceneTag, game->getAreaSceneId());
    keys->addInt(kGroupIndexTag, m_monsterGroupIndex);
    keys->addInt(kFightModeTag, GetFightMode());
    keys->addInt(kActModeTag, GetActMode());
    keys->addInt(kCountPointsTag, Trial()->getCountPoints());
    keys->addInt(kSelectTag, Trial()->getSelect());
    for (int side = 0; side < kFightSides; ++side) WriteSide(keys->addTrunk(kSideTrunk), m_fightInfo[side]);
    WriteRandom(root->addTrunk(kRandomTrunk), m_random);

    WriteSaveDocument(document, m_saveFileName);
}

// ---- reading ----

void CFightMgr::LoadKeyValue() {
    const int userId = GameSingleton::shareGameSingleton()->GetUserId();
    if (userId == 0) {
        m_saveFileName.clear();
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "Fight_%d.data", userId);
    m_saveFileName = name;

    qk::qkDocument document;
    if (!LoadSaveDocument(document, m_saveFileName)) return;
    const qk::qkDocTrunk* keys = document.getRoot()->getTrunk(kKeyTrunk, 0);
    if (!keys) return;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    game->setWorldSceneId(keys->getInt(kWorldSceneTag, 0, 0));
    game->setAreaSceneId(keys->getInt(kAreaSceneTag, 0, 0));
    SetGateFootPrint(keys->getInt(kFootPrintTag, 0, 0));
    m_monsterGroupIndex = keys->getInt(kGroupIndexTag, 0, 0);
    m_actMode = keys->getInt(kActModeTag, 0, 0);
    // The fight mode stays: a resumed fight is always a PvE fight.
    Trial()->setCountPoints(keys->getInt(kCountPointsTag, 0, 0));
    Trial()->setSelect(keys->getInt(kSelectTag, 0, 0));
}

void CFightMgr::LoadChessBoard() {
    if (!m_chessBoard) return;
    qk::qkDocument document;
    if (!LoadSaveDocument(document, m_saveFileName)) return;
    const qk::qkDocTrunk* cells = document.getRoot()->getTrunk(kBoardTrunk, 0);
    if (!cells) return;
    const int rows = cells->getInt(kRowsTag, 0, 0);
    const int columns = cells->getInt(kColumnsTag, 0, 0);
    // Pieces are dealt in cell order onto this board: a save of another size
    // cannot be laid out on it.
    if (rows != m_chessBoard->getRows() || columns != m_chessBoard->getColumns()) {
        engine::log("Fight save: a %d x %d board does not fit the %d x %d board", rows, columns,
                    m_chessBoard->getRows(), m_chessBoard->getColumns());
        return;
    }
    if (m_chessBoard->getChess(0, 0)) {
        engine::log("Fight save: the board is dealt already");
        return;
    }
    m_chessBoard->SetMovingSteps(cells->getInt(kStepsTag, 0, 0));
    int n = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column, ++n) {
            if (!HasInt(cells, kKindTag, n)) return;
            Chess* piece = m_chessBoard->addChess(column, row, cells->getInt(kKindTag, n, 0));
            if (!piece) return;
            if (cells->getInt(kBonusTag, n, 0) != 0) piece->AddStatus(kChessBonus, 1);
            if (cells->getInt(kFrozenTag, n, 0) != 0) piece->AddStatus(kChessFreeze, 1);
            if (const int reward = cells->getInt(kRewardTag, n, 0)) {
                Trial()->addActMove(reward);
                piece->AddStatus(kChessActReward, reward);
            }
            if (const int bomb = cells->getInt(kBombTag, n, 0)) piece->AddStatus(kChessBomb, bomb);
        }
    // The board came back whole: the draws go on from where they stood.
    ReadRandom(document.getRoot()->getTrunk(kRandomTrunk, 0), m_random);
}

void CFightMgr::LoadFightValue() {
    qk::qkDocument document;
    if (!LoadSaveDocument(document, m_saveFileName)) return;
    qk::qkDocTrunk* root = document.getRoot();
    StatisticsClear();
    const qk::qkDocTrunk* statistics = root->getTrunk(kStatisticsTrunk, 0);
    if (!statistics) return;
    for (int id = kFirstSavedStatistic; id <= kLastSavedStatistic; ++id)
        StatisticsUpdate(id, statistics->getInt(id, 0, 0));

    const qk::qkDocTrunk* keys = root->getTrunk(kKeyTrunk, 0);
    if (!keys) return;
    const int64_t now = GetServerTimeMs();
    for (int s = 0; s < kFightSides; ++s) {
        const qk::qkDocTrunk* side = keys->getTrunk(kSideTrunk, s);
        if (!side) return;
        FIGHT_INFO& info = m_fightInfo[s];
        info.round = side->getInt(kRoundTag, 0, 0);
        info.passiveSkillId = side->getInt(kPassiveIdTag, 0, 0);
        info.passiveSkillLevel = side->getInt(kPassiveLevelTag, 0, 0);
        // A second resume in one process must not hold the buffs twice.
        info.buffs.clear();
        const int count = side->getInt(kBuffCountTag, 0, 0);
        const qk::qkDocTrunk* buffs = side->getTrunk(kBuffsTrunk, 0);
        for (int b = 0; b < count; ++b) {
            const qk::qkDocTrunk* saved = buffs ? buffs->getTrunk(kSavedValuesTrunk, b) : nullptr;
            if (!saved) return;
            std::array<int, kEffectWords> words{};
            for (const WordTag& wt : kWordTags) words[static_cast<size_t>(wt.word)] = buffs->getInt(wt.tag, b, 0);
            FIGHT_BUFF buff;
            buff.effect = EffectFromWords(words);
            buff.expiry = buffs->getInt(kExpiryTag, b, 0);
            // The end nearest to the server clock with the saved low bits.
            if (buff.effect.buffKind == 2) buff.SetEndTimeMs(FIGHT_BUFF::NearestEndTimeMs(buff.expiry, now));
            buff.applied = buffs->getInt(kAppliedTag, b, 0) != 0 ? 1 : 0;
            for (int u = 0; u < kFightUnits; ++u) buff.saved[u] = saved->getFloat(u, 0, 0.0f);
            info.buffs.push_back(buff);
        }
        for (int u = 0; u < kFightUnits; ++u) {
            const qk::qkDocTrunk* unitTrunk = side->getTrunk(kUnitTrunk, u);
            if (!unitTrunk) return;
            FIGHT_UNIT_INFO& unit = info.units[u];
            unit.flag = unitTrunk->getInt(kUnitFlagTag, 0, 0) != 0 ? 1 : 0;
            for (int t = 0; t < kFightValueTypes; ++t) {
                const qk::qkDocTrunk* type = unitTrunk->getTrunk(t, 0);
                for (int a = 0; a < kFightAttributes; ++a) {
                    const qk::qkDocTrunk* attribute = type ? type->getTrunk(a, 0) : nullptr;
                    unit.value[t][a] = attribute ? attribute->getFloat(a, 0, 0.0f) : 0.0f;
                }
            }
        }
    }
}

}  // namespace kelvo
