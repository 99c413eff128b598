/*
 * Drives a chess board without a player: it sets up a scene, steps the director by fixed amounts
 * of virtual time and injects touches at cell centres. A drag goes through the GL view to the
 * touch layer, which hands it to the board as pick up, move and throw. Time passes only through
 * frame(), so the waits between touches also run the board's animations.
 */
#include "fight/replay/ReplayStage.h"

#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/gl/GLView.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "fight/board/FightRandom.h"
#include "fight/board/ZDNChess.h"
#include "draw/qkShaderSprite.h"

namespace kelvo {

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr float kWindowWidth = 640.0f;
constexpr float kWindowHeight = 960.0f;
constexpr int kTouchIntervalMs = 100;  // between the touches of a drag
constexpr int kTouchId = 1;

engine::Point centre(const ChessBoard& board, int row, int column) {
    // Cell positions are relative to the picture's lower left corner; this offset moves them into
    // the space the touches use.
    const engine::Point offset =
        board.getBoardPicture()->getPosition() - board.getBoardPicture()->getAnchorPointInPoints();
    return board.GetChessStdPos(row, column) + offset;
}

void touch(const engine::Point& at, engine::TouchPhase phase) {
    // Injected touches count y from the top, the scene from the bottom: a point at y 300 is sent
    // as 660.
    engine::Director::getInstance()->getOpenGLView()->injectTouch(kTouchId, at.x, kWindowHeight - at.y, phase);
}

}  // namespace

engine::Scene* ReplayScene() {
    engine::Director* director = engine::Director::getInstance();
    // Frame and design size are equal, so touch coordinates need no scaling.
    director->getOpenGLView()->setFrameSize(kWindowWidth, kWindowHeight);
    director->getOpenGLView()->setDesignResolutionSize(kWindowWidth, kWindowHeight, engine::ResolutionPolicy::ShowAll);
    if (engine::Scene* running = director->getRunningScene()) return running;
    engine::Scene* scene = engine::Scene::create();
    director->startAnimation();
    director->runWithScene(scene);
    // A step of zero lets the director take over the new scene without moving time on.
    director->step(0);
    return scene;
}

uint64_t ReplayGeneratorState() { return FightRandom::GeneratorState(); }

bool ReplayBoardStill(const ChessBoard& board) {
    // A settling board is not still even when no picture moves at that moment.
    if (!board.isPlaying() || board.isRunning()) return false;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const Chess* piece = board.getChess(column, row);
            // Cells may be empty, for instance while pieces fall.
            if (piece && piece->getPicture()->numberOfRunningActions() > 0) return false;
        }
    return true;
}

ReplayTouchLayer* ReplayTouchLayer::create(ChessBoard* board) {
    ReplayTouchLayer* layer = new ReplayTouchLayer();
    layer->init();
    layer->m_board = board;
    layer->setTouchMode(engine::TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    // The caller has to add the layer to a parent before the pool is drained, or it is freed.
    layer->autorelease();
    return layer;
}

bool ReplayTouchLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Returning false leaves the touch unclaimed, so no moves follow for a piece that was not
    // picked up.
    return m_board && m_board->pickUpChess(touch);
}

void ReplayTouchLayer::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (m_board) m_board->moveChess(touch);
}

void ReplayTouchLayer::ccTouchEnded(engine::Touch*, engine::Event*) {
    if (m_board) m_board->throwChess();
}

void ReplayTouchLayer::ccTouchCancelled(engine::Touch*, engine::Event*) {
    // Treated like a normal end, so a cancelled touch does not leave the piece in the hand.
    if (m_board) m_board->throwChess();
}

void ReplayStage::frame() {
    // The clock moves before the step, so code run inside the step already reads the new time. A
    // frame of 1000 microseconds is passed on as 0.001 seconds.
    m_clock.advanceMicros(m_frameMicros);
    m_micros += m_frameMicros;
    ++m_frames;
    engine::Director::getInstance()->step(static_cast<float>(m_frameMicros) / 1e6f);
    if (m_afterFrame) m_afterFrame();
}

void ReplayStage::waitMs(int ms) {
    // Whole frames are stepped, so the wait can run past its end when it is no multiple of the
    // frame length. Zero or less steps nothing.
    const long long until = m_micros + static_cast<long long>(ms) * 1000;
    while (m_micros < until) frame();
}

ReplayStage::Drag ReplayStage::drag(ChessBoard& board, int row, int column, const std::string& moves,
                                    const std::function<void()>& beforeMove) {
    touch(centre(board, row, column), engine::TouchPhase::Began);
    // The cursor shows whether the board took the piece, since injecting a touch gives no answer.
    if (!board.getCursor()->isActive()) {
        // The touch is ended even when refused, because later drags use the same touch id.
        touch(centre(board, row, column), engine::TouchPhase::Ended);
        return Drag::Refused;
    }
    for (char move : moves) {
        waitMs(kTouchIntervalMs);
        if (beforeMove) beforeMove();
        // Each comparison counts as 0 or 1: 'U' lowers the row by one, 'D' raises it.
        const int nextRow = row + (move == 'D') - (move == 'U');
        const int nextColumn = column + (move == 'R') - (move == 'L');
        if (nextRow < 0 || nextRow >= kRows || nextColumn < 0 || nextColumn >= kColumns) {
            // The piece is let go at its last valid cell before the error is returned.
            touch(centre(board, row, column), engine::TouchPhase::Ended);
            return Drag::OffBoard;
        }
        touch(centre(board, nextRow, nextColumn), engine::TouchPhase::Moved);
        // Follows the finger, not the piece: after a refused exchange the next move still starts
        // from this cell.
        row = nextRow;
        column = nextColumn;
    }
    waitMs(kTouchIntervalMs);
    touch(centre(board, row, column), engine::TouchPhase::Ended);
    return Drag::Done;
}

}  // namespace kelvo
