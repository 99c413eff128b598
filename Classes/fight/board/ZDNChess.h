// The 6 x 7 board of coloured pieces: kinds and their pictures and keys, the
// board's timings and its geometry. Coordinates are in the board picture's
// own space: a 5-point border on the left and at the bottom, row 0 at the top.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace kelvo {

// 0 red, 1 green, 2 blue (attack), 3 yellow (energy), 4 pink (healing),
// 5 empty; -1 a vanished piece awaiting its refill.
using KindOfChess = int;

// Picture of a kind, null outside 0..5.
const char* GetChessPicture(KindOfChess kind);
// Colour name used in the status keys ("Red" ... "NoEffect"), null outside 0..5.
const char* GetChessColorName(KindOfChess kind);
// Configured vanish animation of a kind, null outside 0..5.
const char* GetChessDisappKey(KindOfChess kind);
// The factory's records in the order it stores them: 0, 1, 2, 3, 5, 4.
extern const KindOfChess kChessFactoryOrder[6];
// The factory's clamp of a kind into 0..5.
inline KindOfChess ClampChessKind(KindOfChess kind) { return kind < 0 ? 0 : (kind > 5 ? 5 : kind); }

// Status slots of a piece.
enum ChessStatusSlot {
    kChessShine = 0,
    kChessFreeze = 1,
    kChessBonus = 2,
    kChessRunMark = 3,
    kChessActReward = 4,
    kChessBomb = 5
};
// The layout key of a slot's node for a kind and value (empty for a
// vanished piece: it has no colour name).
std::string GetChessStatusKey(int slot, KindOfChess kind, int value);

// The board's timings, rescaled by ChangeInterval from their base values.
extern float dropDuration;             // fall of one piece, refill base time
extern float ElasticDuration;          // landing and bounce swings
extern float disAppDuration;           // vanishing of one group
extern float comboAppDealy;            // from a group's vanishing to its combo event
extern float dropDurationAfterDisapp;  // from the last group's vanishing to the fall
// Base x factor, never compounding: 0.6 in fight mode 3 (player against
// player), 0.8 otherwise. Without an argument the fight manager's current
// fight mode decides; tools without a manager give the mode.
void ChangeInterval();
void ChangeInterval(int fightMode);

// 0 <= x <= 640 and 0 <= y <= 540, bounds included.
bool IsPointInBoard(const engine::Point& point);
// Clamps to the centres of the outermost cells: 45..595 x 45..495.
void FormatBoardPos(engine::Point& point);
// The standard centre of a cell.
engine::Point GetChessStdPos(int row, int column, int rows = 6, float cellWidth = 90.0f, float cellHeight = 90.0f);
// The cell under a board point (divisions truncated toward zero).
void GetChessCellOfPoint(const engine::Point& point, int& column, int& row, int rows = 6, float cellWidth = 90.0f,
                         float cellHeight = 90.0f);
// First-screen count / cells, except exactly all cells gives 1.5.
double GetFirstScrBonus(int firstScreenCount, int cells = 42);

}  // namespace kelvo

// ---- the board's objects ----------------------------------------------------

#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "math/qkEncryptType.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine
namespace qk {
class qkAVLTree;
class qkList;
class qkShaderSprite;
struct qkListNode;
}  // namespace qk

namespace kelvo {

class ChessBoard;

// One kind's record: kind and picture.
class ChessConfigInfo : public engine::Object {
public:
    static ChessConfigInfo* create(KindOfChess kind, const char* picture);  // one reference, the caller's
    KindOfChess kind = 0;
    std::string picture;
};

// One piece. Its picture is a child of the board picture; status nodes are
// children of the picture.
class Chess : public engine::Object {
public:
    Chess();
    ~Chess() override;

    void changeKindOf(const char* picture, KindOfChess kind);
    void makeEmpty() { changeKindOf(nullptr, -1); }
    bool IsEmpty() const { return m_kind == -1; }
    bool isEqualChess(const Chess* other) const { return other && m_kind != -1 && m_kind == other->m_kind; }

    // The slot's node; an existing node (and its value) stays. Null with an
    // assertion on a vanished piece (it has no colour name).
    engine::Node* AddStatus(int slot, int value);
    void DelStatus(int slot);
    void ClearAllStatus();
    bool TestStatus(int slot) const { return slot >= 0 && slot < 6 && m_statusNodes[slot] != nullptr; }
    int GetStatusValue(int slot) const { return slot >= 0 && slot < 6 ? m_statusValues[slot] : 0; }
    void SetTransingKind(KindOfChess kind) { m_transingKind = kind; }
    KindOfChess GetTransingKind() const { return m_transingKind; }
    static std::string GetActRewardNodConfig(int value);
    // A new piece (one reference, the caller's) with this piece's kind, row,
    // column, statuses and their values, its picture a new sprite of the kind's
    // configured picture where this piece's picture stands; for the cursor.
    Chess* copyChess(const class ChessFactory& factory) const;

    qk::qkShaderSprite* getPicture() const { return m_picture; }
    int getRow() const { return m_row; }
    int getColumn() const { return m_column; }
    void setRow(int row) { m_row = row; }
    void setColumn(int column) { m_column = column; }
    KindOfChess getKind() const { return m_kind; }

private:
    // Builds, keeps and shows the slot's node; fresh plays the freeze.
    engine::Node* attachStatus(int slot, int value, bool fresh);

    qk::qkShaderSprite* m_picture = nullptr;
    engine::Node* m_statusNodes[6] = {};
    int m_statusValues[6] = {};
    int m_row = 0;
    int m_column = 0;
    KindOfChess m_kind = -1;
    KindOfChess m_transingKind = -1;
};

// Kind records in the order added (0, 1, 2, 3, 5, 4).
class ChessFactory : public engine::Object {
public:
    ~ChessFactory() override;
    // Keeps the first record of a kind; takes over the caller's reference.
    void addChessConfigInfo(ChessConfigInfo* info);
    ChessConfigInfo* getChessConfigInfo(KindOfChess kind) const;
    // A new piece (one reference, the caller's) of the kind clamped to 0..5.
    Chess* create(KindOfChess kind);
    // Changes the piece when the kind has a record; -1 is ignored.
    void change(Chess* piece, KindOfChess kind);

private:
    std::vector<ChessConfigInfo*> m_infos;
};

// One eliminated group for the delegate.
struct ELIMINATE_CHESS_INFO {
    unsigned int type = 1;  // 1 settlement runs, 2 skill clear (value 0), 3 skill clear (value not 0)
    const std::vector<Chess*>* pieces = nullptr;
};

class ChessDelegate {
public:
    virtual ~ChessDelegate() = default;
    virtual void effectHandle(ELIMINATE_CHESS_INFO* info) { (void)info; }
    virtual void settlementHandle() {}
    virtual void OnExchangeChess() {}
    virtual void OnSettleBegin() {}
    ChessBoard* m_chessBoard = nullptr;
};

// Sees the fall and the refill as they happen (the replay tool, tests).
// Cells are row x columns + column.
class ChessBoardWatcher {
public:
    virtual ~ChessBoardWatcher() = default;
    // One fall: each moved piece's cell before and after, in the order moved.
    virtual void OnChessFall(const std::vector<std::pair<int, int>>& moves) { (void)moves; }
    // One refill in refill order; fromList: the kind came from the random
    // list (a forecast recorded it) rather than a fresh draw.
    virtual void OnChessRefill(const std::vector<int>& cells, const std::vector<int>& kinds,
                               const std::vector<bool>& fromList) {
        (void)cells;
        (void)kinds;
        (void)fromList;
    }
};

// The held piece and the copy that follows the finger.
class ChessCursor : public engine::Object {
public:
    ~ChessCursor() override { clean(); }
    void copy(Chess* piece, const ChessFactory& factory);
    void clean();
    bool isActive() const { return m_active; }
    Chess* getCopy() const { return m_copy; }
    Chess* getHeld() const { return m_held; }

private:
    bool m_active = false;
    Chess* m_copy = nullptr;
    Chess* m_held = nullptr;
};

enum GameState { kGamePlaying = 0, kGameSettling = 1, kGameSkillEffect = 2 };

class ChessBoard : public engine::Object {
public:
    class ChessGroupLinks;

    // One run of three or more equal pieces, first to last along its line.
    class ChessGroup : public engine::Object {
    public:
        // The node of the search's list that holds the set this run is in.
        qk::qkListNode* linksNode = nullptr;
        int first = 0;
        int last = 0;
        int line = 0;
        KindOfChess kind = -1;
        ChessGroupLinks* getLinks() const;
        // Cell index (row x columns + column) of position i along the run.
        int cellAt(int i, int columns) const;
    };
    // A run along a row: first and last are columns, line is the row.
    class ChessColumnGroup : public ChessGroup {};
    // A run down a column: first and last are rows, line is the column.
    class ChessRowGroup : public ChessGroup {};

    // Runs that belong together: a list and a dictionary keyed by the run,
    // both in the order the runs joined.
    class ChessGroupLinks : public engine::Object {
    public:
        ChessGroupLinks();
        ~ChessGroupLinks() override;
        ChessGroupLinks(const ChessGroupLinks&) = delete;
        ChessGroupLinks& operator=(const ChessGroupLinks&) = delete;
        // Appends the run (retained) to the list and the dictionary.
        void addGroup(ChessGroup* run);
        // Appends the other set's runs, pointed to this set's links node (the
        // node of this set's first run), and its dictionary entries.
        void moveFrom(ChessGroupLinks* other);
        qk::qkList* getGroups() const { return m_groups; }
        qk::qkAVLTree* getGroupTree() const { return m_groupTree; }

    private:
        qk::qkList* m_groups;
        qk::qkAVLTree* m_groupTree;
    };

    ChessBoard(int rows, int columns, float cellWidth, float cellHeight);
    ~ChessBoard() override;

    void initChessBoard(bool reload);
    Chess* addChess(int column, int row, KindOfChess kind);
    Chess* getChess(int column, int row) const;
    Chess* getChessClip(int column, int row) const;
    engine::Point GetChessStdPos(int row, int column) const;
    engine::Point GetChessStdPos(const Chess* piece) const;
    void AdjustChessPos(Chess* piece);
    void getRowAndColumnWithUI(int& column, int& row, const engine::Point& point) const;
    Chess* getChessWithUI(const engine::Point& point) const;
    ChessConfigInfo* getChessConfigInfo(KindOfChess kind) const { return m_factory->getChessConfigInfo(kind); }
    std::vector<int> GetChessKeySet() const { return m_keySet; }
    // Row-major kinds (kNoPieceKind where a cell has no piece), for the forecast.
    std::vector<int> GetBoardKinds() const;

    qk::TEncryptType<int> getMovingSteps() const { return m_movingSteps; }
    void SetMovingSteps(int steps) { m_movingSteps = steps; }
    // Adds delta to the steps, held to int's range: rewards, costs and
    // action points come from data.
    void AddMovingSteps(long long delta);
    // The steps of a new round from the player's maximum action points
    // (status 12 of the side): endless trials and the world boss add them
    // once, in the side's first round; other fights refill to them.
    void recoveryMovingSteps();
    // Playing again, with the round's steps.
    void startNewRoundGame();
    void setChessDelegate(ChessDelegate* delegate);
    ChessDelegate* getChessDelegate() const { return m_delegate; }
    void setWatcher(ChessBoardWatcher* watcher) { m_watcher = watcher; }
    int getChain() const { return m_chain; }
    // From a settlement's start until its first refill.
    bool isFirstScreen() const { return m_firstScreen; }
    int GetFirstScrEliminateCount() const { return m_firstScreenCount; }
    double getFirstScrBonus() const { return GetFirstScrBonus(m_firstScreenCount, m_rows * m_columns); }
    void setState(GameState state);
    GameState getState() const { return m_state; }
    bool isPlaying() const { return m_state == kGamePlaying; }
    bool isSettling() const { return m_state == kGameSettling; }
    bool isRunning() const { return m_runningCount > 0; }
    bool isColorTransing() const { return m_state == kGameSkillEffect && m_colorChangeKind != -1; }

    // Matching and the settlement loop.
    void findCanEliminateChesses(bool markOnly);
    void MarkCanEliminateChesses();
    void settlementStage();
    void canEliminateChessesHandle();
    void canEliminateChessesHandleAgain();
    void showCanEliminateChesses(bool withEffect);
    void NotifyChessDisapp();
    const std::vector<std::vector<Chess*>>& getGroups() const { return m_groups; }
    const std::vector<int>& getRunCells() const { return m_runCells; }
    const std::vector<uint64_t>& getCurrentRunMasks() const { return m_currentMasks; }

    // Drag and exchange.
    bool pickUpChess(engine::Touch* touch);
    void moveChess(engine::Touch* touch);
    void exchangeChess(Chess* held, Chess* target);
    void exchangeChess(Chess* target) { exchangeChess(m_cursor->getHeld(), target); }
    void throwChess();
    void runningFinish();
    Chess* getChessClipAndLimitedStep(int column, int row, int limit) const;
    Chess* getChessWithTouch(engine::Touch* touch) const;
    const ChessCursor* getCursor() const { return m_cursor; }
    bool isThrowPending() const { return m_throwPending; }

    // Board skill effects.
    void skillEffect();
    void AddTargetStatus(const std::vector<int>& cells, int slot, int value);
    void DelTargetStatus(const std::vector<int>& cells, int slot);
    void OnSkillClear(int value, int command);
    void OnSkillTransColor();
    void TransColor(const std::vector<int>& cells, KindOfChess kind);
    void replaceChessKind(Chess* piece, KindOfChess kind);
    void TransChess(Chess* piece) { replaceChessKind(piece, piece->GetTransingKind()); }
    void OnTransChessEnd(Chess* piece);
    void OnTransColorEnd();

    // Fall and refill.
    void dropResidueChesses();
    void dropExchangeChess(Chess* hole, Chess* piece);
    void additionalDropChesses();

    qk::qkShaderSprite* getBoardPicture() const { return m_boardPicture; }
    int getRows() const { return m_rows; }
    int getColumns() const { return m_columns; }

private:
    void init();
    void filterCanEliminate();
    void after(float delay, void (ChessBoard::*step)());
    void dip(Chess* piece, float delay);
    engine::Point boardOffset() const;
    engine::Point touchPoint(engine::Touch* touch) const;

    KindOfChess m_colorChangeKind = -1;
    GameState m_state = kGamePlaying;
    bool m_throwPending = false;
    bool m_skillClearShown = false;  // a board skill's clear vanishes and falls
    int m_runningCount = 0;
    bool m_firstScreen = true;
    ChessCursor* m_cursor = nullptr;
    ChessFactory* m_factory = nullptr;
    qk::qkShaderSprite* m_boardPicture = nullptr;
    std::vector<Chess*> m_pieces;  // row-major, owned
    int m_rows;
    int m_columns;
    float m_cellWidth;
    float m_cellHeight;
    qk::TEncryptType<int> m_movingSteps;
    int m_firstScreenCount = 0;
    int m_chain = 0;
    std::vector<int> m_keySet;
    std::vector<int> m_runCells;
    std::vector<uint64_t> m_previousMasks;
    std::vector<uint64_t> m_currentMasks;
    ChessDelegate* m_delegate = nullptr;
    ChessBoardWatcher* m_watcher = nullptr;
    std::vector<std::vector<Chess*>> m_groups;               // distinct pieces in group order
    std::vector<std::pair<int, Chess*>> m_vanishingColumns;  // column, first piece, in the order met
};

}  // namespace kelvo
