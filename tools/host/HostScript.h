// The host's script: one command a line, what the activity and the player
// would do to the library. Blank lines and lines starting with "#" are
// skipped. Commands:
//   frames N                      N frames (0 to 1,000,000)
//   wait S                        S seconds of frames (0 to 3600)
//   until scene N [timeout S]     frames until scene N is current and has
//                                 entered (timeout default 30 s, at most 3600)
//   touch X Y                     a finger down and up at a design point
//   drag X1 Y1 X2 Y2 S            down, moves over S seconds (0 to 60), up
//   hold X Y                      a finger down at a design point, kept down
//                                 (what shows under a finger is shot meanwhile)
//   release                       the held finger up where it went down
//   key back                      the back key
//   text "..."                    text for the open edit box (\" and \\ escape)
//   background | foreground       the activity pauses / resumes
//   lose-context                  a new GL context, then the renderer init again
//   shot NAME                     the frame as a PNG (NAME: 1 to 64 of A-Z a-z 0-9 _ -)
//   scene N                       scene N entered by number, pushed (0 to 1000;
//                                 the screens no control opens)
//   movie start | movie end       the activity reports the movie's start / end
//                                 (end: the player skips the movie playing)
//   layer notice | playtime | agreement
//                                 the anti-addiction notice (state 0), the
//                                 playtime display or the agreement dialog over
//                                 the current scene (no screen opens them)
//   default KEY "..."             a text user default (KEY: 1 to 64 of A-Z a-z
//                                 0-9 _, not "userPwd"), as a stored account
//                                 leaves it
//   heroes                        the sample bag (host/heroes.json of the
//                                 package: hero rows, cards, capacity and the
//                                 player's level) into the game, as the
//                                 login's replies leave them
#pragma once

#include <string>
#include <vector>

namespace kelvohost {

enum class Op {
    Frames,
    Wait,
    UntilScene,
    Touch,
    Drag,
    KeyBack,
    Text,
    Background,
    Foreground,
    LoseContext,
    Shot,
    OpenScene,
    MovieStart,
    MovieEnd,
    SetDefault,
    OpenLayer,
    LoadHeroes,
    Hold,
    Release,
};

struct Command {
    Op op = Op::Frames;
    int line = 0;
    long count = 0;        // frames
    int scene = 0;         // until scene, scene
    double seconds = 0;    // wait, drag, until's timeout
    float x1 = 0, y1 = 0;  // touch, drag start
    float x2 = 0, y2 = 0;  // drag end
    std::string text;      // text, shot name, default's value
    std::string key;       // default
};

constexpr double kDefaultUntilTimeout = 30;

// The commands of a whole script; false with "line N: why" in error at the
// first bad line (out keeps the lines before it).
bool ParseScript(const std::string& script, std::vector<Command>& out, std::string& error);

// The command's name as a script writes it.
const char* OpName(Op op);

}  // namespace kelvohost
