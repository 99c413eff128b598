// The fight's random source: every new piece kind comes from here, never
// from the board. Kinds are handed out from a list with a cursor (a guide
// preloads forced kinds; a forecast records what it draws and rewinds), so
// that a settlement can be forecast before it is shown and both players of a
// synchronised fight see the same board. Fresh kinds come from the
// process-wide lrand48 sequence, which belongs to the fight: nothing else of
// the board draws from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

// A cell of a forecast step.
struct CHESS_INFO {
    int row;
    int column;
    CHESS_INFO(int r, int c) : row(r), column(c) {}
};

// One group of a forecast: its kind and its cells in the order found.
struct PREDICTION_STEP {
    int kind = 0;
    std::vector<CHESS_INFO> cells;
};

// The forecast of one settlement.
struct PREDICTION {
    int firstScreenGroups = 0;
    double firstScreenShare = 0.0;  // first-screen cells / columns / rows
    std::vector<PREDICTION_STEP> steps;
};

// Marks a cell without a piece in the kinds handed to Predict.
constexpr int kNoPieceKind = -2;

class FightRandom {
public:
    // Seeds srand48 with the engine layer's tick count (low 32 bits kept) and
    // rebuilds the shuffled cells. Answers the seed.
    uint32_t Attach(int rows, int columns);
    // Seeds with a given value instead of the clock (the replay tool).
    void AttachWithSeed(int rows, int columns, uint32_t seed);

    // List entries first while the cursor is inside the list; then a fresh
    // kind in low..min(high, highest kind), appended when record is non-zero.
    int ChessRandom(int low, int high, int record);
    // n distinct random cells (n clamped to 0..cells); reshuffles every call.
    std::vector<int> RandomPointIndexs(int n);

    // Forecasts the settlement of a board given as row-major kinds (rows x
    // columns; kNoPieceKind for a cell without a piece, which keeps the
    // previous forecast). Draws recorded kinds and rewinds the cursor.
    bool Predict(const std::vector<int>& kinds);
    const PREDICTION& GetPredictInfo() const { return m_prediction; }
    // Kinds the last forecast took, from the cursor on.
    int GetPredictDrawCount() const { return m_predictDrawn; }
    void CheckPredictResult() {}

    // Preloads the list and cursor (guide data, the replay tool, tests).
    void SetRandomList(const std::vector<int>& kinds, int cursor);
    const std::vector<int>& GetRandomList() const { return m_randomList; }
    int GetCursor() const { return m_cursor; }
    void SetCursor(int cursor) { m_cursor = cursor; }
    // The highest kind a fresh draw may give ("MaxChessType" - 1).
    void SetHighestKind(int kind);
    int GetHighestKind() const { return m_highestKind; }
    // Empties the list and forecast (the manager's reset).
    void Reset();

    // The 48-bit state of the lrand48 sequence, low word first; reading it
    // leaves the sequence where it was.
    static uint64_t GeneratorState();
    static void SetGeneratorState(uint64_t state);
    // Puts back a saved position: the list with its cursor, the shuffled
    // cells and the generator. False, with nothing changed, when the cells
    // are no order of this board's cells or the cursor lies past the list.
    bool Restore(const std::vector<int>& list, int cursor, const std::vector<int>& cells, uint64_t state);

    const std::vector<int>& GetShuffledCells() const { return m_shuffledCells; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }

    // A forecast stops after this many passes: a board that never settles.
    static constexpr int kMaxPredictPasses = 200;

private:
    void shuffleCells();

    std::vector<int> m_randomList;
    int m_cursor = 0;
    int m_highestKind = 4;
    bool m_lowKindReported = false;
    std::vector<int> m_shuffledCells;
    int m_rows = 0;
    int m_columns = 0;
    PREDICTION m_prediction;
    int m_predictDrawn = 0;
};

// The project's own Fisher-Yates over lrand48: for i from n - 1 down to 1,
// j = lrand48() % (i + 1). The same draws on every C++ library.
void FightShuffle(std::vector<int>& values);

// Formats into a 1024-byte buffer and writes the text to standard output
// (and to the trace sink, when one is set).
void FightTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Receives every fight trace text as well (tests, the replay tool); null
// stops forwarding.
using FightTraceSink = void (*)(const char* text, void* context);
void SetFightTraceSink(FightTraceSink sink, void* context);

// "0" for -1 up to "6" for 5, "?" otherwise.
const char* GetChessColorDesc(int kind);
// "------------- title: --------------" and one line of "%2s " per row to
// the console trace.
void LogChessBoard(const std::vector<int>& kinds, int columns, const char* title);

}  // namespace kelvo
