// The controller's flow members the settlement calls, until their bodies
// land: recorded; ChangesHp applies the change and answers its duration
// when the hp moved, as the flow will.
#include "fight/FightMgr.h"
#include "fight/HeroFrame.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void HeroFrame::AddFirstScrEffect() { stubs::record("HeroFrame::AddFirstScrEffect"); }
void HeroFrame::DisplayEliminateFly(const ELIMINATE_INFO& info) {
    stubs::record("HeroFrame::DisplayEliminateFly", info.kind, info.count, static_cast<int>(info.statuses.size()));
}
void HeroFrame::AddShieldEffect() {
    stubs::record("HeroFrame::AddShieldEffect");
    m_presenter->AddShieldEffect();
}
float HeroFrame::AddBladeEffect(float startDelay) {
    stubs::record("HeroFrame::AddBladeEffect", startDelay);
    return startDelay + 0.5f;
}
float HeroFrame::UpdateEnemyInfo(float delay) {
    stubs::record("HeroFrame::UpdateEnemyInfo", delay);
    return delay + 1.0f;
}
float HeroFrame::PlayEnemyDeadAction(float delay) {
    stubs::record("HeroFrame::PlayEnemyDeadAction", delay);
    return delay + 2.0f;
}
float HeroFrame::ChangesHp(float delta, float delay, float duration) {
    stubs::record("HeroFrame::ChangesHp", delta, delay, duration);
    const float applied = CFightMgr::GetInstance()->ChangesValue(0, 1, delta, 0);
    return applied > 0.001f || applied < -0.001f ? duration : 0.0f;
}
void HeroFrame::enemyAction() { stubs::record("HeroFrame::enemyAction"); }
void HeroFrame::AddComboEffect(int combo) { stubs::record("HeroFrame::AddComboEffect", combo); }

}  // namespace kelvo
