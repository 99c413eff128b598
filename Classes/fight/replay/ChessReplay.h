// A board replayed from its seed (or forced kinds) and the player's drags,
// as JSON lines, one per event, with the virtual time in milliseconds. The
// real board plays on the engine's manual clock, stepped in 1 ms frames; the
// drags reach it as injected touches at cell centres through a touch layer,
// and a delegate forecasts at settlement start as the fight screen does. The
// replay tool and the determinism tests use it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvo {

class ChessBoard;

struct ChessReplayDrag {
    int row = 0;
    int column = 0;
    std::string moves;  // 'U', 'D', 'L', 'R'
};

struct ChessReplayOptions {
    uint32_t seed = 0;
    std::string kinds;  // forced: the board's 42 digits, then the kinds that fall in ('1' to '6')
    int maxKind = -1;   // the highest fresh kind; -1 keeps 4
    bool pvp = false;   // fight mode 3: timings at 0.6
    // Called once the board is dealt, before the first round (tests: statuses).
    std::function<void(ChessBoard&)> prepare;
    // Called between the touches of a drag (tests: visual nodes added to the
    // running scene, masked values, a stray draw).
    std::function<void()> betweenMoves;
};

// "3 3 U; 5 5 U R": one drag per round. False (with the reason) when a drag
// is malformed.
bool ParseChessReplayDrags(const std::string& text, std::vector<ChessReplayDrag>& drags, std::string& error);

// The JSON lines. False (with the reason) when the options or a drag do not
// fit the board (a move off the board, a bad digit, a piece that cannot be
// picked up) or a settlement never ends. Runs in a scene of the director's
// (its own when none is running) and puts the engine clock back afterwards.
bool RunChessReplay(const ChessReplayOptions& options, const std::vector<ChessReplayDrag>& drags, std::string& out,
                    std::string& error);

}  // namespace kelvo
