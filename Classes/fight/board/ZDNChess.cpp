/*
 * Maps piece kinds to their picture, colour and animation names, and holds the board's timings and
 * geometry. The kind lookups share one table, and its null answer for a kind outside 0 to 5 turns
 * into an empty string in the status keys. ChangeInterval rewrites the shared timing globals from
 * fixed bases. The geometry functions convert between cells, whose rows count down from the top,
 * and points, whose y grows upward.
 */
#include "fight/board/ZDNChess.h"

#include <cstdio>

#include "shell/NumberCast.h"

namespace kelvo {

namespace {

struct KindRow {
    const char* picture;
    const char* colour;
    const char* disapp;
};

// The index is the kind itself, so the order of these rows must not change.
const KindRow kKinds[6] = {
    {"red.png", "Red", "Fight_RedDisapp"},    {"green.png", "Green", "Fight_GreenDisapp"},
    {"blue.png", "Blue", "Fight_BlueDisapp"}, {"yellow.png", "Cp", "Fight_YellowDisapp"},
    {"pink.png", "Life", "Fight_PinkDisapp"}, {"empty.png", "NoEffect", "Fight_BlackDisapp"},
};

const KindRow* kindRow(KindOfChess kind) { return kind >= 0 && kind <= 5 ? &kKinds[kind] : nullptr; }

// Base values: each rescale starts from these, so factors never compound.
constexpr float kDropBase = 0.15f;
constexpr float kElasticBase = 0.2f;
constexpr float kDisappBase = 0.4f;
constexpr float kComboBase = 0.1f;

}  // namespace

const KindOfChess kChessFactoryOrder[6] = {0, 1, 2, 3, 5, 4};

float dropDuration = kDropBase;
float ElasticDuration = kElasticBase;
float disAppDuration = kDisappBase;
float comboAppDealy = kComboBase;
float dropDurationAfterDisapp = kElasticBase;

const char* GetChessPicture(KindOfChess kind) {
    const KindRow* row = kindRow(kind);
    return row ? row->picture : nullptr;
}

const char* GetChessColorName(KindOfChess kind) {
    const KindRow* row = kindRow(kind);
    return row ? row->colour : nullptr;
}

const char* GetChessDisappKey(KindOfChess kind) {
    const KindRow* row = kindRow(kind);
    return row ? row->disapp : nullptr;
}

std::string GetChessStatusKey(int slot, KindOfChess kind, int value) {
    const char* colour = GetChessColorName(kind);
    // Tested before the slot, so a vanished piece gets an empty key even for freeze and bomb,
    // whose keys hold no colour.
    if (!colour) return std::string();
    switch (slot) {
    case kChessShine:
    case kChessRunMark: return std::string("Fight_ChessShine_") + colour;
    case kChessFreeze: return "Fight_ChessFreeze";
    case kChessBonus: return std::string("Fight_ChessBonus_") + colour;
    case kChessActReward: {
        char text[64];
        snprintf(text, sizeof(text), "Fight_ChessActReward_%d", value);
        return text;
    }
    case kChessBomb: return "Fight_ChessBomb";
    default: return std::string();
    }
}

void ChangeInterval(int fightMode) {
    // The drop base of 0.15 becomes 0.09 in mode 3 and 0.12 in the others.
    const float factor = fightMode == 3 ? 0.6f : 0.8f;
    dropDuration = kDropBase * factor;
    ElasticDuration = kElasticBase * factor;
    disAppDuration = kDisappBase * factor;
    comboAppDealy = kComboBase * factor;
    dropDurationAfterDisapp = kElasticBase * factor;
}

bool IsPointInBoard(const engine::Point& point) {
    return point.x >= 0.0f && point.x <= 640.0f && point.y >= 0.0f && point.y <= 540.0f;
}

void FormatBoardPos(engine::Point& point) {
    if (point.x < 45.0f) point.x = 45.0f;
    if (point.x > 595.0f) point.x = 595.0f;
    if (point.y < 45.0f) point.y = 45.0f;
    if (point.y > 495.0f) point.y = 495.0f;
}

engine::Point GetChessStdPos(int row, int column, int rows, float cellWidth, float cellHeight) {
    // With cells of 90, row 5, column 0 of 6 rows has its centre at (50, 50), and row 0, column 6
    // at (590, 500).
    return engine::Point((static_cast<float>(column) + 0.5f) * cellWidth + 5.0f,
                         (static_cast<float>(rows - 1 - row) + 0.5f) * cellHeight + 5.0f);
}

void GetChessCellOfPoint(const engine::Point& point, int& column, int& row, int rows, float cellWidth,
                         float cellHeight) {
    // The result is not held to the board: with cells of 90 and 6 rows, x = 640 gives column 7 and
    // y = 540 gives row -1.
    column = ClampCast<int>(point.x / cellWidth);
    row = rows - 1 - ClampCast<int>(point.y / cellHeight);
}

double GetFirstScrBonus(int firstScreenCount, int cells) {
    // A jump, not a limit: 41 of 42 gives about 0.98, 42 of 42 gives 1.5.
    if (firstScreenCount == cells) return 1.5;
    return static_cast<double>(firstScreenCount) / cells;
}

}  // namespace kelvo
