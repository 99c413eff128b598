// The fight manager's random source: its members hand over to FightRandom.
#include "fight/FightMgr.h"

namespace kelvo {

int CFightMgr::ChessRandom(int low, int high, int record) { return m_random.ChessRandom(low, high, record); }

std::vector<int> CFightMgr::RandomPointIndexs(int n) { return m_random.RandomPointIndexs(n); }

const PREDICTION& CFightMgr::GetPredictInfo() const { return m_random.GetPredictInfo(); }

void CFightMgr::CheckPredictResult() { m_random.CheckPredictResult(); }

void CFightMgr::SetRandomList(const std::vector<int>& kinds, int cursor) { m_random.SetRandomList(kinds, cursor); }

void CFightMgr::SetHighestChessKind(int kind) { m_random.SetHighestKind(kind); }

}  // namespace kelvo
