// What the headless replays of the board and of the whole fight share: the
// window and the director's scene they run in, the fight layer's touch
// routing, the frames of the engine's manual clock, drags as injected
// touches at cell centres, and the 48-bit generator state for the final
// line.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class ManualClock;
class Scene;
}  // namespace engine

namespace kelvo {

class ChessBoard;

// The director's running scene on a 640 x 960 window, or a new one made to
// run (headless tools and benches).
engine::Scene* ReplayScene();

// The 48-bit generator state, read and put back unchanged.
uint64_t ReplayGeneratorState();

// Nothing moves on the board and the player may pick up a piece.
bool ReplayBoardStill(const ChessBoard& board);

// The fight layer's touch routing: down picks up, moved drags, up lets go.
// Without a board (before the fight deals one) touches fall through.
class ReplayTouchLayer : public engine::Layer {
public:
    static ReplayTouchLayer* create(ChessBoard* board);
    void setBoard(ChessBoard* board) { m_board = board; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event*) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event*) override;
    void ccTouchEnded(engine::Touch*, engine::Event*) override;
    void ccTouchCancelled(engine::Touch*, engine::Event*) override;

private:
    ChessBoard* m_board = nullptr;
};

// The virtual time of a replay: frames of a fixed length on the manual
// clock, each one a step of the director.
class ReplayStage {
public:
    enum class Drag { Done, Refused, OffBoard };

    ReplayStage(engine::ManualClock& clock, int frameMicros) : m_clock(clock), m_frameMicros(frameMicros) {}

    void frame();
    // Runs after every frame's step (the bench times frames).
    void setAfterFrame(std::function<void()> fn) { m_afterFrame = std::move(fn); }
    // Frames until ms more have passed.
    void waitMs(int ms);
    long long micros() const { return m_micros; }
    int frames() const { return m_frames; }

    // The player's drag from (row, column): the piece picked up, each move
    // 100 ms after the one before (the hook runs just before it), let go
    // 100 ms after the last. Refused when the piece cannot be picked up; off
    // the board when a move leaves it (the piece let go where it is).
    Drag drag(ChessBoard& board, int row, int column, const std::string& moves,
              const std::function<void()>& beforeMove);

private:
    engine::ManualClock& m_clock;
    const int m_frameMicros;
    long long m_micros = 0;
    int m_frames = 0;
    std::function<void()> m_afterFrame;
};

}  // namespace kelvo
