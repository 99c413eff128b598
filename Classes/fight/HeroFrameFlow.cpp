#include "fight/HeroFrame.h"

#include "fight/FightMgr.h"

namespace kelvo {

void HeroFrame::OnNotify(int id, long arg) {
    (void)arg;
    if (id == 18) {
        if (m_chessBoard && !m_chessBoard->isSettling()) {
            DisplayAnnihilateEffect();
        } else {
            ++m_comboCount;
            DisplaySingleGroupEffect(m_comboCount);
            AddComboEffect(m_comboCount);
            CFightMgr::GetInstance()->StatisticsUpdate(4, m_comboCount);
        }
    }
}

}  // namespace kelvo
