// A whole fight replayed from a fixture through the headless start: the
// real board, manager and controller on the engine's manual clock, the
// inputs as touches on the board, the round-over button and hero taps. The
// trace is JSON lines, one per event with the virtual time in
// milliseconds, floats as "%.9g", no pointers; the same fixture gives the
// same bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "FightFixture.h"

namespace engine {
class GLContext;
}

namespace kelvo {

class FightPresenter;
class HeroFrame;

struct FightReplayOptions {
    // The length of one frame of the manual clock in microseconds (1 ms by
    // default; the bench runs 1/60 s frames).
    int frameMicros = 1000;
    // Called between the touches of a drag and before every other input
    // (tests: visual nodes, masked values, a stray draw).
    std::function<void()> betweenInputs;
    // Called on every call of the controller's presenter (tests: visual
    // nodes stepped on every display step).
    std::function<void()> presenterCall;
    // Called after each exchange of pieces with its 1-based count.
    std::function<void(int)> afterSwap;
    // Makes the presenter every presenter call is forwarded to, for the
    // controller it is given (the fight drawn on a GL context).
    std::function<std::unique_ptr<FightPresenter>(HeroFrame*)> screen;
    // Called after every frame's step (the bench times the frames).
    std::function<void()> afterFrame;
    // Writes nothing (the bench).
    bool quiet = false;
    // The save goes to the engine's writable folder: a fresh fight removes
    // the old save first; resume reads it instead of dealing and stops
    // after the resumed state line.
    bool resume = false;
    // With resume: the fight goes on with that input (from 1), of which a
    // drag has made resumeMoves moves already (0: the resumed state only).
    int resumeInput = 0;
    int resumeMoves = 0;
    // After every exchange the save is copied to DIR/K.data, K its count.
    std::string saveCopiesDir;
    // After the exchange of that count the state line goes to *state too.
    int stateAtSwap = 0;
    std::string* state = nullptr;
    // At that exchange the save is copied here too (a second process
    // resumes from it).
    std::string saveCopyPath;
};

struct FightReplayCounts {
    int groups = 0;
    int settlements = 0;
    int rounds = 0;
    int swaps = 0;
    int frames = 0;
};

// False (with the reason) when an input does not fit the board or the
// fight never comes to rest; the trace then ends with a "stopped" line
// saying why. A number that is not finite is written as null, and its line
// ends with "raw", the texts of such numbers in order. Runs in the director's scene (its own when none
// runs) and puts the engine clock and the manager back afterwards.
bool RunFightReplay(const FightFixture& fixture, const FightReplayOptions& options, std::string& out,
                    std::string& error, FightReplayCounts* counts = nullptr);

// The fight drawn: an offscreen context of the replay's window (the design
// size), current, with the director's view on it, and the fight screen's
// presenter set as the options' screen. Null (options unchanged) without GL.
std::unique_ptr<engine::GLContext> OpenFightScreen(FightReplayOptions& options);

}  // namespace kelvo
