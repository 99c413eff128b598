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
// player), 0.8 otherwise.
void ChangeIntervalForMode(int fightMode);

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
