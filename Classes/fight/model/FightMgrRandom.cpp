// The fight manager's random source: its members hand over to FightRandom.
#include "fight/model/FightMgr.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "fight/board/ZDNChess.h"
#include "shell/GameSingleton.h"

namespace kelvo {

int CFightMgr::ChessRandom(int low, int high, int record) { return m_random.ChessRandom(low, high, record); }

std::vector<int> CFightMgr::RandomPointIndexs(int n) { return m_random.RandomPointIndexs(n); }

const PREDICTION& CFightMgr::GetPredictInfo() const { return m_random.GetPredictInfo(); }

void CFightMgr::CheckPredictResult() { m_random.CheckPredictResult(); }

void CFightMgr::SetRandomList(const std::vector<int>& kinds, int cursor) { m_random.SetRandomList(kinds, cursor); }

void CFightMgr::SetHighestChessKind(int kind) { m_random.SetHighestKind(kind); }

// Ties the manager to a new board. The level and exp are noted as they stand at this point, the
// random source is sized to the board, and Process is scheduled once a second.
void CFightMgr::OnInitChessBoard(int rows, int columns, ChessBoard* board) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    m_orgUserLevel = game->getUserLevel();
    m_orgUserExp = game->getUserExp();
    m_chessRows = rows;
    m_chessColumns = columns;
    m_chessBoard = board;
    m_loading = true;
    m_random.Attach(rows, columns);
    if (engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler())
        scheduler->scheduleSelector(ENGINE_SCHEDULE_SELECTOR(CFightMgr::Process), this, 1.0f, false);
}

// Compares before clearing, so a late call from a former board cannot cut off the one attached
// since.
void CFightMgr::DetachChessBoard(const ChessBoard* board) {
    if (board && board == m_chessBoard) m_chessBoard = nullptr;
}

// Works on the kinds currently on the board and does nothing while none is attached.
void CFightMgr::Predict() {
    if (!m_chessBoard) return;
    m_random.Predict(m_chessBoard->GetBoardKinds());
}

void CFightMgr::DumpChessBoard(const char* title) {
    if (!m_chessBoard) return;
    const std::vector<int> kinds = m_chessBoard->GetBoardKinds();
    // One cell without a piece stops the dump, so boards are logged only when full.
    for (int kind : kinds)
        if (kind == kNoPieceKind) return;
    LogChessBoard(kinds, m_chessColumns, title ? title : "Dump ChessBoard");
}

}  // namespace kelvo
